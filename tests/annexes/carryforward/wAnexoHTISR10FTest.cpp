// ANEXO 10F: three grids on one table, each on its page, with the partial and total sums
// of each group, driven as a user drives them. The catalog holds the starter stimuli (D,
// IDT, DIESEL for 32, CINE for 41, PEAJE withdrawn, OTRO); "today" is 15/06/2010 and the
// request's period ends in 2009.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/carryforward/wAnexoHTISR10F.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

using namespace q7305;
using W = wAnexoHTISR10F;
using test::Cells;
using test::withCells;

namespace {

// The texts are compared whole with what the window shows, so any change of wording, spacing or
// accent in the annex has to be repeated here.
const QString kPregunta =
    QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");
const QString kGuardado = QStringLiteral("Registro actualizado correctamente.");
// Field messages close with these two line breaks, and the question texts in the closing test use
// them as a separator.
const QString kFin = QStringLiteral("\r\n\r\n");

// A valid row of each group, as the user enters it.
Cells filaValida(int grupo) {
  // Each row passes all the checks of its group, so a case that changes one cell shows the effect
  // of that cell alone. The figures agree with each other: 100 + 20 = 120 in group 0, and 60 % of
  // 500 = 300 in group 2. The sums test relies on the 1000 and 300 of the last row.
  switch (grupo) {
    case W::RESUMEN:
      return {{W::CVE_ESTIMULO, QStringLiteral("IDT")},
              {W::R_ESTIMULOD, QStringLiteral("100")},
              {W::R_ESTIMULOI, QStringLiteral("20")},
              {W::R_ESTIMULOA, QStringLiteral("120")}};
    case W::CONTROLADORA:
      return {{W::CVE_ESTIMULO, QStringLiteral("IDT")},
              {W::P_EJERCICIO, QStringLiteral("2008")},
              {W::P_FUNDAMENTO, QStringLiteral("ART. 219 LISR")},
              {W::P_IMPORTET, QStringLiteral("1000")},
              {W::P_IMPORTEA, QStringLiteral("600")},
              {W::P_ESTIMULODA, QStringLiteral("600")}};
    default:
      return {{W::CVE_ESTIMULO, QStringLiteral("IDT")},
              {W::S_FUNDAMENTO, QStringLiteral("ART. 219 LISR")},
              {W::S_EJERCICIO, QStringLiteral("2008")},
              {W::S_IMPORTET, QStringLiteral("1000")},
              {W::S_IMPORTEA, QStringLiteral("500")},
              {W::S_PARTCONSOLIDA, QStringLiteral("60")},
              {W::S_IMPORTEAC, QStringLiteral("300")}};
  }
}

// Rows reach the table in two ways: add() goes through the grid with its checks, questions and
// sums, while insert() writes behind the window's back. The window learns of the latter only when
// it loads, changes page or recalculates, and several tests depend on that difference.
class AnexoHTISR10FTest : public test::DatedAnnexTest {
 protected:
  static bool add(W& w, int grupo, const Cells& cells) {
    // The page goes first, as a user would have to open it before typing; the change also makes
    // the window re-read that grid.
    w.gridPages()->setCurrentIndex(grupo);
    return addRow(w.grid(grupo)->grid(), cells);
  }
  void insert(int grupo, const QString& clave, int ejercicio, const char* campo, qint64 importe) {
    // A column name cannot be a bound parameter, so campo goes into the SQL text itself and must
    // be a literal column of the table. Just that one amount is given per row, which lets a sum be
    // traced to a single insert.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTISR10F (ID_SOLICITUD, CVE_GRUPO, "
                       "CVE_SOCIEDAD, CVE_ESTIMULO, EJERCICIO, %1) VALUES (?, ?, ?, ?, "
                       "?, ?)")
            .arg(QString::fromLatin1(campo)),
        {gsIdSolicitud, grupo,
         grupo == W::CONTROLADAS ? QStringLiteral("CONTROLADA") : QStringLiteral("CONTROLADORA"),
         clave, ejercicio, Currency::fromUnits(importe).toVariant()});
  }
  int filas() {
    // Counts the current request's rows over the three groups together, so a zero means that no
    // grid stored anything.
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR10F WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})
        .toInt();
  }
  // The 22 total fields as shown (-1 for an empty one).
  static std::vector<qint64> totales(W& w) {
    std::vector<qint64> out;
    // Hidden fields are read too, so the list has the same length and order in both formats. The
    // -1 keeps an empty field apart from one that shows 0.
    for (int i = 0; i < W::kTotales; ++i) {
      const auto a = w.total(i)->amount();
      out.push_back(a ? a->wholeUnits() : -1);
    }
    return out;
  }
};

