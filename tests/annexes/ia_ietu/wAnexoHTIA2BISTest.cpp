// ANEXO 2A BIS: formulas, checks with their pages, save, the header step after a grid row,
// read-only profiles, restore, delete, print and close.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "grid/DataGrid.h"
#include "reports/ReportEngine.h"
#include "session/Session.h"

using namespace q7305;

namespace {

using W = wAnexoHTIA2BIS;
using Y = YearsToRecoverGrid;

class AnexoHTIA2BISTest : public test::AnnexTest {
 protected:
  ScopedClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};

  // Every field with a value that passes; the calculated ones are left to the calculation.
  static void fillValid(W& w) {
    w.setFieldText(1, QStringLiteral("01/01/2009"));
    w.setFieldText(2, QStringLiteral("31/12/2009"));
    qobject_cast<CatalogCombo*>(w.field(3))->setRow(1);  // 2 COMPLEMENTARIA
    w.setFieldText(4, QStringLiteral("30/04/2010"));
    w.setFieldText(5, QStringLiteral("00123"));
    const int amounts[][2] = {{6, 1500}, {7, 1000}, {9, 400},  {13, 10},  {14, 20},
                              {16, 500}, {17, 300}, {18, 400}, {19, 500}, {20, 300},
                              {21, 400}, {24, 50},  {25, 60},  {30, 70}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(8, QStringLiteral("2008"));
    w.setFieldText(23, QStringLiteral("2004"));
    w.setFieldText(27, QStringLiteral("100.5"));
    w.setFieldText(28, QStringLiteral("80"));
  }
  // A stored header row: F 1000, H 400, L 10, M 20, J K N as stored long ago (1, 2, 3).
  void storeHeader() {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIA2BIS (ID_SOLICITUD, A_PERIODO_INICIAL, "
                       "A_PERIODO_FINAL, B_TIPO_DECLARACION, C_F_PRESENTACION, "
                       "D_NUMERO_OPERACION, F_ISR_PAGADO, G_EJERCICIO, H_MONTO, I_ISR_EXCEDE_IA, "
                       "J_DIEZ_POR_CIENTO_IMPAC, K_MONTO_MAXIMO, L_COMPENSACIONES, "
                       "M_DEVOLUCIONES, N_IMPORTE_PROCEDENTE, B_IA_PAGADO_2007, "
                       "C_IA_PAGADO_MENOR, ACT_E_INPC_EJERCICIO, ACT_F_INPC_IMPAC, ACT_G_FACTOR) "
                       "VALUES (?, ?, ?, '2', ?, '777', ?, 2008, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "100.5, 80, 9.9)"),
        {gsIdSolicitud, QDate(2009, 1, 1), QDate(2009, 12, 31), QDate(2010, 4, 30), money(1000),
         money(400), money(600), money(1), money(2), money(10), money(20), money(3), money(5),
         money(999)});
  }
  static QVariant money(int units) { return Currency::fromUnits(units).toVariant(); }
  // The year 2008 typed in the grid and stored by leaving its row, answering yes.
  bool addYear(DataGrid* g) {
    ui().answers = {MsgAnswer::Yes};
    return addRow(g, {{Y::A_EJERCICIO, QStringLiteral("2008")},
                      {Y::B_CVEDEC, QStringLiteral("1")},
                      {Y::C_FECHAPRE, QStringLiteral("30/03/2009")},
                      {Y::D_MONTOH, QStringLiteral("9000")},
                      {Y::E_MONTOA, QStringLiteral("9500")}});
  }
  void storeYear(int year, int historico, int actualizado) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIA2BIS_DETALLE (ID_SOLICITUD, A_EJERCICIO, "
                       "B_CVEDEC, C_FECHAPRE, D_MONTOH, E_MONTOA) VALUES (?, ?, '1', ?, ?, ?)"),
        {gsIdSolicitud, year, QDate(year + 1, 3, 31), money(historico), money(actualizado)});
  }
  // A column of the request's header row as text ("" for Null).
  QString stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT %1 FROM T_ANEXO_HTIA2BIS WHERE ID_SOLICITUD = ?").arg(column),
            {gsIdSolicitud});
    return rs.eof() ? QStringLiteral("<sin fila>") : displayText(rs.field(0));
  }
  static QString sumBox(const W& w, int i) {
    return w.findChild<CurrencyEdit*>(QStringLiteral("mskCampos%1").arg(i))->text();
  }
};

