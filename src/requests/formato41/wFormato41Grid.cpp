// The compensated amounts grid (T_REMANENTES): columns, key filter, the limits on new
// rows, the row checks before a row is stored, and what follows a store or a deletion.

#include <QLabel>
#include <QPushButton>
#include <utility>

#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "request/RequestIdentifier.h"
#include "requests/formato41/wFormato41.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

// Sets up the grid of compensated amounts and guards each row on its way to T_REMANENTES.
// setupGrid describes the columns and hangs the window's methods on the grid's events. A new row
// passes gridBeforeInsert, its typing passes gridKey, and rowChecks validates it and works out the
// remainder before the store. The storing and followUp steps then check the notice and the
// declared number against the database, sharing newAmount_ between them. After a store or a
// deletion the annex marks are detected again. The grid stays tied to one notice through
// gsIdSolicitud, so that notice has to be stored first.
const QString kCrLf = QStringLiteral("\r\n");
const QString kAviso = QStringLiteral("Aviso!!!");

// The notice's amounts have reached the number it declares.
void tellCountReached() {
  // Shared by the check before a row is begun and the count after it is stored, so both refusals
  // read the same.
  ui().message(QStringLiteral("Ya registró el número máximo permitido de importes que compensa."),
               kAviso, MsgIcon::Information);
}

GridColumn column(const char* field, const QString& caption, ColumnKind kind, int width,
                  const QString& help = QString()) {
  GridColumn c;
  c.dataField = QString::fromLatin1(field);
  c.caption = caption;
  c.kind = kind;
  c.width = width;
  c.helpText = help;
  return c;
}

// The exact amount of a cell: its value; a text that is no amount counts by the number
// it begins with.
Currency amountOf(const QVariant& v) {
  // A null cell becomes zero, so the comparisons in rowChecks need no null case of their own.
  if (!v.isValid() || v.isNull()) return Currency();
  if (Currency::holds(v)) return Currency::fromVariant(v);
  if (const auto c = Currency::parse(v.toString().trimmed())) return *c;
  // Last resort for a text Currency cannot parse; this is the one path where the amount goes
  // through a double.
  return Currency::fromDouble(val(v.toString()));
}

}  // namespace

