/*
 * Tests the annex window wAnexoHIDE17A end to end: rows are typed into its grid, and the tests
 * then compare the messages shown, the state of the buttons and what the database holds. The
 * fixture's add types a row and tells whether it was stored, and totalsRow reads the sums back by
 * SQL, so a test sees the stored value and not just the one on screen. Session globals such as
 * gsPeriodo and gsPerfil steer the window and are set before it is created. Messages gather in
 * ui(), which is reset before a step whose messages are counted. Blocks inside one test share the
 * tables, so each starts from the rows the previous one left.
 */
#include <QLabel>
#include <QPushButton>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/wAnexoHIDE17A.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"

using namespace q7305;

namespace {

using W = wAnexoHIDE17A;
const QString kTitulo = QStringLiteral("Verificación de datos de la malla!!!");
// 18 digits, the length the row check asks for; the tests cut it to 17 to provoke the error.
const QString kClabe = QStringLiteral("012345678901234567");
// Passes the RFC check without a question. The variants in the tests drop its last character
// (refused) or change its first to a digit (asked about).
const QString kRfc = QStringLiteral("BNM840515VB1");
const QString kCerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");

// Shared helpers for the tests below; the database connection, the message recorder and addRow are
// used from the base fixture.
class AnexoHIDE17ATest : public test::AnnexTest {
 protected:
  // Returns true only if the row was stored, so a refused check, a No to a question and a
  // duplicate all give false. The IDE amount is not passed, because the window computes it from
  // the excess and the rate.
  bool add(W& w, const QString& rfc, const QString& clabe, const QString& gravado,
           const QString& nombre = QStringLiteral("BANCO")) {
    return addRow(w.grid()->grid(), {{W::RFC_BANCO, rfc},
                                     {W::NOMBRE_BANCO, nombre},
                                     {W::CUENTA_CLABE, clabe},
                                     {W::IMPORTE_GRAVADO, gravado}});
  }
  // The stored totals row ("-" none; "" a Null column).
  QString totalsRow() {
    // Reads only the first record, which is enough as long as the table holds one totals row.
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT SUMA_GRAVADO, SUMA_IDE FROM T_ANEXO_HIDE17A"));
    if (rs.eof()) return QStringLiteral("-");
    QStringList out;
    // A Null column becomes an empty string, so a row with both sums Null reads "|", which differs
    // from "-" for no row and from "0|0" for stored zeros.
    for (int i = 0; i < 2; ++i)
      out << (rs.field(i).isNull() ? QString() : Currency::fromVariant(rs.field(i)).toString());
    return out.join(u'|');
  }
  // The cast gives null for a widget of another class and the callers dereference the result, so
  // total boxes 0 and 1 must stay CurrencyEdit.
  static CurrencyEdit* box(W& w, int i) { return qobject_cast<CurrencyEdit*>(w.totalBox(i)); }
};

// Covers a load that succeeds, which stores an empty totals row, and three that fail. The row of
// the first window is deleted in between, so the final "-" shows that the failed loads inserted
// nothing.
TEST_P(AnexoHIDE17ATest, LoadsWithTheRateOrStaysReadOnly) {
  {
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 12A: AAA0101010001200932"));
    EXPECT_EQ(w.headerValue(3)->text(), QStringLiteral("2 %"));
    EXPECT_EQ(w.headerValue(4)->text(), formatMoney(gdImporteSaldo));
    // No save and no restore command; the empty totals row disables print and delete.
    EXPECT_TRUE(w.btnGuardar->isHidden());
    EXPECT_TRUE(w.btnRestaurar->isHidden());
    EXPECT_FALSE(w.btnImprimir->isEnabled());
    EXPECT_FALSE(w.btnEliminar->isEnabled());
    EXPECT_EQ(totalsRow(), QStringLiteral("|"));
  }
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE17A"));
  // A year without a rate: its message and a window that only closes. A period that ends in
  // no year (an empty one among them): the load's error box. Neither stores anything.
  struct Case {
    // An empty text means the message wording and the hidden buttons are not checked for that
    // case; the title is compared for each.
    QString periodo, text, title;
  };
  const Case cases[] = {
      {QStringLiteral("012015 - 122015"),
       QStringLiteral("No existe en base de datos la tasa del impuesto para el ejercicio 2015"),
       QStringLiteral("Aviso!!!")},
      {QString(), QString(), QStringLiteral("ps_CargarAnexo12A......")},
      {QStringLiteral("ejercicio 20X9"), QString(), QStringLiteral("ps_CargarAnexo12A......")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periodo.toStdString());
    // Set before the window is created, since load takes the year from it.
    gsPeriodo = c.periodo;
    ui().reset();
    W w;
    EXPECT_FALSE(w.load());
    // An ASSERT, because the lines below read the last message and need at least one.
    ASSERT_EQ(ui().messages.size(), 1u);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(last(), c.text);
      for (QPushButton* b : {w.btnEliminar, w.btnImprimir}) EXPECT_TRUE(b->isHidden());
    }
    EXPECT_EQ(ui().messages.back().title, c.title);
    EXPECT_FALSE(w.grid()->grid()->isEnabled());
    // The rate stays unset after a failed load, so nothing can be computed from a value left by
    // another year.
    EXPECT_FALSE(w.mdTasa.has_value());
  }
  EXPECT_EQ(totalsRow(), QStringLiteral("-"));
}

