#pragma once
// ANEXO 8A: the creditable income tax withheld from the financial sector and other large
// taxpayers that do not consolidate, in three kinds (withheld by banks in national currency,
// by banks in foreign currency, abroad). Each kind has its page: the retention grid, whose
// year totals the header sums, over the sum, the amount declared and their difference.

#include "annexes/framework/RetentionWindow.h"

namespace q7305 {

class wAnexoHTRDIV : public annex::RetentionWindow {
  Q_OBJECT
 public:
  // The kinds in page order: "MN", "ME", "EA".
  enum Kind { MN, ME, EA };
  static const QStringList& pageCaptions();

  // The kind's fields are on totalsPanel(kind) (SSPanelDatos4 to 6).
  explicit wAnexoHTRDIV(QWidget* parent = nullptr);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
