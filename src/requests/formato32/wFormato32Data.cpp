// Moving data between the request row and the window: show, restore, take-over of the
// taxpayer's latest request, and the save.

#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include "base/UiServices.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "request/RequestIdentifier.h"
#include "requests/formato32/wFormato32.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {
// Copies values between the request row and the controls in both directions. fillColumn is the
// shared route from a column to its control: the full display, the single-column display and the
// take-over go through it, and columnValue is its counterpart for reading back. Two flags guard
// this traffic: while mbMostrandoDatos or takingOver_ is set, ps_ConfigurarCampos applies states
// and captions but holds back the defaults that would overwrite copied values. Saving runs in a
// fixed order of recalculation, validation, annex detection, confirmation and storage, and then
// closes the key fields.
const QString kCrLf = QStringLiteral("\r\n");
}

int wFormato32::columnSize(int i) const {
  // The year and the postal code have fixed lengths that win over the column definition, even with
  // no recordset open.
  if (i == f32::kEjercicioDictamen) return 4;
  if (i == f32::kCodigoPostal) return 5;
  // Zero means that no size is known, because the recordset is closed or has no such column.
  if (!grsAnexos.isOpen() || i >= grsAnexos.fieldCount()) return 0;
  return grsAnexos.fieldInfo(i).size;
}

void wFormato32::lockKeyFields(bool editable) {
  auto& c = SSDBCatalogos;
  txtCampos[f32::kRfc]->setEnabled(editable);
  c[f32::kTipoDevolucion]->setEnabled(editable);
  c[f32::kOficina]->setEnabled(editable);
  c[f32::kTipoSociedad]->setEnabled(editable);
  QWidget* reference = editable ? txtCampos[f32::kNombre] : txtCampos[f32::kMarcaA];
  for (QWidget* w :
       {static_cast<QWidget*>(txtCampos[f32::kRfc]), static_cast<QWidget*>(c[f32::kTipoDevolucion]),
        static_cast<QWidget*>(c[f32::kOficina])})
    copyBackground(w, reference);
  // Copies the refund type's colour, so it has to follow the loop that has just set it.
  copyBackground(c[f32::kTipoSociedad], c[f32::kTipoDevolucion]);
}

// Selects the first row whose column 0 equals the stored text exactly; for the origin of the
// balance that column is the description itself.
void wFormato32::selectKeyRow(int i, const QString& value) {
  CatalogCombo* combo = SSDBCatalogos[i];
  for (int r = 0; r < combo->rows(); ++r)
    if (combo->cellText(r, 0) == value) {
      combo->setRow(r);
      return;
    }
  // A key the list no longer holds leaves the combo as it was.
}

void wFormato32::fillColumn(int i, const QVariant& value, bool takeOver) {
  const QString text = shownText(value);
  switch (i) {
    case f32::kOficina:
    case f32::kTipoDeclaracion:
    case f32::kTipoSociedad:
    case f32::kTipoDevolucion:
      if (text.isEmpty())
        SSDBCatalogos[i]->setText(QString());
      else
        selectKeyRow(i, text);
      // The configuration reads the columns of the selected row, so it runs after the selection.
      ps_ConfigurarCampos(i);
      return;
    case f32::kOrigenSaldo:
      selectKeyRow(i, text);
      ps_ConfigurarCampos(i);
      return;
    case f32::kLineaAerea: {
      if (takeOver) {
        setTxt(i, text);
        return;
      }
      // The first two letters decide: "No aplica" gives NO and "Si" gives SI, while "97" or an
      // accented "SÍ" empties the combo.
      const QString answer = text.left(2).toUpper();
      SSDBCatalogos[i]->setText(
          answer == QStringLiteral("SI") || answer == QStringLiteral("NO") ? answer : QString());
      return;
    }
    case f32::kDerivaDe:
    case f32::kAmortizaPerdidas:
    case f32::kAplicaEstimulos:
      SSDBCatalogos[i]->setText(text);
      return;
    default:
      break;
  }
  if (f32::kAmounts.count(i)) {
    mskCampos[i]->setValue(value);
    return;
  }
  if (f32::kDates.count(i)) {
    QString date = text;
    if (gbFormatoFechaDMA && !date.isEmpty()) {
      // With day-month-year display on, a text that does not parse as a date is shown as empty.
      date = DateCombo::parse(date).isValid() ? fg_FormatearFecha(date) : QString();
    }
    SSCalendario[i]->setText(date);
    return;
  }
  // A lookup with find skips columns that have no box, where indexing would insert an empty entry.
  auto it = txtCampos.find(i);
  if (it == txtCampos.end()) return;
  it->second->setText(text);
  applyMaxLength(i, columnSize(i));
  if (i == f32::kDatoAdicional || i == f32::kDatoOrigen) {
    // Here the stored text opens or closes the box. In a full pass the refund type, column 66,
    // comes after column 23 and settles the additional datum again by its caption.
    it->second->setEnabled(!text.isEmpty());
    if (!it->second->isEnabled()) copyBackground(it->second, txtCampos[f32::kIdSolicitud]);
    if (i == f32::kDatoOrigen)
      lblEtiqueta[f32::kDatoOrigen]->setText(
          text.isEmpty() ? QString() : QStringLiteral("NÚMERO DE JUICIO, AMPARO O SENTENCIA"));
  }
}

