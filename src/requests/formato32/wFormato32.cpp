// Load sequence, events and commands of the refund request window.

#include "requests/formato32/wFormato32.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "base/Clock.h"
#include "base/UiServices.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

// The catalogs are filled before the request row is opened and shown. If a database step throws,
// the error box appears and the load ends there: no data is shown, and neither the change marks
// nor the profile are applied.
void wFormato32::load() {
  sg_CentrarForma(this);
  setRequestCaption();
  HourglassGuard hourglass;
  Timer->start();
  for (int i : f32::kDates) SSCalendario[i]->setMaxDate(today());
  SSTab->setTab(0);
  try {
    prepareSessionRecordset();
    loadCatalogs();
    openRequestRow(QStringLiteral("T_SOLICITUD_32"));
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_CargaFormato32..."));
    return;
  }
  ps_MostrarDatos();
  // Comes after the fill, so that the window opens with Guardar and Restaurar disabled whatever
  // the fill marked.
  clearChanged();
  applyProfile();
}

void wFormato32::loadCatalogs() {
  loadCatalog(SSDBCatalogos[f32::kOficina],
              QStringLiteral("SELECT CVE_AL, DESCRIPCION, COMPETENCIA FROM CAT_ALS "
                             "ORDER BY CVE_AL"),
              {}, {0, 1});
  // Only types with a null F_BAJA are listed. The braces here hold the bound format code, not
  // columns to upper-case, so the texts stay as stored.
  loadCatalog(SSDBCatalogos[f32::kTipoDevolucion],
              QStringLiteral("SELECT CVE_TIPODEV,DESCRIPCION,ADICIONAL,CVE_CONCEPTO FROM "
                             "CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO = ? AND F_BAJA IS NULL"),
              {QStringLiteral("32")});
  loadCatalog(SSDBCatalogos[f32::kTipoDeclaracion],
              QStringLiteral("SELECT CVE_TIPO_DECLARACION, DESCRIPCION FROM CAT_TIPO_DECLARACION "
                             "ORDER BY CVE_TIPO_DECLARACION"),
              {}, {0, 1});
  loadCatalog(
      SSDBCatalogos[f32::kOrigenSaldo],
      QStringLiteral("SELECT DESCRIPCION,ADICIONAL FROM CAT_ORIGEN_SALDO WHERE FORMATO = ?"),
      {QStringLiteral("32")});
}

void wFormato32::print() { printRequest(QStringLiteral("wFormato32.RPT")); }

int wFormato32::pageOf(int i) const {
  if ((i >= 29 && i <= 47) || i == f32::kAmortizaPerdidas || i == f32::kAplicaEstimulos) return 1;
  return 0;
}

KeyClass wFormato32::keyClass(int i) const {
  // Indexes outside this range never reach the switch; a case added for one has no effect until
  // the range is widened.
  if (i < f32::kRfc || i > f32::kCurpRepresentante) return KeyClass::Any;
  switch (i) {
    case f32::kRfc:
    case f32::kCurp:
    case f32::kRfcRepresentante:
    case f32::kCurpRepresentante:
      return KeyClass::RfcChars;
    case f32::kCodigoPostal:
    case 20:
    case 21:
    case f32::kEjercicioDictamen:
    case f32::kCuentaClabe:
    case f32::kNoOperacion:
    case f32::kOperacionNormal:
      return KeyClass::Digits;
    case 15:
      return KeyClass::Phone;
    case 18:
    case f32::kLineaAerea:
      return KeyClass::XOnly;
    case f32::kDatoAdicional:
      // The caption is read on every call, so the filter follows the label's current text.
      return lblEtiqueta.at(f32::kDatoAdicional)->text().contains(QStringLiteral("NÚMERO DE CPR"))
                 ? KeyClass::Digits
                 : KeyClass::Any;
    default:
      return KeyClass::Any;
  }
}

int wFormato32::tabPosition(int i) const {
  // The refund type goes ahead of its additional datum.
  if (i == f32::kTipoDevolucion) return 22;
  return i;
}

// The box's enabled state, not its text, decides the colour and whether the label shows.
void wFormato32::textChanged(int i) {
  if (i != f32::kDatoAdicional) return;
  FilteredLineEdit* box = txtCampos[f32::kDatoAdicional];
  if (box->isEnabled()) {
    copyBackground(box, txtCampos[f32::kNoInterior]);
    lblEtiqueta[f32::kDatoAdicional]->setVisible(true);
  } else {
    copyBackground(box, txtCampos[f32::kMarca10C]);
    lblEtiqueta[f32::kDatoAdicional]->setVisible(false);
  }
}

// Leaving any text box re-evaluates the CURP: an RFC of 13 characters, the length used for natural
// persons, opens it, while one of 12 clears and locks it. Only leaving the RFC itself also looks
// up existing data, after the CURP is set.
void wFormato32::textLeft(int i) {
  FilteredLineEdit* curp = txtCampos[f32::kCurp];
  if (txt(f32::kRfc).size() == 13) {
    curp->setEnabled(true);
    copyBackground(curp, txtCampos[f32::kRfc]);
  } else {
    curp->clear();
    curp->setEnabled(false);
    copyBackground(curp, txtCampos[52]);
  }
  if (i == f32::kRfc) ps_ConsultaDatosExistentes();
}

void wFormato32::amountEnteredOrLeft(int) { ps_CalcularImporteSolicitado(); }

void wFormato32::ps_CalcularImporteSolicitado() {
  CurrencyEdit* mi = mskCampos[f32::kMontoI];
  CurrencyEdit* mj = mskCampos[f32::kMontoJ];
  // An amount beyond the range is named by the validation; K waits for it.
  if (mi->isTooLarge() || mj->isTooLarge()) return;
  const Currency i = mi->amount().value_or(Currency());
  const Currency j = mj->amount().value_or(Currency());
  CurrencyEdit* k = mskCampos[f32::kMontoK];
  // Widened before subtracting, because the difference of two 64-bit amounts can overflow 64 bits,
  // for instance the largest value minus a negative one.
  const __int128 d = static_cast<__int128>(i.raw()) - j.raw();
  if (d >= INT64_MIN && d <= INT64_MAX) {
    k->setAmount(Currency::fromRaw(static_cast<qint64>(d)));
    return;
  }
  // A difference beyond the range of money shows as the number it is, too large to store.
  const bool negative = d < 0;
  const unsigned __int128 m =
      negative ? static_cast<unsigned __int128>(-d) : static_cast<unsigned __int128>(d);
  QString text = QString::number(static_cast<qulonglong>(m / Currency::kScale));
  if (const auto frac = static_cast<qulonglong>(m % Currency::kScale); frac != 0) {
    // Padding to four digits keeps the leading zeros: a remainder of 500 becomes "0500", then
    // ".05". The trimming loop stops because a nonzero remainder has a nonzero digit.
    QString f = QString::number(frac).rightJustified(4, u'0');
    while (f.endsWith(u'0')) f.chop(1);
    text += u'.' + f;
  }
  // Set as text, since a Currency cannot hold this value.
  k->setText(negative ? u'-' + text : text);
}

}  // namespace q7305
