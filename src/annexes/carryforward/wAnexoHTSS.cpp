/*
 * Captures the origins of a balance in favour in one grid, where the chosen sub-origin decides
 * whether a reference is needed. prepare() loads the sub-origins with their legends, and
 * rowChecks() looks up the legend of the row's key: with a legend the reference is required,
 * without one it is cleared. Failed stores are answered by the grid's error handler with the
 * window's own messages. The buttons follow the rows through the load, store, change and delete
 * handlers, which have to stay in step.
 */
#include "annexes/carryforward/wAnexoHTSS.h"

#include <QPushButton>

#include "annexes/framework/Columns.h"
#include "base/KeyFilter.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// Heads both the grid's reference column and the legend column of the drop-down list, so the two
// read alike.
const QString kCaptionReferencia = QStringLiteral("DATO ADICIONAL REQUERIDO");

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTSS");
  d.designCaption = QStringLiteral("ANEXO A");
  d.subreports = false;
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:")};
  d.labels.load = QStringLiteral("ps_CargaAnexoA...");
  d.labels.removeAll = QStringLiteral("Eliminar");
  d.tabCaption = QStringLiteral("ANEXO A  -  ORIGEN DEL SALDO A FAVOR");

  GridDef g;
  g.objectName = QStringLiteral("SSDBGrid");
  g.table = QStringLiteral("T_ANEXO_HTSS");
  // A sub-origin can appear once per request. A second row with the same one fails as a duplicate
  // key, which the error handler set in the constructor explains to the user.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_SUBORIGEN")};
  g.caption = QStringLiteral("ORIGEN DEL SALDO");
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_SUBORIGEN", .caption = "DESCRIPCIÓN", .width = 420},
      captureTimeColumn(),
      {.field = "REFERENCIA", .caption = kCaptionReferencia, .width = 410},
  };
  // The window answers failed stores itself (its own wording for other codes too).
  g.handlesErrors = false;
  // The whole question is taken over first and only its buttons are replaced after that; in the
  // reverse order the assignment would undo the change.
  g.texts.finalQuestion = GridTexts::rowUpdated().finalQuestion;
  g.texts.finalQuestion.buttons = 20;  // asked in a critical box
  g.texts.stored = {QStringLiteral("El registro se guardó correctamente."), 64, kAviso};
  g.texts.deleteQuestion = GridTexts::rowUpdated().deleteQuestion;
  g.texts.deletedAll = {QStringLiteral("Registros eliminados."), 64, kAviso};
  d.grids.push_back(g);
  return d;
}

}  // namespace

// Connects the grid's handlers and attaches the list, which is still empty here and gets its rows
// in prepare().
wAnexoHTSS::wAnexoHTSS(QWidget* parent) : AnnexWindow(definition(), parent) {
  AnnexGrid* g = grid();
  g->rowChecks = [this](AnnexGrid& ag) { return rowChecks(ag); };
  g->setRowCheckReads({{CVE_SUBORIGEN, REFERENCIA}});  // the sub-origin asks for the reference
  g->setDropDown(CVE_SUBORIGEN, &SSDBDropDown);
  // Only the stored-row buttons change after a store; Restaurar waits for an edit.
  g->stored = [this] {
    btnEliminar->setEnabled(true);
    btnImprimir->setEnabled(true);
  };
  g->changed = [this] { btnRestaurar->setEnabled(true); };

  DataGrid* dg = g->grid();
  // The protocol's key filter, then the reference's length: a full reference takes no
  // further character (backspace and escape still pass, so it can be shortened).
  dg->keyPress = [g, dg](int& key) {
    // The general filter runs first and may set the key to 0, so the length test sees only keys
    // that were accepted. At kMaxReferencia characters the next one is dropped.
    g->keyPress(key);
    if (key == 0 || key == keys::kBackspace || key == keys::kEscape) return;
    if (dg->col() == REFERENCIA && dg->cellText(REFERENCIA).size() >= kMaxReferencia) key = 0;
  };
  dg->error = [g](GridError& e) {
    // Silences the grid's own message in both branches, since one of the two below is shown
    // instead. A duplicate gets advice on what to do; any other code gets the column, the value,
    // its length and the error text.
    e.showMessage = false;
    if (e.number == DbError::kDuplicateKey) {
      showMessage(Message{QStringLiteral("Origen del saldo duplicado.") + kCrLf +
                              QStringLiteral("Sustitúyalo por otra opción de la lista o elimine "
                                             "el registro."),
                          16, kAviso});
    } else {
      showMessage(Message{QStringLiteral("Campo: ") + QString::number(e.column) + kCrLf +
                              QStringLiteral("Valor: ") + e.text + kCrLf +
                              QStringLiteral("Longitud Valor: ") + QString::number(e.text.size()) +
                              kCrLf + QStringLiteral("Error: ") + QString::number(e.number) +
                              QStringLiteral(" - ") + e.description,
                          0, QString()});
    }
    // Raised whichever message was shown, so the failure is recorded on the annex grid as well.
    g->mbErrorMalla = true;
  };
  dg->afterDelete = [this] { afterDelete(); };
  build();
  btnCerrar->setObjectName(QStringLiteral("cmdCerrar"));
}

