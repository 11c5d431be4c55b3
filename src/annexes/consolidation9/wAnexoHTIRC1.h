#pragma once
// ANEXO 9A: the creditable income tax withheld from a controlled company, in three kinds
// (withheld in national currency, in foreign currency, abroad). Each kind has its page: the
// retention grid over its sum, the amount declared and their difference; the summary page
// adds the three sums beside the declared fiscal result, the tax charged, the
// non-consolidable participation and the creditable amounts in and outside consolidation.

#include "annexes/framework/RetentionWindow.h"

namespace q7305 {

class wAnexoHTIRC1 : public annex::RetentionWindow {
  Q_OBJECT
 public:
  enum Kind { MN, ME, CO };
  static constexpr int kResumen = 3;  // the summary's page
  static const QStringList& pageCaptions();
  // The grids' captions, as the store and close messages name them.
  static const QStringList& gridCaptions();

  // The kind's fields are on totalsPanel(kind) (SSPanelDatos3 to 5).
  explicit wAnexoHTIRC1(QWidget* parent = nullptr);

  void btnEliminar_Click() override;
  void btnRestaurar_Click() override;

 protected:
  void calculate() override;
  void afterShow(bool stored) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
