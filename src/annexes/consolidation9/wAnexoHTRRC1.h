#pragma once
// ANEXO 9: the balance in favour of ISR and IMPAC of a controlled company of a consolidated
// group. Header fields 1 to 68 (the declarations frame, the taxes paid, the taxes caused
// with their non-consolidable share, the balance) and the grid of non-consolidated
// provisional payments, whose sums feed the header.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"

namespace q7305 {

class wAnexoHTRRC1 : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The payments grid's columns.
  using Col = annex::PaymentsGrid::Col;
  static inline const QString kPagos =
      QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");

  explicit wAnexoHTRRC1(QWidget* parent = nullptr);

  // The non-consolidable tax: (M / 100) x the tax, in double precision, rounded to whole
  // units with a half going to the even unit. Overflow beyond the currency range.
  static Currency nonConsolidable(double participation, Currency tax);

  QLabel* outerTitle() const { return outerTitle_; }

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  void missingSectionsRefused() override;
  // The closing warnings go to both editing profiles.
  bool closingWarnings() const override { return canEdit(); }
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;  // SSPanel4: the taxes paid, under the grid
  QLabel* outerTitle_ = nullptr;
};

}  // namespace q7305
