// ANEXO 10A driven as a user drives it: the row check in its order, the total amortised, the
// sums for the editing profiles, delete and delete-all, closing, keys, layout and reports.
// "Today" is 15/06/2010 in these tests.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/carryforward/wAnexoHTISR10A.h"
#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "controls/GroupHeaderView.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"

namespace q7305 {
// Declared by hand for the layout test at the end, which registers the folder's windows before it
// looks for this one.
void registrarAnexos_carryforward();  // the folder's registrar
}

using namespace q7305;
using W = wAnexoHTISR10A;
using test::Cells;
using test::units;
using test::withCells;

namespace {

// The spaces inside the question marks belong to the expected text, which is compared character by
// character.
const QString kPregunta =
    QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");
const QString kGuardado = QStringLiteral("Registro actualizado correctamente.");
// Shared because the window uses this title in three places: over the grid, in its own heading and
// in the closing question when there are no rows.
const QString kMalla = QStringLiteral(
    "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES ANTERIORES A LA CONSOLIDACIÓN");
const QString kCerrar = test::kCloseQuestion;

// A row without a remainder, as the user enters it.
Cells filaValida() {
  // The base row passes the whole check: twelve characters in the RFC, a year between 1990 and
  // 2010, a percentage above 0 and up to 100, and amounts above zero. The cases below spoil one or
  // two of its cells.
  return {{W::CVE_SOCIEDAD, QStringLiteral("CONTROLADA")},
          {W::RFC_SOCIEDAD, QStringLiteral("AAA010101AAA")},
          {W::NOMBRE_SOCIEDAD, QStringLiteral("EMPRESA CONTROLADA")},
          {W::C_EJERCICIO, QStringLiteral("2005")},
          {W::D_NOPERACION, QStringLiteral("12345")},
          {W::E_PERDIDAFD, QStringLiteral("1000")},
          {W::F_PERDIDAFAA, QStringLiteral("1200")},
          {W::G_PARTCONSOL, QStringLiteral("50")},
          {W::H_IMPORTEA, QStringLiteral("800")}};
}

// The remainder block I to M, as far as it is given ("" leaves a cell empty).
Cells conRemanente(const char* i, const char* j, const char* k, const char* l, const char* m) {
  Cells c = filaValida();
  const std::pair<int, const char*> bloque[] = {{W::I_REMANENTEPAR, i},
                                                {W::J_EJERCICIOUAR, j},
                                                {W::K_REMANENTEAR, k},
                                                {W::L_IMPORTEAR, l},
                                                {W::M_REMANENTEPAR, m}};
  // An empty text leaves the cell untouched, while "0" is typed. The difference matters for M,
  // where 0 is a valid remainder but an empty cell is refused once the block has been started.
  for (const auto& [col, text] : bloque)
    if (*text) c.push_back({col, QString::fromUtf8(text)});
  return c;
}

// The tests are parametrised and must give the same results for each parameter from the
// Q7305_DB_ENGINES line at the end.
class AnexoHTISR10ATest : public test::DatedAnnexTest {
 protected:
  // Counts the current request's rows: after delete-all it gives 0 although another request still
  // has a row in the table.
  int filas() { return count(QStringLiteral("T_ANEXO_HTISR10A")); }
  // A row stored behind the window's back, with its H, L and N.
  void guardar(const char* rfc, qint64 h, qint64 l, qint64 n) {
    // Goes past the row check and the computed total, so the caller must pass an N that fits H and
    // L. Company type, year and operation number are fixed; two rows of one request therefore need
    // different RFCs to have different keys. A window that is already open does not learn of the
    // row by this call.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR10A (ID_SOLICITUD, CVE_SOCIEDAD, "
                                "RFC_SOCIEDAD, NOMBRE_SOCIEDAD, C_EJERCICIO, D_NOPERACION, "
                                "E_PERDIDAFD, G_PARTCONSOL, H_IMPORTEA, L_IMPORTEAR, N_IMPORTETA) "
                                "VALUES (?, 'CONTROLADORA', ?, 'X', 2005, '1', ?, 50, ?, ?, ?)"),
                 {gsIdSolicitud, QString::fromLatin1(rfc), Currency::fromUnits(10).toVariant(),
                  Currency::fromUnits(h).toVariant(), Currency::fromUnits(l).toVariant(),
                  Currency::fromUnits(n).toVariant()});
  }
  // The three sums under the grid, as shown.
  static std::vector<Currency> totales(W& w) { return test::shownTotals(*w.grid()); }
};

