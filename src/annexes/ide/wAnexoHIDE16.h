#pragma once
// ANEXO 11: the IDE to refund of a taxpayer outside a consolidated group. The taxed amount
// and the IDE come from the bank accounts of ANEXO 11A; the window applies the rate of the
// period's year and captures the option of article 9, the IDE credited, the IDE compensated
// and the general data, in five sections on two pages.

#include <optional>

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class CatalogCombo;

class wAnexoHIDE16 : public annex::AnnexWindow {
  Q_OBJECT
 public:
  explicit wAnexoHIDE16(QWidget* parent = nullptr);

  // The IDE rate in percent (0 until the catalog gives it) and the sums of ANEXO 11A read
  // by the load (a sum without rows counts as 0).
  double mdTasa = 0;
  double mdSumaGravado = 0;
  qint32 mlSumaIDE = 0;
  // The same sums as shown: none when a sum could not be taken (beyond the range of money, or
  // of the whole number the IDE is kept in); the load said so and the field stays empty.
  std::optional<Currency> sumaGravado_ = Currency();
  std::optional<Currency> sumaIDE_ = Currency();

  CatalogCombo* list(int index) const;

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  QVariant storedValue(int index) const override;
  QString pendingPrefix() const override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // The date rules of a field of a section whose period is (start, end).
  bool checkDate(int index, int start, int end);
  bool refuse(int index, const QString& rule, bool withHelp = true);
  void otherContribution();
};

}  // namespace q7305
