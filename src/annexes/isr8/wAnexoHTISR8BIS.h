#pragma once
// ANEXO 8 bis: the balance in favour of ISR of the request's year. Header fields 1 to 46:
// the declarations frame, the taxes caused (ISR and IETU), the taxes paid with the sum of
// the provisional payments, and the balance; the grid of provisional payments, whose ISR
// sum feeds the header.

#include "annexes/framework/PaymentsWindow.h"

namespace q7305 {

class wAnexoHTISR8BIS : public annex::PaymentsWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO");
  // The header fields by the letters of the worksheet (each the index of its column).
  // The taxes caused (page 0): ISR A to J, IETU K to Q.
  enum Field { A = 16, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q };
  // The taxes paid (page 1): a, b, c and their total e.
  struct PaidRows {
    int a, b, c, e;
  };
  static constexpr PaidRows kPaid{33, 34, 35, 36};
  // The balance (page 2): a to j.
  struct BalanceRows {
    int a, b, c, d, e, f, g, h, i, j;
  };
  static constexpr BalanceRows kBalance{37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
  // The reference of the refunds and compensations (f): any key, required with e.
  static constexpr int kReferencia = kBalance.f;

  explicit wAnexoHTISR8BIS(QWidget* parent = nullptr);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