// Every case spoils a valid row and expects a single critical message, which also proves that the
// checks stop at the first failure and run before the question about storing.
TEST_P(AnexoHTISR10FTest, EachGridsRowCheckInItsOrder) {
  // Two endings for a missing value: r1 sends the user to the list, r2 asks for the value to be
  // typed. The origin year takes r1 in group 1 and r2 in group 2, although its caption is the
  // same.
  const QString r1 = QStringLiteral(" es requerido, seleccione una opción de la lista.") + kFin;
  const QString r2 = QStringLiteral(" es requerido, por favor registre el dato.") + kFin;
  const QString otro = QStringLiteral("El campo DESCRIPCIÓN OTRO(S) CONCEPTO(S)") + r2;
  struct Case {
    int grupo;
    Cells cambios;
    QString mensaje;  // empty: stored
  };
  // Edges worth knowing: a description of blanks counts as missing, 2011 fails because it is one
  // past the current year 2010, 100.5 exceeds the limit of one hundred, and a lone point as
  // participation is read as zero. A null QVariant empties the cell.
  const Case cases[] = {
      {W::RESUMEN, {{W::CVE_ESTIMULO, QVariant()}}, QStringLiteral("El campo CONCEPTO*") + r1},
      {W::RESUMEN,
       {{W::CVE_ESTIMULO, QStringLiteral("OTRO")}, {W::R_OTROESTIMULO, QStringLiteral("   ")}},
       otro},
      {W::RESUMEN,
       {{W::R_ESTIMULOD, QVariant()}},
       QStringLiteral("El campo ESTÍMULO DIRECTO") + r2},
      {W::RESUMEN,
       {{W::R_ESTIMULOI, QStringLiteral("0")}},
       QStringLiteral("El campo ESTÍMULO INDIRECTO deber ser mayor a cero, por favor corrijalo.") +
           kFin},
      {W::CONTROLADORA,
       {{W::P_EJERCICIO, QVariant()}},
       QStringLiteral("El campo EJERCICIO ORIGEN*") + r1},
      {W::CONTROLADORA,
       {{W::P_EJERCICIO, QStringLiteral("2011")}},
       QStringLiteral(
           "El campo EJERCICIO ORIGEN* no puede ser mayor al año actual, por favor corrijalo.") +
           kFin},
      {W::CONTROLADORA,
       {{W::P_FUNDAMENTO, QVariant()}},
       QStringLiteral("El campo FUNDAMENTO LEGAL QUE LO ORIGINA") + r2},
      {W::CONTROLADORA,
       {{W::P_IMPORTEA, QStringLiteral("0")}},
       QStringLiteral(
           "El campo IMPORTE QUE SE APLICA debe ser mayor a cero, por favor corrijalo.") +
           kFin},
      // Only the remainder filled: the group's first empty cell is named.
      {W::CONTROLADORA,
       {{W::P_RREMANENTE, QStringLiteral("5")}},
       QStringLiteral("El campo IMPORTE TOTAL DEL ESTÍMULO") + r2},
      {W::CONTROLADORA,
       {{W::P_RIMPORTET, QStringLiteral("5")},
        {W::P_RREMANENTE, QStringLiteral("5")},
        {W::P_RIMPORTEA, QStringLiteral("5")}},
       QStringLiteral("El campo PERÍODO EN EL QUE SE APLICÓ") + r2},
      {W::CONTROLADORA,
       {{W::P_ESTIMULODA, QVariant()}},
       QStringLiteral("El campo ESTÍMULO DIRECTO QUE SE APLICA es requerido, por favor corrija el "
                      "dato.") +
           kFin},
      {W::CONTROLADORA,
       {{W::P_ESTIMULODA, QStringLiteral("0")}},
       QStringLiteral("El campo ESTÍMULO DIRECTO QUE SE APLICA debe ser mayor cero, por favor "
                      "corrija el dato.") +
           kFin},
      {W::CONTROLADAS, {{W::CVE_ESTIMULO, QStringLiteral("OTRO")}}, otro},
      {W::CONTROLADAS,
       {{W::S_EJERCICIO, QVariant()}},
       QStringLiteral("El campo EJERCICIO ORIGEN*") + r2},
      {W::CONTROLADAS,
       {{W::S_PARTCONSOLIDA, QStringLiteral("100.5")}},
       QStringLiteral(
           "El campo % PART. CONSOLIDABLE no puede ser mayor a cien, por favor corrijalo.") +
           kFin},
      {W::CONTROLADAS,
       {{W::S_PARTCONSOLIDA, QStringLiteral(".")}},
       QStringLiteral("El campo % PART. CONSOLIDABLE debe ser mayor a cero, por favor corrijalo.") +
           kFin},
      {W::CONTROLADAS,
       {{W::S_IMPORTEAC, QStringLiteral("0")}},
       QStringLiteral("El campo IMPORTE QUE SE APLICA EN CONSOLIDACIÓN debe ser mayor a cero, por "
                      "favor corrijalo.") +
           kFin},
  };
  // One window serves all the cases, since a refused row leaves nothing in the table that could
  // affect the next.
  W w;
  ASSERT_TRUE(w.load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mensaje.toStdString());
    // Without the reset the messages of the previous case would stay in the list and the
    // comparison with a single text would fail.
    ui().reset();
    EXPECT_FALSE(add(w, c.grupo, withCells(filaValida(c.grupo), c.cambios)));
    EXPECT_EQ(texts(), QStringList{c.mensaje});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  }
  EXPECT_EQ(filas(), 0);
}