// Goes from refused rows to stored ones in a single window, so the sums grow from step to step:
// none, then 1234.56, then 2234.56. Changing an amount in one step changes the totals expected in
// the later ones.
TEST_P(AnexoHIDE17ATest, RowChecksInOrderWithTheirTexts) {
  W w;
  ASSERT_TRUE(w.load());
  const QString ayudaClabe = QStringLiteral(
      "Referencia de la cuenta bancaria a 18 dígitos en la que se efectuaron los depósitos "
      "bancarios gravados.");
  const QString ayudaGravado =
      QStringLiteral("Sumatoria de los depósitos efectuados gravados en el período.");
  // Shared by "0", "0.00" and ".": a lone decimal point counts as zero and not as a missing
  // amount, which has its own message.
  const QString cero =
      QStringLiteral(
          "El valor del campo EXCEDENTE GRAVADO es incorrecto.\r\nDebe ser mayor a "
          "cero.\r\n\r\n") +
      ayudaGravado;
  struct Case {
    QString rfc, nombre, clabe, gravado, message;
  };
  // Each case spoils one field and keeps the others valid, so the single message expected can come
  // only from that field. A name made of just "|" is treated like a blank one. The expected RFC
  // text is built with fg_ValidarRFC, so it follows the validator's own wording.
  const std::vector<Case> cases = {
      {QStringLiteral("  "), QStringLiteral("B"), kClabe, QStringLiteral("1"),
       QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es requerido, por favor registre el dato:"
                      "\r\n\r\nEl RFC de la Institución Bancaria que efectuó la retención sobre "
                      "los depósitos efectuados.")},
      {kRfc, QStringLiteral(" "), kClabe, QStringLiteral("1"),
       QStringLiteral("El campo NOMBRE DE LA INSTITUCÍON BANCARIA es requerido, por favor "
                      "registre el dato:\r\n\r\nEl nombre, la denominación o razón social "
                      "registrada en el DGR de la Institución Bancaria que efectuó la "
                      "retención.")},
      {kRfc, QStringLiteral("|"), kClabe, QStringLiteral("1"),
       QStringLiteral("El campo NOMBRE DE LA INSTITUCÍON BANCARIA es requerido, por favor "
                      "registre el dato:\r\n\r\nEl nombre, la denominación o razón social "
                      "registrada en el DGR de la Institución Bancaria que efectuó la "
                      "retención.")},
      {kRfc, QStringLiteral("B"), kClabe, QString(),
       QStringLiteral("El campo EXCEDENTE GRAVADO es requerido, por favor registre el dato:"
                      "\r\n\r\n") +
           ayudaGravado},
      {QStringLiteral("BNM840515VB"), QStringLiteral("B"), kClabe, QStringLiteral("1"),
       QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es incorrecto, por favor corrija el dato."
                      "\r\n\r\n") +
           fg_ValidarRFC(QStringLiteral("BNM840515VB"))},
      {kRfc, QStringLiteral("B"), kClabe.left(17), QStringLiteral("1"),
       QStringLiteral("El valor del campo NO. DE CUENTA CLABE* es incorrecto, por favor corrija "
                      "el dato.\r\n\r\n") +
           ayudaClabe},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("0"), cero},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("0.00"), cero},
      {kRfc, QStringLiteral("B"), kClabe, QStringLiteral("."), cero},
  };
  for (const Case& c : cases) {
    ui().reset();
    // The same window takes all the cases, so a refused row must not keep the next one from being
    // typed.
    EXPECT_FALSE(add(w, c.rfc, c.clabe, c.gravado, c.nombre)) << c.message.toStdString();
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages.back().title, kTitulo);
    EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
  }
  EXPECT_EQ(totalsRow(), QStringLiteral("|"));
  // A doubtful RFC asks with Yes as default; No keeps the row in edit, Yes stores it. The
  // IDE is the excess at the rate (2 %), cleaned texts, the row question defaults to Yes.
  const QString dudoso = QStringLiteral("1NM840515VB1");
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(add(w, dudoso, kClabe, QStringLiteral("1000")));
  EXPECT_EQ(last(), QStringLiteral("El campo RFC DE LA INSTITUCIÓN* es incorrecto.\r\n\r\n") +
                        fg_ValidarRFC(dudoso) +
                        QStringLiteral("\r\n\r\n¿Desea continuar con el RFC pese a esa "
                                       "discrepancia?"));
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::First);
  ui().reset();
  // The leading space in the RFC and the outer spaces of the name must be gone in the stored row
  // read below. No answer is scripted here, and both questions go through as accepted.
  ASSERT_TRUE(add(w, QStringLiteral(" ") + dudoso, kClabe, QStringLiteral("1234.56"),
                  QStringLiteral(" BANCO | UNO ")));
  // The three are, in order, the question about the doubtful RFC, the question about storing the
  // row and the success notice. The ASSERT also protects the access by index that follows.
  ASSERT_EQ(ui().messages.size(), 3u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"));
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Confirmar datos de la malla!!!"));
  EXPECT_EQ(ui().messages[1].defaultButton, MsgDefault::First);
  EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
  EXPECT_EQ(ui().messages.back().title, kTitulo);
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT RFC_BANCO, NOMBRE_BANCO, IMPORTE_IDE FROM "
                               "T_ANEXO_HIDE17A_IMPUESTOS"));
  EXPECT_EQ(rs.field(0).toString(), dudoso);
  // The expected name goes through fg_LimpiarCadena, so the test states that the window cleans the
  // text with that rule without repeating the rule here.
  EXPECT_EQ(rs.field(1).toString(), fg_LimpiarCadena(QStringLiteral("BANCO | UNO")));
  // 1234.56 x 2 % = 24.6912: the four decimals are kept, and rounding to cents would fail here.
  EXPECT_EQ(Currency::fromVariant(rs.field(2)), Currency::fromText(u"24.6912"));
  // Unrounded sums; Imprimir and Eliminar now enabled.
  EXPECT_EQ(totalsRow(), QStringLiteral("1234.56|24.6912"));
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // The same RFC and CLABE: the duplicate message once, no success, the sums unchanged.
  ui().reset();
  // The amount differs on purpose: had the row been stored, the sums would read 1239.56|24.7912.
  // The doubtful RFC brings its question again, so the last text is compared and not the number of
  // messages.
  EXPECT_FALSE(add(w, dudoso, kClabe, QStringLiteral("5")));
  EXPECT_EQ(texts().last(), QStringLiteral("Registro duplicado.\r\nLos campos RFC + CLABE "
                                           "BANCARIA no pueden duplicarse."));
  EXPECT_EQ(texts().count(QStringLiteral("El registro se guardó correctamente.")), 0);
  EXPECT_EQ(totalsRow(), QStringLiteral("1234.56|24.6912"));
  // The next store reports again.
  ui().reset();
  // The same CLABE is accepted under another RFC, since only the pair must be unique. 1000 at 2 %
  // adds 20, which gives 24.6912 + 20 = 44.6912.
  ASSERT_TRUE(add(w, kRfc, kClabe, QStringLiteral("1000")));
  EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
  EXPECT_EQ(totalsRow(), QStringLiteral("2234.56|44.6912"));
  // Rows ordered by RFC then CLABE: a row added stands in its place at once, as a reading
  // again shows it.
  const QString menor = QStringLiteral("000000000000000001");
  // Stored last, but with a CLABE lower than the one already there for this RFC, so it belongs in
  // the middle and not at the end.
  ASSERT_TRUE(add(w, kRfc, menor, QStringLiteral("1")));
  DataGrid* g = w.grid()->grid();
  // Builds one "RFC CLABE" string for each grid row, so that order and content are compared in one
  // step.
  const auto shown = [&] {
    QStringList out;
    for (int r = 0; r < g->rows(); ++r)
      out << g->cellText(r, W::RFC_BANCO) + u' ' + g->cellText(r, W::CUENTA_CLABE);
    return out;
  };
  // The doubtful RFC comes first because the digit "1" sorts before the letter "B"; within kRfc
  // the CLABE decides.
  const QStringList ordered{dudoso + u' ' + kClabe, kRfc + u' ' + menor, kRfc + u' ' + kClabe};
  EXPECT_EQ(shown(), ordered);
  // Reads the rows from the database again; the same list before and after shows that the place
  // given on insertion agrees with the order of the query.
  g->requery();
  EXPECT_EQ(shown(), ordered);
}

