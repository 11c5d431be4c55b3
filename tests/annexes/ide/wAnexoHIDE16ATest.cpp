/*
 * Drives the ANEXO 11A window against a test database and checks its boxes, its stored detail rows
 * and the totals row that follows them. Rows go in through the grid with add, stored reads one sum
 * back from the totals row, and ui() holds the answers queued for the questions and the boxes
 * shown. A window takes its rate from gsPeriodo when it loads, so the period must be set before
 * the load. ui().reset() comes before a step whose boxes are counted, or the boxes of earlier
 * steps would be counted too.
 */
#include <QLabel>
#include <QPushButton>
#include <iostream>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/TasaIDE.h"
#include "annexes/ide/wAnexoHIDE16A.h"
#include "controls/CurrencyEdit.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;

namespace {

using W = wAnexoHIDE16A;
// Title of the box that refuses a row in the column checks.
const QString kTitulo = QStringLiteral("Validación de datos de la Malla!!!");
// Eighteen digits, the length the CLABE check asks for; the tests make it wrong by cutting it to
// 17 or by putting a letter or a blank in it.
const QString kClabe = QStringLiteral("012345678901234567");
// Twelve characters that pass the RFC check; without its last character it is refused.
const QString kRfc = QStringLiteral("BNM840515VB1");

// Gives the tests one way to enter a row and one to read a total. Both go around the window's own
// boxes: what was stored is read from the database, not from what the window shows.
class AnexoHIDE16ATest : public test::AnnexTest {
 protected:
  // The amounts are texts so that a test can enter what a user could type or paste, such as "." or
  // "12ABC". The IDE is not passed, as the window works it out from the excess and the rate. The
  // result is false when the row is refused.
  bool add(W& w, const QString& rfc, const QString& nombre, const QString& clabe,
           const QString& dep, const QString& exc) {
    return addRow(w.grid()->grid(), {{W::RFC4, rfc},
                                     {W::NOMBRE_INSTITUCION6, nombre},
                                     {W::CUENTA_CLABE5, clabe},
                                     {W::IMPORTE_DEPOSITOS7, dep},
                                     {W::EXCEDENTE_GRABADO8, exc}});
  }
  // The query has no condition, so it relies on the table holding one totals row at most. A
  // missing row and a Null sum both come back as an empty text, which differs from a stored zero.
  // The column name goes into the SQL as it is, so callers pass literals.
  QString stored(const char* column) {
    const QVariant v =
        cn().scalar(QStringLiteral("SELECT %1 FROM T_ANEXO_HIDE16A").arg(QLatin1String(column)));
    return v.isNull() || !v.isValid() ? QString() : Currency::fromVariant(v).toString();
  }
};

// Covers the rate lookup by itself and then through the window: with a rate the window loads and
// shows it, without one it stays open as a disabled, read-only window that writes nothing.
TEST_P(AnexoHIDE16ATest, RateOfThePeriodOrTheReadOnlyWindow) {
  // An empty period reads 2010; a period without a year finds nothing.
  EXPECT_EQ(ide::tasaIDE(QStringLiteral("012009 - 122009"), 2010), 2.0);
  // With an empty period the second argument serves as the year, here 2010 with its 3 %.
  EXPECT_EQ(ide::tasaIDE(QString(), 2010), 3.0);
  // With neither a period nor a year to fall back on there is no rate, which is told apart from a
  // rate of 0.
  EXPECT_EQ(ide::tasaIDE(QString(), std::nullopt), std::nullopt);
  // A text that merely begins with a year finds no rate, and the fallback year is not used either,
  // because the period is not empty.
  EXPECT_EQ(ide::tasaIDE(QStringLiteral("2009 OR 1=1"), 2010), std::nullopt);
  {
    // The inner block destroys this window before its totals row is deleted, so the check at the
    // end of the test sees just what the read-only windows did.
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.headerValue(3)->text(), QStringLiteral("2 %"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 11A: AAA0101010001200932"));
  }
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A"));  // the empty row it made
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("012015 - 122015"), QStringLiteral("2015")},
      {QStringLiteral("ejercicio 20X9"), QStringLiteral("20X9")},
  };
  // In both cases the year named in the message is the last four characters of the period:
  // "122015" gives 2015, and "20X9" is repeated as it stands although it is no number.
  for (const auto& [periodo, year] : cases) {
    gsPeriodo = periodo;
    ui().reset();
    W w;
    // load() returns false, yet the window object stays usable, so its controls can still be
    // looked at.
    EXPECT_FALSE(w.load());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No existe en base de datos la tasa del impuesto "
                                                  "para el ejercicio ") +
                                   year});
    EXPECT_FALSE(w.grid()->grid()->isEnabled());
    for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar, w.btnImprimir})
      EXPECT_TRUE(b->isHidden());
    // The rate is left unset, not 0, so code that uses it has to allow for its absence.
    EXPECT_FALSE(w.mdTasa.has_value());
  }
  // Nothing was stored by the read-only windows.
  EXPECT_FALSE(cn().scalar(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HIDE16A")).isValid());
}

// Enters rows that break one rule or several and expects the box of the first rule broken, then
// stores a good row and tries to repeat it.
TEST_P(AnexoHIDE16ATest, RowChecksInOrderWithTheirTexts) {
  W w;
  ASSERT_TRUE(w.load());
  // Shared by both amounts. The deposits message goes on with its help text, while the one of the
  // excess ends here.
  const QString mayor =
      QStringLiteral(" debe ser mayor a cero, por favor registre el dato:\r\n\r\n");
  const QString ayudaDep = QStringLiteral(
      "Sumatoria de los depósitos efectuados en el período sobre la que se retiene el gravamen.");
  // The message is compared whole, so a change of wording in the window has to be repeated here.
  struct Case {
    QString rfc, nombre, clabe, dep, exc, message;
  };
  // The order is the three required fields, the form of the RFC and of the CLABE, then the
  // amounts. The first two cases also have an excess of 1 that is not below a deposit of 1, so
  // they prove that required fields come before that comparison. Blanks or a lone "|" count as an
  // empty name or RFC, "." counts as a zero excess, and an excess equal to the deposit is refused.
  const std::vector<Case> cases = {
      {QStringLiteral("  "), QStringLiteral("B"), kClabe, QStringLiteral("1"), QStringLiteral("1"),
       QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es requerido, por favor registre el dato:"
                      "\r\n\r\nEl RFC de la Institución Bancaria que efectuó la retención sobre "
                      "los dépósitos efectuados.")},
      {kRfc, QStringLiteral("|"), kClabe, QStringLiteral("1"), QStringLiteral("1"),
       QStringLiteral("El campo NOMBRE DE LA INSTITUCIÓN es requerido, por favor registre el "
                      "dato:\r\n\r\nEl nombre, la denominación o razón social registrada en el "
                      "DGR de la Institución Bancaria que efectuó la retención.")},
      {kRfc, QStringLiteral("B"), kClabe, QString(), QStringLiteral("1"),
       QStringLiteral(
           "El campo IMPORTE DEPÓSITOS es requerido, por favor registre el dato:\r\n\r\n") +
           ayudaDep},
      {QStringLiteral("BNM840515VB"), QStringLiteral("B"), kClabe, QStringLiteral("2"),
       QStringLiteral("1"),
       QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es incorrecto, por favor corrija el dato."
                      "\r\n\r\n") +
           fg_ValidarRFC(QStringLiteral("BNM840515VB"))},
      {kRfc, QStringLiteral("B"), kClabe.left(17), QStringLiteral("2"), QStringLiteral("1"),
       QStringLiteral("El campo CLABE BANCARIA* es incorrecto, por favor corrija el dato.\r\n\r\n"
                      "Referencia de la cuenta bancaria a 18 dígitos en la que se efectuaron los "
                      "depósitos bancarios gravados.")},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("0.00"), QStringLiteral("1"),
       QStringLiteral("El campo IMPORTE DEPÓSITOS") + mayor + ayudaDep},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("5"), QStringLiteral("."),
       QStringLiteral("El campo EXCEDENTE GRAVADO") + mayor},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("1000"), QStringLiteral("1000"),
       QStringLiteral("El campo EXCEDENTE GRAVADO debe ser menor a IMPORTE DEPÓSITOS, por favor "
                      "corrija el dato.\r\n\r\n")},
  };
  // One window serves for the whole table, so a refused row must leave nothing behind that would
  // disturb the next case.
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(add(w, c.rfc, c.nombre, c.clabe, c.dep, c.exc)) << c.message.toStdString();
    // Exactly one box: the first broken rule ends the checks, and the question about saving is not
    // reached.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages.back().title, kTitulo);
  }
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QString());  // the empty totals row only
  // Stored: the IDE at four decimals from the rate of 2009 (2 %), the sums, the messages.
  ui().reset();
  // The blanks around the RFC and the name are there to be trimmed. No answer is queued, and the
  // row is stored, so the question counts as answered with Yes. An excess of 999.99 is just below
  // the deposit of 1000 and passes.
  ASSERT_TRUE(add(w, QStringLiteral(" ") + kRfc, QStringLiteral(" BANCO | UNO "), kClabe,
                  QStringLiteral("1000"), QStringLiteral("999.99")));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del "
                                                 "registro actual ?"),
                                  QStringLiteral("El registro se guardó correctamente.")}));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT RFC4, NOMBRE_INSTITUCION6, IMPORTE_IDE9 FROM "
                               "T_ANEXO_HIDE16A_DETALLE"));
  EXPECT_EQ(rs.field(0).toString(), kRfc);
  EXPECT_EQ(rs.field(1).toString(), fg_LimpiarCadena(QStringLiteral("BANCO | UNO")));
  // 999.99 x 2 / 100 = 19.9998, which the detail row keeps at four decimals; the total of the IDE
  // below is in whole units, so 19.9998 becomes 20.
  EXPECT_EQ(Currency::fromVariant(rs.field(2)), Currency::fromText(u"19.9998"));
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QStringLiteral("1000"));
  EXPECT_EQ(stored("SUMA_IDE"), QStringLiteral("20"));
  // The same RFC and CLABE: the duplicate message and no success after it.
  ui().reset();
  // The name and the amounts differ from the stored row; RFC and CLABE alone make it a duplicate.
  EXPECT_FALSE(
      add(w, kRfc, QStringLiteral("OTRO"), kClabe, QStringLiteral("5"), QStringLiteral("1")));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado.\r\nLos campos RFC + CLABE BANCARIA no "
                                   "pueden duplicarse."));
  // The question and the duplicate box, with no success message as a third.
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QStringLiteral("1000"));
}

