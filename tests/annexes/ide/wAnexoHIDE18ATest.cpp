/*
 * Tests the annex window wAnexoHIDE18A, where each row is a company that is either controlled or
 * controlling and the totals are kept for both groups and for all rows. The tests type rows
 * through the fixture's add, then compare the messages, the stored amounts and the nine totals
 * read back by SQL. The period is set in SetUp, before a window exists, because the rate comes
 * from its year. The cases cover refused rows, the consolidated IDE computed from payment and
 * participation, and closing with an empty grid.
 */
#include <QLabel>
#include <QPushButton>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "controls/CurrencyEdit.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"

using namespace q7305;

namespace {

using W = wAnexoHIDE18A;
const QString kTitulo = QStringLiteral("Verificación de datos de la malla!!!");
const QString kClabe = QStringLiteral("012345678901234567");
const QString kRfc = QStringLiteral("BNM840515VB1");
const QString kCerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");

// One row as typed text, in the order the brace initialisers below rely on; inserting a member in
// the middle would shift the values of each case.
struct Fila {
  QString tipo, rfc, clabe, gravado, pago, part;
};

class AnexoHIDE18ATest : public test::AnnexTest {
 protected:
  // The base set-up runs first, so the period assigned here is the one the tests see.
  void SetUp() override {
    AnnexTest::SetUp();
    gsPeriodo = QStringLiteral("012010 - 122010");  // 3 %
  }
  // The company and bank names are fixed, as no case here varies them. The IDE and the
  // consolidated IDE are not typed: the window computes them, and the tests read them from the
  // table.
  bool add(W& w, const Fila& f) {
    return addRow(w.grid()->grid(), {{W::CVE_TIPO_SOCIEDAD, f.tipo},
                                     {W::RFC_SOCIEDAD, f.rfc},
                                     {W::NOMBRE_SOCIEDAD, QStringLiteral("SOCIEDAD")},
                                     {W::NOMBRE_BANCO, QStringLiteral("BANCO")},
                                     {W::CUENTA_CLABE, f.clabe},
                                     {W::MONTO_GRAVADOS, f.gravado},
                                     {W::MONTO_PP_ISR, f.pago},
                                     {W::PART_ACCIONARIA, f.part}});
  }
  QString totalsRow() {
    Recordset rs;
    // The columns are read by position, so the expected strings depend on the column order of the
    // table: controlled, controlling and all, each with excess, IDE and consolidated IDE.
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HIDE18A"));
    if (rs.eof()) return QStringLiteral("-");
    QStringList out;
    // Starts at 1 to leave out the first column, which is not one of the sums. Nine Null sums give
    // eight bars and nothing else.
    for (int i = 1; i <= 9; ++i)
      out << (rs.field(i).isNull() ? QString() : Currency::fromVariant(rs.field(i)).toString());
    return out.join(u'|');
  }
};

TEST_P(AnexoHIDE18ATest, RowChecksInOrderWithTheirTexts) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 13A: AAA0101010001200932"));
  EXPECT_EQ(w.headerValue(3)->text(), QStringLiteral("3 %"));
  const QString ayudaPago = QStringLiteral(
      "Importe correspondiente al PP de ISR contra el que se acredita IDE, siempre y cuando el PP "
      "de ISR sea igual o menor al IDE que le fue recaudado.");
  const QString ayudaPart = QStringLiteral(
      "Porcentaje de participación accionaria sobre la que la sociedad tiene control en la "
      "sociedad controlada durante el período o ejercicio en que se determina la cantidad a "
      "devolver.");
  // Expected both for an empty type and for "OTRA": a type outside the known ones counts as not
  // given.
  const QString tipoRequerido = QStringLiteral(
      "El campo TIPO DE SOCIEDAD es requerido, por favor registre el dato:\r\n\r\nTipo de "
      "Sociedad.");
  const QString c = QStringLiteral("CONTROLADA");
  struct Case {
    Fila fila;
    QString message, title;
  };
  // Each case has one wrong value beside valid ones. The participation must lie above 0 and not
  // exceed 100: 0 and 100.5 are refused here, and 100 itself is stored in the next test. That
  // upper limit reports under its own title, hence the title in the case.
  const std::vector<Case> cases = {
      {{QString(), kRfc, kClabe, "1000", "20", "50"}, tipoRequerido, kTitulo},
      {{QStringLiteral("OTRA"), kRfc, kClabe, "1000", "20", "50"}, tipoRequerido, kTitulo},
      {{c, QStringLiteral("BNM840515VB"), kClabe, "1000", "20", "50"},
       QStringLiteral("El campo RFC DE LA SOCIEDAD* es incorrecto, por favor corrija el dato."
                      "\r\n\r\n") +
           fg_ValidarRFC(QStringLiteral("BNM840515VB")),
       kTitulo},
      {{c, kRfc, kClabe.left(17), "1000", "20", "50"},
       QStringLiteral("El campo NO. DE CUENTA CLABE* es incorrecto, por favor corrija el dato."
                      "\r\n\r\nReferencia de la cuenta bancaria a 18 dígitos en la que se "
                      "efectuaron los depósitos bancarios gravados."),
       kTitulo},
      {{c, kRfc, kClabe, "1000", "0", "50"},
       QStringLiteral("El valor del campo MONTO DE PP ISR VS. IDE es incorrecto.\r\nDebe ser "
                      "mayor a cero.\r\n\r\n") +
           ayudaPago,
       kTitulo},
      {{c, kRfc, kClabe, "1000", "20", "0"},
       QStringLiteral("El valor del campo PART. ACCIONARIA es incorrecto.\r\nDebe ser mayor a "
                      "cero.\r\n\r\n") +
           ayudaPart,
       kTitulo},
      {{c, kRfc, kClabe, "1000", "20", "100.5"},
       QStringLiteral("El campo PART. ACCIONARIA debe ser menor o igual a cien, por favor "
                      "corrijalo."),
       QStringLiteral("Aviso!!!")},
  };
  for (const Case& k : cases) {
    ui().reset();
    EXPECT_FALSE(add(w, k.fila)) << k.message.toStdString();
    // An ASSERT, as the last message is read right after it.
    ASSERT_EQ(ui().messages.size(), 1u) << k.message.toStdString();
    EXPECT_EQ(last(), k.message);
    EXPECT_EQ(ui().messages.back().title, k.title);
  }
}

