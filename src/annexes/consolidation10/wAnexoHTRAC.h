#pragma once
// ANEXO 10: the balance in favour of ISR and IMPAC in consolidation. Header fields 1 to 55
// (the declarations frame, the taxes paid under the grid, the taxes caused and the
// balance, each in an ISR and an IMPAC column) and the grid of consolidated provisional
// payments, whose two sums feed the header.

#include "annexes/framework/PaymentsWindow.h"

class QLabel;

namespace q7305 {

class wAnexoHTRAC : public annex::PaymentsWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS");

  // The header fields by the letters of the worksheet (each the index of its column).
  // The taxes paid (under the grid): rows a to h and the total, in an ISR and an IMPAC
  // column.
  struct PaidColumn {
    int a, b, c, d, e, f, g, h, total;
  };
  static constexpr PaidColumn kPaidIsr{13, 15, 46, 16, 17, 47, 18, 19, 20};
  static constexpr PaidColumn kPaidImpac{14, 48, 49, 50, 51, 52, 53, 54, 55};
  // The taxes paid, row by row: the ISR field and the IMPAC field.
  static constexpr std::pair<int, int> kTaxesPaid[] = {
      {13, 14}, {15, 48}, {46, 49}, {16, 50}, {17, 51}, {47, 52}, {18, 53}, {19, 54}, {20, 55}};
  // The taxes caused (page 1): ISR A to F, IMPAC G to L.
  enum Field {
    A = 21,
    B = 22,
    C = 23,
    D = 24,
    E = 25,
    F = 26,
    G = 32,
    H = 33,
    I = 34,
    J = 35,
    K = 36,
    L = 37
  };
  // The balance (page 1): rows M to Q, in an ISR and an IMPAC column.
  struct BalanceColumn {
    int M, N, O, P, Q;
  };
  static constexpr BalanceColumn kBalanceIsr{27, 28, 29, 30, 31};
  static constexpr BalanceColumn kBalanceImpac{38, 39, 40, 41, 42};

  explicit wAnexoHTRAC(QWidget* parent = nullptr);

  QLabel* outerTitle() const { return outerTitle_; }

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  QLabel* outerTitle_ = nullptr;
};

}  // namespace q7305
