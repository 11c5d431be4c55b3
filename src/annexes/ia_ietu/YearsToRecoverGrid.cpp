/*
 * Declares a worksheet's grid of fiscal years and attaches its behaviour to the live window. The
 * window's definition takes in the result of definition(); the constructor then finds that grid
 * again by table name and hooks its drop-down, row limit, row checks and after-store step.
 * rowChecks() judges a row before it is stored, while afterStore() and closeRule() serve the
 * worksheet as a whole. They work on grid_, which is not null once the constructor has returned.
 */
#include "annexes/ia_ietu/YearsToRecoverGrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <stdexcept>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {
// More rows than this are refused before they are started.
constexpr int kMaxRows = 10;
}  // namespace

GridDef YearsToRecoverGrid::definition(const Params& p) {
  GridDef g;
  g.table = p.table;
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("A_EJERCICIO")};
  g.caption = p.caption;
  // afterStore() and closeRule() bring page 0 forward by number, so they have to change too if the
  // grid moves to another page.
  g.page = 0;
  g.followsHeader = true;
  // A duplicate year, like any failed store, is told by the grid's own message.
  g.handlesErrors = false;
  // The order is that of the Col enum, whose values index the columns in rowChecks() and
  // initColumns(): requestIdColumn() is 0, A_EJERCICIO 1, and so on to captureTimeColumn() at 6.
  g.columns = {
      requestIdColumn(),
      {.field = "A_EJERCICIO",
       .caption = "A. EJERCICIO FISCAL*",
       .kind = ColumnKind::Integer,
       .width = 120,
       .mask = "####"},
      {.field = "B_CVEDEC",
       .caption = "B. TIPO DE DECLARACIÓN",
       .width = 190,
       .rule = KeyRule::ListOnly},
      dateColumn({.field = "C_FECHAPRE",
                  .caption = "C. FECHA DE PRESENTACIÓN",
                  .width = 150,
                  .rule = KeyRule::Only,
                  .chars = "0123456789/"}),
      amountColumn({.field = "D_MONTOH",
                    .caption = "D. MONTO HISTÓRICO O REMANENTE POR RECUPERAR",
                    .width = 270}),
      amountColumn({.field = "E_MONTOA", .caption = "E. MONTO ACTUALIZADO", .width = 160}),
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("D_MONTOH"), QStringLiteral("E_MONTOA")};
  g.totalCaptions = {QStringLiteral("D. MONTO HISTÓRICO O REMANENTE POR RECUPERAR:"),
                     QStringLiteral("E. MONTO ACTUALIZADO:")};
  // The 10 in this note is plain text; the limit itself is kMaxRows, so the two must be changed
  // together.
  g.notes = {QStringLiteral("ÚNICAMENTE SE PERMITEN 10 REGISTROS."),
             QStringLiteral("* DEBE SER ÚNICO EL EJERCICIO FISCAL.")};
  g.texts = GridTexts::rowSaved();
  g.texts.headerFirst = {QStringLiteral("Para poder capturar ") + p.caption +
                             QStringLiteral(" es necesario que primero guarde los datos "
                                            "principales."),
                         64, kAviso};
  return g;
}

YearsToRecoverGrid::YearsToRecoverGrid(AnnexWindow& worksheet, const Params& params)
    : worksheet_(worksheet), params_(params) {
  // The first grid on the table wins. With none, the throw reveals at construction that the
  // definition and the Params disagree.
  for (int i = 0; i < worksheet.gridCount() && !grid_; ++i)
    if (worksheet.grid(i)->def().table == params.table) grid_ = worksheet.grid(i);
  if (!grid_)
    throw std::logic_error("YearsToRecoverGrid: the worksheet declares no grid on " +
                           params.table.toStdString());
  AnnexGrid* g = grid_;
  g->setDropDown(B_CVEDEC, &SSDDDeclaraciones);
  // This hook and afterStore below keep the address of this object, so it must stay in place,
  // neither copied nor moved, while the grid can call them.
  g->rowChecks = [this](AnnexGrid& ag) { return rowChecks(ag); };
  // Filed no earlier than the row's year; the updated amount at least the historical one.
  g->setRowCheckReads({{A_EJERCICIO, C_FECHAPRE}, {D_MONTOH, E_MONTOA}});
  g->afterStore = [this, g] {
    showMessage(g->def().texts.stored);
    worksheet_.headerStep();
  };
  // The framework's header-first guard, then the row limit.
  DataGrid* dg = g->grid();
  // Rows are counted before the new one is added: with 9 rows, 9 < 10 lets the tenth in; with 10
  // the insert is cancelled. When the guard has already cancelled, the limit's message is not
  // shown as well.
  dg->beforeInsert = [g](bool& cancel) {
    g->beforeInsert(cancel);
    if (cancel || g->rows() < kMaxRows) return;
    showMessage(
        Message{QStringLiteral("Ya registró el número máximo permitido de ejercicios a recuperar."),
                64, kAviso});
    cancel = true;
  };
}