TEST_P(AnexoHTISR10FTest, StoredRowsCarryTheirGroupYearAndCleanedTexts) {
  W w;
  ASSERT_TRUE(w.load());
  // Group 0 takes the period's year; a description typed for a stimulus that is no "other"
  // goes; the current year and a remainder of zeros pass in group 1; the participation is
  // cut after six decimals.
  struct Fila {
    int grupo;
    Cells cambios;
  };
  // The cleaning drops the bar and the outer blanks, so "  CUOTAS|DE PEAJE " is stored as
  // "CUOTASDE PEAJE", and the period loses its semicolon. In "12..3456789" the second point goes
  // and the seventh decimal is cut, not rounded: 12.345678, where rounding would give 12.345679.
  const Fila filas3[] = {
      {W::RESUMEN, {{W::R_OTROESTIMULO, QStringLiteral("SE BORRA")}}},
      {W::CONTROLADORA,
       {{W::CVE_ESTIMULO, QStringLiteral("OTRO")},
        {W::P_OTROESTIMULO, QStringLiteral("  CUOTAS|DE PEAJE ")},
        {W::P_EJERCICIO, QStringLiteral("2010")},
        {W::P_RIMPORTET, QStringLiteral("0")},
        {W::P_RPERIODOA, QStringLiteral("0109-1209;")},
        {W::P_RREMANENTE, QStringLiteral("0")},
        {W::P_RIMPORTEA, QStringLiteral("0")}}},
      {W::CONTROLADAS, {{W::S_PARTCONSOLIDA, QStringLiteral("12..3456789")}}},
  };
  for (const Fila& f : filas3) {
    ui().reset();
    // Storing asks first, so an answer has to be waiting before each row; the confirmation then
    // comes as the second message.
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(add(w, f.grupo, withCells(filaValida(f.grupo), f.cambios)));
    EXPECT_EQ(texts(), (QStringList{kPregunta, kGuardado}));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  }
  Recordset rs;
  // The order by group is what lines the records up with the expected list below, and the field
  // numbers used there follow this column list.
  rs.open(cn(),
          QStringLiteral("SELECT CVE_GRUPO, CVE_SOCIEDAD, EJERCICIO, A_OTROESTIMULO, E_RPERIODOA, "
                         "I_PARTCONSOLIDA FROM T_ANEXO_HTISR10F WHERE ID_SOLICITUD = ? ORDER BY "
                         "CVE_GRUPO"),
          {gsIdSolicitud});
  struct Esperado {
    int grupo;
    const char* sociedad;
    int ejercicio;
    QVariant otro;
  };
  // The years come from three sources: 2009 from the request's period, since group 0 has no year
  // cell filled, 2010 from the changed cell and 2008 from the valid row. A null QVariant expects
  // NULL in the column, not an empty text.
  const Esperado esperados[] = {{0, "CONTROLADORA", 2009, QVariant()},
                                {1, "CONTROLADORA", 2010, QStringLiteral("CUOTASDE PEAJE")},
                                {2, "CONTROLADA", 2008, QVariant()}};
  for (const Esperado& e : esperados) {
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).toInt(), e.grupo);
    EXPECT_EQ(rs.field(1).toString(), QString::fromLatin1(e.sociedad));
    EXPECT_EQ(rs.field(2).toInt(), e.ejercicio);
    // Nullness is compared before the text, because toString() would turn a NULL into an empty
    // string and hide the difference.
    EXPECT_EQ(rs.field(3).isNull(), e.otro.isNull());
    if (!e.otro.isNull()) EXPECT_EQ(rs.field(3).toString(), e.otro.toString());
    if (e.grupo == 1) EXPECT_EQ(rs.field(4).toString(), QStringLiteral("0109-1209"));
    if (e.grupo == 2) EXPECT_DOUBLE_EQ(rs.field(5).toDouble(), 12.345678);
    rs.moveNext();
  }
  // A duplicate in its group is the grid's own message; no stored message follows.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // This row differs from the stored one only in its participation, 60 against 12.345678, and is
  // still a duplicate, so the participation does not tell rows apart. The question comes first and
  // the refusal after the Yes.
  EXPECT_FALSE(add(w, W::CONTROLADAS, filaValida(W::CONTROLADAS)));
  ASSERT_EQ(texts().size(), 2);
  EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("Registro duplicado.")));
  // No keeps the row unstored.
  ui().reset();
  // DIESEL is not stored in this group yet, so the refusal can come only from the answer and not
  // from a duplicate.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(
      add(w, W::RESUMEN,
          withCells(filaValida(W::RESUMEN), {{W::CVE_ESTIMULO, QStringLiteral("DIESEL")}})));
  EXPECT_EQ(texts(), QStringList{kPregunta});
}

