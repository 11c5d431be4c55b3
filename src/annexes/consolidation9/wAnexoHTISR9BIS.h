#pragma once
// ANEXO 9 bis: the balance in favour of ISR of a controlled company. Header fields 1 to 45:
// the declarations frame, the taxes caused (ISR with its non-consolidable share, and IETU),
// the taxes paid with the sum of the non-consolidated provisional payments, and the
// balance split into the part to refund and the part to compensate; the grid of payments,
// whose ISR sum feeds the header.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"
#include "base/Currency.h"

namespace q7305 {

class wAnexoHTISR9BIS : public annex::AnnexWindow {
  Q_OBJECT
 public:
  using Col = annex::PaymentsGrid::Col;
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");

  explicit wAnexoHTISR9BIS(QWidget* parent = nullptr);

  // L: the non-consolidable share (percent) of the tax, rounded to whole units, halves to
  // the even unit.
  static Currency impuestoDeterminado(Currency tax, double percent);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;  // SSPanel4: the taxes paid, beside the grid
};

}  // namespace q7305