// Builds the column list, the drop-down and the event handlers. The handlers capture this window
// or the grid and run later, so they read gsIdSolicitud and the declared number as they stand at
// that moment.
void wFormato41::setupGrid() {
  using namespace f41::grid;
  DataGrid* g = SSOleDBGrid;
  std::vector<GridColumn> cols;
  // The order of these entries must equal the f41::grid constants: cols, column() and cellText()
  // are all indexed by them. A column inserted in the middle shifts the meaning of each later
  // constant.
  cols.push_back(column("ID_SOLICITUD", QStringLiteral("ID_SOLICITUD"), ColumnKind::Text, 80));
  cols.push_back(column("REMANENTE", QStringLiteral("A. REMANENTE"), ColumnKind::Text, 80,
                        QStringLiteral("Marque con X si el importe es un remanente.")));
  // back() is the column just added, so this line has to stay directly under the REMANENTE entry.
  cols.back().valueList = {QStringLiteral(" "), QStringLiteral("X")};
  cols.push_back(column(
      "NO_CONTROL", QStringLiteral("NO. DE CONTROL**"), ColumnKind::Text, 120,
      QStringLiteral("Indicar el número de control asignado por la autoridad. Si el trámite lo "
                     "presentó por Internet podrá anotar el número de caso asignado por la "
                     "autoridad.")));
  cols.push_back(column("EJERCICIO_DEL",
                        QStringLiteral("B. PERIODO DEL IMPORTE QUE COMPENSA (DEL)***"),
                        ColumnKind::Date, 110,
                        QStringLiteral("Fecha inicial del ejercicio o período del importe que "
                                       "compensa.")));
  cols.push_back(column("EJERCICIO_AL",
                        QStringLiteral("B. PERIODO DEL IMPORTE QUE COMPENSA (AL)***"),
                        ColumnKind::Date, 110,
                        QStringLiteral("Fecha final del ejercicio o período del importe que "
                                       "compensa.")));
  cols.push_back(column("TIPO_DEC", QStringLiteral("C. TIPO DE DECLARACIÓN"), ColumnKind::Text, 120,
                        QStringLiteral("Tipo de declaración en la cual manifestó el monto que "
                                       "compensa.")));
  cols.push_back(column("F_PRESENTA", QStringLiteral("D. FECHA  DE PRESENTACIÓN"), ColumnKind::Date,
                        110,
                        QStringLiteral("Fecha de presentación de la declaración en la que "
                                       "manifestó el importe que compensa.")));
  cols.push_back(column("NO_FOLIO", QStringLiteral("E. NO DE OPERACIÓN"), ColumnKind::Text, 100,
                        QStringLiteral("Número de operación.")));
  cols.push_back(column("HISTORICO", QStringLiteral("F. IMPORTE HISTÓRICO"), ColumnKind::Currency,
                        110,
                        QStringLiteral("Importe histórico que compensa manifestado o remanente.")));
  cols.push_back(column("ACTUALIZADO", QStringLiteral("G. IMPORTE ACTUALIZADO"),
                        ColumnKind::Currency, 110,
                        QStringLiteral("Importe actualizado que compensa manifestado o "
                                       "remanente.")));
  cols.push_back(column("CANTIDAD_COMPENSA", QStringLiteral("H. CANTIDAD QUE SE COMPENSA"),
                        ColumnKind::Currency, 110, QStringLiteral("Cantidad que se compensa.")));
  cols.push_back(column("REMANENTE_COMPENSA", QStringLiteral("I. REMANENTE QUE COMPENSA (G-H)"),
                        ColumnKind::Currency, 120,
                        QStringLiteral("Remanente del importe que compensa (G-H).")));
  cols.push_back(column("ID_REMANENTE", QStringLiteral("ID_REMANENTE"), ColumnKind::Integer, 60));
  cols.push_back(column("F_CAPTURA", QStringLiteral("F_CAPTURA"), ColumnKind::DateTime, 60));
  for (int i : {kEjercicioDel, kEjercicioAl, kFPresenta})
    cols[i].mask = QStringLiteral("##/##/####");
  for (int i : {kHistorico, kActualizado, kCantidadCompensa, kRemanenteCompensa}) {
    // The four amounts are shown as currency but hold whole pesos, in step with gridKey, which
    // lets no decimal point through.
    cols[i].numberFormat = QStringLiteral("CURRENCY");
    cols[i].wholePesos = true;  // digits only (gridKey)
  }
  g->setColumns(std::move(cols));

  SSDBDropDown->setColumns({QStringLiteral("Clave"), QStringLiteral("Descripción")});
  SSDBDropDown->setDisplayColumn(0);
  SSDBDropDown->initColumns = [this] {
    // The second list column takes what is left of one and a half times the grid column: at the
    // initial width of 120 that is 180, so a first column of 60 leaves 120.
    const int wide = static_cast<int>(SSOleDBGrid->column(f41::grid::kTipoDec).width * 1.5) -
                     SSDBDropDown->columnWidth(0);
    SSDBDropDown->setColumnWidth(1, wide);
  };

  g->initColumns = [this] {
    DataGrid* grid = SSOleDBGrid;
    grid->column(kTipoDec).dropDown = SSDBDropDown;
    // The three hidden columns are still part of each row: ID_REMANENTE is the key the grid is
    // bound by, and rowChecks fills ID_SOLICITUD.
    for (int i : {kIdRemanente, kFCaptura, kIdSolicitud}) grid->column(i).hidden = true;
    // Locked because rowChecks computes it as G minus H and would overwrite anything typed.
    grid->column(kRemanenteCompensa).locked = true;
    grid->column(kRemanenteCompensa).backColor = palette().color(QPalette::ToolTipBase);
    grid->setAllowEdits(requestEditingAllowed(gsPerfil));
  };
  g->keyPress = [this](int& key) { gridKey(key); };
  g->beforeInsert = [this](bool& cancel) { gridBeforeInsert(cancel); };
  g->beforeUpdate = [this](bool& cancel) { rowChecks(cancel); };
  // What the row check reads together: the control number with the remainder mark, the
  // period's dates with each other and the filing date, the amounts with each other and
  // I = G - H.
  const auto fields = [g](std::initializer_list<int> columns) {
    QStringList names;
    for (int c : columns) names << g->column(c).dataField;
    return names;
  };
  g->setReadTogether({fields({kRemanente, kNoControl}),
                      fields({kEjercicioDel, kEjercicioAl, kFPresenta}),
                      fields({kHistorico, kActualizado, kCantidadCompensa, kRemanenteCompensa})});
  // In the store's transaction: the notice still exists (another user may have deleted it),
  // read under the row store's own label. A new amount holds the notice against every other
  // writer from that first statement, so that two new amounts wait for each other and the later
  // counts the earlier (a share taken first and made exclusive later deadlocks the two).
  g->storing = [this, g] {
    const QString label = g->eventLabel("BeforeUpdate");
    // Noted here for followUp, which runs after the row is written and must know whether that row
    // was an addition.
    newAmount_ = g->isAddingNew();
    if (!newAmount_) return requestStillStored(gcnConexion, gsIdSolicitud, label);
    if (lockRequestRow(gcnConexion, gsIdSolicitud, label)) return true;
    showRequestGone(gsIdSolicitud);
    return false;
  };
  // The declared number holds for the amounts as stored, other users' included: a new amount
  // past it is undone and the rows are read again. An edit of a stored amount adds none.
  g->followUp = [this, g] {
    // Reads the flag and clears it in one step, so a later call that follows no new amount skips
    // the count.
    if (!std::exchange(newAmount_, false)) return true;
    // Counted in the table, not with rows(): the grid may not show amounts that another user has
    // stored since it was read.
    const long stored =
        gcnConexion
            .scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE ID_SOLICITUD = ?"),
                    {gsIdSolicitud}, g->eventLabel("BeforeUpdate"))
            .toLongLong();
    // Say 3 are declared and the grid shows 2, so gridBeforeInsert lets a third begin. If another
    // user has stored one meanwhile, the count is now 4, and false refuses the new row.
    if (stored <= declaredAmounts()) return true;
    tellCountReached();
    return false;
  };
  g->afterUpdate = [this] { gridAfterUpdate(); };
  g->beforeDelete = [this](bool& cancel, bool& prompt) { gridBeforeDelete(cancel, prompt); };
  g->afterDelete = [this] { gridAfterDelete(); };
}