TEST_P(AnexoHTISR10FTest, PartialAndTotalSumsOfEachGroupByFormat) {
  // The direct stimulus counts in the totals only; another request's rows nowhere.
  insert(W::RESUMEN, QStringLiteral("IDT"), 2009, "B_ESTIMULOD", 100);
  // D is the direct stimulus: its 7 lifts the total in field 3 to 107 while the partial sum in
  // field 0 stays at 100.
  insert(W::RESUMEN, QStringLiteral("D"), 2009, "B_ESTIMULOD", 7);
  insert(W::RESUMEN, QStringLiteral("OTRO"), 2009, "D_ESTIMULOA", 30);
  // The remainder has a partial sum but no total, so these 40 appear in field 9 and nowhere else.
  insert(W::CONTROLADORA, QStringLiteral("IDT"), 2008, "F_RREMANENTE", 40);
  // Being D, the 9 are left out of the partial sum in field 11 and show in the total, field 15.
  insert(W::CONTROLADORA, QStringLiteral("D"), 2008, "H_ESTIMULODA", 9);
  insert(W::CONTROLADAS, QStringLiteral("D"), 2008, "J_IMPORTEAC", 11);
  // A stimulus other than D counts in both sums, so the 50 appear in fields 17 and 20; the 11 of
  // the D row above reach field 21 but not 18.
  insert(W::CONTROLADAS, QStringLiteral("IDT"), 2007, "C_IMPORTEA", 50);
  // Field i: partial sums 0-2 (group 0), 6-11 (group 1), 16-18 (group 2); totals 3-5,
  // 12-15 (no total of the remainder's amount and remainder), 19-21.
  const std::vector<qint64> esperado{100, 0, 30, 107, 0, 30, 0,  0, 0, 40, 0,
                                     0,   0, 0,  0,   9, 0,  50, 0, 0, 50, 11};
  // The total fields that format 32 hides. Their amounts are still calculated, as the same
  // expected list is used for both formats.
  const int totales32[] = {3, 4, 5, 12, 13, 14, 15, 19, 20, 21};
  // The last two digits of the request's key give the format, 32 or 41.
  for (const char* id : {"AAA0101010001200932", "AAA0101010001200941"}) {
    SCOPED_TRACE(id);
    gsIdSolicitud = QString::fromLatin1(id);
    storeRequest(gsIdSolicitud);
    // There is no WHERE on purpose: all the rows inserted above move to the request of this pass,
    // so both formats add up the same data.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR10F SET ID_SOLICITUD = ?"), {gsIdSolicitud});
    // The window is built after the global request has changed, so each pass loads its own format.
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(totales(w), esperado);
    const bool es32 = gsIdSolicitud.endsWith(QStringLiteral("32"));
    for (int i = 0; i < W::kTotales; ++i) {
      const bool total =
          std::find(std::begin(totales32), std::end(totales32), i) != std::end(totales32);
      // isHidden() tells whether the field itself was hidden; isVisible() would be false for all
      // of them here, because the window is never shown.
      EXPECT_EQ(w.total(i)->isHidden(), es32 && total) << i;
    }
    // These captions belong to the totals and must disappear with them, or format 32 would show a
    // caption without figures. The partial sum captions are checked for their text alone.
    for (int l : {0, 10, 15}) {
      EXPECT_EQ(w.label(l)->text(), QStringLiteral("SUMA TOTAL:"));
      EXPECT_EQ(w.label(l)->isHidden(), es32);
    }
    for (int l : {2, 9, 19}) EXPECT_EQ(w.label(l)->text(), QStringLiteral("SUMA PARCIAL:"));
  }
}

