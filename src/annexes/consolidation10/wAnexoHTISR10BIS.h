#pragma once
// ANEXO 10 bis: the balance in favour of consolidated ISR. Header fields 1 to 39: the
// declarations frame, the taxes caused (ISR, with D and E locked while C is not positive,
// and IETU), the taxes paid with the sum of the consolidated provisional payments, and the
// balance split into the part to refund (R) and the part to compensate (T); the grid of
// payments, whose ISR sum feeds the header.

#include "annexes/framework/PaymentsWindow.h"

namespace q7305 {

class wAnexoHTISR10BIS : public annex::PaymentsWindow {
  Q_OBJECT
 public:
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS");

  // The header fields by the letters of the worksheet (each the index of its column): the
  // taxes caused (page 0) A to J, the balance (page 2) M to T.
  enum Field { A = 16, B, C, D, E, F, G, H, I, J, M = 32, N, O, P, Q, R, S, T };
  // The taxes paid (page 1): a to f.
  struct PaidRows {
    int a, b, c, d, e, f;
  };
  static constexpr PaidRows kPaid{26, 27, 28, 29, 30, 31};

  explicit wAnexoHTISR10BIS(QWidget* parent = nullptr);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // ISR not below the other amounts of its row.
  static bool isrCoversTheRest(annex::AnnexGrid& g);
};

}  // namespace q7305
