#pragma once
// ANEXO 7: determination of the value-added-tax balance in favour of the period: 89 fields
// on four pages, 32 of them calculated; the withheld tax (h) comes from ANEXO 7A.

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class wAnexoHTIVA : public annex::AnnexWindow {
  Q_OBJECT
 public:
  explicit wAnexoHTIVA(QWidget* parent = nullptr);

  // The year the period ends in (the last four characters of gsPeriodo when they are four
  // digits, else 0).
  static int periodYear();

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  QString pendingPrefix() const override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
