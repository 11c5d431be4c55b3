// Load sequence, events, commands and close checks of the compensation notice window.

#include "requests/formato41/wFormato41.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// The profile that gets the catalogs without withdrawn rows and whose notices are checked on
// closing.
const QString kRegistro = QStringLiteral("REGISTRO");
}  // namespace

// Prepares the window before it is shown. The catalogs are loaded before the stored row is opened
// and displayed, so the combos already have their rows when the values arrive.
void wFormato41::load() {
  sg_CentrarForma(this);
  setRequestCaption();
  HourglassGuard hourglass;
  Timer->start();
  for (int i : f41::kDates) SSCalendario[i]->setMaxDate(today());
  SSTab->setTab(0);
  try {
    prepareSessionRecordset();
    loadCatalogs();
    openRequestRow(QStringLiteral("T_SOLICITUD_41"));
    bindGrid();
  } catch (...) {
    // The rest of the load is skipped. As load reports nothing to its caller, abrirFormato41 still
    // shows the window after this error.
    sg_MostrarError(QStringLiteral("ps_CargaFormato41..."));
    return;
  }
  ps_MostrarDatos();
  // Placed after the fields are filled, so that the filling itself does not count as a change by
  // the user.
  clearChanged();
  applyProfile();
  if (isReadOnly()) {
    // Page "REVERSO" keeps its year declaration and grid usable; only the
    // representative and the count are locked.
    SSPanel[1]->setFieldsEnabled(true);
    // Must follow the enabling of the whole page, which would otherwise unlock this part again.
    frame5_->setFieldsEnabled(false);
  }
}

// Under the REGISTRO profile the refund types and compensations with F_BAJA filled are left out,
// so they cannot be chosen. The other profiles get all rows, so a stored notice that uses one
// still finds it in the list.
void wFormato41::loadCatalogs() {
  const bool registro = gsPerfil == kRegistro;
  loadCatalog(
      SSDBCatalogos[f41::kOficina],
      QStringLiteral("SELECT CVE_AL, DESCRIPCION, COMPETENCIA FROM CAT_ALS ORDER BY CVE_AL"), {},
      {1});
  SSDBCatalogos[f41::kTipoSociedad]->setRows({{QStringLiteral("A"), QStringLiteral("CONTROLADORA")},
                                              {QStringLiteral("B"), QStringLiteral("CONTROLADA")}});
  // The order of the columns matters: conceptoTipo reads the concept from column 3, so
  // CVE_CONCEPTO must stay fourth in both queries.
  loadCatalog(SSDBCatalogos[f41::kTipoDevolucion],
              registro
                  ? QStringLiteral("SELECT CVE_TIPODEV,DESCRIPCION,ADICIONAL,CVE_CONCEPTO FROM "
                                   "CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO = ? AND F_BAJA IS "
                                   "NULL ORDER BY CVE_TIPODEV")
                  : QStringLiteral("SELECT CVE_TIPODEV,DESCRIPCION,ADICIONAL,CVE_CONCEPTO FROM "
                                   "CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO = ? ORDER BY "
                                   "CVE_TIPODEV"),
              {QStringLiteral("41")});
  loadCatalog(SSDBCatalogos[f41::kCompensoContra],
              registro
                  ? QStringLiteral("SELECT CVE_COMPENSACION, ADICIONAL FROM CAT_COMPENSACIONES "
                                   "WHERE F_BAJA IS NULL ORDER BY CVE_COMPENSACION")
                  : QStringLiteral("SELECT CVE_COMPENSACION, ADICIONAL FROM CAT_COMPENSACIONES "
                                   "ORDER BY CVE_COMPENSACION"));
  loadCatalog(SSDBCatalogos[f41::kTipoDeclaracion],
              QStringLiteral("SELECT CVE_TIPO_DECLARACION, DESCRIPCION FROM CAT_TIPO_DECLARACION "
                             "ORDER BY CVE_TIPO_DECLARACION"),
              {}, {1});
  // The grid's list of declaration types holds the same rows.
  SSDBDropDown->clear();
  // The rows are copied from the combo instead of being queried again, so this has to run after
  // the combo is loaded.
  CatalogCombo* tipos = SSDBCatalogos[f41::kTipoDeclaracion];
  for (int r = 0; r < tipos->rows(); ++r)
    SSDBDropDown->addRow({tipos->cellText(r, 0), tipos->cellText(r, 1)});
}

void wFormato41::print() {
  printRequest(QStringLiteral("wFormato41.RPT"), true);
  ui().resetCursor();
}

// Depends on the numbering: any field from kRfcRepresentante to kImportes falls on the second
// page, and the two yes/no questions are named because they lie outside that range.
int wFormato41::pageOf(int i) const {
  if ((i >= f41::kRfcRepresentante && i <= f41::kImportes) || i == f41::kAmortizaPerdidas ||
      i == f41::kAplicaEstimulos)
    return 1;
  return 0;
}

// A field not named here accepts any character, so a new numeric field must be added to its group.
KeyClass wFormato41::keyClass(int i) const {
  switch (i) {
    case f41::kNoComplementario:
    case f41::kCodigoPostal:
    case f41::kNoOperacion:
    case f41::kImportes:
      return KeyClass::Digits;
    case f41::kRfc:
    case f41::kCurp:
    case f41::kRfcRepresentante:
    case f41::kCurpRepresentante:
      return KeyClass::RfcChars;
    case f41::kTelefono:
      return KeyClass::Phone;
    default:
      return KeyClass::Any;
  }
}