// Checks the rounding of the IDE total, which goes to the even neighbour at a half, and that it is
// applied to the sum and not to the single rows.
TEST_P(AnexoHIDE16ATest, IdeOfTheRateAndItsTotalAtHalves) {
  {
    // Set before the window is built, because the rate is read at load; a window already open
    // would go on with its old rate.
    gsPeriodo = QStringLiteral("012010 - 122010");  // 3 %
    W w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(add(w, kRfc, QStringLiteral("B"), kClabe, QStringLiteral("5000"),
                    QStringLiteral("1234.56")));
    // 1234.56 x 3 / 100 = 37.0368 in the row, and 37 in the total.
    EXPECT_EQ(Currency::fromVariant(
                  cn().scalar(QStringLiteral("SELECT IMPORTE_IDE9 FROM T_ANEXO_HIDE16A_DETALLE"))),
              Currency::fromText(u"37.0368"));
    EXPECT_EQ(stored("SUMA_IDE"), QStringLiteral("37"));
    // Without this the row added below, with the same RFC and CLABE, would be a duplicate, and the
    // old IDE would be part of the new total.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
  }
  gsPeriodo = QStringLiteral("012009 - 122009");  // 2 %
  W w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, kRfc, QStringLiteral("B"), kClabe, QStringLiteral("500"),
                  QStringLiteral("125")));  // IDE 2.5
  // 125 x 2 / 100 = 2.5, a half, which goes down to the even 2.
  EXPECT_EQ(stored("SUMA_IDE"), QStringLiteral("2"));
  ASSERT_TRUE(add(w, kRfc, QStringLiteral("B"), QStringLiteral("999999999999999999"),
                  QStringLiteral("100.25"), QStringLiteral("50")));  // IDE 1: 3.5
  // 2.5 + 1 = 3.5 goes up to the even 4. Rounding the rows first would give 2 + 1 = 3.
  EXPECT_EQ(stored("SUMA_IDE"), QStringLiteral("4"));
  // The deposits keep their cents, 500 + 100.25, unlike the IDE.
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QStringLiteral("600.25"));
  EXPECT_EQ(stored("SUMA_EXCEDENTE_GRAVADO"), QStringLiteral("175"));
  // The box shows the same rounded total that was stored.
  EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.totalBox(2))->amount(), Currency::fromUnits(4));
}

