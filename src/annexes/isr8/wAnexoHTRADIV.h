#pragma once
// ANEXO 8: the balance in favour of ISR and IMPAC of the financial sector and other large
// taxpayers that do not consolidate. Header fields 1 to 63 (the declarations frame, the
// taxes paid, the taxes caused with the IMPAC update factor, the balance) and the grid of
// provisional payments, whose sums feed the header.

#include "annexes/framework/PaymentsWindow.h"

namespace q7305 {

class wAnexoHTRADIV : public annex::IsrImpacWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS");

  // The header fields by the letters of the worksheet (each the index of its column).
  // The taxes paid (page 0), in the I.S.R. and the IMPAC column.
  static constexpr PaidColumn kPaidIsr{13, 15, 16, 17, 18, 19};
  static constexpr PaidColumn kPaidImpac{14, 59, 60, 61, 62, 63};
  // The taxes caused (page 1): ISR A to L (IsrImpacWindow), IMPAC M to W (Ñ is Enye; O1 and
  // O2 the INPC, P the factor and P_COPY its hidden copy).
  enum Field {
    M = 31,
    N = 32,
    Enye = 33,
    O1 = 34,
    O2 = 35,
    EJERCICIO_BASE = 36,  // the base year, a masked "####"
    P = 37,
    P_COPY = 38,
    Q = 39,
    R = 40,
    S = 41,
    T = 42,
    U = 43,
    V = 44,
    W = 45
  };
  // The balance (page 2): rows a to e, in an ISR and an IMPAC column.
  struct BalanceColumn {
    int a, b, c, d, e;
  };
  static constexpr BalanceColumn kBalanceIsr{46, 47, 48, 49, 50};
  static constexpr BalanceColumn kBalanceImpac{51, 52, 53, 54, 55};

  explicit wAnexoHTRADIV(QWidget* parent = nullptr);

  // R = P x Q: the factor's decimal text times the amount, exactly, rounded to whole units
  // with a half going to the even unit. Overflow beyond the currency range.
  static Currency updatedTax(const QString& factor, Currency tax);

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  QVariant storedValue(int index) const override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