TEST(AnexoHTIA2BISRules, SmallestPaidFollowsItsSevenRulesThenRoundsHalfToEven) {
  const auto c = [](const char* s) { return Currency::fromText(QString::fromLatin1(s)); };
  struct Case {
    const char *x, *y, *z, *expected;
  };
  const Case cases[] = {
      {"500", "300", "400", "300"},
      {"100", "100", "200", "100"},
      {"0", "300", "300", "300"},
      {"0", "0", "250", "250"},
      {"0", "250", "0", "250"},
      {"250", "0", "0", "250"},
      {"0", "0", "0", "0"},
      {"500", "-10", "400", "0"},  // a negative, no zero
      {"0", "-10", "400", "-10"},
      {"-5", "-10", "-1", "0"},
      {"400", "0", "300", "300"},
      {"200", "500", "0", "200"},
      {"300.50", "400", "500", "300"},
      {"301.50", "400", "500", "302"},
      {"0", "300.5", "700", "300"},
      {"0", "0", "0.5", "0"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(W::smallestPaid(c(k.x), c(k.y), c(k.z)), c(k.expected))
        << k.x << "/" << k.y << "/" << k.z;
}

TEST(AnexoHTIA2BISRules, UpdateFactorIsCutNeverRoundedAndStaysPlain) {
  struct Case {
    double e, f;
    const char* expected;
  };
  const Case cases[] = {
      {100.5, 80, "1.2562"},      // 1.25625 cut
      {160, 80, "2"},             // a whole quotient stays whole
      {1234567, 10, "123456.7"},  // five and more whole digits are kept
      {1, 30000, "0"},            // below 0.0001: no exponent form
      {1, 7, "0.1428"},
      {100, 0, "0"},  // F not positive
      {100, -3, "0"},
      {-100, 80, "-1.25"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(W::updateFactor(k.e, k.f), QString::fromLatin1(k.expected)) << k.e << "/" << k.f;
}

TEST_P(AnexoHTIA2BISTest, NewRequestOpensEmptyOnTheGridPage) {
  gsIdSolicitud = QStringLiteral("AAA0101010001200941");
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 2A BIS: ") + gsIdSolicitud);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPrincipales4"))->text(),
            QStringLiteral("IMPORTE DEL SALDO SOLICITADO:"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(w.pages()->count(), 3);
  EXPECT_EQ(sumBox(w, 130), QString());
  EXPECT_EQ(sumBox(w, 140), QString());
  for (int i : {10, 11, 12, 15, 22, 26, 29}) EXPECT_EQ(w.fieldText(i), QString()) << i;
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar, w.btnImprimir})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(5))->maxLength(), 30);
  EXPECT_EQ(qobject_cast<CatalogCombo*>(w.field(3))->rows(), 5);
  EXPECT_EQ(w.years().SSDDDeclaraciones.rows(), 5);
  // The first recompute (entering an amount) shows the sums at 0 and the formulas.
  w.show();
  QApplication::setActiveWindow(&w);
  w.pages()->setCurrentIndex(1);
  w.field(6)->setFocus();
  EXPECT_EQ(sumBox(w, 130), QStringLiteral("0"));
  EXPECT_EQ(sumBox(w, 140), QStringLiteral("0"));
  EXPECT_EQ(w.fieldText(29), QStringLiteral("0"));
  // Entering the declaration type counts as a change.
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  w.field(3)->setFocus();
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