// Ignores the load's result and goes by the rows present: an empty grid leaves the three buttons
// disabled. Visibility is a separate matter and depends on whether the profile can edit.
void wAnexoHTSS::afterLoad(bool) {
  const bool rows = grid()->rows() > 0;
  btnEliminar->setEnabled(rows);
  btnRestaurar->setEnabled(rows);
  btnImprimir->setEnabled(rows);
  btnGuardar->setVisible(false);
  btnRestaurar->setVisible(canEdit());
  btnEliminar->setVisible(canEdit());
  DataGrid* dg = grid()->grid();
  // Long references wrap in taller rows.
  dg->setRowHeight(dg->rowHeight() * 5 / 2);
}

// Empties the list before filling it, so a repeated call does not double its rows. The value
// column is the key and the display column the description, which is why rowChecks() reads the
// cell's value and not its text.
void wAnexoHTSS::prepare() {
  SSDBDropDown.clear();
  SSDBDropDown.setColumns({QStringLiteral("CLAVE"), QStringLiteral("IMPUESTO"),
                           QStringLiteral("DESCRIPCIÓN"), kCaptionReferencia});
  SSDBDropDown.setValueColumn(LST_CLAVE);
  SSDBDropDown.setDisplayColumn(LST_DESCRIPCION);
  SSDBDropDown.setColumnWidth(LST_CLAVE, 60);
  SSDBDropDown.setColumnWidth(LST_IMPUESTO, 80);
  SSDBDropDown.setColumnWidth(LST_DESCRIPCION, 300);
  SSDBDropDown.setColumnWidth(LST_LEYENDA, 240);
  Recordset rs;
  // The LST_ constants index both the query's fields and the list's columns, so the catalogue's
  // column order has to match them.
  rs.open(gcnConexion, QStringLiteral("SELECT * FROM SQL_CAT_SUBORIGEN"), {},
          QStringLiteral("ps_CargaAnexoA"));
  // The texts are put in upper case, but the key stays as read, because leyenda() looks it up by
  // value.
  for (; !rs.eof(); rs.moveNext())
    SSDBDropDown.addRow({displayText(rs.field(LST_CLAVE)),
                         displayText(rs.field(LST_IMPUESTO)).toUpper(),
                         displayText(rs.field(LST_DESCRIPCION)).toUpper(),
                         displayText(rs.field(LST_LEYENDA)).toUpper()});
}

// Returns an empty text both for a key that is not in the list and for a sub-origin without a
// legend; rowChecks() treats the two alike.
QString wAnexoHTSS::leyenda(const QString& clave) const {
  const int row = SSDBDropDown.findValue(clave);
  return row < 0 ? QString() : SSDBDropDown.cell(row, LST_LEYENDA);
}

// Decides in three steps: a sub-origin must be chosen, its legend is looked up, then the reference
// is cleared or required accordingly.
bool wAnexoHTSS::rowChecks(AnnexGrid& g) {
  // The cell shows the description; the key is its value.
  const QString clave = displayText(g.grid()->cellValue(CVE_SUBORIGEN)).trimmed();
  if (clave.isEmpty())
    return g.refuseWith(QStringLiteral("Seleccione una opción de la lista."), 64);
  // The legend of the row's own sub-origin decides, whichever list row was picked last.
  const QString ley = leyenda(clave);
  if (ley.isEmpty()) {
    // Reached, for instance, when the user switches from a sub-origin with a legend to one
    // without: the old reference is removed rather than stored.
    if (!g.text(REFERENCIA).isEmpty()) g.set(REFERENCIA, QVariant());
    return true;
  }
  // A reference of nothing but blanks and separators is no reference.
  const QString ref = fg_LimpiarCadena(g.text(REFERENCIA)).trimmed();
  if (ref.isEmpty())
    return g.refuseWith(QStringLiteral("En el campo ") + g.caption(REFERENCIA) +
                            QStringLiteral(" debe proporcionar: ") + ley + QStringLiteral(".") +
                            kCrLf + kCrLf + QStringLiteral("Máximo 100 caracteres."),
                        64);
  // The cleaned and trimmed text replaces what was typed, so the stored reference is the one that
  // was tested.
  g.set(REFERENCIA, ref);
  return true;
}

// Acts only when the last row has gone; while rows remain, the buttons keep their state.
void wAnexoHTSS::afterDelete() {
  if (grid()->rows() > 0) return;
  btnRestaurar->setEnabled(false);
  btnImprimir->setEnabled(false);
  btnEliminar->setEnabled(false);
}

void wAnexoHTSS::btnRestaurar_Click() { grid()->grid()->cancelUpdate(); }

// The buttons are disabled only if deleteAll() returns true; otherwise they stay as they were.
// Exceptions end here in an error message, since a button handler must not let them out into Qt's
// event loop.
void wAnexoHTSS::btnEliminar_Click() {
  HourglassGuard busy;
  try {
    if (grid()->deleteAll()) {
      btnEliminar->setEnabled(false);
      btnImprimir->setEnabled(false);
      btnRestaurar->setEnabled(false);
    }
  } catch (...) {
    sg_MostrarError(def().labels.removeAll);
  }
}

// Under the REGISTRO profile an empty grid brings a question of its own in place of the usual one,
// so the user answers one question in either case.
bool wAnexoHTSS::closeRule() {
  if (gsPerfil == QStringLiteral("REGISTRO") && grid()->rows() == 0)
    return yes(
        showMessage(Message{QStringLiteral("No ha registrado los datos del Origen del Saldo.") +
                                kCrLf + kCrLf + kCloseModule,
                            36, QStringLiteral("Confirmar")}));
  return yes(showMessage(def().texts.closeQuestion));
}

}  // namespace q7305
