/*
 * Shared part of the bank-account annex windows: default definitions for the header strip and the
 * grid, and the load of the IDE rate. A window completes the static definitions and passes them to
 * the constructor. prepare() then puts the rate in mdTasa, for the row checks to use, and in the
 * header strip.
 */
#include "annexes/ide/IntegracionIDE.h"

#include <QLabel>

#include "annexes/framework/YearRate.h"
#include "annexes/ide/TasaIDE.h"
#include "base/RuntimeError.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

AnnexDef IntegracionIDE::ideDefinition() {
  AnnexDef d;
  d.headerLabels = 5;
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:"), QStringLiteral("TASA DEL IMPUESTO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:")};
  d.labels.unload = QStringLiteral("Form_Unload");
  return d;
}

GridDef IntegracionIDE::ideGrid(const QString& titleMalla) {
  GridDef g;
  g.objectName = QStringLiteral("grdDataGrid");
  g.aboveFields = true;
  g.rfcCheck = RfcCheckDef::numero();
  g.rfcCheck.refused.title = titleMalla;
  g.rfcCheck.question.title = titleMalla;
  g.texts.finalQuestion.text = GridTexts::rowUpdated().finalQuestion.text;
  g.texts.finalQuestion.buttons = 36;
  g.texts.duplicateRule = QStringLiteral("Los campos RFC + CLABE BANCARIA no pueden duplicarse.");
  g.texts.deletedRow.buttons = 48;
  return g;
}

IntegracionIDE::IntegracionIDE(AnnexDef def, TotalsRowDef totals, RateRule rate, QWidget* parent)
    : TotalsRowWindow(std::move(def), std::move(totals), parent), rate_(rate) {
  // The lambda defers the call: rowChecks() is pure virtual here and must not run before the
  // derived window is built.
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
}

void IntegracionIDE::prepare() {
  // Cleared first, so that a failed load keeps no rate from an earlier one.
  mdTasa.reset();
  headerValue(3)->clear();
  // A period that ends in no year cannot be looked up: the load fails with its error box
  // and the grid takes no rows.
  if (rate_.periodNeedsYear && !periodYear(gsPeriodo)) {
    grid()->grid()->setEnabled(false);
    throw RuntimeError::typeMismatch();
  }
  const auto tasa = ide::cargarTasaIDE(*this, rate_.emptyPeriodYear);
  // The lines below dereference tasa, so they rely on stopLoad() not returning.
  if (!tasa) stopLoad();
  mdTasa = tasa;
  headerValue(3)->setText(rateText(*tasa) + QStringLiteral(" %"));
}

}  // namespace q7305