TEST_P(AnexoHTIA2BISTest, FormulasFloorIAndNAndTakeTheSmallerOfIAndJ) {
  storeHeader();
  storeYear(2006, 10000, 12345);  // J = 1234.5
  W w;
  ASSERT_TRUE(w.load());
  struct Case {
    int f, h, l, m;
    const char *i, *k, *n;
  };
  const Case cases[] = {
      {1000, 400, 0, 0, "600", "600", "600"},            // I below J
      {1000, 1500, 0, 0, "0", "0", "0"},                 // I never negative
      {2400, 400, 300, 200, "2000", "1234.5", "734.5"},  // J below I
      {1634, 400, 700, 600, "1234", "1234", "0"},        // N never negative
      {1634, 399, 0, 0, "1235", "1234.5", "1234.5"},
  };
  for (const Case& c : cases) {
    w.setAmount(7, Currency::fromUnits(c.f));
    w.setAmount(9, Currency::fromUnits(c.h));
    w.setAmount(13, Currency::fromUnits(c.l));
    w.setAmount(14, Currency::fromUnits(c.m));
    w.ps_CamposCalculados();
    EXPECT_EQ(w.fieldText(10), QString::fromLatin1(c.i)) << c.f << "/" << c.h;
    EXPECT_EQ(w.fieldText(11), QStringLiteral("1234.5"));
    EXPECT_EQ(w.fieldText(12), QString::fromLatin1(c.k)) << c.f << "/" << c.h;
    EXPECT_EQ(w.fieldText(15), QString::fromLatin1(c.n)) << c.f << "/" << c.h;
  }
  // I equal to J gives J; C and D, and the factor from E and F.
  w.setAmount(7, Currency::fromText(u"1234.5"));
  w.setAmount(9, Currency());
  w.setAmount(19, Currency::fromUnits(500));
  w.setAmount(20, Currency::fromUnits(300));
  w.setAmount(21, Currency::fromUnits(400));
  w.setAmount(25, Currency::fromUnits(1200));
  w.setFieldText(27, QStringLiteral("100.5"));
  w.setFieldText(28, QStringLiteral("80"));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(12), QStringLiteral("1234.5"));
  EXPECT_EQ(w.fieldText(22), QStringLiteral("300"));
  EXPECT_EQ(w.fieldText(26), QStringLiteral("1200"));  // the larger of C and c
  EXPECT_EQ(w.fieldText(29), QStringLiteral("1.2562"));
  w.setAmount(25, Currency());
  w.setFieldText(28, QStringLiteral("-1"));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(26), QStringLiteral("300"));
  EXPECT_EQ(w.fieldText(29), QStringLiteral("0"));
}

