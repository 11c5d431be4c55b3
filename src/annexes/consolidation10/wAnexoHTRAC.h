#pragma once
// ANEXO 10: the balance in favour of ISR and IMPAC in consolidation. Header fields 1 to 55
// (the declarations frame, the taxes paid under the grid, the taxes caused and the
// balance, each in an ISR and an IMPAC column) and the grid of consolidated provisional
// payments, whose two sums feed the header.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"

class QLabel;

namespace q7305 {

class wAnexoHTRAC : public annex::AnnexWindow {
  Q_OBJECT
 public:
  using Col = annex::PaymentsGrid::Col;
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS");

  explicit wAnexoHTRAC(QWidget* parent = nullptr);

  QLabel* outerTitle() const { return outerTitle_; }
  QWidget* paymentsPanel() const { return paymentsPanel_; }

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterStore(bool bMensaje) override;
  void missingSectionsRefused() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;  // SSPanel3: the taxes paid, under the grid
  QLabel* outerTitle_ = nullptr;
};

}  // namespace q7305