void YearsToRecoverGrid::loadDeclarationTypes(CatalogCombo* combo) {
  SSDDDeclaraciones.clear();
  SSDDDeclaraciones.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  SSDDDeclaraciones.setValueColumn(0);
  SSDDDeclaraciones.setDisplayColumn(1);
  SSDDDeclaraciones.setColumnWidth(0, 60);
  SSDDDeclaraciones.setColumnWidth(1, 2 * 180);
  if (combo) {
    combo->clearRows();
    combo->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
    combo->setDisplayColumn(1);
    combo->setValueColumn(0);
    combo->setColumnWidth(0, 60);
    combo->setColumnWidth(1, 300);
  }
  Recordset rs;
  rs.open(gcnConexion,
          QStringLiteral("SELECT * FROM CAT_TIPO_DECLARACION ORDER BY CVE_TIPO_DECLARACION"), {},
          worksheet_.def().labels.load);
  for (; !rs.eof(); rs.moveNext()) {
    // The tab splits the entry into the two columns set above. Fields are taken by position from
    // SELECT *, so the table's first two columns must be the key and the description.
    const QString item =
        displayText(rs.field(0)) + QStringLiteral("\t") + displayText(rs.field(1)).toUpper();
    SSDDDeclaraciones.addItem(item);
    if (combo) combo->addItemText(item);
  }
}

void YearsToRecoverGrid::initColumns() {
  DataGrid* dg = grid_->grid();
  dg->setCaption(dg->caption().toUpper());
  const QColor darkBlue(0, 0, 128);
  for (int c = A_EJERCICIO; c <= E_MONTOA && c < dg->columnCount(); ++c)
    dg->column(c).foreColor = darkBlue;
  dg->applyColumns();
}

void YearsToRecoverGrid::afterStore(bool bMensaje) {
  if (bMensaje) {
    const QString head = QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf;
    if (grid_->rows() > 0) {
      showMessage(Message{head + QStringLiteral("Puede continuar con la captura de datos de los "
                                                "otros anexos correspondientes."),
                          64, kAviso});
    } else {
      showMessage(Message{head + QStringLiteral("Puede continuar con la captura de los ") +
                              grid_->def().caption + QStringLiteral("."),
                          64, kAviso});
      worksheet_.pages()->setCurrentIndex(0);
    }
  }
  grid_->grid()->refresh();
}

// True lets the window close. One question is asked per call, the first that applies; a user who
// cannot edit is not asked about changes or missing rows.
bool YearsToRecoverGrid::closeRule() {
  const Texts& t = worksheet_.def().texts;
  if (!worksheet_.canEdit()) return yes(showMessage(t.closeQuestion));
  if (worksheet_.hasPendingChanges()) return yes(showMessage(t.pendingChanges));
  if (grid_->rows() == 0) {
    const bool ok =
        yes(showMessage(t.missingSections, t.missingSections.text.arg(grid_->def().caption)));
    if (!ok) worksheet_.pages()->setCurrentIndex(0);
    return ok;
  }
  return yes(showMessage(t.closeQuestion));
}

// Stops at the first failed rule. The order matters: the comparisons at the end rely on filled,
// cleaned cells and on a date that has passed its own checks.
bool YearsToRecoverGrid::rowChecks(AnnexGrid& g) {
  auto campo = [&g](int col, const QString& rest) {
    return QStringLiteral("El campo ") + g.caption(col) + rest;
  };
  for (int c = A_EJERCICIO; c <= E_MONTOA; ++c) {
    const QString t = g.text(c);
    if (t.isEmpty())
      return g.refuseWith(campo(c, QStringLiteral(" es requerido, por favor registre el dato.")));
    // The cleaned text is written back to the cell, because the checks below read the cells again.
    const QString clean = fg_LimpiarCadena(t);
    if (clean != t) g.set(c, clean);
  }
  const QDate now = today();
  if (g.number(A_EJERCICIO) > now.year())
    return g.refuseWith(
        campo(A_EJERCICIO,
              QStringLiteral(" no puede ser mayor al año actual, por favor corrija el dato.")));
  if (!g.fourDigitYear(C_FECHAPRE)) return false;
  // A day/month/year text that is no calendar date cannot be stored in the date column.
  if (!g.validDate(C_FECHAPRE)) return false;
  if (const auto d = parseDate(g.text(C_FECHAPRE)); d && *d > now)
    return g.refuseWith(campo(
        C_FECHAPRE, QStringLiteral(" es incorrecto, debe ser menor o igual a la fecha actual.")));
  // A text that does not parse counts as zero, so in D it is refused as not above zero, and in E
  // it falls below D.
  const auto amount = [&g](int c) { return Currency::parse(g.text(c)).value_or(Currency()); };
  if (amount(D_MONTOH).sign() <= 0)
    return g.refuseWith(
        campo(D_MONTOH, QStringLiteral(" debe ser mayor a cero, por favor corrija el dato.")));
  // The last four characters are the year, as the four-digit check above has passed. For year
  // 2010, a filing on 15/03/2009 is refused (2009 < 2010) and one on 15/03/2010 passes.
  if (val(g.text(C_FECHAPRE).right(4)) < g.number(A_EJERCICIO))
    return g.refuseWith(campo(C_FECHAPRE, params_.filingYearRule));
  // Equal amounts pass: with D at 1000.00, an E of 1000.00 is accepted and 999.99 is refused.
  if (amount(E_MONTOA) < amount(D_MONTOH))
    return g.refuseWith(campo(E_MONTOA, QStringLiteral(" debe ser igual o mayor al campo ")) +
                        g.caption(D_MONTOH) + QStringLiteral(", por favor corrija el dato."));
  return true;
}

}  // namespace q7305