TEST_P(AnexoHTIA2BISTest, ChecksInOrderWithThePageAndFocusOfTheField) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  const QString campo = QStringLiteral("El campo ");
  const QString corrija = QStringLiteral(", por favor corrija el dato.");
  const QString requerido = QStringLiteral(" es requerido, por favor registre el dato.");
  const QString a23 = QStringLiteral("a. EJERCICIO AL QUE CORRESPONDEN LAS CIFRAS");
  const QString pagado = QStringLiteral("B. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO (");
  const QString causado = QStringLiteral("A. IMPUESTO AL ACTIVO CAUSADO (");
  struct Case {
    std::vector<std::pair<int, QString>> values;
    int focus;  // 0: passes
    int page;
    QString message;
  };
  const std::vector<Case> cases = {
      // An empty date picker is refused as incorrect, not as required.
      {{{2, QString()}},
       2,
       1,
       campo + QStringLiteral("PERIODO FINAL DEL EJERCICIO FISCAL es incorrecto") + corrija},
      {{{3, QStringLiteral("2")}},
       3,
       1,
       campo + QStringLiteral("B. TIPO DE DECLARACIÓN es requerido, por favor seleccione un "
                              "dato de la lista.")},
      {{{8, QString()}, {14, QString()}}, 8, 1, campo + QStringLiteral("G. EJERCICIO") + requerido},
      {{{14, QString()}, {17, QString()}},
       14,
       1,
       campo + QStringLiteral("M. DEVOLUCIONES EFECTUADAS CON ANTERIORIDAD") + requerido},
      {{{17, QString()}}, 17, 2, campo + causado + QStringLiteral("2006)") + requerido},
      {{{30, QString()}},
       30,
       2,
       campo +
           QStringLiteral("H. IMPORTE DEL IMPAC PAGADO ACTUALIZADO PARA DETERMINAR LA "
                          "DIFERENCIA") +
           requerido},
      // Field 23's own checks come before the later fields and the rules between fields.
      {{{23, QStringLiteral("123")}, {30, QString()}},
       23,
       2,
       campo + a23 + QStringLiteral(" debe ser de cuatro dígitos") + corrija},
      {{{23, QStringLiteral("0000")}},
       23,
       2,
       campo + a23 + QStringLiteral(" debe ser mayor a cero") + corrija},
      {{{23, QStringLiteral("2027")}},
       23,
       2,
       campo + a23 + QStringLiteral(" no puede ser mayor al año actual") + corrija},
      {{{23, QStringLiteral("2026")}, {8, QStringLiteral("-32768")}}, 0, 0, QString()},
      // The rules between fields.
      {{{1, QStringLiteral("01/01/2010")}, {21, QStringLiteral("401")}},
       1,
       1,
       campo +
           QStringLiteral("PERIODO INICIAL DEL EJERCICIO FISCAL no puede ser mayor al campo "
                          "PERIODO FINAL DEL EJERCICIO FISCAL") +
           corrija},
      {{{1, QStringLiteral("31/12/2009")}}, 0, 0, QString()},
      {{{19, QStringLiteral("501")}},
       19,
       2,
       campo + pagado + QStringLiteral("2007) no puede ser mayor al campo ") + causado +
           QStringLiteral("2007)") + corrija},
      {{{21, QStringLiteral("401")}, {27, QStringLiteral("0")}},
       21,
       2,
       campo + pagado + QStringLiteral("2005) no puede ser mayor al campo ") + causado +
           QStringLiteral("2005)") + corrija},
      {{{19, QStringLiteral("500")}, {20, QStringLiteral("300")}, {21, QStringLiteral("400")}},
       0,
       0,
       QString()},
      {{{27, QStringLiteral("0")}},
       27,
       2,
       campo +
           QStringLiteral("E. INPC DEL SEXTO MES DEL EJERCICIO DE QUE SE TRATA debe ser mayor "
                          "a cero") +
           corrija},
      {{{28, QStringLiteral("0.0000")}},
       28,
       2,
       campo +
           QStringLiteral("F. INPC DEL SEXTO MES DEL EJERCICIO AL QUE CORRESPONDE AL IMPAC "
                          "debe ser mayor a cero") +
           corrija},
      {{{27, QStringLiteral("0.0001")}, {28, QStringLiteral("0.0001")}}, 0, 0, QString()},
  };
  for (const Case& c : cases) {
    fillValid(w);
    for (const auto& [i, v] : c.values) w.setFieldText(i, v);
    w.ps_CamposCalculados();
    test::expectValidation(w, c.message, c.page, c.focus);
  }
}