// Ties the grid to the rows of the notice in gsIdSolicitud, ordered by their own key.
// ps_GuardarDatos calls it for a new notice once the identifier is known.
void wFormato41::bindGrid() {
  SSOleDBGrid->bindTable(gcnConexion, QStringLiteral("T_REMANENTES"),
                         {QStringLiteral("ID_REMANENTE")}, QStringLiteral("ID_SOLICITUD = ?"),
                         {gsIdSolicitud}, QStringLiteral("ID_REMANENTE"));
}

Recordset* wFormato41::adoRSDetalle() const { return SSOleDBGrid->recordset(); }

// Filters typing by the column the cursor is in; setting key to 0 drops the keystroke. Text that
// enters a cell by another way is not seen here, so rowChecks validates the contents again.
void wFormato41::gridKey(int& key) {
  using namespace f41::grid;
  // These keys pass before any column rule, otherwise Backspace in a date column would be refused
  // as neither digit nor slash.
  if (key == keys::kBackspace || key == keys::kEscape || key == keys::kTab) return;
  // Enter and the semicolon are dropped without a beep in whichever column they are typed.
  if (key == keys::kEnter || key == ';') {
    key = 0;
    return;
  }
  upperCaseKey(key);
  const int col = SSOleDBGrid->col();
  const QChar c(key);
  auto refuse = [&] {
    key = 0;
    ui().beep();
  };
  // These two columns take their values from a list, so a typed character is refused and the user
  // is pointed to the list.
  if (col == kRemanente || col == kTipoDec) {
    refuse();
    ui().message(QStringLiteral("Seleccione una opción de la lista."), kAviso,
                 MsgIcon::Information);
  } else if (col == kEjercicioDel || col == kEjercicioAl || col == kFPresenta) {
    if (!c.isDigit() && c != QLatin1Char('/')) refuse();
  } else if (col >= kNoFolio && col <= kRemanenteCompensa) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) refuse();
  }
}

