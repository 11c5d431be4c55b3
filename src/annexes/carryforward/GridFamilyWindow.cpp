#include "annexes/carryforward/GridFamilyWindow.h"

#include <QPushButton>

#include "base/UiServices.h"
#include "session/Generales.h"

namespace q7305 {

using namespace annex;

AnnexDef GridFamilyWindow::familyDefinition(const Names& x) {
  AnnexDef d;
  d.windowName = QString::fromUtf8(x.ventana);
  d.designCaption = QString::fromUtf8(x.titulo);
  d.subreports = false;
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:")};
  d.tabCaption = QString::fromUtf8(x.pestana);
  d.pagesName = QStringLiteral("SSTab");
  d.labels.load = QString::fromUtf8(x.carga);
  d.labels.unload = QString::fromUtf8(x.descarga);
  return d;
}

GridTexts GridFamilyWindow::familyTexts() {
  GridTexts t;
  t.finalQuestion.title = QStringLiteral("Confirmar...");
  t.stored.title = kAviso;
  t.duplicateRule = QStringLiteral("El campo EJERCICIO no puede duplicarse.");
  t.otherError.text = QStringLiteral("Campo: %1") + kCrLf + QStringLiteral("%2") + kCrLf +
                      QStringLiteral("Código: %3") + kCrLf + QStringLiteral("%4");
  t.deletedAll.text = QStringLiteral("Todos los datos se eliminaron correctamente.");
  return t;
}

QString GridFamilyWindow::notaNumeroOperacion() {
  return QStringLiteral(
      "** El Número de Operación es un dato numérico que en el Acuse de Recibo "
      "de la Información de la Declaración que proporciona el DGR, en "
      "ocasiones, se identifica como Folio de Recepción.");
}

void GridFamilyWindow::btnEliminar_Click() {
  HourglassGuard busy;
  try {
    if (grid()->rows() == 0 || grid()->deleteAll()) {
      btnEliminar->setEnabled(false);
      btnImprimir->setEnabled(false);
    }
  } catch (...) {
    sg_MostrarError(def().labels.removeAll);
  }
}

void GridFamilyWindow::afterLoad(bool) { grid()->fitHeadings(); }

}  // namespace q7305