TEST_P(AnexoHTISR10FTest, SumsFollowStoreDeleteDeleteAllAndTheFocus) {
  W w;
  ASSERT_TRUE(w.load());
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(add(w, W::CONTROLADAS, filaValida(W::CONTROLADAS)));
  // Field 16 is the partial sum of the total amount and field 21 the total of the amount applied
  // in consolidation. Both already include the row, so storing refreshes the sums without a
  // reload.
  EXPECT_EQ(w.total(16)->amount(), Currency::fromUnits(1000));
  EXPECT_EQ(w.total(21)->amount(), Currency::fromUnits(300));
  // Typed into a total field: letters are filtered, figures overwritten on leaving it.
  int key = 'a';
  // The handler takes the key by reference and sets it to 0 to swallow it.
  w.total(16)->keyPress(key);
  EXPECT_EQ(key, 0);
  w.total(16)->setText(QStringLiteral("5"));
  // The focus signals are emitted by hand because the window is not shown. Leaving the field
  // recalculates from the table, so the typed 5 gives way to 1000.
  Q_EMIT w.total(16)->lostFocus();
  EXPECT_EQ(w.total(16)->amount(), Currency::fromUnits(1000));
  // A row written elsewhere shows in the sums when a total field takes the focus.
  insert(W::RESUMEN, QStringLiteral("IDT"), 2009, "B_ESTIMULOD", 8);
  Q_EMIT w.total(0)->gotFocus();
  EXPECT_EQ(w.total(0)->amount(), Currency::fromUnits(8));
  // The grid's own delete: its question and critical message, the sums follow.
  DataGrid* g = w.grid(W::CONTROLADAS)->grid();
  // The grid deletes its selected rows, so exactly one is selected to match the "1 registro(s)" of
  // the question.
  test::selectOnly(g, 0);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?"),
                         QStringLiteral("El registro seleccionado se eliminó correctamente.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  // The sum must be a zero amount; an empty field would not equal it.
  EXPECT_EQ(w.total(16)->amount(), Currency());
  // A page change re-reads its grid: the row written elsewhere appears.
  w.gridPages()->setCurrentIndex(W::CONTROLADORA);
  // The row inserted above is in the table and already in the sums, but this grid has not been
  // read since; a page change reads the grid being opened, not the one being left.
  EXPECT_EQ(w.grid(W::RESUMEN)->rows(), 0);
  w.gridPages()->setCurrentIndex(W::RESUMEN);
  EXPECT_EQ(w.grid(W::RESUMEN)->rows(), 1);
  // Delete-all: one question for the three groups, the sums back to 0, Eliminar available.
  insert(W::CONTROLADORA, QStringLiteral("IDT"), 2008, "B_IMPORTET", 4);
  // The delete-all starts from the second page, so the later check for page 0 proves that the
  // window goes back to the first one.
  w.gridPages()->setCurrentIndex(W::CONTROLADORA);
  EXPECT_EQ(w.grid(W::CONTROLADORA)->rows(), 1);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                         QStringLiteral("Todos los datos se borraron correctamente.")}));
  // Rows of two different groups were present, so an empty table shows that the deletion reaches
  // beyond the visible page.
  EXPECT_EQ(filas(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.grid(i)->rows(), 0);
  EXPECT_EQ(w.gridPages()->currentIndex(), 0);
  // All the fields must show 0, not be empty, which totales() would report as -1.
  EXPECT_EQ(totales(w), std::vector<qint64>(W::kTotales, 0));
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Asked again on the empty annex.
  ui().reset();
  // The question does not depend on there being data; after a No, no second message follows.
  ui().answers = {MsgAnswer::No};
  w.btnEliminar_Click();
  EXPECT_EQ(texts().size(), 1);
}

