#pragma once
// ANEXO 8 bis: the balance in favour of ISR of the request's year. Header fields 1 to 46:
// the declarations frame, the taxes caused (ISR and IETU), the taxes paid with the sum of
// the provisional payments, and the balance; the grid of provisional payments, whose ISR
// sum feeds the header.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"

namespace q7305 {

class wAnexoHTISR8BIS : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The payments grid's columns.
  using Col = annex::PaymentsGrid::Col;
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO");
  // The reference of the refunds and compensations: any key, required with field 41.
  static constexpr int kReferencia = 42;

  explicit wAnexoHTISR8BIS(QWidget* parent = nullptr);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;  // SSPanel4: the taxes paid, over the grid
};

}  // namespace q7305