// The totals row is stored with the row it follows: deposits the sum of which money cannot
// hold store no row, the one box names the column, and no success is told. A delete is never
// refused for a sum: the row goes, the totals row holds no sum of the deposits while they still
// pass the range, and the same box tells why.
TEST_P(AnexoHIDE16ATest, ATotalPastTheRangeOfMoneyUndoesTheRowNotTheDelete) {
  // Writes straight to the table, past the checks of the window, which would refuse a negative
  // deposit and an excess of zero.
  const auto detail = [&](const QString& clabe, Currency deposits) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, "
                                "NOMBRE_INSTITUCION6, CUENTA_CLABE5, IMPORTE_DEPOSITOS7, "
                                "EXCEDENTE_GRABADO8, IMPORTE_IDE9) VALUES (?, ?, 'B', ?, ?, 0, 0)"),
                 {gsIdSolicitud, kRfc, clabe, deposits.toVariant()});
  };
  // The largest amount, plus 1, minus 1: together the three give exactly the maximum, so the total
  // still fits, and either adding a deposit or removing the -1 pushes it over.
  detail(QStringLiteral("111111111111111111"), Currency::max());
  detail(QStringLiteral("222222222222222222"), Currency::fromUnits(1));
  detail(QStringLiteral("333333333333333333"), Currency::fromUnits(-1));
  W w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  // The column's name is taken from the grid's caption, so this text follows the window if the
  // caption changes.
  const QString said = QStringLiteral("Error: 6\r\nQ7305\r\nLa suma del campo ") +
                       w.grid()->caption(W::IMPORTE_DEPOSITOS7) +
                       QStringLiteral(
                           " del ANEXO 11A excede el importe máximo permitido, por favor "
                           "corrija los datos.");
  // Kept as read after the load, to be compared once the refused row has been undone.
  const QString totalBefore = stored("SUMA_DEPOSITOS");
  // Counts what the database holds; g->rows() counts what the grid shows. The test compares both,
  // since undoing a row has to reach the two of them.
  const auto rows = [&] {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIDE16A_DETALLE")).toInt();
  };

  ui().reset();
  // Set up before the update, so that it is in place when the first box appears.
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  // Rows are numbered from 0, so the number of rows is the position of the new one. Typed here and
  // stored with update(), the refused row can still be looked at afterwards.
  g->setRow(g->rows());
  for (const auto& [c, v] :
       std::vector<std::pair<int, QString>>{{W::RFC4, kRfc},
                                            {W::NOMBRE_INSTITUCION6, QStringLiteral("B")},
                                            {W::CUENTA_CLABE5, kClabe},
                                            {W::IMPORTE_DEPOSITOS7, QStringLiteral("10")},
                                            {W::EXCEDENTE_GRABADO8, QStringLiteral("5")}})
    g->setCellValue(c, v);
  // The new deposit of 10 would take the sum to the maximum plus 10.
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts().filter(QStringLiteral("excede el importe")).size(), 1);
  EXPECT_EQ(last(), said);
  EXPECT_EQ(rows(), 3);
  // The undo covers the totals row as well as the detail row.
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), totalBefore);
  EXPECT_EQ(g->rows(), 3);
  // The refused row stays in the grid as a pending new row with its typed values, so the user can
  // correct it and need not enter it again.
  EXPECT_TRUE(g->isAddingNew());
  EXPECT_EQ(g->cellText(W::CUENTA_CLABE5), kClabe);
  // Drops the pending row, so that the delete below acts on a stored one.
  g->cancelUpdate();

  // Without the -1 the deposits pass money's range too.
  for (int r = 0; r < g->rows(); ++r)
    if (g->cellText(r, W::CUENTA_CLABE5) == QStringLiteral("333333333333333333")) g->setRow(r);
  ui().reset();
  // On the server, another user's edit of the row being deleted.
  test::freeAtEveryBox(
      cn(), {QStringLiteral("UPDATE T_ANEXO_HIDE16A_DETALLE SET NOMBRE_INSTITUCION6 = 'OTRO' "
                            "WHERE CUENTA_CLABE5 = '333333333333333333'"),
             {}});
  // Confirms the question about deleting.
  ui().answers = {MsgAnswer::Yes};
  // The delete succeeds although the remaining deposits, the maximum plus 1, have no sum that
  // money can hold; the text after it shows the boxes if it fails.
  EXPECT_TRUE(g->deleteSelected()) << texts().join(u'|').toStdString();
  EXPECT_EQ(last(), said);
  EXPECT_EQ(texts().filter(QStringLiteral("excede el importe")).size(), 1);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(g->rows(), 2);
  // An empty text here stands for no sum: the old total would be wrong for the two rows left.
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QString());
}