TEST_P(AnexoHTIA2BISTest, SaveCalculatesStoresEveryKindAndItsMessageFollowsTheGrid) {
  W w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  test::clickSave(w);
  EXPECT_EQ(texts(), (QStringList{test::kSaveDataQuestion,
                                  QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede "
                                                 "continuar con la captura de los DATOS DE LA "
                                                 "DECLARACIÓN.")}));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  const std::pair<const char*, const char*> expected[] = {
      {"B_TIPO_DECLARACION", "2"},     {"A_PERIODO_FINAL", "31/12/2009"},
      {"D_NUMERO_OPERACION", "00123"}, {"G_EJERCICIO", "2008"},
      {"I_ISR_EXCEDE_IA", "600"},      {"J_DIEZ_POR_CIENTO_IMPAC", "0"},
      {"K_MONTO_MAXIMO", "0"},         {"N_IMPORTE_PROCEDENTE", "0"},
      {"C_IA_PAGADO_MENOR", "300"},    {"SIN_A_EJERCICIO", "2004"},
      {"ACT_D_IMPAC_PAGADO", "300"},   {"ACT_E_INPC_EJERCICIO", "100.5"},
      {"ACT_G_FACTOR", "1.2562"},      {"ACT_H_IMPAC_ACTUALIZADO", "70"},
  };
  for (const auto& [column, value] : expected)
    EXPECT_EQ(stored(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());

  // With rows the message sends the user on; a failed check stores nothing.
  storeYear(2008, 100, 120);
  w.grid()->grid()->requery();
  w.pages()->setCurrentIndex(2);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con "
                                   "la captura de datos de los otros anexos correspondientes."));
  EXPECT_EQ(stored(QStringLiteral("J_DIEZ_POR_CIENTO_IMPAC")), QStringLiteral("12"));
  w.setAmount(20, Currency::fromUnits(301));
  ui().reset();
  w.btnGuardar_Click();
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(stored(QStringLiteral("B_IA_PAGADO_2006")), QStringLiteral("300"));
  EXPECT_EQ(w.fieldText(20), QStringLiteral("301"));
}