// keyPress takes the key by reference and rewrites it: 0 swallows the key and another value
// replaces it, as when "a" becomes "A" in the RFC column. The apostrophe shows that the filter
// depends on the column: refused in the RFC, kept in the bank's name.
TEST_P(AnexoHIDE17ATest, KeysByColumn) {
  W w;
  ASSERT_TRUE(w.load());
  struct Case {
    int col;
    int key, out;
  };
  const Case cases[] = {
      {W::RFC_BANCO, 'a', 'A'},    {W::RFC_BANCO, ' ', 0},         {W::RFC_BANCO, ',', 0},
      {W::RFC_BANCO, '-', 0},      {W::RFC_BANCO, '\'', 0},        {W::NOMBRE_BANCO, '\'', '\''},
      {W::NOMBRE_BANCO, ';', 0},   {W::NOMBRE_BANCO, 13, 0},       {W::CUENTA_CLABE, 'A', 0},
      {W::CUENTA_CLABE, '7', '7'}, {W::IMPORTE_GRAVADO, '.', '.'}, {W::IMPORTE_GRAVADO, 'x', 0},
  };
  // One past the last counted row; the table is empty here, so this is row 0.
  w.grid()->grid()->setRow(w.grid()->grid()->rows());
  for (const Case& c : cases) {
    w.grid()->grid()->setCol(c.col);
    // A copy, because the cases are const and keyPress writes to its argument.
    int key = c.key;
    w.grid()->keyPress(key);
    EXPECT_EQ(key, c.out) << c.col << " " << c.key;
  }
  // The IDE is derived from the excess and the rate, so it cannot be typed.
  EXPECT_TRUE(w.grid()->grid()->column(W::IMPORTE_IDE).locked);
}

