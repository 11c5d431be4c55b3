// Field configuration of the compensation notice: what the office, the kind of notice,
// the compensated-against target and the compensation type switch on, off, empty or set.

#include <QLabel>

#include "requests/formato41/wFormato41.h"

namespace q7305 {

// Adjusts the fields that depend on one combo, given by its column position. Its cases read the
// combo's key, text or a further catalog column, then enable the dependents, or disable them and
// empty them or give them a fixed answer, so that no leftover value reaches the save. Backgrounds
// are copied from live fields: the name field lends the enabled look, mark 13A the usual disabled
// one. fillColumn calls it while showing a row, so a dependent has to be filled after the combo
// that governs it.
void wFormato41::ps_ConfigurarCampos(int index) {
  QWidget* enabledLook = txtCampos[f41::kNombre];
  QWidget* disabledLook = txtCampos[f41::kMarca13A];
  auto& c = SSDBCatalogos;
  auto look = [&](QWidget* w, bool on, QWidget* offLook) {
    w->setEnabled(on);
    copyBackground(w, on ? enabledLook : offLook);
  };
  try {
    switch (index) {
      case f41::kOficina: {
        const int k = officeKey();
        if (k == 90) {
          look(c[f41::kTipoSociedad], true, disabledLook);
        } else {
          c[f41::kTipoSociedad]->setText(QString());
          look(c[f41::kTipoSociedad], false, disabledLook);
        }
        if (k == 97) {
          look(c[f41::kLineaAerea], true, disabledLook);
        } else {
          // Outside office 97 the answer is fixed to "NO" rather than emptied, so the column still
          // gets a value when saved.
          c[f41::kLineaAerea]->setText(QStringLiteral("NO"));
          look(c[f41::kLineaAerea], false, disabledLook);
        }
        break;
      }
      case f41::kTipoAviso:
        if (comboText(f41::kTipoAviso) == QStringLiteral("COMPLEMENTARIO")) {
          look(txtCampos[f41::kNoComplementario], true, disabledLook);
          look(txtCampos[f41::kNoControlAviso], true, disabledLook);
        } else {
          look(txtCampos[f41::kNoComplementario], false, disabledLook);
          look(txtCampos[f41::kNoControlAviso], false, disabledLook);
          txtCampos[f41::kNoComplementario]->clear();
          txtCampos[f41::kNoControlAviso]->clear();
        }
        break;
      case f41::kCompensoContra:
        if (!comboColumn(f41::kCompensoContra, 1).isEmpty()) {
          look(txtCampos[f41::kDatoCompensoContra], true, disabledLook);
        } else {
          txtCampos[f41::kDatoCompensoContra]->clear();
          look(txtCampos[f41::kDatoCompensoContra], false, disabledLook);
        }
        break;
      case f41::kTipoDevolucion: {
        FilteredLineEdit* dato = txtCampos[f41::kDatoAdicional];
        if (!comboColumn(f41::kTipoDevolucion, 2).isEmpty()) {
          // The field is restyled only when its state really changes; its text stays when the new
          // type also asks for it.
          if (!dato->isEnabled()) look(dato, true, disabledLook);
        } else {
          dato->clear();
          if (dato->isEnabled()) look(dato, false, disabledLook);
        }
        const QString concepto = conceptoTipo();
        lblEtiqueta[f41::kFechaPresentacion]->setText(
            concepto == QStringLiteral("IETU") ? QStringLiteral("c. FECHA DE ACEPTACIÓN:")
                                               : QStringLiteral("c. FECHA DE PRESENTACIÓN:"));
        lblEtiqueta[f41::kLblNotaIde]->setVisible(concepto == QStringLiteral("IDE"));
        lblEtiqueta[f41::kLblNotaIva]->setVisible(concepto == QStringLiteral("IVA"));
        lblEtiqueta[f41::kLblNotaIsr]->setVisible(concepto == QStringLiteral("ISR"));
        const bool asked = concepto == QStringLiteral("ISR") || concepto == QStringLiteral("IMPAC");
        for (int i : {f41::kAmortizaPerdidas, f41::kAplicaEstimulos}) {
          look(c[i], asked, txtCampos[f41::kRfc]);
          // Reset to "NO" even when the concept asks the question: an answer given for the former
          // type does not carry over.
          c[i]->setText(QStringLiteral("NO"));
        }
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // The configuration never reports a failure; the rest of the window stays usable.
  }
  // Reached for an index without a case and after an exception too, so showing a row also marks
  // the window as changed.
  markChanged();
}

}  // namespace q7305