// Each case expects the full list of messages, so it proves both which check comes first and that
// nothing else was said or asked.
TEST_P(AnexoHTISR10ATest, RowCheckInItsOrderOneRefusalEach) {
  W w;
  ASSERT_TRUE(w.load());
  const annex::AnnexGrid& g = *w.grid();
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  // Wording for the nine required columns. The remainder block uses the text of the next helper
  // for a missing cell, so the message also tells which of the two checks refused the row.
  auto requerido = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" es requerido, por favor registre el dato.") + crlf2 + g.help(c);
  };
  auto proporcione = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" es requerido, por favor proporcione el dato: ") + crlf2 + g.help(c);
  };
  auto mayorACero = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" debe ser mayor a cero, por favor corrija el dato.");
  };
  const QString longitud =
      QStringLiteral("El campo RFC DE LA EMPRESA* es incorrecto, por favor corrija el dato.") +
      crlf2 +
      QStringLiteral(
          "El número de caracteres es incorrecto. Trece caracteres para personas "
          "físicas y doce para personas morales.");
  // The one message that is a question. It quotes the three characters in doubt, and Yes lets the
  // check go on to the year.
  const QString duda =
      QStringLiteral("El campo RFC DE LA EMPRESA* es incorrecto.") + crlf2 +
      QStringLiteral(
          "Los primeros tres caracteres parecen incorrectos: ÑAA\r\nLos caracteres "
          "permitidos son: A...Z y &") +
      crlf2 + QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?");
  // Used for years before 1990, such as 1989, and for 0.
  const QString ejercicio =
      QStringLiteral("El campo EJERCICIO es incorrecto, por favor corrija el dato.") + crlf2 +
      g.help(W::C_EJERCICIO);
  // Ends in a blank line without help text, because two year columns share it; each case adds the
  // help of its own column.
  const QString futuro =
      QStringLiteral(
          "El campo EJERCICIO no puede ser mayor al año actual, por favor corrija el "
          "dato.") +
      crlf2;
  const QString perdida = QStringLiteral(
                              "El campo PÉRDIDA FISCAL DECLARADA debe ser mayor a cero, "
                              "por favor corrijalo.") +
                          crlf2 + g.help(W::E_PERDIDAFD);
  // Anything above 100 gets this text. 100.5 does, so the decimals are not dropped before the
  // comparison, while 100 itself is stored in a later test.
  const QString cien = QStringLiteral(
                           "El campo % PART. CONSOLIDABLE debe ser menor o igual a "
                           "cien, por favor corrijalo.") +
                       crlf2 + g.help(W::G_PARTCONSOL);
  const QString cero = QStringLiteral(
                           "El campo % PART. CONSOLIDABLE debe ser mayor a cero, por "
                           "favor corrijalo.") +
                       crlf2 + g.help(W::G_PARTCONSOL);
  const QString formato = QStringLiteral(
      "El campo EJERCICIO DE LA ULTIMA APLICACIÓN debe tener el formato MMAA-MMAA, por favor "
      "corrija el dato.");
  // An empty updated remainder counts as 0 here. With 1000 pending and K empty, this message
  // therefore appears instead of the one for a missing cell.
  const QString actualizado = QStringLiteral(
      "El campo REMANENTE ACTUALIZADO debe ser mayor o igual al Remanente Pendiente de "
      "Amortizar, por favor corrija el dato.");
  const QString amortizado = QStringLiteral(
      "El campo IMPORTE DE LA AMORTIZACIÓN debe ser menor o igual al Remanente Actualizado, por "
      "favor corrija el dato.");
  // The list holds all texts in the order they appear. Most cases need no answer, so that member
  // defaults to empty.
  struct Case {
    Cells fila;
    QStringList mensajes;  // the last one refuses the row
    std::vector<MsgAnswer> respuestas = {};
  };
  // Where a row has two faults, the earlier check decides: a missing H is reported although the
  // year is wrong as well. The percentage is cut to six decimals first, so 0.0000001 becomes zero
  // and is refused as such, and a lone point also reads as zero.
  const std::vector<Case> cases = {
      // Required columns 1 to 9 in order; blanks and separators are no value.
      {withCells(filaValida(), {{W::CVE_SOCIEDAD, QVariant()}, {W::RFC_SOCIEDAD, QVariant()}}),
       {requerido(W::CVE_SOCIEDAD)}},
      {withCells(filaValida(), {{W::NOMBRE_SOCIEDAD, QStringLiteral(" |; ")}}),
       {requerido(W::NOMBRE_SOCIEDAD)}},
      {withCells(filaValida(),
                 {{W::H_IMPORTEA, QVariant()}, {W::C_EJERCICIO, QStringLiteral("1")}}),
       {requerido(W::H_IMPORTEA)}},
      // The RFC: a wrong length refuses, any other doubt asks; Yes goes on to the year.
      {withCells(filaValida(), {{W::RFC_SOCIEDAD, QStringLiteral("AAA010101AA")}}), {longitud}},
      {withCells(filaValida(), {{W::RFC_SOCIEDAD, QStringLiteral("AAAA010101AAA1")}}), {longitud}},
      {withCells(filaValida(), {{W::RFC_SOCIEDAD, QStringLiteral("ÑAA010101AAA")}}),
       {duda},
       {MsgAnswer::No}},
      {withCells(filaValida(), {{W::RFC_SOCIEDAD, QStringLiteral("ÑAA010101AAA")},
                                {W::C_EJERCICIO, QStringLiteral("1989")}}),
       {duda, ejercicio},
       {MsgAnswer::Yes}},
      {withCells(filaValida(), {{W::RFC_SOCIEDAD, QStringLiteral("A&A010101AAA")},
                                {W::C_EJERCICIO, QStringLiteral("2011")}}),
       {futuro + g.help(W::C_EJERCICIO)}},
      {withCells(filaValida(), {{W::C_EJERCICIO, QStringLiteral("0")}}), {ejercicio}},
      {withCells(filaValida(), {{W::E_PERDIDAFD, QStringLiteral("0")}}), {perdida}},
      // The percentage, cut before it is compared.
      {withCells(filaValida(), {{W::G_PARTCONSOL, QStringLiteral("100.5")}}), {cien}},
      {withCells(filaValida(), {{W::G_PARTCONSOL, QStringLiteral("1234567")}}), {cien}},
      {withCells(filaValida(), {{W::G_PARTCONSOL, QStringLiteral("0")}}), {cero}},
      {withCells(filaValida(), {{W::G_PARTCONSOL, QStringLiteral(".")}}), {cero}},
      {withCells(filaValida(), {{W::G_PARTCONSOL, QStringLiteral("0.0000001")}}), {cero}},
      // The year of the last application, before the block.
      {conRemanente("", "0", "", "", ""),
       {QStringLiteral("El campo EJERCICIO es incorrecto, debe ser mayor a cero, por favor "
                       "corrija el dato.") +
        crlf2 + g.help(W::J_EJERCICIOUAR)}},
      {conRemanente("1000", "2011", "1100", "100", "0"), {futuro + g.help(W::J_EJERCICIOUAR)}},
      // The block from each first filled cell.
      {conRemanente("1000", "", "", "", ""), {proporcione(W::J_EJERCICIOUAR)}},
      {conRemanente("0", "2008", "1100", "100", "0"), {mayorACero(W::I_REMANENTEPAR)}},
      {conRemanente("", "2008", "1100", "100", "0"), {formato}},
      {conRemanente("", "", "900", "", ""), {proporcione(W::I_REMANENTEPAR)}},
      {conRemanente("", "", "0", "", ""), {mayorACero(W::K_REMANENTEAR)}},
      {conRemanente("", "", "", "50", ""), {proporcione(W::I_REMANENTEPAR)}},
      {conRemanente("", "", "", "0", ""), {mayorACero(W::L_IMPORTEAR)}},
      {conRemanente("", "", "", "", "5"), {proporcione(W::I_REMANENTEPAR)}},
      // The two comparisons after each cell: they run before a later cell's own checks.
      {conRemanente("1000", "2008", "900", "100", "0"), {actualizado}},
      {conRemanente("1000", "2008", "", "", ""), {actualizado}},
      {conRemanente("1000", "2008", "1100", "1200", "0"), {amortizado}},
      {conRemanente("1000", "2008", "1100", "0", "0"), {mayorACero(W::L_IMPORTEAR)}},
      {conRemanente("1000", "2008", "1100", "100", ""), {proporcione(W::M_REMANENTEPAR)}},
  };
  for (const Case& c : cases) {
    // The last message is the one that refuses the row, so it names the case in a failure.
    SCOPED_TRACE(c.mensajes.last().toStdString());
    ui().reset();
    ui().answers = c.respuestas;
    EXPECT_FALSE(add(w, c.fila));
    // The save question is in none of these lists, so a refused row never gets that far.
    EXPECT_EQ(texts(), c.mensajes);
    // The RFC question carries the same icon and title as the refusals, so the loop needs no
    // exception for it.
    for (const MessageCall& m : ui().messages) {
      EXPECT_EQ(m.icon, MsgIcon::Critical);
      EXPECT_EQ(m.title, QStringLiteral("Aviso!!!"));
    }
  }
  EXPECT_EQ(filas(), 0);

  // A refused row stays in edit with the user's values, cleaned and cut so far.
  DataGrid* dg = w.grid()->grid();
  // typeRow() leaves the row in edit, so that update() and the cells can be looked at separately.
  test::typeRow(dg, withCells(filaValida(), {{W::NOMBRE_SOCIEDAD, QStringLiteral(" EMP|RESA ")},
                                             {W::G_PARTCONSOL, QStringLiteral("1234567")}}));
  ui().reset();
  EXPECT_FALSE(dg->update());
  EXPECT_TRUE(dg->isEditing());
  EXPECT_EQ(dg->cellText(W::NOMBRE_SOCIEDAD), QStringLiteral("EMPRESA"));
  // The seven digits were cut to six before the comparison with 100 refused them, and the cut
  // value stays in the cell.
  EXPECT_EQ(dg->cellText(W::G_PARTCONSOL), QStringLiteral("123456"));
  // No to the final question keeps the row, with its total computed.
  dg->setCellValue(W::G_PARTCONSOL, QStringLiteral("12.3456789"));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(dg->update());
  EXPECT_EQ(texts(), QStringList{kPregunta});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(dg->cellText(W::G_PARTCONSOL), QStringLiteral("12.345678"));
  // The total is worked out before the question is asked, so it stands in the cell although the
  // answer was No: 800 from H and nothing from the empty remainder.
  EXPECT_EQ(dg->cellText(W::N_IMPORTETA), QStringLiteral("800"));
  EXPECT_EQ(filas(), 0);
  // Drops the row that No has left in edit.
  dg->cancelUpdate();
}

