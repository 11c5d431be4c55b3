#pragma once
// ANEXO 8A: the creditable income tax withheld from the financial sector and other large
// taxpayers that do not consolidate, in three kinds (withheld by banks in national currency,
// by banks in foreign currency, abroad). Each kind has its page: the retention grid, whose
// year totals the header sums, over the sum, the amount declared and their difference.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/RetentionGrid.h"

namespace q7305 {

class wAnexoHTRDIV : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The kinds in page order: "MN", "ME", "EA".
  enum Kind { MN, ME, EA };
  static const QStringList& pageCaptions();

  explicit wAnexoHTRDIV(QWidget* parent = nullptr);
  const annex::RetentionGrids& retentions() const { return retentions_; }
  // The panel of a kind's three fields (SSPanelDatos4 to 6).
  QWidget* totalsPanel(int kind) const { return totals_[kind]; }

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  void afterStore(bool bMensaje) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  annex::RetentionGrids retentions_;
  QWidget* totals_[3] = {};
};

}  // namespace q7305