TEST_P(AnexoHTIA2BISTest, AGridRowStoresJKAndNAndLeavesPendingEditsUnsaved) {
  storeHeader();
  W w;
  ASSERT_TRUE(w.load());
  // The load shows the stored values as stored: nothing recomputed.
  EXPECT_EQ(w.fieldText(11), QStringLiteral("1"));
  EXPECT_EQ(w.fieldText(29), QStringLiteral("9.9"));
  EXPECT_EQ(w.fieldText(3), QStringLiteral("COMPLEMENTARIA"));
  EXPECT_EQ(sumBox(w, 140), QStringLiteral("0"));
  // A pending edit of an entered field (L) and of an amount that feeds I (F).
  w.setAmount(13, Currency::fromUnits(50));
  w.setAmount(7, Currency::fromUnits(5000));
  w.btnGuardar->setEnabled(true);
  DataGrid* g = w.grid()->grid();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(addRow(g, {{Y::A_EJERCICIO, QStringLiteral("2008")},
                         {Y::B_CVEDEC, QStringLiteral("1")},
                         {Y::C_FECHAPRE, QStringLiteral("30/03/2009")},
                         {Y::D_MONTOH, QStringLiteral("9000")},
                         {Y::E_MONTOA, QStringLiteral("9500")}}));
  EXPECT_EQ(last(), QStringLiteral("Registro guardado correctamente."));
  // From the stored F 1000, H 400, L 10, M 20: I 600, J 950, K 600, N 570.
  EXPECT_EQ(stored(QStringLiteral("J_DIEZ_POR_CIENTO_IMPAC")), QStringLiteral("950"));
  EXPECT_EQ(stored(QStringLiteral("K_MONTO_MAXIMO")), QStringLiteral("600"));
  EXPECT_EQ(stored(QStringLiteral("N_IMPORTE_PROCEDENTE")), QStringLiteral("570"));
  EXPECT_EQ(stored(QStringLiteral("L_COMPENSACIONES")), QStringLiteral("10"));
  EXPECT_EQ(stored(QStringLiteral("F_ISR_PAGADO")), QStringLiteral("1000"));
  EXPECT_EQ(stored(QStringLiteral("I_ISR_EXCEDE_IA")), QStringLiteral("600"));
  EXPECT_EQ(stored(QStringLiteral("ACT_G_FACTOR")), QStringLiteral("9.9"));
  // The screen follows the rows with its pending edits; Guardar stays enabled.
  EXPECT_EQ(sumBox(w, 140), QStringLiteral("9500"));
  EXPECT_EQ(w.fieldText(11), QStringLiteral("950"));
  EXPECT_EQ(w.fieldText(12), QStringLiteral("950"));
  EXPECT_EQ(w.fieldText(15), QStringLiteral("880"));
  EXPECT_EQ(w.fieldText(13), QStringLiteral("50"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // Deleting the row brings J, K and N back down.
  g->clearSelection();
  g->selectRow(0);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(last(), QStringLiteral("El registro seleccionado se eliminó correctamente."));
  EXPECT_EQ(stored(QStringLiteral("J_DIEZ_POR_CIENTO_IMPAC")), QStringLiteral("0"));
  EXPECT_EQ(stored(QStringLiteral("N_IMPORTE_PROCEDENTE")), QStringLiteral("0"));
}

// Another program adds a column to the header's table while the window is open. Guardar at
// once is refused on the server, once, for the statement it prepared before the change (the row
// read again, what the clerk typed kept), and stores at the next try; on the file it stores at
// once. After a grid row stored (its header step reads the header with the new columns)
// Guardar is refused once on the file, as for another user's change; on the server the row
// store was refused first, and the header shows as read again: Guardar stores at once.
TEST_P(AnexoHTIA2BISTest, GuardarAfterAnotherProgramAddsAHeaderColumnStoresWhatIsTyped) {
  const bool server = GetParam() == Engine::Postgres;
  const auto guardar = [this](W& w) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    return last().startsWith(QStringLiteral("Datos registrados correctamente."));
  };
  const auto typed = [](W& w) {
    fillValid(w);
    w.setAmount(13, Currency::fromUnits(50));
  };
  // The one refusal (its box, what the clerk typed kept), then Guardar stores.
  const auto refusedOnce = [&](W& w, const QString& box) {
    EXPECT_FALSE(guardar(w));
    EXPECT_EQ(texts().filter(QStringLiteral("Error: ")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().startsWith(box) || last().endsWith(box)) << last().toStdString();
    EXPECT_EQ(w.fieldText(13), QStringLiteral("50"));
    EXPECT_EQ(w.fieldText(3), QStringLiteral("COMPLEMENTARIA"));
    EXPECT_TRUE(guardar(w)) << last().toStdString();
  };
  const auto addColumn = [] {
    Connection other;
    other.open(gsConexion);
    other.execute(
        QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIA2BIS" ADD COLUMN "OTRA" VARCHAR(10))"));
  };
  {
    SCOPED_TRACE("Guardar");
    storeHeader();
    W w;
    ASSERT_TRUE(w.load());
    addColumn();
    typed(w);
    if (server)
      refusedOnce(w, QStringLiteral("(0A000))"));
    else
      EXPECT_TRUE(guardar(w)) << last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("L_COMPENSACIONES")), QStringLiteral("50"));
    EXPECT_EQ(stored(QStringLiteral("B_TIPO_DECLARACION")), QStringLiteral("2"));
  }
  cn().execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIA2BIS" DROP COLUMN "OTRA")"));
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIA2BIS"));
  SCOPED_TRACE("a grid row, then Guardar");
  storeHeader();
  W w;
  ASSERT_TRUE(w.load());
  addColumn();
  DataGrid* g = w.grid()->grid();
  bool added = addYear(g);
  // The server refuses first the statement it prepared before the change, told as such.
  if (server) {
    EXPECT_FALSE(added);
    EXPECT_TRUE(last().endsWith(QStringLiteral("(0A000))"))) << last().toStdString();
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    added = g->update();
  }
  ASSERT_TRUE(added) << last().toStdString();
  typed(w);
  if (server)
    EXPECT_TRUE(guardar(w)) << last().toStdString();
  else
    refusedOnce(w, QStringLiteral("Error: 3197"));
  EXPECT_EQ(stored(QStringLiteral("L_COMPENSACIONES")), QStringLiteral("50"));
  EXPECT_EQ(stored(QStringLiteral("B_TIPO_DECLARACION")), QStringLiteral("2"));
}