// The totals row follows the rows as stored when a row is stored: another clerk's row is
// summed; a totals row another user deleted refuses the row with 3197 once the transaction has
// ended. After a refusal the totals recordset holds what is stored, not what the undone store
// read back.
TEST_P(AnexoHIDE16ATest, TheTotalsRowFollowsTheRowsAsStoredNow) {
  W w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, kRfc, QStringLiteral("B"), kClabe, QStringLiteral("10"), QStringLiteral("5")));
  {
    // Opened after w and closed again before w stores its next row, so w has not loaded the
    // clerk's row itself.
    W clerk;  // another clerk's window
    ASSERT_TRUE(clerk.load());
    ASSERT_TRUE(add(clerk, kRfc, QStringLiteral("C"), QStringLiteral("999999999999999999"),
                    QStringLiteral("100"), QStringLiteral("50")));
  }
  ui().reset();
  ASSERT_TRUE(add(w, kRfc, QStringLiteral("D"), QStringLiteral("888888888888888888"),
                  QStringLiteral("2"), QStringLiteral("1")))
      << texts().join(u'|').toStdString();
  // 10 + 100 + 2. A sum over the rows w itself entered would give 12.
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QStringLiteral("112"));
  // Redraws the boxes first, so the value read comes from what the window holds now and not from
  // what was last painted. Box 0 is the one of the deposits, and an empty box counts as 0.
  const auto boxes = [&] {
    w.ps_MostrarTotales();
    return qobject_cast<CurrencyEdit*>(w.totalBox(0))->amount().value_or(Currency()).toString();
  };

  // The totals stored, then the row refused after them: the boxes read what is stored.
  w.grid()->followUp = [&] { return w.followRows() && false; };
  // followRows() runs to its end and stores a total of 1112 before "&& false" refuses the row, so
  // there is a finished store to undo.
  EXPECT_FALSE(add(w, kRfc, QStringLiteral("E"), QStringLiteral("777777777777777777"),
                   QStringLiteral("1000"), QStringLiteral("1")));
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QStringLiteral("112"));
  EXPECT_EQ(boxes(), QStringLiteral("112"));
  // The window is used again below and needs its normal follow-up back.
  w.grid()->followUp = [&] { return w.followRows(); };

  // A connection of its own plays the other user, so its delete is not part of what the window's
  // connection does.
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud});
  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  // The window still believes in its totals row and finds out that it is gone when the new row is
  // being stored.
  EXPECT_FALSE(add(w, kRfc, QStringLiteral("E"), QStringLiteral("777777777777777777"),
                   QStringLiteral("1000"), QStringLiteral("1")));
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();  // the row's question, the box
  EXPECT_EQ(last(), QStringLiteral("Error: 3197\r\nRecordset\r\nEl registro fue modificado o "
                                   "eliminado por otro usuario; no se guardó nada."));
  // The totals row's delete took the rows along (the database's cascade).
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIDE16A_DETALLE")).toInt(), 0);
  // After the refusal the window knows that it has no totals row left.
  EXPECT_FALSE(w.hasHeaderRow());
}

