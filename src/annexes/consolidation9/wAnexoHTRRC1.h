#pragma once
// ANEXO 9: the balance in favour of ISR and IMPAC of a controlled company of a consolidated
// group. Header fields 1 to 68 (the declarations frame, the taxes paid, the taxes caused
// with their non-consolidable share, the balance) and the grid of non-consolidated
// provisional payments, whose sums feed the header.

#include "annexes/framework/PaymentsWindow.h"

namespace q7305 {

class wAnexoHTRRC1 : public annex::IsrImpacWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");

  // The header fields by the letters of the worksheet (each the index of its column).
  // The taxes paid (page 0), in the I.S.R. and the IMPAC column.
  static constexpr PaidColumn kPaidIsr{13, 15, 16, 17, 18, 19};
  static constexpr PaidColumn kPaidImpac{14, 64, 65, 66, 67, 68};
  // The taxes caused (page 1): ISR A to L (IsrImpacWindow) and on to Ñ (Enye) with the
  // non-consolidable share M, IMPAC O to Y (INPC_A and INPC_B the INPC pair, M_COPY the
  // share again).
  enum Field {
    M = 31,
    N = 32,
    Enye = 33,
    O = 34,
    P = 35,
    Q = 36,
    INPC_A = 37,
    INPC_B = 38,
    FACTOR = 39,
    EJERCICIO_BASE = 40,  // the base year, a masked "####"
    R = 41,
    G = 42,
    S = 43,
    T = 44,
    U = 45,
    V = 46,
    W = 47,
    M_COPY = 48,
    X = 49,
    Y = 50
  };
  // The balance (page 2): rows a to e, in an ISR and an IMPAC column.
  struct BalanceColumn {
    int a, b, c, d, e;
  };
  static constexpr BalanceColumn kBalanceIsr{51, 52, 53, 54, 55};
  static constexpr BalanceColumn kBalanceImpac{56, 57, 58, 59, 60};

  explicit wAnexoHTRRC1(QWidget* parent = nullptr);

  // The non-consolidable tax: (M / 100) x the tax, in double precision, rounded to whole
  // units with a half going to the even unit. Overflow beyond the currency range.
  static Currency nonConsolidable(double participation, Currency tax);

  QLabel* outerTitle() const { return outerTitle_; }

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  // The closing warnings go to both editing profiles.
  bool closingWarnings() const override { return canEdit(); }
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  QLabel* outerTitle_ = nullptr;
};

}  // namespace q7305
