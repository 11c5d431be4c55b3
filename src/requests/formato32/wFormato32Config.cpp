// Field configuration of the refund request: what the office, the refund type, the
// declaration type and the origin of the balance switch on, off, empty or set.

#include <QLabel>

#include "base/Runtime.h"
#include "session/Session.h"
#include "requests/formato32/wFormato32.h"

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
  QWidget* nameBox = txtCampos[f32::kNombre];
  QWidget* idBox = txtCampos[f32::kIdSolicitud];
  QWidget* markBox = txtCampos[f32::kMarca13A];
  QWidget* rfcBox = txtCampos[f32::kRfc];
  auto& c = SSDBCatalogos;
  try {
    switch (index) {
      case f32::kOficina: {
        const int k = officeKey();
        if (k == 90) {
          c[65]->setEnabled(gbNuevaSolicitud && !keysFinal_);
          copyBackground(c[65], rfcBox);
        } else {
          c[65]->setText(QStringLiteral("NO APLICA"));
          c[65]->setEnabled(false);
          copyBackground(c[65], markBox);
        }
        if (k == 97) {
          c[19]->setEnabled(true);
          copyBackground(c[19], nameBox);
        } else {
          c[19]->setText(QStringLiteral("NO"));
          c[19]->setEnabled(false);
          copyBackground(c[19], rfcBox);
        }
        break;
      }
      case f32::kOrigenSaldo: {
        const QString adicional = comboColumn(f32::kOrigenSaldo, 1);
        if (!adicional.isEmpty()) {
          lblEtiqueta[42]->setText(adicional);
          txtCampos[42]->setEnabled(true);
          copyBackground(txtCampos[42], nameBox);
        } else {
          lblEtiqueta[42]->setText(QString());
          txtCampos[42]->clear();
          txtCampos[42]->setEnabled(false);
          copyBackground(txtCampos[42], markBox);
        }
        break;
      }
      case f32::kTipoDevolucion: {
        const QString concepto = conceptoTipo();
        lblEtiqueta[23]->setText(comboColumn(f32::kTipoDevolucion, 2));
        const std::vector<QWidget*> dependent{
            c[29],         c[32],        SSCalendario[33], txtCampos[34], SSCalendario[35],
            txtCampos[36], mskCampos[37]};
        if (concepto == kIde) {
          lblEtiqueta[38]->setText(
              QStringLiteral("I. IMPORTE DEL IDE RETENIDO - IMPORTE DEL IDE ACREDITADO:"));
          lblEtiqueta[39]->setText(QStringLiteral("J. IMPORTE DEL IDE COMPENSADO:"));
          if (defaults) {
            c[29]->setText(QStringLiteral("PAGO DE LO INDEBIDO"));
            for (int r = 0; r < c[32]->rows(); ++r)
              if (c[32]->cellText(r, 1) == QStringLiteral("NORMAL")) {
                c[32]->setRow(r);
                break;
              }
            SSCalendario[33]->setText(QString());
            txtCampos[34]->clear();
          }
          for (QWidget* w : dependent) {
            w->setEnabled(false);
            copyBackground(w, idBox);
          }
        } else {
          lblEtiqueta[33]->setText(
              concepto == QStringLiteral("IETU")
                  ? QStringLiteral("D. FECHA DE ACEPTACIÓN DE LA DECLARACIÓN EN LA QUE SE "
                                   "MANIFESTÓ EL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN:")
                  : QStringLiteral("D. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN EN LA QUE SE "
                                   "MANIFESTÓ EL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN:"));
          lblEtiqueta[38]->setText(
              QStringLiteral("I. IMPORTE MANIFESTADO EN LA DECLARACIÓN DEL CAMPO D:"));
          lblEtiqueta[39]->setText(
              QStringLiteral("J. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACIÓN(ES) "
                             "EFECTUADA(S) SIN INCLUIR ACTUALIZACIÓN:"));
          if (defaults) {
            c[29]->setText(QStringLiteral("SALDO A FAVOR"));
            c[32]->setText(QString());
            SSCalendario[33]->setText(QString());
            txtCampos[34]->clear();
          }
          if (concepto == QStringLiteral("IAEA") && !takingOver_)
            c[29]->setText(QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES"));
          for (QWidget* w : dependent) {
            w->setEnabled(true);
            copyBackground(w, nameBox);
          }
        }
        for (int i : {86, 87}) {
          c[i]->setEnabled(concepto == QStringLiteral("ISR"));
          copyBackground(c[i], concepto == QStringLiteral("ISR") ? nameBox : markBox);
          if (!takingOver_) c[i]->setText(QStringLiteral("NO"));
        }
        if (!lblEtiqueta[23]->text().isEmpty()) {
          txtCampos[23]->setEnabled(true);
          copyBackground(txtCampos[23], nameBox);
        } else {
          txtCampos[23]->clear();
          txtCampos[23]->setEnabled(false);
          copyBackground(txtCampos[23], markBox);
        }
        textChanged(f32::kDatoAdicional);
        ps_ConfigurarCampos(f32::kTipoDeclaracion);
        break;
      }
      case f32::kTipoDeclaracion: {
        const std::vector<QWidget*> normal{SSCalendario[35], txtCampos[36], mskCampos[37]};
        const std::vector<int> captions{55, 35, 36, 37};
        if (conceptoTipo() == kIde) {
          for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[1]);
          for (QWidget* w : normal) w->setEnabled(false);
          if (defaults) {
            SSCalendario[35]->setText(QString());
            txtCampos[36]->clear();
            mskCampos[37]->setAmount(std::nullopt);
          }
          break;
        }
        if (c[32]->text().contains(QStringLiteral("COMPLEMENTARIA"))) {
          for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[1]);
          for (QWidget* w : normal) w->setEnabled(true);
        } else {
          for (int l : captions) copyForeground(lblEtiqueta[l], lblEtiqueta[5]);
          for (QWidget* w : normal) w->setEnabled(false);
          if (defaults) {
            SSCalendario[35]->setText(QString());
            txtCampos[36]->clear();
            mskCampos[37]->setAmount(std::nullopt);
          }
        }
        for (QWidget* w : normal) copyBackground(w, w->isEnabled() ? nameBox : idBox);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // The configuration never reports a failure; the rest of the window stays usable.
  }
  markChanged();
}

}  // namespace q7305