TEST_P(AnexoHTISR10FTest, PagesCaptionsAndTheListColumn) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10F: AAA0101010001200932"));
  ASSERT_NE(w.pages(), nullptr);
  EXPECT_EQ(
      w.pages()->tabText(0),
      QStringLiteral("ANEXO 10F - INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS EN CONSOLIDACIÓN"));
  // The first caption ends in a blank that belongs to the expected text; tab and grid must both
  // carry it.
  const QStringList paginas{QStringLiteral("RESUMEN DE ESTÍMULOS APLICADOS "),
                            QStringLiteral("ESTÍMULOS PROVENIENTES DE LA SOCIEDAD CONTROLADORA"),
                            QStringLiteral("ESTÍMULOS PROVENIENTES DE LAS SOCIEDADES CONTROLADAS")};
  ASSERT_EQ(w.gridPages()->count(), 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(w.gridPages()->tabText(p), paginas[p]);
    EXPECT_EQ(w.grid(p)->grid()->caption(), paginas[p]);
  }
  // The save button has no use here, as each row is stored from its own grid once the question is
  // answered.
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Any key in CONCEPTO* points to the list; an apostrophe passes in a text column.
  for (int p = 0; p < 3; ++p) {
    DataGrid* g = w.grid(p)->grid();
    g->setRow(0);
    g->setCol(W::CVE_ESTIMULO);
    ui().reset();
    // Set again for each grid, because the handler changes it to 0 and the apostrophe check leaves
    // another value in it.
    int key = 'a';
    g->keyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Seleccione una opción de la lista.")});
    // Group 2 is tried on its legal basis column. The other two share the position of
    // P_OTROESTIMULO, so a change in the column order of either grid affects this check.
    g->setCol(p == W::CONTROLADAS ? int(W::S_FUNDAMENTO) : int(W::P_OTROESTIMULO));
    key = '\'';
    g->keyPress(key);
    EXPECT_EQ(key, '\'');
  }
  // Print without the data test: the report is sought also for an empty annex.
  ui().reset();
  w.btnImprimir_Click();
  // Stops here if nothing was shown, since last() on an empty list is not allowed. The report's
  // name carries the format of the request, here 32.
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_TRUE(texts().last().endsWith(QStringLiteral("wAnexoHTISR10F_32.RPT")));
}

TEST_P(AnexoHTISR10FTest, ClosingQuestionsByProfileAndEmptyGrids) {
  const QString cerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");
  // Groups 0 and 1 get a row and group 2 stays empty, so the warning about missing data has just
  // one grid to name.
  insert(W::RESUMEN, QStringLiteral("IDT"), 2009, "B_ESTIMULOD", 1);
  insert(W::CONTROLADORA, QStringLiteral("IDT"), 2008, "B_IMPORTET", 1);
  struct Case {
    const char* perfil;
    bool llenas;  // a row in all three grids
    std::vector<MsgAnswer> respuestas;
    QStringList esperados;
    bool cierra;
  };
  const QString perderan =
      QStringLiteral("Todos los cambios realizados se perderan si no los ha guardado.") + kFin +
      cerrar;
  const QString faltan = QStringLiteral(
                             "No ha capturado datos de: \r\nESTÍMULOS PROVENIENTES DE "
                             "LAS SOCIEDADES CONTROLADAS") +
                         kFin + cerrar;
  // The administration profile gets the plain question even with an empty grid. The other profile
  // is warned about the empty grid in one question or, with all three filled, asked twice: the
  // module closes only if both answers are Yes.
  const Case cases[] = {
      {"ADMINISTRACION", false, {MsgAnswer::Yes}, {cerrar}, true},
      {"REGISTRO", false, {MsgAnswer::Yes}, {faltan}, true},
      {"REGISTRO", false, {MsgAnswer::No}, {faltan}, false},
      {"REGISTRO", true, {MsgAnswer::Yes, MsgAnswer::No}, {perderan, cerrar}, false},
      {"REGISTRO", true, {MsgAnswer::Yes, MsgAnswer::Yes}, {perderan, cerrar}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil);
    // The row must exist before the window loads, and it is removed at the end of the pass so that
    // the next case starts with group 2 empty and can insert the same row again.
    if (c.llenas) insert(W::CONTROLADAS, QStringLiteral("IDT"), 2008, "B_IMPORTET", 1);
    gsPerfil = QString::fromLatin1(c.perfil);
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = c.respuestas;
    // The result says whether the window may close; a No to the last question asked keeps it open.
    EXPECT_EQ(w.Form_Unload(), c.cierra);
    EXPECT_EQ(texts(), c.esperados);
    if (c.llenas) cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10F WHERE CVE_GRUPO = 2"));
  }
}