// Guardar asks first and confirms a save; Restaurar then brings the stored total back into a box
// that was typed over.
TEST_P(AnexoHIDE16ATest, GuardarAsksAndReportsOnlyAStoredTotal) {
  W w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, kRfc, QStringLiteral("B"), kClabe, QStringLiteral("10"), QStringLiteral("5")));
  ui().reset();
  // With No the question is the only box, so no success is told for something not saved. Its
  // default button is the second one, so that a hasty Enter does not save.
  ui().answers = {MsgAnswer::No};
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea guardar los datos?")});
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Los datos se guardaron satisfactoriamente."));
  // Restaurar shows the stored totals over a typed one and leaves the buttons.
  auto* box = qobject_cast<CurrencyEdit*>(w.totalBox(0));
  // Typed over the stored total of 10 and never saved.
  box->setText(QStringLiteral("3"));
  w.btnGuardar->setEnabled(true);  // as typing into the box does
  w.btnRestaurar_Click();
  EXPECT_EQ(box->amount(), Currency::fromUnits(10));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
}

// Enters through the cells what the key filter would stop at the keyboard, to show that the checks
// and the store do not depend on that filter.
TEST_P(AnexoHIDE16ATest, PastedBadInputGetsAMessageAndNothingIsStored) {
  W w;
  ASSERT_TRUE(w.load());
  const QString clabe = QStringLiteral("El campo CLABE BANCARIA* es incorrecto, por favor corrija");
  const QString rfc = QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es incorrecto.\r\n\r\n");
  struct Case {
    QString rfc, clabe, dep, exc, message;  // the start of the first message
  };
  const Case cases[] = {
      // The key filter keeps blanks, commas and quotes out of a typed RFC; a pasted one is
      // questioned and No refuses the row.
      {QStringLiteral("BNM 40515VB1"), kClabe, QStringLiteral("10"), QStringLiteral("5"), rfc},
      {QStringLiteral("BNM,40515VB1"), kClabe, QStringLiteral("10"), QStringLiteral("5"), rfc},
      {QStringLiteral("BNM'40515VB1"), kClabe, QStringLiteral("10"), QStringLiteral("5"), rfc},
      {kRfc, QStringLiteral("01234567890123456A"), QStringLiteral("10"), QStringLiteral("5"),
       clabe},
      {kRfc, QStringLiteral("0123456789 1234567"), QStringLiteral("10"), QStringLiteral("5"),
       clabe},
      {kRfc, kClabe, QStringLiteral("12ABC"), QStringLiteral("5"),
       QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?")},
      {kRfc, kClabe, QStringLiteral("10"), QStringLiteral("ABC"),
       QStringLiteral("El campo EXCEDENTE GRAVADO debe ser mayor a cero")},
  };
  // "12ABC" gets as far as the question about saving, so the checks count it as more than the
  // excess of 5, while "ABC" counts as zero.
  for (const Case& c : cases) {
    ui().reset();
    // Refuses the question about the odd RFC or the one about saving. The cases refused by a plain
    // message box do not need the answer.
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(add(w, c.rfc, QStringLiteral("B"), c.clabe, c.dep, c.exc))
        << c.message.toStdString();
    EXPECT_TRUE(texts().value(0).startsWith(c.message)) << texts().value(0).toStdString();
  }
  // Letters in an amount that passes the checks: the store refuses the type, nothing is kept.
  ui().reset();
  // No answer is queued, so the question is passed as with Yes and the store itself meets the
  // letters.
  EXPECT_FALSE(
      add(w, kRfc, QStringLiteral("B"), kClabe, QStringLiteral("12ABC"), QStringLiteral("5")));
  EXPECT_TRUE(last().startsWith(QStringLiteral("Campo: "))) << last().toStdString();
  EXPECT_FALSE(
      cn().scalar(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HIDE16A_DETALLE")).isValid());
  // The totals row made at load is still without a sum.
  EXPECT_EQ(stored("SUMA_DEPOSITOS"), QString());
}

// Sends single keys to the filter of the current column, then prints from a window without rows.
TEST_P(AnexoHIDE16ATest, KeyFiltersByColumnAndPrintNeedsRows) {
  W w;
  ASSERT_TRUE(w.load());
  struct Case {
    int col;
    char key;
    int out;  // the key that reaches the cell, 0 when dropped
  };
  // The RFC turns letters into capitals and drops punctuation, blanks and Enter. The name keeps a
  // hyphen that the RFC drops, but not a quote. The CLABE drops the point that an amount accepts,
  // and an amount drops the "e" of an exponent.
  const Case cases[] = {
      {W::RFC4, 'a', 'A'},
      {W::RFC4, ',', 0},
      {W::RFC4, '-', 0},
      {W::RFC4, '\'', 0},
      {W::RFC4, ' ', 0},
      {W::NOMBRE_INSTITUCION6, '-', '-'},
      {W::NOMBRE_INSTITUCION6, '\'', 0},
      {W::CUENTA_CLABE5, '7', '7'},
      {W::CUENTA_CLABE5, '.', 0},
      {W::IMPORTE_DEPOSITOS7, '.', '.'},
      {W::EXCEDENTE_GRABADO8, 'e', 0},
      {W::RFC4, ';', 0},
      {W::RFC4, '\r', 0},
  };
  for (const Case& c : cases) {
    // The filter goes by the column the grid is on, so this has to come before the key.
    w.grid()->grid()->setCol(c.col);
    // A copy, because keyPress changes the variable it is given and the case still has to show the
    // key that was sent.
    int key = c.key;
    w.grid()->keyPress(key);
    EXPECT_EQ(key, c.out) << c.col << " " << c.key;
  }
  ui().reset();
  // The load made a totals row, but that does not count as something to print.
  w.btnImprimir_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
}

// Tests written with TEST_P do not run until the suite is given its parameters, which happens
// here.
Q7305_DB_ENGINES(AnexoHIDE16ATest);

}  // namespace