void wFormato32::ps_MostrarDatos() {
  try {
    lockKeyFields(gbNuevaSolicitud && !keysFinal_);
    QLabel* kor = lblEtiqueta[f32::kLblControlKor];
    if (!hasStoredRow()) {
      kor->setText(QStringLiteral("NO DE CONTROL DEL KOR: "));
      for (int i = 1; i <= miUltimoCampo; ++i) {
        // Combos are looked up first because column 19 has both a combo and a hidden text box.
        if (auto it = SSDBCatalogos.find(i); it != SSDBCatalogos.end())
          it->second->setText({});
        else if (auto a = mskCampos.find(i); a != mskCampos.end())
          a->second->setAmount(std::nullopt);
        else if (auto d = SSCalendario.find(i); d != SSCalendario.end())
          d->second->setText({});
        else if (auto t = txtCampos.find(i); t != txtCampos.end()) {
          t->second->clear();
          applyMaxLength(i, columnSize(i));
        }
      }
      // Set after the loop, which has just emptied both answers.
      SSDBCatalogos[f32::kAmortizaPerdidas]->setText(QStringLiteral("NO"));
      SSDBCatalogos[f32::kAplicaEstimulos]->setText(QStringLiteral("NO"));
      btnImprimir->setEnabled(false);
      return;
    }
    // Must be set before the loop: column 66 would otherwise apply the refund type's defaults and
    // wipe the date and operation number already filled from columns 33 and 34.
    mbMostrandoDatos = true;
    if (gsPerfil == QStringLiteral("REGISTRO")) {
      kor->hide();
    } else {
      kor->show();
      Recordset rs;
      rs.open(gcnConexion,
              QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"),
              {gsIdSolicitud}, QStringLiteral("ps_MostrarDatos"));
      if (rs.recordCount() == 0)
        kor->setText(QStringLiteral("NO. DE CONTROL DEL KOR:"));
      else
        kor->setText(QStringLiteral("NO. DE CONTROL DEL KOR: ") + shownText(rs.value(0, 0)));
    }
    // Ascending order matters: the office (1) may put NO in the airline and the refund type (66)
    // puts NO in columns 86 and 87, and the later columns then bring in the stored answers.
    for (int i = 1; i <= miUltimoCampo; ++i) fillColumn(i, grsAnexos.field(i), false);
    btnImprimir->setEnabled(true);
    mbMostrandoDatos = false;
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_MostrarDatos..."));
  }
}

void wFormato32::ps_RestaurarDatos() {
  HourglassGuard hourglass;
  ps_MostrarDatos();
  rememberShownRow();
  // Comes last because filling the combos calls markChanged through ps_ConfigurarCampos.
  btnRestaurar->setEnabled(false);
}