// As above, another user's value stored meanwhile in the header's box the clerk typed: on the
// server the grid row's store meets the change first and, its header read again showing that
// value, tells another user's change (the box as typed, nothing stored); on the file Guardar
// does. The next Guardar stores what the clerk typed, having been told.
TEST_P(AnexoHTIA2BISTest, AGridRowAfterAnotherProgramsHeaderColumnTellsAnotherUsersValue) {
  const bool server = GetParam() == Engine::Postgres;
  storeHeader();
  W w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  w.setAmount(13, Currency::fromUnits(50));
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("UPDATE T_ANEXO_HTIA2BIS SET L_COMPENSACIONES = ?"), {money(70)});
  other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIA2BIS" ADD COLUMN "OTRA" VARCHAR(10))"));
  DataGrid* g = w.grid()->grid();
  bool added = addYear(g);
  const auto toldOnce = [&] {
    EXPECT_EQ(texts().filter(QStringLiteral("Error: ")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3197")) &&
                last().endsWith(rowChangedByAnotherUserText()))
        << last().toStdString();
    EXPECT_EQ(w.fieldText(13), QStringLiteral("50"));
    EXPECT_EQ(stored(QStringLiteral("L_COMPENSACIONES")), QStringLiteral("70"));
  };
  if (server) {
    EXPECT_FALSE(added);
    toldOnce();
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    added = g->update();
  }
  ASSERT_TRUE(added) << last().toStdString();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  if (!server) {
    toldOnce();
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
  }
  EXPECT_TRUE(last().startsWith(QStringLiteral("Datos registrados correctamente.")))
      << last().toStdString();
  EXPECT_EQ(stored(QStringLiteral("L_COMPENSACIONES")), QStringLiteral("50"));
}

// Supr over two rows whose database file was deleted under the window: the delete's refusal
// is the one box; neither the reading again after it nor the fields computed from the rows say
// more.
TEST_P(AnexoHTIA2BISTest, ADeleteOverADeletedDatabaseFileIsToldOnce) {
  if (GetParam() != Engine::Sqlite) GTEST_SKIP() << "a database file";
  storeHeader();
  storeYear(2007, 100, 120);
  storeYear(2008, 100, 120);
  W w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_EQ(g->rows(), 2);
  g->clearSelection();
  g->selectRow(0);
  g->selectRow(1);
  const QString path = QFileInfo(parseConnectionString(gsConexion).file).absoluteFilePath();
  ASSERT_TRUE(QFile::remove(path));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->deleteKey();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("Se eliminará(n) 2 registro(s). ¿Esta seguro?"),
                         QStringLiteral("No se pudo eliminar el registro.\r\n\r\nLa conexión con "
                                        "la base de datos no está abierta. (No se encontró el "
                                        "archivo de la base de datos '%1'.)")
                             .arg(path)}));
}

TEST_P(AnexoHTIA2BISTest, TheGridTellsItsOwnCaptionAndFilingYearRule) {
  {
    W w;
    ASSERT_TRUE(w.load());
    DataGrid* g = w.grid()->grid();
    g->setRow(g->rows());
    g->setCellValue(Y::A_EJERCICIO, QStringLiteral("2008"));
    EXPECT_EQ(last(), QStringLiteral("Para poder capturar DATOS DE LA DECLARACIÓN es necesario "
                                     "que primero guarde los datos principales."));
  }
  storeHeader();
  W w;
  ASSERT_TRUE(w.load());
  ui().reset();
  EXPECT_FALSE(addRow(w.grid()->grid(), {{Y::A_EJERCICIO, QStringLiteral("2008")},
                                         {Y::B_CVEDEC, QStringLiteral("1")},
                                         {Y::C_FECHAPRE, QStringLiteral("30/03/2007")},
                                         {Y::D_MONTOH, QStringLiteral("10")},
                                         {Y::E_MONTOA, QStringLiteral("10")}}));
  EXPECT_EQ(last(), QStringLiteral("El campo C. FECHA DE PRESENTACIÓN no puede ser menor al "
                                   "ejercicio fiscal indicado, por favor corrija el dato."));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE")), 0);
}