TEST_P(AnexoHTISR10FTest, WithoutStimuliInForceTheGridsStayUnbound) {
  insert(W::RESUMEN, QStringLiteral("IDT"), 2009, "B_ESTIMULOD", 1);
  // Withdraws the whole catalog at the end of 2009, before the test's current date. The row
  // inserted above remains, so the empty grids come from the missing stimuli and not from missing
  // data.
  cn().execute(QStringLiteral("UPDATE CAT_ESTIMULOS SET F_BAJA = ?"), {QDate(2009, 12, 31)});
  W w;
  test::expectNoStimuliInForce(w);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(w.grid(p)->rows(), 0);
    // No recordset at all, which differs from a grid bound to a query without rows.
    EXPECT_EQ(w.grid(p)->grid()->recordset(), nullptr);
  }
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_TRUE(w.btnImprimir->isHidden());
  // The load ends early in this case and must still undo every busy state it began, or the wait
  // cursor would stay on.
  EXPECT_EQ(ui().busyDepth, 0);
}

// The window drawn as a user sees it: every total field of each page inside the window. With
// Q7305_SHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb), each page is also written as a
// picture.
TEST_P(AnexoHTISR10FTest, DrawnLayout) {
  // Format 41 is needed because 32 hides the totals, and hidden fields are skipped by the check
  // below.
  gsIdSolicitud = QStringLiteral("AAA0101010001200941");
  storeRequest(gsIdSolicitud);
  insert(W::RESUMEN, QStringLiteral("IDT"), 2009, "B_ESTIMULOD", 1500);
  insert(W::CONTROLADORA, QStringLiteral("OTRO"), 2008, "B_IMPORTET", 2500);
  insert(W::CONTROLADAS, QStringLiteral("D"), 2008, "J_IMPORTEAC", 700);
  W w;
  ASSERT_TRUE(w.load());
  w.resize(1200, 640);
  w.show();
  // Layouts settle while events are processed; without this the positions read below would be
  // those from before the window was laid out. The same holds after each page change.
  QApplication::processEvents();
  const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR");
  for (int p = 0; p < 3; ++p) {
    w.gridPages()->setCurrentIndex(p);
    QApplication::processEvents();
    for (int i = 0; i < W::kTotales; ++i) {
      CurrencyEdit* e = w.total(i);
      // A field on another page is not visible, so each page checks its own and the three passes
      // together cover the set.
      if (!e->isVisible()) continue;
      // A widget's own position is relative to its parent, so it is translated to the window's
      // coordinates before the comparison.
      const QRect r(e->mapTo(&w, QPoint(0, 0)), e->size());
      EXPECT_TRUE(w.rect().contains(r)) << "total " << i << " outside the window";
    }
    if (!dir.isEmpty()) {
      // This picture is rendered by Qt itself; the second one is taken from the screen by an
      // external program and shows what the X server really drew.
      w.grab().save(dir + QStringLiteral("/wAnexoHTISR10F_%1.png").arg(p));
      QTest::qWait(400);  // let the X server draw the window before the root is read
      QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"),
                         dir + QStringLiteral("/root10F_%1.png").arg(p)});
    }
  }
}

// TEST_P cases do not run without parameters; this line supplies them, so each test above is
// repeated for every one.
Q7305_DB_ENGINES(AnexoHTISR10FTest);

}  // namespace