// Refuses to begin a row in three cases, tested in this order: no stored notice to belong to, no
// declared number above zero, or a grid that already holds that number.
void wFormato41::gridBeforeInsert(bool& cancel) {
  if (!hasStoredRow()) {
    ui().message(QStringLiteral("Para poder capturar ") + f41::kGridCaption +
                     QStringLiteral(" es necesario que primero guarde los datos principales."),
                 kAviso, MsgIcon::Information);
    cancel = true;
    return;
  }
  const long n = declaredAmounts();
  if (n <= 0) {
    ui().message(QStringLiteral("Para poder capturar ") + f41::kGridCaption +
                     QStringLiteral(" es necesario que el NÚMERO TOTAL DE IMPORTES QUE COMPENSA "
                                    "sea mayor a cero."),
                 kAviso, MsgIcon::Information);
    focusField(f41::kImportes);
    cancel = true;
    return;
  }
  // With 3 declared, a grid of 2 rows accepts one more and a grid of 3 refuses. This counts only
  // the rows loaded here; followUp repeats the test on the stored ones.
  if (SSOleDBGrid->rows() >= n) {
    tellCountReached();
    cancel = true;
  }
}

// Taken from the text in the window, not from the stored row, so a number changed but not yet
// saved already sets the limit. The cast drops any fraction.
long wFormato41::declaredAmounts() const { return static_cast<long>(val(txt(f41::kImportes))); }

// Normalizes the row, then checks required cells, dates and amounts, computes the remainder and
// finally asks for confirmation. The first failure shows its message and ends the method. cancel
// is only ever set to true, so a refusal made by the caller stands.
void wFormato41::rowChecks(bool& cancel) {
  using namespace f41::grid;
  DataGrid* g = SSOleDBGrid;
  // Cells are written into the row being stored, wherever the cursor stands.
  const int editRow = g->model()->isEditing() ? g->model()->editRow() : g->row();
  auto setCell = [&](int i, const QVariant& v) { g->setCellValue(editRow, i, v); };
  auto cap = [&](int i) { return g->column(i).caption; };
  auto help = [&](int i) { return g->column(i).helpText; };
  auto fail = [&](const QString& text) {
    ui().message(text, kAviso, MsgIcon::Critical);
    cancel = true;
  };
  // Writes only when the text differs, and stores an emptied cell as null rather than as an empty
  // string.
  auto setText = [&](int i, const QString& t) {
    if (g->cellText(i) != t) setCell(i, t.isEmpty() ? QVariant() : QVariant(t));
  };

  // Written before the checks so that the row carries the notice's identifier, the value bindGrid
  // filters by.
  setCell(kIdSolicitud, gsIdSolicitud);
  // Runs from the control number (2) to the compensated amount (10); the remainder mark before it
  // and the computed column after it are left out.
  for (int i = kNoControl; i <= kCantidadCompensa; ++i) {
    const QString t = g->cellText(i).trimmed();
    setText(i, t);
    if (i == kNoControl) {
      // The control number is required only for a row marked X; the other cells in the loop are
      // required in every row.
      if (t.isEmpty() && g->cellText(kRemanente) == QStringLiteral("X"))
        return fail(QStringLiteral("El campo ") + cap(i) +
                    QStringLiteral(" es requerido, por favor proporcione el dato: ") + kCrLf +
                    kCrLf + help(i));
      continue;
    }
    if (t.isEmpty())
      return fail(QStringLiteral("El campo ") + cap(i) +
                  QStringLiteral(" es requerido, por favor proporcione el dato: ") + kCrLf + kCrLf +
                  help(i));
    setText(i, fg_LimpiarCadena(t));
  }
  // Without the remainder mark a typed control number is discarded, not refused. This comes before
  // the length check, so a short number on an unmarked row raises no message.
  if (g->cellText(kRemanente).isEmpty()) setCell(kNoControl, QVariant());
  const QString control = g->cellText(kNoControl).trimmed();
  // An empty number passes here, since the loop has already refused it for an X row; nine
  // characters fail and ten pass.
  if (!control.isEmpty() && control.size() < 10)
    return fail(QStringLiteral("El campo ") + cap(kNoControl).toUpper() +
                QStringLiteral(" debe tener mínimo díez caracteres, por favor corrija el dato."));
  // All three texts must be valid dates before they are parsed below, because the comparisons rely
  // on real dates.
  for (int i : {kEjercicioDel, kEjercicioAl, kFPresenta}) {
    QString why;
    if (!fg_ValidarFecha(g->cellText(i), why, true))
      return fail(QStringLiteral("El campo ") + cap(i).toUpper() +
                  QStringLiteral(" es incorrecto, por favor corrija el dato.") + kCrLf + kCrLf +
                  why);
  }
  const QDate del = DateCombo::parse(g->cellText(kEjercicioDel));
  const QDate al = DateCombo::parse(g->cellText(kEjercicioAl));
  const QDate presenta = DateCombo::parse(g->cellText(kFPresenta));
  // Equal dates are accepted, which allows a period of a single day.
  if (al < del)
    return fail(QStringLiteral("El periodo indicado en los campos ") + cap(kEjercicioDel) +
                QStringLiteral(" y ") + cap(kEjercicioAl) + QStringLiteral(" es incorrecto."));
  // Compares the last four characters, the year: 01/12/2010 to 31/01/2011 gives 2010 against 2011
  // and is refused, although the dates are in order.
  if (val(g->cellText(kEjercicioDel).right(4)) != val(g->cellText(kEjercicioAl).right(4)))
    return fail(QStringLiteral("El periodo indicado en los campos ") + cap(kEjercicioDel) +
                QStringLiteral(" y ") + cap(kEjercicioAl) +
                QStringLiteral(" es incorrecto, porque combina ejercicios fiscales diferentes, "
                               "por facvor corrija el dato."));
  // The filing date must be later than the period's end: for a period ending 31/12/2010, a filing
  // on that same day is refused and one on 01/01/2011 passes.
  if (al >= presenta)
    return fail(
        QStringLiteral("La fecha de presentación de la declaración debe ser mayor al "
                       "período del saldo, por favor corrija el dato."));
  auto aboveZero = [&](int i) {
    return QStringLiteral("El valor del campo ") + cap(i) +
           QStringLiteral(" debe ser mayor a cero.") + kCrLf + kCrLf + help(i);
  };
  // Compared as Currency values, so the limits and the subtraction below are exact.
  const Currency historico = amountOf(g->cellValue(kHistorico));
  const Currency actualizado = amountOf(g->cellValue(kActualizado));
  const Currency compensa = amountOf(g->cellValue(kCantidadCompensa));
  if (historico <= Currency()) return fail(aboveZero(kHistorico));
  if (actualizado <= Currency()) return fail(aboveZero(kActualizado));
  if (historico > actualizado)
    return fail(QStringLiteral("El valor del campo ") + cap(kActualizado) +
                QStringLiteral(" debe ser igual o mayor al valor del campo ") + cap(kHistorico));
  if (compensa <= Currency()) return fail(aboveZero(kCantidadCompensa));
  if (actualizado < compensa)
    return fail(QStringLiteral("El valor del campo ") + cap(kCantidadCompensa) +
                QStringLiteral(" debe ser igual o menor al valor del campo ") + cap(kActualizado));
  // For G = 1200 and H = 500 this stores 700. The check above keeps H at or below G, so the result
  // is never negative; equal amounts leave zero.
  setCell(kRemanenteCompensa, (actualizado - compensa).toVariant());
  // Asked last, so the user confirms only a row that has passed. Answering no cancels the store
  // but does not take back the cell values written above.
  if (ui().message(QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?"),
                   QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::First) != MsgAnswer::Yes)
    cancel = true;
}

