/*
 * Looks up the IDE rate for the year of a request's period and, when there is none, tells the user
 * and makes the annex window read-only. The search and the message both take the year from
 * ejercicioTasa(), so they cannot disagree.
 */
#include "annexes/ide/TasaIDE.h"

#include <QPushButton>

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/YearRate.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305::ide {

QString ejercicioTasa(const QString& periodo, std::optional<int> emptyPeriodYear) {
  if (periodo.isEmpty() && emptyPeriodYear) return QString::number(*emptyPeriodYear);
  // "ENERO 2012" gives "2012"; a text of four characters or fewer comes back whole, and so does an
  // empty one without a default year.
  return periodo.right(4);
}

std::optional<double> tasaIDE(const QString& periodo, std::optional<int> emptyPeriodYear) {
  // The year is a bound value: a period that ends in no year finds no rate.
  return annex::yearRate(QStringLiteral("IDE"), ejercicioTasa(periodo, emptyPeriodYear));
}

std::optional<double> cargarTasaIDE(annex::AnnexWindow& w, std::optional<int> emptyPeriodYear) {
  const auto tasa = tasaIDE(gsPeriodo, emptyPeriodYear);
  if (tasa) return tasa;
  annex::showMessage(
      {QStringLiteral("No existe en base de datos la tasa del impuesto para el ejercicio ") +
           ejercicioTasa(gsPeriodo, emptyPeriodYear),
       16, annex::kAviso});
  for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar, w.btnImprimir})
    b->setVisible(false);
  for (int i = 0; i < w.gridCount(); ++i) w.grid(i)->grid()->setEnabled(false);
  // The loop relies on panel() giving null past the last page.
  for (int p = 0; w.panel(p); ++p) w.panel(p)->setEnabled(false);
  return std::nullopt;
}

}  // namespace q7305::ide