int wFormato41::tabPosition(int i) const {
  // The compensation type goes ahead of its additional datum.
  if (i == f41::kTipoDevolucion) return 23;
  // The other fields use their own number, so renumbering one also moves it in the tab order.
  return i;
}

// The CURP follows the length of the RFC whichever field is left: 13 characters enable it, any
// other length empties and disables it. Shortening the RFC from 13 to 12 therefore loses a typed
// CURP. The search for existing data runs just on leaving the RFC itself.
void wFormato41::textLeft(int i) {
  FilteredLineEdit* curp = txtCampos[f41::kCurp];
  if (txt(f41::kRfc).size() == 13) {
    curp->setEnabled(true);
    copyBackground(curp, txtCampos[f41::kRfc]);
  } else {
    curp->clear();
    curp->setEnabled(false);
    copyBackground(curp, txtCampos[f41::kMarca13A]);
  }
  if (i == f41::kRfc) ps_ConsultaDatosExistentes();
}

QString wFormato41::conceptoTipo() const { return comboColumn(f41::kTipoDevolucion, 3); }

int wFormato41::officeKey() const { return static_cast<int>(val(comboColumn(f41::kOficina, 0))); }

// The base class closes the window only if closeChecks agrees; otherwise it stays open on the
// user's data.
void wFormato41::reject() {
  if (!closeChecks()) return;
  RequestFormBase::reject();
}

// Compares the declared number of amounts with the rows of the grid and, when they agree, looks at
// the periods compensated. A non-empty message stands for a problem found; true lets the window
// close.
bool wFormato41::closeChecks() {
  ui().resetCursor();
  // Other profiles, and a notice not yet stored, close without these checks.
  if (gsPerfil != kRegistro || !hasStoredRow()) return true;
  const QString concepto = conceptoTipo();
  QString message;
  // With 3 declared and 2 rows the user is asked to add the missing one; with 2 declared and 3
  // rows, to delete the extra one.
  const long n = static_cast<long>(val(txt(f41::kImportes)));
  const int r = SSOleDBGrid->rows();
  const QString field = lblEtiqueta[f41::kImportes]->text().toUpper();
  if (n > r) {
    message = QStringLiteral("El número de registros en la malla ") + f41::kGridCaption +
              QStringLiteral(" es menor al número indicado en el campo ") + field +
              QStringLiteral(" ") + QString::number(n) + kCrLf + kCrLf +
              QStringLiteral("Por favor registre los Importes Compensados faltantes.");
  } else if (n < r) {
    message = QStringLiteral("El número de registros en la malla ") + f41::kGridCaption +
              QStringLiteral(" &  es mayor al número indicado en el campo ") + field +
              QStringLiteral(" ") + QString::number(n) + kCrLf + kCrLf +
              QStringLiteral("Por favor elimine los Importes Compensados sobrantes.");
  } else {
    // The two groups share the test but differ in the dividing year and the reason given: 2010 for
    // the rates, 2008 for the annexes. Other concepts close without a period test.
    const bool tasa = concepto == QStringLiteral("IDE") || concepto == QStringLiteral("IVA");
    const bool isr = concepto == QStringLiteral("ISR") || concepto == QStringLiteral("IMPAC") ||
                     concepto == QStringLiteral("IAEA");
    if (tasa || isr) {
      int antes = 0;
      int despues = 0;
      // Receives the counts before and after the dividing year. Two before and one after is a
      // mixture and is refused; three and none passes.
      if (!pf_ObtenerPeriodosCompensados(concepto, antes, despues)) {
        // This exact text is compared again at the end to let the window close, so both copies
        // must be changed together.
        message = QStringLiteral("No fue posible identificar los periodos compensados.");
      } else if (antes > 0 && despues > 0) {
        if (tasa)
          message = QStringLiteral(
                        "En los campos: B. PERIODO DEL IMPORTE QUE COMPENSA, no se permiten "
                        "períodos anteriores a 2010 y posteriores a 2009,") +
                    kCrLf +
                    (concepto == QStringLiteral("IDE")
                         ? QStringLiteral("con la finalidad de que en los Anexos se aplique la "
                                          "tasa del 2% ó 3% correspondiente.")
                         : QStringLiteral("con la finalidad de que en los Anexos se aplique la "
                                          "tasa del 15% ó 16% correspondiente.")) +
                    kCrLf + kCrLf + QStringLiteral("Por favor corrija los datos.");
        else
          message = QStringLiteral(
                        "En los campos: B. PERIODO DEL IMPORTE QUE COMPENSA, no se permiten "
                        "períodos anteriores a 2008 y posteriores a 2007,") +
                    kCrLf +
                    QStringLiteral(
                        "con la finalidad de determinar correctamente los anexos que "
                        "deberá requisitar (2 ó 2BIS, 8 ó 8BIS, 9 ó 9BIS, 10 ó 10BIS).") +
                    kCrLf + kCrLf + QStringLiteral("Por favor corrija los datos.");
      } else if (isr) {
        // Reached when the periods are not mixed, so the annexes can be settled for one side of
        // the dividing year before closing.
        pf_CorregirAnexosISRIA(concepto);
      }
    }
  }
  if (message.isEmpty()) return true;
  ui().message(message, QStringLiteral("Aviso!!!"), MsgIcon::Critical);
  // Brings the page with the grid and the count to the front, where the correction is made.
  SSTab->setTab(1);
  // A period count that could not be made is said, but never keeps the user from
  // closing: the question follows.
  if (message == QStringLiteral("No fue posible identificar los periodos compensados."))
    return true;
  return false;
}

}  // namespace q7305
