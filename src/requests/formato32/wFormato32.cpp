// Load sequence, events and commands of the refund request window.

#include "requests/formato32/wFormato32.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "base/Clock.h"
#include "session/Generales.h"
#include "session/Session.h"
#include "base/UiServices.h"

namespace q7305 {

void wFormato32::load() {
  sg_CentrarForma(this);
  setRequestCaption();
  HourglassGuard hourglass;
  Timer->start();
  for (int i : {25, 30, 31, 33, 35}) SSCalendario[i]->setMaxDate(today());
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
  clearChanged();
  applyProfile();
}

void wFormato32::loadCatalogs() {
  loadCatalog(SSDBCatalogos[1],
              QStringLiteral("SELECT CVE_AL, DESCRIPCION, COMPETENCIA FROM CAT_ALS "
                             "ORDER BY CVE_AL"),
              {}, {0, 1});
  loadCatalog(SSDBCatalogos[66],
              QStringLiteral("SELECT CVE_TIPODEV,DESCRIPCION,ADICIONAL,CVE_CONCEPTO FROM "
                             "CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO = ? AND F_BAJA IS NULL"),
              {QStringLiteral("32")});
  loadCatalog(SSDBCatalogos[32],
              QStringLiteral("SELECT CVE_TIPO_DECLARACION, DESCRIPCION FROM CAT_TIPO_DECLARACION "
                             "ORDER BY CVE_TIPO_DECLARACION"),
              {}, {0, 1});
  loadCatalog(
      SSDBCatalogos[41],
      QStringLiteral("SELECT DESCRIPCION,ADICIONAL FROM CAT_ORIGEN_SALDO WHERE FORMATO = ?"),
      {QStringLiteral("32")});
}

void wFormato32::print() { printRequest(QStringLiteral("wFormato32.RPT")); }

int wFormato32::pageOf(int i) const {
  if ((i >= 29 && i <= 47) || i == 86 || i == 87) return 1;
  return 0;
}

KeyClass wFormato32::keyClass(int i) const {
  if (i < 2 || i > 44) return KeyClass::Any;
  switch (i) {
    case 2:
    case 4:
    case 43:
    case 44:
      return KeyClass::RfcChars;
    case 12:
    case 20:
    case 21:
    case 24:
    case 28:
    case 34:
    case 36:
      return KeyClass::Digits;
    case 15:
      return KeyClass::Phone;
    case 18:
    case 19:
      return KeyClass::XOnly;
    case 23:
      return lblEtiqueta.at(23)->text().contains(QStringLiteral("NÚMERO DE CPR")) ? KeyClass::Digits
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

void wFormato32::textChanged(int i) {
  if (i != f32::kDatoAdicional) return;
  FilteredLineEdit* box = txtCampos[23];
  if (box->isEnabled()) {
    copyBackground(box, txtCampos[f32::kNoInterior]);
    lblEtiqueta[23]->setVisible(true);
  } else {
    copyBackground(box, txtCampos[f32::kMarca10C]);
    lblEtiqueta[23]->setVisible(false);
  }
}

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
  const Currency i = mskCampos[f32::kMontoI]->amount().value_or(Currency());
  const Currency j = mskCampos[f32::kMontoJ]->amount().value_or(Currency());
  mskCampos[f32::kMontoK]->setAmount(i - j);
}

}  // namespace q7305