// Walks through the profiles in one fixed order over the same tables. The ANEXO 12 row inserted
// under ADMINISTRACION stays until it is deleted near the end, and so does the totals row that
// REGISTRO later removes; moving a block changes what the next one finds.
TEST_P(AnexoHIDE17ATest, TotalsRowAndClosingByProfile) {
  // A stored empty total shows 0; a stored sum shows as stored.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE17A (ID_SOLICITUD, SUMA_GRAVADO) VALUES "
                              "(?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(7).toVariant()});
  {
    W w;
    ASSERT_TRUE(w.load());
    // The 7 appears although no grid row backs it, so load shows the stored sum without computing
    // it again.
    EXPECT_EQ(box(w, 0)->amount(), Currency::fromUnits(7));
    EXPECT_EQ(box(w, 1)->amount(), Currency());
    EXPECT_TRUE(w.btnImprimir->isEnabled());
    EXPECT_TRUE(w.btnEliminar->isEnabled());
    // Leaving a box puts the sums of the stored rows (none: empty) back and stores them.
    box(w, 0)->setText(QStringLiteral("5"));
    // Emitted by hand, since setting the text alone does not move the focus. The typed 5 must not
    // survive: with no rows the sum is empty, and the stored 7 is replaced by Null.
    emit box(w, 0)->lostFocus();
    EXPECT_TRUE(box(w, 0)->isEmpty());
    EXPECT_EQ(totalsRow(), QStringLiteral("|"));
  }
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE17A"));
  // ADMINISTRACION: no totals row at load; the first row creates it with its sums; the empty
  // grid question on closing keeps the totals row.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  {
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(totalsRow(), QStringLiteral("-"));
    // 100 at 2 % gives the 2 in the totals.
    ASSERT_TRUE(add(w, kRfc, kClabe, QStringLiteral("100")));
    EXPECT_EQ(totalsRow(), QStringLiteral("100|2"));
    // Delete all: rows and totals, then the new empty row; "Registros eliminados.".
    ui().reset();
    w.btnEliminar_Click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos "
                                                   "registrados ?"),
                                    QStringLiteral("Registros eliminados.")}));
    // The totals row is there again with Null sums, not missing as it was when this profile
    // loaded.
    EXPECT_EQ(totalsRow(), QStringLiteral("|"));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIDE17A_IMPUESTOS")).toInt(),
              0);
    EXPECT_FALSE(w.btnEliminar->isEnabled());
    EXPECT_FALSE(w.btnImprimir->isEnabled());
    // Makes ANEXO 12 exist for this request. The closing below still shows one text, so under this
    // profile the row alone brings no reminder; REGISTRO relies on it further down.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE17 (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No ha capturado la INTEGRACIÓN DEL IDE DE "
                                                  "SOCIEDAD CONTROLADA\r\n\r\n") +
                                   kCerrar});
    // Closing defaults to the second button, unlike the question for storing a row, which defaults
    // to the first.
    EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(totalsRow(), QStringLiteral("|"));
  }
  // A consulting profile: the plain question only, no Eliminar.
  gsPerfil = QStringLiteral("ANALISIS");
  {
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.btnEliminar->isHidden());
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    // The grid is empty here too, yet the notice of missing data is left out, so it depends on the
    // profile and not just on the rows.
    EXPECT_EQ(texts(), QStringList{kCerrar});
  }
  // REGISTRO: closing an empty grid removes the totals row and reminds of ANEXO 12, whose row
  // exists; with rows the plain question, and the reminder again.
  gsPerfil = QStringLiteral("REGISTRO");
  const QString recordatorio = QStringLiteral(
      "Si agregó o actualizó algún monto, es necesario que actualice los datos del Anexo 12 "
      "porque sus campos calculados dependen de los montos registrados en este Anexo.");
  {
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    // value(1) gives an empty string if there is no second text, so a missing reminder fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(texts().value(1), recordatorio);
    EXPECT_EQ(totalsRow(), QStringLiteral("-"));
  }
  {
    W w;
    ASSERT_TRUE(w.load());
    // This row is never deleted, so the last window of the test opens with a filled grid as well.
    ASSERT_TRUE(add(w, kRfc, kClabe, QStringLiteral("100")));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(texts(), (QStringList{kCerrar, recordatorio}));
  }
  // Without the ANEXO 12 row: no reminder.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE17"));
  // The grid still holds the row added above, which is why the plain question is expected and not
  // the one for an empty grid.
  W w;
  ASSERT_TRUE(w.load());
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{kCerrar});
}

// TEST_P bodies run only once their suite is instantiated with parameters, so the name here must
// match the fixture's.
Q7305_DB_ENGINES(AnexoHIDE17ATest);

}  // namespace
