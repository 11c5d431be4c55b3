#pragma once
// ANEXO 8: the balance in favour of ISR and IMPAC of the financial sector and other large
// taxpayers that do not consolidate. Header fields 1 to 63 (the declarations frame, the
// taxes paid, the taxes caused with the IMPAC update factor, the balance) and the grid of
// provisional payments, whose sums feed the header.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"

namespace q7305 {

class wAnexoHTRADIV : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The payments grid's columns.
  using Col = annex::PaymentsGrid::Col;
  static inline const QString kPagos = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS");

  explicit wAnexoHTRADIV(QWidget* parent = nullptr);

  // R = P x Q: the factor's decimal text times the amount, exactly, rounded to whole units
  // with a half going to the even unit. Overflow beyond the currency range.
  static Currency updatedTax(const QString& factor, Currency tax);

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  QVariant storedValue(int index) const override;
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  void missingSectionsRefused() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;  // SSPanel4: the taxes paid, under the grid
};

}  // namespace q7305
