// Field configuration of the refund request: what the office, the refund type, the
// declaration type and the origin of the balance switch on, off, empty or set.

#include <QLabel>

#include "base/Runtime.h"
#include "requests/formato32/wFormato32.h"
#include "session/Session.h"

namespace q7305 {

namespace {
const QString kIde = QStringLiteral("IDE");
}

QString wFormato32::conceptoTipo() const { return comboColumn(f32::kTipoDevolucion, 3); }

int wFormato32::officeKey() const { return static_cast<int>(val(comboColumn(f32::kOficina, 0))); }

void wFormato32::ps_ConfigurarCampos(int index) {
  // Defaults are not written while a stored row is shown, nor while the data of an
  // earlier request are being taken over (the copied values are the user's choice).
  const bool defaults = !mbMostrandoDatos && !takingOver_;
  try {
    switch (index) {
      case f32::kOficina:
        configureOffice();
        break;
      case f32::kOrigenSaldo:
        configureOrigin();
        break;
      case f32::kTipoDevolucion:
        configureRefundType(defaults);
        break;
      case f32::kTipoDeclaracion:
        configureDeclarationType(defaults);
        break;
      default:
        break;
    }
  } catch (...) {
    // The configuration never reports a failure; the rest of the window stays usable.
  }
  markChanged();
}

// The office: the company type only for office 90, the airline only for office 97.
void wFormato32::configureOffice() {
  auto& c = SSDBCatalogos;
  QWidget* nameBox = txtCampos[f32::kNombre];
  QWidget* markBox = txtCampos[f32::kMarca13A];
  QWidget* rfcBox = txtCampos[f32::kRfc];
  const int k = officeKey();
  if (k == 90) {
    c[f32::kTipoSociedad]->setEnabled(gbNuevaSolicitud && !keysFinal_);
    copyBackground(c[f32::kTipoSociedad], rfcBox);
  } else {
    c[f32::kTipoSociedad]->setText(QStringLiteral("NO APLICA"));
    c[f32::kTipoSociedad]->setEnabled(false);
    copyBackground(c[f32::kTipoSociedad], markBox);
  }
  if (k == 97) {
    c[f32::kLineaAerea]->setEnabled(true);
    copyBackground(c[f32::kLineaAerea], nameBox);
  } else {
    c[f32::kLineaAerea]->setText(QStringLiteral("NO"));
    c[f32::kLineaAerea]->setEnabled(false);
    copyBackground(c[f32::kLineaAerea], rfcBox);
  }
}

// The origin of the balance: its additional datum, captioned by the catalog, when it asks
// for one.
void wFormato32::configureOrigin() {
  const QString adicional = comboColumn(f32::kOrigenSaldo, 1);
  if (!adicional.isEmpty()) {
    lblEtiqueta[f32::kDatoOrigen]->setText(adicional);
    txtCampos[f32::kDatoOrigen]->setEnabled(true);
    copyBackground(txtCampos[f32::kDatoOrigen], txtCampos[f32::kNombre]);
  } else {
    lblEtiqueta[f32::kDatoOrigen]->setText(QString());
    txtCampos[f32::kDatoOrigen]->clear();
    txtCampos[f32::kDatoOrigen]->setEnabled(false);
    copyBackground(txtCampos[f32::kDatoOrigen], txtCampos[f32::kMarca13A]);
  }
}

// The refund type: the declaration fields (closed for IDE), the captions of I and J and
// D, the two ISR questions, the additional datum; then the declaration type.
void wFormato32::configureRefundType(bool defaults) {
  auto& c = SSDBCatalogos;
  QWidget* nameBox = txtCampos[f32::kNombre];
  QWidget* markBox = txtCampos[f32::kMarca13A];
  const QString concepto = conceptoTipo();
  lblEtiqueta[f32::kDatoAdicional]->setText(comboColumn(f32::kTipoDevolucion, 2));
  const std::vector<QWidget*> dependent{c[f32::kDerivaDe],
                                        c[f32::kTipoDeclaracion],
                                        SSCalendario[f32::kFechaPresentacion],
                                        txtCampos[f32::kNoOperacion],
                                        SSCalendario[f32::kFechaNormal],
                                        txtCampos[f32::kOperacionNormal],
                                        mskCampos[f32::kMontoNormal]};
  if (concepto == kIde) {
    configureIdeDeclaration(defaults);
    for (QWidget* w : dependent) {
      w->setEnabled(false);
      copyBackground(w, txtCampos[f32::kIdSolicitud]);
    }
  } else {
    configureBalanceDeclaration(concepto, defaults);
    for (QWidget* w : dependent) {
      w->setEnabled(true);
      copyBackground(w, nameBox);
    }
  }
  for (int i : {f32::kAmortizaPerdidas, f32::kAplicaEstimulos}) {
    c[i]->setEnabled(concepto == QStringLiteral("ISR"));
    copyBackground(c[i], concepto == QStringLiteral("ISR") ? nameBox : markBox);
    if (!takingOver_) c[i]->setText(QStringLiteral("NO"));
  }
  if (!lblEtiqueta[f32::kDatoAdicional]->text().isEmpty()) {
    txtCampos[f32::kDatoAdicional]->setEnabled(true);
    copyBackground(txtCampos[f32::kDatoAdicional], nameBox);
  } else {
    txtCampos[f32::kDatoAdicional]->clear();
    txtCampos[f32::kDatoAdicional]->setEnabled(false);
    copyBackground(txtCampos[f32::kDatoAdicional], markBox);
  }
  textChanged(f32::kDatoAdicional);
  ps_ConfigurarCampos(f32::kTipoDeclaracion);
}

// IDE: undue payment of a normal declaration, without date or operation number.
void wFormato32::configureIdeDeclaration(bool defaults) {
  auto& c = SSDBCatalogos;
  lblEtiqueta[f32::kMontoI]->setText(
      QStringLiteral("I. IMPORTE DEL IDE RETENIDO - IMPORTE DEL IDE ACREDITADO:"));
  lblEtiqueta[f32::kMontoJ]->setText(QStringLiteral("J. IMPORTE DEL IDE COMPENSADO:"));
  if (!defaults) return;
  c[f32::kDerivaDe]->setText(QStringLiteral("PAGO DE LO INDEBIDO"));
  for (int r = 0; r < c[f32::kTipoDeclaracion]->rows(); ++r)
    if (c[f32::kTipoDeclaracion]->cellText(r, 1) == QStringLiteral("NORMAL")) {
      c[f32::kTipoDeclaracion]->setRow(r);
      break;
    }
  SSCalendario[f32::kFechaPresentacion]->setText(QString());
  txtCampos[f32::kNoOperacion]->clear();
}

// Every other tax: a balance in favour, declared on a date (of acceptance for IETU).
void wFormato32::configureBalanceDeclaration(const QString& concepto, bool defaults) {
  auto& c = SSDBCatalogos;
  lblEtiqueta[f32::kFechaPresentacion]->setText(
      concepto == QStringLiteral("IETU")
          ? QStringLiteral("D. FECHA DE ACEPTACIÓN DE LA DECLARACIÓN EN LA QUE SE "
                           "MANIFESTÓ EL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN:")
          : QStringLiteral("D. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN EN LA QUE SE "
                           "MANIFESTÓ EL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN:"));
  lblEtiqueta[f32::kMontoI]->setText(
      QStringLiteral("I. IMPORTE MANIFESTADO EN LA DECLARACIÓN DEL CAMPO D:"));
  lblEtiqueta[f32::kMontoJ]->setText(
      QStringLiteral("J. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACIÓN(ES) "
                     "EFECTUADA(S) SIN INCLUIR ACTUALIZACIÓN:"));
  if (defaults) {
    c[f32::kDerivaDe]->setText(QStringLiteral("SALDO A FAVOR"));
    c[f32::kTipoDeclaracion]->setText(QString());
    SSCalendario[f32::kFechaPresentacion]->setText(QString());
    txtCampos[f32::kNoOperacion]->clear();
  }
  if (concepto == QStringLiteral("IAEA") && !takingOver_)
    c[f32::kDerivaDe]->setText(QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES"));
}

// The declaration type: the normal declaration's date, number and amount open only for a
// complementary one (never for IDE), emptied when they close.
void wFormato32::configureDeclarationType(bool defaults) {
  auto& c = SSDBCatalogos;
  const std::vector<QWidget*> normal{SSCalendario[f32::kFechaNormal],
                                     txtCampos[f32::kOperacionNormal],
                                     mskCampos[f32::kMontoNormal]};
  const std::vector<int> captions{55, f32::kFechaNormal, f32::kOperacionNormal, f32::kMontoNormal};
  auto clearNormal = [&] {
    if (!defaults) return;
    SSCalendario[f32::kFechaNormal]->setText(QString());
    txtCampos[f32::kOperacionNormal]->clear();
    mskCampos[f32::kMontoNormal]->setAmount(std::nullopt);
  };
  if (conceptoTipo() == kIde) {
    for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[f32::kOficina]);
    for (QWidget* w : normal) w->setEnabled(false);
    clearNormal();
    return;
  }
  if (c[f32::kTipoDeclaracion]->text().contains(QStringLiteral("COMPLEMENTARIA"))) {
    for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[f32::kOficina]);
    for (QWidget* w : normal) w->setEnabled(true);
  } else {
    for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[5]);
    for (QWidget* w : normal) w->setEnabled(false);
    clearNormal();
  }
  for (QWidget* w : normal)
    copyBackground(w, w->isEnabled() ? txtCampos[f32::kNombre] : txtCampos[f32::kIdSolicitud]);
}

}  // namespace q7305