// For a controlled company the consolidated IDE is the smaller of payment and IDE, times the
// participation. With an IDE of 30 and 50 %, a payment of 20 gives 10, while 40 and 30 both give
// 15. The controlling company takes its whole IDE: 30, although its payment is 20.
TEST_P(AnexoHIDE18ATest, ConsolidatedIdeByCompanyTypeAndTheNineTotals) {
  W w;
  ASSERT_TRUE(w.load());
  // Rate 3 %, excess 1000: IDE 30; participation 50.
  struct Case {
    Fila fila;
    // Expected amounts as text, turned into Currency for the comparison so that 37.0368 is matched
    // exactly and not through a floating-point value.
    const char* ide;
    const char* consolidado;
  };
  // Each row has its own CLABE because the controlled ones share an RFC and the pair must be
  // unique. The RFC "XXX" is accepted since the controlling company's own data replace it. In the
  // last case 1234.56 x 3 % = 37.0368, below the payment of 99, and 100 % leaves it unchanged.
  const Case cases[] = {
      {{"CONTROLADA", "BNM840515VB1", "111111111111111111", "1000", "20", "50"}, "30", "10"},
      {{"CONTROLADA", "BNM840515VB1", "222222222222222222", "1000", "40", "50"}, "30", "15"},
      {{"CONTROLADA", "BNM840515VB1", "333333333333333333", "1000", "30", "50"}, "30", "15"},
      {{"CONTROLADORA", "XXX", "444444444444444444", "1000", "20", "100"}, "30", "30"},
      {{"CONTROLADA", "BNM840515VB1", "555555555555555555", "1234.56", "99", "100"},
       "37.0368",
       "37.0368"},
  };
  // The rows build up the totals compared after the loop. Controlled: 3 x 1000 + 1234.56 = 4234.56
  // of excess, 3 x 30 + 37.0368 = 127.0368 of IDE and 10 + 15 + 15 + 37.0368 = 77.0368
  // consolidated. The controlling row adds 1000, 30 and 30 to reach the last three.
  for (const Case& k : cases) {
    ui().reset();
    ASSERT_TRUE(add(w, k.fila)) << k.fila.clabe.toStdString();
    EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
    Recordset rs;
    // Looks the row up by its CLABE alone, which works because no two cases share one.
    rs.open(cn(),
            QStringLiteral("SELECT MONTO_IDE, MONTO_IDE_CONSOLIDADO, RFC_SOCIEDAD, "
                           "NOMBRE_SOCIEDAD FROM T_ANEXO_HIDE18A_IMPUESTOS WHERE CUENTA_CLABE = ?"),
            {k.fila.clabe});
    EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromText(QString::fromLatin1(k.ide)));
    EXPECT_EQ(Currency::fromVariant(rs.field(1)),
              Currency::fromText(QString::fromLatin1(k.consolidado)));
    // The controlling company is the request's taxpayer, whatever was typed.
    if (k.fila.tipo == QStringLiteral("CONTROLADORA")) {
      EXPECT_EQ(rs.field(2).toString(), gsRFC);
      EXPECT_EQ(rs.field(3).toString(), gsDenominacion);
    }
  }
  // Controlled (four rows), controlling, all.
  EXPECT_EQ(totalsRow(), QStringLiteral("4234.56|127.0368|77.0368|1000|30|30|5234.56|157.0368|"
                                        "107.0368"));
  // Guardar asks and reports nothing.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea guardar los datos?")});
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  // A duplicate RFC and CLABE: its message once, no success.
  ui().reset();
  // Repeats the key of the first case with other amounts that are valid, so only the duplicate can
  // stop it.
  EXPECT_FALSE(add(w, {"CONTROLADA", "BNM840515VB1", "111111111111111111", "5", "1", "1"}));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado.\r\nLos campos RFC + CLABE BANCARIA no "
                                   "pueden duplicarse."));
  EXPECT_EQ(texts().count(QStringLiteral("El registro se guardó correctamente.")), 0);
  // Controlled companies first.
  w.grid()->grid()->requery();
  // The controlling company was stored fourth of five, so finding it in the last row shows that
  // the order comes from the type and not from the insertion.
  EXPECT_EQ(w.grid()->grid()->cellText(0, W::CVE_TIPO_SOCIEDAD), QStringLiteral("CONTROLADA"));
  EXPECT_EQ(w.grid()->grid()->cellText(4, W::CVE_TIPO_SOCIEDAD), QStringLiteral("CONTROLADORA"));
}

