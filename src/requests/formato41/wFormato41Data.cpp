// Moving data between the notice row and the window: show, restore, take-over of the
// taxpayer's latest notice, and the save.

#include <QLabel>
#include <QPushButton>

#include "base/Runtime.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "request/RequestIdentifier.h"
#include "requests/formato41/wFormato41.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {
// Carries the notice between the recordset row grsAnexos and the window's controls. Going in,
// ps_MostrarDatos and ps_ConsultaDatosExistentes pass column after column to fillColumn, which
// picks the control and runs ps_ConfigurarCampos for the combos that govern others. Coming back,
// columnValue gives what each control stores. ps_GuardarDatos detects annexes, asks, stores the
// row, and only then ties a new notice to its grid. The key fields stay editable until keysFinal_
// is set by that save.
const QString kCrLf = QStringLiteral("\r\n");
}

int wFormato41::columnSize(int i) const {
  // A closed recordset or a position past its last field gives 0, which callers hand to
  // applyMaxLength as the size.
  if (!grsAnexos.isOpen() || i >= grsAnexos.fieldCount()) return 0;
  return grsAnexos.fieldInfo(i).size;
}

void wFormato41::lockKeyFields(bool editable) {
  auto& c = SSDBCatalogos;
  QWidget* reference = editable ? static_cast<QWidget*>(txtCampos[f41::kNombre])
                                : static_cast<QWidget*>(txtCampos[f41::kMarcaA]);
  txtCampos[f41::kRfc]->setEnabled(editable);
  // The RFC field gets its background first, because the two combos below copy theirs from it.
  copyBackground(txtCampos[f41::kRfc], reference);
  for (int i : {f41::kTipoDevolucion, f41::kOficina}) {
    c[i]->setEnabled(editable);
    copyBackground(c[i], txtCampos[f41::kRfc]);
  }
}

void wFormato41::selectKeyRow(int i, const QString& value) {
  CatalogCombo* combo = SSDBCatalogos[i];
  for (int r = 0; r < combo->rows(); ++r)
    if (combo->cellText(r, 0) == value) {
      // Selecting the row, not just writing its text, is what lets ps_ConfigurarCampos read the
      // row's other columns afterwards.
      combo->setRow(r);
      return;
    }
  // A key the list no longer holds (a withdrawn type) shows as the bare key, never as
  // another row's description.
  showStoredKey(i, value);
}

// Puts one column's value into whichever control stands for that position. takeOver matters only
// for the compensated-against combo; everything else is filled alike for a stored notice and for a
// borrowed one.
void wFormato41::fillColumn(int i, const QVariant& value, bool takeOver) {
  const QString text = shownText(value);
  auto& c = SSDBCatalogos;
  switch (i) {
    case f41::kOficina:
    case f41::kTipoDeclaracion:
    case f41::kTipoSociedad:
    case f41::kTipoDevolucion:
      // An empty key clears the combo and returns before the configuration, so its dependent
      // fields are left as they are.
      if (text.isEmpty()) {
        c[i]->setText(QString());
        return;
      }
      selectKeyRow(i, text);
      ps_ConfigurarCampos(i);
      return;
    case f41::kTipoAviso:
    case f41::kProvieneDe:
    case f41::kAmortizaPerdidas:
    case f41::kAplicaEstimulos:
      c[i]->setText(text);
      ps_ConfigurarCampos(i);
      return;
    case f41::kLineaAerea: {
      // Only the first two letters count: "no aplica" shows as "NO", while "X" leaves the combo
      // empty.
      const QString answer = text.left(2).toUpper();
      c[i]->setText(answer == QStringLiteral("SI") || answer == QStringLiteral("NO") ? answer
                                                                                     : QString());
      return;
    }
    case f41::kCompensoContra: {
      CatalogCombo* combo = c[i];
      bool found = false;
      for (int r = 0; r < combo->rows() && !found; ++r)
        if (combo->cellText(r, 0) == text) {
          combo->setRow(r);
          found = true;
        }
      // Shown: a key the list lacks shows as itself. Taken over: the combo keeps its text.
      if (!found && !takeOver) showStoredKey(i, text);
      ps_ConfigurarCampos(i);
      return;
    }
    default:
      break;
  }
  if (f41::kDates.count(i)) {
    QString date = text;
    // With the day-month-year setting on, a text that does not parse as a date is shown as empty;
    // with it off the text goes in untouched.
    if (gbFormatoFechaDMA && !date.isEmpty())
      date = DateCombo::parse(date).isValid() ? fg_FormatearFecha(date) : QString();
    SSCalendario[i]->setText(date);
    return;
  }
  auto it = txtCampos.find(i);
  // Columns without a control of their own are passed over here, so callers may loop over every
  // position.
  if (it == txtCampos.end()) return;
  it->second->setText(text);
  applyMaxLength(i, columnSize(i));
}

