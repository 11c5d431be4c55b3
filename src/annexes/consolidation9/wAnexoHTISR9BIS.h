#pragma once
// ANEXO 9 bis: the balance in favour of ISR of a controlled company. Header fields 1 to 45:
// the declarations frame, the taxes caused (ISR with its non-consolidable share, and IETU),
// the taxes paid with the sum of the non-consolidated provisional payments, and the
// balance split into the part to refund and the part to compensate; the grid of payments,
// whose ISR sum feeds the header.

#include "annexes/framework/PaymentsWindow.h"
#include "base/Currency.h"

namespace q7305 {

class wAnexoHTISR9BIS : public annex::PaymentsWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");

  // The header fields by the letters of the worksheet (each the index of its column).
  // The taxes caused (page 0): ISR A to M with the non-consolidable share K, IETU N to P
  // (Ñ is Enye).
  enum Field { A = 16, B, C, D, E, F, G, H, I, J, K, L, M, N, Enye, O, P };
  // The taxes paid (page 1): a to e.
  struct PaidRows {
    int a, b, c, d, e;
  };
  static constexpr PaidRows kPaid{33, 34, 35, 36, 37};
  // The balance (page 2): a to h.
  struct BalanceRows {
    int a, b, c, d, e, f, g, h;
  };
  static constexpr BalanceRows kBalance{38, 39, 40, 41, 42, 43, 44, 45};

  explicit wAnexoHTISR9BIS(QWidget* parent = nullptr);

  // L: the non-consolidable share (percent) of the tax, rounded to whole units, halves to
  // the even unit.
  static Currency impuestoDeterminado(Currency tax, double percent);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