// An empty period is handled here as a year without a rate, so the message ends right after
// "ejercicio ". The first window must leave no totals row behind; the second loads normally and is
// closed without data.
TEST_P(AnexoHIDE18ATest, EmptyPeriodAndClosingWithTheAnexo13Reminder) {
  gsPeriodo.clear();
  {
    W w;
    EXPECT_FALSE(w.load());
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "No existe en base de datos la tasa del impuesto para el ejercicio ")});
    for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar, w.btnImprimir})
      EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(w.grid()->grid()->isEnabled());
  }
  EXPECT_EQ(totalsRow(), QStringLiteral("-"));
  // Puts back a period with a rate, without which the second window would not load either.
  gsPeriodo = QStringLiteral("012010 - 122010");
  // The ANEXO 13 row exists before closing, and the reminder expected at the end refers to that
  // annex.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE18 (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  const QString recordatorio = QStringLiteral(
      "Si agregó, eliminó o modificó algún monto, es necesario que actualice los datos del Anexo "
      "13, porque algunos campos calculados dependen de los montos registrados en este Anexo.");
  W w;
  ASSERT_TRUE(w.load());
  for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar, w.btnImprimir})
    EXPECT_FALSE(b->isEnabled());
  // A successful load stores the totals row at once, with its nine sums Null.
  EXPECT_EQ(totalsRow(), QStringLiteral("||||||||"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  // The question for an empty grid comes first and takes the scripted Yes; the reminder follows
  // it.
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("No ha capturado la INTEGRACIÓN DEL IDE "
                                                 "CONSOLIDADO\r\n\r\n") +
                                      kCerrar,
                                  recordatorio}));
  // Closing with no rows removes the totals row that load had created, so an annex left empty
  // keeps no record.
  EXPECT_EQ(totalsRow(), QStringLiteral("-"));
}

// Instantiates the suite, without which the TEST_P bodies above would not run.
Q7305_DB_ENGINES(AnexoHIDE18ATest);

}  // namespace