void wFormato41::ps_MostrarDatos() {
  HourglassGuard hourglass;
  try {
    // A new notice loses its editable keys as soon as ps_GuardarDatos has stored it, even though
    // gbNuevaSolicitud may still be set.
    lockKeyFields(gbNuevaSolicitud && !keysFinal_);
    QLabel* kor = lblEtiqueta[f41::kLblControlKor];
    if (!hasStoredRow()) {
      kor->setText(QStringLiteral("NO DE CONTROL DEL KOR: "));
      SSOleDBGrid->setEnabled(false);
      btnGuardar->setEnabled(true);
      btnRestaurar->setEnabled(false);
      btnImprimir->setEnabled(false);
      // Starts at 1, which leaves the identifier in column 0 alone.
      for (int i = 1; i <= miUltimoCampo; ++i) {
        if (auto it = SSDBCatalogos.find(i); it != SSDBCatalogos.end())
          it->second->setText({});
        else if (auto d = SSCalendario.find(i); d != SSCalendario.end())
          d->second->setText({});
        else if (auto t = txtCampos.find(i); t != txtCampos.end()) {
          t->second->clear();
          applyMaxLength(i, columnSize(i));
        }
      }
      // Has to follow the loop, which has just blanked these two combos along with the others.
      SSDBCatalogos[f41::kAmortizaPerdidas]->setText(QStringLiteral("NO"));
      SSDBCatalogos[f41::kAplicaEstimulos]->setText(QStringLiteral("NO"));
      return;
    }
    if (gsPerfil != QStringLiteral("REGISTRO")) {
      kor->show();
      Recordset rs;
      rs.open(gcnConexion,
              QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"),
              {gsIdSolicitud}, QStringLiteral("ps_MostrarDatos"));
      kor->setText(QStringLiteral("NO. DE CONTROL DEL KOR: ") +
                   (rs.recordCount() == 0 ? QString() : shownText(rs.value(0, 0))));
    }
    SSOleDBGrid->setEnabled(true);
    // Ascending order matters. Office (1) sets the airline answer (5) to "NO" and type (56) resets
    // 76 and 77, so the stored answers must be written after them; likewise 2 comes before 3 and
    // 4, and 25 before 26.
    for (int i = 1; i <= miUltimoCampo; ++i) fillColumn(i, grsAnexos.field(i), false);
    // Comes after the fill, since showing office 90 enables this combo, and a notice with final
    // keys must have it locked again.
    SSDBCatalogos[f41::kTipoSociedad]->setEnabled(gbNuevaSolicitud && !keysFinal_);
    copyBackground(SSDBCatalogos[f41::kTipoSociedad], SSDBCatalogos[f41::kTipoDevolucion]);
    btnImprimir->setEnabled(true);
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_MostrarDatos..."));
  }
}

void wFormato41::ps_RestaurarDatos() {
  HourglassGuard hourglass;
  try {
    ps_MostrarDatos();
    // The shown row is remembered once the controls are filled, and the change flag is cleared
    // last because filling them sets it through ps_ConfigurarCampos.
    rememberShownRow();
    clearChanged();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_RestaurarDatos..."));
  }
}

void wFormato41::ps_ConsultaDatosExistentes() {
  setTxt(f41::kNombre, txt(f41::kNombre).trimmed());
  // A name already present means the taxpayer's data has been entered, so nothing is offered and
  // nothing overwritten.
  if (!txt(f41::kNombre).isEmpty()) return;
  try {
    Recordset rs;
    // Newest capture date first: only the first row is used. Fields are read by position, so the
    // table's column order must match the f41 constants.
    rs.open(gcnConexion,
            QStringLiteral("SELECT * FROM T_SOLICITUD_41 WHERE RFC = ? ORDER BY F_CAPTURA DESC"),
            {txt(f41::kRfc).trimmed()}, QStringLiteral("ps_ConsultaDatosExistentes"));
    if (rs.recordCount() == 0) return;
    if (ui().message(QStringLiteral("Existe información registrada que corresponde al "
                                    "contribuyente indicado.") +
                         kCrLf + kCrLf +
                         QStringLiteral("¿Desea utilizar los datos de la última solicitud "
                                        "registrada?"),
                     QStringLiteral("Confirmar!!!"), MsgIcon::Question, MsgButtons::YesNo,
                     MsgDefault::First) != MsgAnswer::Yes)
      return;
    rs.moveFirst();
    // Bounded by both counts: with miUltimoCampo at 77 and a result of 70 fields, the loop ends at
    // 69.
    const int last = std::min(miUltimoCampo, rs.fieldCount() - 1);
    for (int i = 1; i <= last; ++i) {
      // The office belongs to the notice in hand, and the airline and company type combos depend
      // on it, so these three keep their present state.
      if (i == f41::kOficina || i == f41::kLineaAerea || i == f41::kTipoSociedad) continue;
      if ((i == f41::kTipoDeclaracion || i == f41::kTipoDevolucion) &&
          shownText(rs.field(i)).isEmpty()) {
        SSDBCatalogos[i]->setText(QString());
        continue;
      }
      fillColumn(i, rs.field(i), true);
    }
    markChanged();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_ConsultaDatosExistentes..."));
  }
}