// Follows the sums of H, L and N through one session: 0/0/0, then 800/0/800, 1600/300/1900,
// 800/300/1100 after one delete, and 0/0/0 after delete-all.
TEST_P(AnexoHTISR10ATest, StoredRowsCarryTheTotalAmortisedAndTheSumsFollow) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(totales(w), units(0, 0, 0));
  // Not switched by the rows.
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  ui().reset();
  // Without a remainder N = H; the earliest year and the percentage cut, never rounded.
  ASSERT_TRUE(
      add(w, withCells(filaValida(), {{W::C_EJERCICIO, QStringLiteral("1990")},
                                      {W::G_PARTCONSOL, QStringLiteral("12.3456789")},
                                      {W::NOMBRE_SOCIEDAD, QStringLiteral(" EMPRESA;UNO ")}})));
  // The messages were cleared before the row was added, so they hold just what storing it gave.
  test::expectRowStored(kPregunta, kGuardado, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(totales(w), units(800, 0, 800));
  // With a remainder N = H + L; this year passes; a remainder still pending of 0 is taken.
  ASSERT_TRUE(add(w, withCells(conRemanente("1000", "2010", "1100", "300", "0"),
                               {{W::CVE_SOCIEDAD, QStringLiteral("CONTROLADORA")},
                                {W::C_EJERCICIO, QStringLiteral("2010")},
                                {W::G_PARTCONSOL, QStringLiteral("100")}})));
  // The second row has N = 800 + 300 = 1100, which brings the third sum from 800 to 1900. Its year
  // 2010, its percentage of 100 and its pending remainder of 0 are all limits that still pass.
  EXPECT_EQ(totales(w), units(1600, 300, 1900));

  Recordset rs;
  // Read from the table and not from the grid. The order by year makes the 1990 row the first and
  // the 2010 row the second.
  rs.open(cn(),
          QStringLiteral("SELECT * FROM T_ANEXO_HTISR10A WHERE ID_SOLICITUD = ? ORDER BY "
                         "C_EJERCICIO"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  // The W constants are used as field positions of SELECT *, so the table's columns must keep the
  // order of the enumeration. NULL comes out as zero here, which is why NULL is tested separately
  // where it matters.
  auto importe = [&](int c) { return Currency::fromVariantOrZero(rs.field(c)); };
  EXPECT_EQ(rs.field(W::CVE_SOCIEDAD).toString(), QStringLiteral("CONTROLADA"));
  EXPECT_EQ(rs.field(W::NOMBRE_SOCIEDAD).toString(), QStringLiteral("EMPRESAUNO"));
  EXPECT_EQ(rs.field(W::C_EJERCICIO).toInt(), 1990);
  // Rounding would have given 12.345679; the seventh decimal is simply dropped.
  EXPECT_DOUBLE_EQ(rs.field(W::G_PARTCONSOL).toDouble(), 12.345678);
  // Without a remainder L stays NULL, and N is still computed, as 800.
  EXPECT_TRUE(rs.field(W::L_IMPORTEAR).isNull());
  EXPECT_EQ(importe(W::N_IMPORTETA), Currency::fromUnits(800));
  EXPECT_FALSE(rs.field(W::F_CAPTURA).isNull());  // the database's own
  rs.moveNext();
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(W::J_EJERCICIOUAR).toInt(), 2010);
  EXPECT_EQ(importe(W::M_REMANENTEPAR), Currency());
  // The line before would pass for NULL as well. This one proves that the 0 typed by the user was
  // stored as a value.
  EXPECT_FALSE(rs.field(W::M_REMANENTEPAR).isNull());
  EXPECT_EQ(importe(W::N_IMPORTETA), Currency::fromUnits(1100));
  // The reading ends here, before the grid writes to the same table.
  rs.close();

  // A stored row changed in one text: its amounts are read as numbers, not as the money the
  // cells show, and the total is computed again.
  DataGrid* g = w.grid()->grid();
  // Row 0 is the row of 1990, whose H is 800 and whose remainder is empty.
  g->setRow(0);
  g->setCellValue(W::NOMBRE_SOCIEDAD, QStringLiteral("EMPRESA DOS"));
  ui().reset();
  ASSERT_TRUE(g->update());
  EXPECT_EQ(texts(), (QStringList{kPregunta, kGuardado}));
  // Name and total are tested in one condition, so the count of 1 proves that the changed row
  // itself holds the 800. Had the shown money text been misread, the new total would differ.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR10A WHERE "
                                       "NOMBRE_SOCIEDAD = 'EMPRESA DOS' AND N_IMPORTETA = ?"),
                        {Currency::fromUnits(800).toVariant()})
                .toInt(),
            1);

  // A second row with the same key: the grid's own message, no success, the row kept.
  ui().reset();
  // Same company type, RFC, year and operation number as the first row. The different amount and
  // percentage do not matter, as they are no part of the key.
  EXPECT_FALSE(add(w, withCells(filaValida(), {{W::H_IMPORTEA, QStringLiteral("1")},
                                               {W::C_EJERCICIO, QStringLiteral("1990")}})));
  // Guards the two indexes below. There are two messages because the save question comes before
  // the database refuses the row.
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(texts()[0], kPregunta);
  // Only the beginning is compared, so the rest of the grid's text may change without breaking the
  // test.
  EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("Registro duplicado.")))
      << texts()[1].toStdString();
  EXPECT_EQ(filas(), 2);
  // The refused row's amount of 1 has not entered the sums.
  EXPECT_EQ(totales(w), units(1600, 300, 1900));

  // The grid's own delete: its question, the critical notice, the sums follow.
  ASSERT_TRUE(test::deleteOnly(g, 0));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?"),
                                  test::kRowDeleted}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(totales(w), units(800, 300, 1100));

  // Delete-all: No keeps the rows; Yes deletes this request's rows only.
  const QString otra = QStringLiteral("OTRA0101010001200932");
  // A row with little more than its key is enough, as it serves only to show that delete-all
  // leaves other requests alone.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR10A (ID_SOLICITUD, CVE_SOCIEDAD) VALUES "
                              "(?, 'CONTROLADA')"),
               {otra});
  // The answer is passed here; the next call leaves it out and gets Yes.
  test::clickDeleteAll(w, MsgAnswer::No);
  EXPECT_EQ(filas(), 1);
  test::clickDeleteAll(w);
  EXPECT_EQ(texts(), (QStringList{test::kDeleteAllQuestion,
                                  QStringLiteral("Se eliminaron correctamente todos los datos.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(filas(), 0);
  // No filter on the request, so this finds the other request's row that filas() leaves out.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR10A")).toInt(), 1);
  EXPECT_EQ(totales(w), units(0, 0, 0));
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Nothing left: told so, nothing asked.
  ui().reset();
  // The handler looks for rows before it asks, so an empty table gives a notice and not the delete
  // question.
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No existen datos registrados en la base de datos.")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  // Checked after the early exit too: the depth is back at 0 on this path as well as after a real
  // delete.
  EXPECT_EQ(ui().busyDepth, 0);
  ui().reset();
  w.btnImprimir_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
}

// The profile decides whether the sums are computed at all. For the others they stay at zero
// although rows exist, so a zero there says nothing about the table.
TEST_P(AnexoHTISR10ATest, SumsOnlyForTheEditingProfilesAlsoOnFocus) {
  // Stored once for all four rounds; the clean-up inside the loop spares this RFC.
  guardar("AAA010101AAA", 800, 0, 800);
  struct Case {
    const char* perfil;
    bool suma;
  };
  const Case cases[] = {
      {"REGISTRO", true}, {"ADMINISTRACION", true}, {"SUPERVISION", false}, {"ANALISIS", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil);
    // Removes the row that the previous round added. Without this, storing it again would repeat
    // its key, and the first sums of the round would be too high.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10A WHERE RFC_SOCIEDAD <> ?"),
                 {QStringLiteral("AAA010101AAA")});
    // Set before the window is built, so its buttons, sums and grid rights all follow the same
    // profile.
    gsPerfil = QString::fromLatin1(c.perfil);
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(totales(w), c.suma ? units(800, 0, 800) : units(0, 0, 0));
    // Another row stored elsewhere; the grid takes the focus.
    guardar("BBB010101BBB", 100, 50, 150);
    // The row was stored behind the window's back, so the sums can change only by being computed
    // again. The focus event is raised by a direct call, which needs no visible window.
    w.grid()->grid()->gotFocus();
    // 800 + 100, 0 + 50 and 800 + 150 for the profiles that see sums.
    EXPECT_EQ(totales(w), c.suma ? units(900, 50, 950) : units(0, 0, 0));
    // The same flag governs the sums, the delete button and the three grid rights. Printing is the
    // exception and stays open to all four profiles.
    EXPECT_EQ(w.btnEliminar->isHidden(), !c.suma);
    EXPECT_TRUE(w.btnImprimir->isEnabled());
    EXPECT_EQ(w.grid()->totals()[0]->isEnabled(), c.suma);
    EXPECT_EQ(w.grid()->grid()->allowAddNew(), c.suma);
    EXPECT_EQ(w.grid()->grid()->allowUpdate(), c.suma);
    EXPECT_EQ(w.grid()->grid()->allowDelete(), c.suma);
  }
}

// Closing asks a single question. Its longer form, which names the empty section, needs both the
// REGISTRO profile and a table without rows for the request.
TEST_P(AnexoHTISR10ATest, ClosingAsksByProfileAndRows) {
  struct Case {
    const char* perfil;
    bool filas;
    QString pregunta;
  };
  // Notice and question form one text in one box, so the user answers once.
  const QString vacio = QStringLiteral("No existen datos en la(s) siguiente(s) sección(es): ") +
                        kMalla + QStringLiteral("\r\n\r\n") + kCerrar;
  // ADMINISTRACION may edit too, as the sums test shows, but it gets the short question even with
  // no rows. The lower case entry shows that the comparison is case-sensitive.
  const Case cases[] = {
      {"REGISTRO", false, vacio},         {"REGISTRO", true, kCerrar},
      {"ADMINISTRACION", false, kCerrar}, {"SUPERVISION", false, kCerrar},
      {"registro", false, kCerrar},  // the capturing profile exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.perfil) + (c.filas ? " con filas" : " sin filas"));
    // Clears the row of the previous case; the request starts each case empty unless the flag adds
    // one.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10A"));
    if (c.filas) guardar("AAA010101AAA", 1, 0, 1);
    gsPerfil = QString::fromLatin1(c.perfil);
    W w;
    ASSERT_TRUE(w.load());
    // No comes first, on the same window: after a refusal it must still be able to ask again and
    // then close.
    for (MsgAnswer respuesta : {MsgAnswer::No, MsgAnswer::Yes}) {
      ui().reset();
      ui().answers = {respuesta};
      EXPECT_EQ(w.Form_Unload(), respuesta == MsgAnswer::Yes);
      EXPECT_EQ(texts(), QStringList{c.pregunta});
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
      // The second button is the default, so pressing Enter without reading does not pick the
      // first.
      EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    }
  }
}

// Covers editing before the row check runs. The filter has to give the same cell text for typed
// keys, pasted text and text committed by an input method.
TEST_P(AnexoHTISR10ATest, KeysAsTheUserTypes) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  DataGrid* g = w.grid()->grid();
  const test::CellTyping typing{g, W::NOMBRE_SOCIEDAD};
  // The company type takes no key at all.
  typing.enter(W::CVE_SOCIEDAD);
  ui().reset();
  for (int key : {int('c'), int('1')}) {
    // keyPress() changes its argument to 0 to swallow the key, so each round works on a copy. Even
    // the first letter of both list values is refused.
    int k = key;
    g->keyPress(k);
    EXPECT_EQ(k, 0);
  }
  EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Seleccione una opción de la lista.")));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().beeps, 2);
  // The percentage takes one point; amounts and years none.
  ui().reset();
  // The second point and the letter are refused with one beep each; the digits around them close
  // up to 12.53.
  typing.type(W::G_PARTCONSOL, QStringLiteral("12.5.3a"));
  EXPECT_EQ(g->cellText(W::G_PARTCONSOL), QStringLiteral("12.53"));
  EXPECT_EQ(ui().beeps, 2);
  // Pasted or committed, it keeps its first point as typing does.
  typing.paste(W::G_PARTCONSOL, QStringLiteral("1"), QStringLiteral(".2.3"), W::H_IMPORTEA);
  EXPECT_EQ(g->cellText(W::G_PARTCONSOL), QStringLiteral("1.23"));
  typing.enter(W::G_PARTCONSOL);
  // The key opens the cell's editor, which the next lines need as the target of the event.
  QTest::keyClicks(g->view(), QStringLiteral("4"));
  ASSERT_NE(typing.editor(), nullptr);
  QInputMethodEvent commit;
  // An input method delivers whole strings without key presses, so a filter on keys alone would
  // let the second point through.
  commit.setCommitString(QStringLiteral(".5.6"));
  // sendEvent() delivers at once, so an event on the stack is fine here; a posted event would have
  // to live on the heap.
  QApplication::sendEvent(typing.editor(), &commit);
  // Moving to another cell ends the edit, so the cell can then be read.
  typing.enter(W::H_IMPORTEA);
  EXPECT_EQ(g->cellText(W::G_PARTCONSOL), QStringLiteral("4.56"));
  typing.type(W::H_IMPORTEA, QStringLiteral("1.5;0"));
  // The point and the semicolon drop out, so 1.5;0 ends as 150: amounts are whole units when
  // typed.
  EXPECT_EQ(g->cellText(W::H_IMPORTEA), QStringLiteral("150"));
  typing.type(W::D_NOPERACION, QStringLiteral("9-8"));
  EXPECT_EQ(g->cellText(W::D_NOPERACION), QStringLiteral("98"));
  // Texts in upper case, any key but ";" and Enter; pasted text passes the same filter.
  typing.type(W::RFC_SOCIEDAD, QStringLiteral("a&a010101aaa"));
  // The ampersand must pass, since it is valid in the first characters of an RFC.
  EXPECT_EQ(g->cellText(W::RFC_SOCIEDAD), QStringLiteral("A&A010101AAA"));
  typing.paste(W::NOMBRE_SOCIEDAD, QStringLiteral("e"), QStringLiteral("mp; 'x'|\r"),
               W::C_EJERCICIO);
  // The apostrophes and the bar pass while typing; the semicolon and the Enter do not. The bar is
  // taken out later, when the row check cleans the text.
  EXPECT_EQ(g->cellText(W::NOMBRE_SOCIEDAD), QStringLiteral("EMP 'X'|"));
  // The total cannot be typed into.
  EXPECT_FALSE(g->model()->flags(g->model()->index(g->rows(), W::N_IMPORTETA)) &
               Qt::ItemIsEditable);
  // Leaves no row in edit when the window goes.
  g->cancelUpdate();
}

TEST_P(AnexoHTISR10ATest, LayoutRegistryAndReports) {
  W w;
  ASSERT_TRUE(w.load());
  test::expectLook(
      w, {QStringLiteral("wAnexoHTISR10A"), QStringLiteral("ANEXO 10A: "),
          QStringLiteral("ANEXO 10A - ") + kMalla, kMalla,
          QStringLiteral("* Debe ser única la combinación: Tipo Sociedad + RFC +  Ejercicio + "
                         "No. de Operación."),
          false});
  EXPECT_EQ(w.headerValue(0)->text(), gsRFC);
  // Both stay hidden; in these tests rows are stored one at a time through the grid's update().
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  DataGrid* g = w.grid()->grid();
  // Stops the test on a wrong count, because the checks below address columns by the W constants
  // up to F_CAPTURA.
  ASSERT_EQ(g->columnCount(), 17);
  EXPECT_TRUE(g->view()->isColumnHidden(W::ID_SOLICITUD));
  EXPECT_TRUE(g->view()->isColumnHidden(W::F_CAPTURA));
  // Three bands: the loss, the remainder, the total.
  auto* header = qobject_cast<GroupHeaderView*>(g->view()->horizontalHeader());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->bandOf(W::E_PERDIDAFD),
            std::make_pair(int(W::CVE_SOCIEDAD), int(W::H_IMPORTEA)));
  EXPECT_EQ(header->bandOf(W::K_REMANENTEAR),
            std::make_pair(int(W::I_REMANENTEPAR), int(W::M_REMANENTEPAR)));
  // Captions are kept under the first column of their band, so asking by K would find none.
  EXPECT_EQ(header->groups().value(W::I_REMANENTEPAR), QStringLiteral("EN CASO DE REMANENTE"));
  EXPECT_EQ(header->bandOf(W::N_IMPORTETA),
            std::make_pair(int(W::N_IMPORTETA), int(W::N_IMPORTETA)));
  EXPECT_TRUE(header->groups().value(W::N_IMPORTETA).isEmpty());
  // Leaves out the two hidden columns at the ends. Of the fifteen between them exactly one, the
  // computed total, may be locked.
  for (int col = W::CVE_SOCIEDAD; col < W::F_CAPTURA; ++col) {
    EXPECT_FALSE(g->column(col).helpText.isEmpty()) << col;
    EXPECT_EQ(g->column(col).locked, col == W::N_IMPORTETA) << col;
  }
  EXPECT_EQ(g->column(W::N_IMPORTETA).backColor, annex::infoBackground());
  EXPECT_EQ(g->column(W::CVE_SOCIEDAD).valueList,
            (QStringList{QStringLiteral("CONTROLADORA"), QStringLiteral("CONTROLADA")}));
  EXPECT_EQ(g->column(W::RFC_SOCIEDAD).maxLength, 13);  // the column's size
  EXPECT_EQ(g->column(W::C_EJERCICIO).mask, QStringLiteral("####"));
  EXPECT_EQ(g->column(W::J_EJERCICIOUAR).mask, QStringLiteral("####"));
  EXPECT_EQ(g->column(W::E_PERDIDAFD).numberFormat, QStringLiteral("CURRENCY"));
  // The three sums with their labels and tooltips.
  const QStringList etiquetas = {QStringLiteral("SUMA IMPORTE DE LA AMORTIZACIÓN:"),
                                 QStringLiteral("SUMA IMPORTE DE LA AMORTIZACIÓN (REMANENTE):"),
                                 QStringLiteral("SUMA IMPORTE TOTAL AMORTIZADO:")};
  for (const QString& e : etiquetas) {
    bool found = false;
    // The labels are found by their exact text among all labels of the window, so the test does
    // not depend on object names or positions.
    for (QLabel* l : w.findChildren<QLabel*>()) found = found || l->text() == e;
    EXPECT_TRUE(found) << e.toStdString();
  }
  // The totals are indexed in the order of their labels, 0 for H, 1 for L and 2 for N. For the
  // first, only the beginning of the tooltip is compared.
  EXPECT_TRUE(w.grid()->totals()[0]->toolTip().startsWith(
      QStringLiteral("La suma de las utilidades fiscales")));
  EXPECT_EQ(w.grid()->totals()[2]->toolTip(),
            QStringLiteral("El importe manifestado  por la controladora en la declaración en que "
                           "determina el saldo a favor solicitado."));

  // Must come before the lookup in the next line, which asks for what it registers.
  registrarAnexos_carryforward();
  EXPECT_TRUE(anexoRegistrado(QStringLiteral("wAnexoHTISR10A")));
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // Set before guardar(), which stores the row under this id, and before the report is opened.
    // Each format thus has a row of its own, with a total of 800 + 100.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    guardar("AAA010101AAA", 800, 100, 900);
    test::expectReportOpens(QStringLiteral("wAnexoHTISR10A"));
  }
}

// Supplies the parameters for the tests above; a new TEST_P in this class needs no entry of its
// own.
Q7305_DB_ENGINES(AnexoHTISR10ATest);

}  // namespace