TEST_P(AnexoHTIA2BISTest, OtherProfilesSeeTheStoredValuesWithoutRecompute) {
  storeHeader();
  storeYear(2008, 100, 5000);
  gsPerfil = QStringLiteral("CONSULTA");
  W w;
  ASSERT_TRUE(w.load());
  for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar})
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  EXPECT_FALSE(w.panel(1)->isEnabled());
  EXPECT_FALSE(w.panel(2)->isEnabled());
  EXPECT_TRUE(w.panel(0)->isEnabled());
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(11), QStringLiteral("1"));
  EXPECT_EQ(w.fieldText(22), QStringLiteral("999"));
  EXPECT_EQ(w.fieldText(29), QStringLiteral("9.9"));
  EXPECT_EQ(sumBox(w, 140), QStringLiteral("5000"));
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

TEST_P(AnexoHTIA2BISTest, RestoreDeletePrintAndClose) {
  storeHeader();
  storeYear(2008, 100, 120);
  W w;
  ASSERT_TRUE(w.load());
  // Restore drops the edit and the pending grid cell.
  w.field(5)->setFocus();
  QTest::keyClicks(w.field(5), QStringLiteral("9a"));
  EXPECT_EQ(w.fieldText(5), QStringLiteral("7779"));
  DataGrid* g = w.grid()->grid();
  g->setRow(0);
  g->setCellValue(Y::D_MONTOH, QStringLiteral("5"));
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(w.fieldText(5), QStringLiteral("777"));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // Print opens the template of the request's format.
  ui().reset();
  w.btnImprimir_Click();
  EXPECT_TRUE(last().endsWith(QStringLiteral("/Reportes/wAnexoHTIA2BIS_32.RPT")))
      << last().toStdString();
  // Delete takes the years along and leaves Guardar enabled: closing warns.
  test::clickDeleteAll(w);
  EXPECT_EQ(last(), QStringLiteral("Registro eliminado."));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2BIS")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE")), 0);
  EXPECT_EQ(sumBox(w, 130), QString());
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  w.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_TRUE(last().startsWith(QStringLiteral("Existen cambios que están pendientes de guardar")));
  // Without pending changes and rows: the missing section, then page 0. A stored key the
  // catalog lacks shows as it is.
  storeHeader();
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIA2BIS SET B_TIPO_DECLARACION = '9'"));
  W again;
  ASSERT_TRUE(again.load());
  EXPECT_EQ(again.fieldText(3), QStringLiteral("9"));
  again.pages()->setCurrentIndex(2);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(again.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): "
                                   "DATOS DE LA DECLARACIÓN\r\n\r\nSi no registra los datos "
                                   "respectivos, los campos calculados serán incorrectos.\r\n"
                                   "¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(again.pages()->currentIndex(), 0);
}

TEST_P(AnexoHTIA2BISTest, TemplatesPrintTheWorksheetAndItsYearsInBothFormats) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeHeader();
    storeYear(2008, 200, 260);
    storeYear(2007, 100, 150);
    const QString text = test::printedTemplate(cn(), QStringLiteral("wAnexoHTIA2BIS"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("2 COMPLEMENTARIA")));
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2009 - 31/12/2009")));
    EXPECT_TRUE(text.contains(QStringLiteral("$999.00")));  // C
    EXPECT_TRUE(text.contains(QStringLiteral("9.9")));      // G
    EXPECT_TRUE(text.indexOf(QStringLiteral("$150.00")) < text.indexOf(QStringLiteral("$260.00")));
    EXPECT_EQ(text.count(QStringLiteral("NORMAL")), 2);
  }
}

Q7305_DB_ENGINES(AnexoHTIA2BISTest);

}  // namespace