QVariant wFormato41::columnValue(int i) const {
  switch (i) {
    case f41::kOficina:
    case f41::kCompensoContra:
    case f41::kTipoDeclaracion:
    case f41::kTipoDevolucion:
      // A stored key the list no longer holds is kept while it shows; a typed text that
      // is no key of the list is never stored.
      return comboKeyValue(i);
    case f41::kTipoSociedad:
      // Any office but 90 stores null here, whatever the combo shows.
      return officeKey() == 90 ? comboKeyValue(i) : QVariant();
    case f41::kTipoAviso:
    case f41::kLineaAerea:
    case f41::kProvieneDe:
    case f41::kAmortizaPerdidas:
    case f41::kAplicaEstimulos:
      return comboText(i);
    default:
      break;
  }
  if (f41::kDates.count(i)) return dateValue(i);
  return textValue(i);
}

// Keep this list equal to the group that columnValue returns through comboText; both describe the
// same five columns.
StoredForm wFormato41::storedForm(int i) const {
  switch (i) {
    case f41::kTipoAviso:
    case f41::kLineaAerea:
    case f41::kProvieneDe:
    case f41::kAmortizaPerdidas:
    case f41::kAplicaEstimulos:
      return {};  // the combo's text as it stands (columnValue)
    default:
      return {true, true};
  }
}

void wFormato41::ps_GuardarDatos() {
  HourglassGuard hourglass;
  try {
    if (!pf_DetectarAnexos()) return;
    // Taken before the store, because afterwards the notice has a stored row and would no longer
    // count as new.
    const bool isNew = !hasStoredRow();
    auto& c = SSDBCatalogos;
    if (!confirmSave(isNew, QStringLiteral("Tipo de compensación: "), f41::kTipoDevolucion)) return;
    if (!storeRequestRow(isNew, QStringLiteral("41"), f41::kRfc, f41::kFechaCaptura))
      return;  // its own failure box has been shown
    // The identifier reaches the session only with a row that was stored.
    if (isNew) {
      // gsIdSolicitud must be set before bindGrid, which filters the grid's rows by it.
      gsIdSolicitud = grsAnexos.field(f41::kIdSolicitud).toString();
      setTxt(f41::kIdSolicitud, gsIdSolicitud);
      bindGrid();
    }
    SSOleDBGrid->setEnabled(true);
    const long n = static_cast<long>(val(txt(f41::kImportes)));
    // With 3 amounts declared and 2 in the grid the notice is already stored; the user is told of
    // the difference and taken to tab index 1. Only equal numbers lead to the ISR annex correction
    // and the saved message.
    if (n == SSOleDBGrid->rows()) {
      if (conceptoTipo() == QStringLiteral("ISR")) pf_CorregirAnexosISRIA(conceptoTipo());
      announceSaved(gsIdSolicitud, false);
    } else {
      ui().message(QStringLiteral("Existe una diferencia entre el ") + caption(f41::kImportes) +
                       QStringLiteral(" y el número de registros en la malla ") +
                       f41::kGridCaption + QStringLiteral(".") + kCrLf + kCrLf +
                       QStringLiteral("Por favor verifique los datos."),
                   QStringLiteral("Aviso!!!"), MsgIcon::Information);
      SSTab->setTab(1);
    }
    // Set on both outcomes above, since the row is stored either way; ps_MostrarDatos reads it to
    // keep the keys locked.
    keysFinal_ = true;
    txtCampos[f41::kRfc]->setEnabled(false);
    copyBackground(txtCampos[f41::kRfc], txtCampos[f41::kMarcaA]);
    for (int i : {f41::kTipoDevolucion, f41::kOficina}) {
      c[i]->setEnabled(false);
      copyBackground(c[i], txtCampos[f41::kRfc]);
    }
    if (officeKey() == 90) {
      c[f41::kTipoSociedad]->setEnabled(false);
      copyBackground(c[f41::kTipoSociedad], txtCampos[f41::kRfc]);
    }
    // Storing or deleting an amount in the grid turns the save button on again.
    btnGuardar->setEnabled(false);
    btnRestaurar->setEnabled(false);
    btnImprimir->setEnabled(true);
  } catch (...) {
    // A row the database refused is dropped: the next save starts it again.
    if (grsAnexos.isOpen() && grsAnexos.editing()) grsAnexos.cancelUpdate();
    sg_MostrarError(QStringLiteral("ps_GuardarDatos..."));
  }
}

}  // namespace q7305