void wFormato41::gridAfterUpdate() {
  ui().message(QStringLiteral("El registro se guardó correctamente."), kAviso,
               MsgIcon::Information);
  // ps_GuardarDatos switched this button off; the rows have changed, so the notice can be saved
  // again with its marks and its count of amounts compared anew.
  btnGuardar->setEnabled(true);
  pf_DetectarAnexos();
}

void wFormato41::gridBeforeDelete(bool& cancel, bool& displayPrompt) {
  newAmount_ = false;  // what follows a delete counts nothing, even after a store that failed
  // The grid's own prompt is switched off because the question below takes its place, naming how
  // many rows are selected.
  displayPrompt = false;
  if (ui().message(QStringLiteral("Se eliminará(n) ") +
                       QString::number(SSOleDBGrid->selectedRowCount()) +
                       QStringLiteral(" registro(s). ¿ Esta seguro ?"),
                   QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::First) != MsgAnswer::Yes)
    cancel = true;
}

void wFormato41::gridAfterDelete() {
  ui().message(QStringLiteral("El registro seleccionado se eliminó correctamente."), kAviso,
               MsgIcon::Information);
  // A deletion can break the match between declared and present amounts, which ps_GuardarDatos
  // compares, so saving is made possible again.
  btnGuardar->setEnabled(true);
  // The marks never rest on rows that are gone.
  pf_DetectarAnexos();
}

}  // namespace q7305