void wFormato32::ps_ConsultaDatosExistentes() {
  setTxt(f32::kNombre, txt(f32::kNombre).trimmed());
  // A name already entered means the taxpayer's data are there, so nothing is offered or
  // overwritten.
  if (!txt(f32::kNombre).isEmpty()) return;
  try {
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT * FROM T_SOLICITUD_32 WHERE RFC = ? ORDER BY F_CAPTURA DESC"),
            {txt(f32::kRfc).trimmed()}, QStringLiteral("ps_ConsultaDatosExistentes"));
    if (rs.recordCount() == 0) return;
    if (ui().message(QStringLiteral("Existe información registrada que corresponde al "
                                    "contribuyente indicado.") +
                         kCrLf +
                         QStringLiteral("¿Desea utilizar los datos de la última solicitud "
                                        "registrada?"),
                     QStringLiteral("Confirmar!!!"), MsgIcon::Question, MsgButtons::YesNo,
                     MsgDefault::First) != MsgAnswer::Yes)
      return;
    rs.moveFirst();
    takingOver_ = true;
    // Bounded by both the form and the query: with 80 fields returned, the last column read is 79.
    const int last = std::min(miUltimoCampo, rs.fieldCount() - 1);
    for (int i = 1; i <= last; ++i) {
      // The office and the company type stay as chosen for the new request.
      if (i == f32::kOficina || i == f32::kTipoSociedad) continue;
      fillColumn(i, rs.field(i), true);
    }
    takingOver_ = false;
    markChanged();
  } catch (...) {
    // Reset on failure too, since a flag left on would suppress the defaults of every later refund
    // type change.
    takingOver_ = false;
    sg_MostrarError(QStringLiteral("ps_ConsultaDatosExistentes..."));
  }
}

QVariant wFormato32::columnValue(int i) const {
  switch (i) {
    case f32::kOficina:
    case f32::kTipoDeclaracion:
    case f32::kTipoDevolucion:
      return comboKeyValue(i);
    case f32::kTipoSociedad:
      // Outside office 90 the column is null, so the "NO APLICA" shown by configureOffice is not
      // stored.
      return officeKey() == 90 ? comboKeyValue(i) : QVariant();
    case f32::kLineaAerea:
    case f32::kDerivaDe:
    case f32::kOrigenSaldo:
    case f32::kAmortizaPerdidas:
    case f32::kAplicaEstimulos:
      return comboTextValue(i);
    default:
      break;
  }
  if (f32::kAmounts.count(i)) return amountValue(i);
  if (f32::kDates.count(i)) return dateValue(i);
  return textValue(i);
}

void wFormato32::showStoredValue(int i, const QVariant& value) {
  // Restores the previous value rather than false, so a call made during a full display does not
  // end that display's protection early.
  const QScopedValueRollback<bool> showing(mbMostrandoDatos, true);
  fillColumn(i, value, false);
}

void wFormato32::ps_GuardarDatos() {
  HourglassGuard hourglass;
  try {
    ps_CalcularImporteSolicitado();
    if (!pf_ValidarDatos()) return;
    if (!pf_DetectarAnexos()) return;
    // Taken before the row is stored, because it also decides afterwards whether the session
    // receives the new identifier.
    const bool isNew = !hasStoredRow();
    if (!confirmSave(isNew, QStringLiteral("Tipo devolución: "), f32::kTipoDevolucion)) {
      SSTab->setTab(0);
      return;
    }
    const auto newId = storeRequestRow(isNew, QStringLiteral("32"), f32::kRfc, f32::kFechaCaptura);
    if (!newId) return;  // its own failure box has been shown
    // The identifier reaches the session only with a row that was stored.
    if (isNew) gsIdSolicitud = *newId;
    announceSaved(grsAnexos.field(f32::kIdSolicitud).toString(), true);
    // Set before the office is configured again below; otherwise configureOffice could reopen the
    // company type for office 90.
    keysFinal_ = true;
    auto& c = SSDBCatalogos;
    txtCampos[f32::kRfc]->setEnabled(false);
    copyBackground(txtCampos[f32::kRfc], txtCampos[f32::kIdSolicitud]);
    for (int i : {f32::kOficina, f32::kTipoDevolucion}) {
      c[i]->setEnabled(false);
      copyBackground(c[i], txtCampos[f32::kRfc]);
    }
    if (officeKey() == 90) {
      c[f32::kTipoSociedad]->setEnabled(false);
      copyBackground(c[f32::kTipoSociedad], c[f32::kTipoDevolucion]);
    }
    ps_ConfigurarCampos(f32::kOficina);
    ps_ConfigurarCampos(f32::kTipoDeclaracion);
    // The two configuration calls above run markChanged, so the buttons get their final state
    // after them.
    btnGuardar->setEnabled(false);
    btnImprimir->setEnabled(true);
    btnRestaurar->setEnabled(false);
    SSTab->setTab(0);
  } catch (...) {
    // Drops a half-written edit, so that the recordset is not left in edit mode.
    if (grsAnexos.isOpen() && grsAnexos.editing()) grsAnexos.cancelUpdate();
    sg_MostrarError(QStringLiteral("ps_GuardarDatos..."));
  }
}

}  // namespace q7305
