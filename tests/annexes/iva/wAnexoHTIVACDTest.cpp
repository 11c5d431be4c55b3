/*
 * Checks the wAnexoHTIVAC and wAnexoHTIVAD windows through their grids: which rows are refused and
 * with what exact text, how totals follow the accepted rows, what counts as a duplicate, and how
 * closing behaves. Each test loads a window, pushes rows through addRow and reads the scripted
 * message list; ui().reset() between steps keeps one step's boxes out of the next one's count.
 * Global settings such as gsPerfil, gsIdSolicitud and gsEjercicioCompensado steer the windows, and
 * those a window reads while loading are set before load. The last test also changes the table
 * from a second connection while a window is open.
 */
#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/wAnexoHTIVAC.h"
#include "annexes/iva/wAnexoHTIVAD.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "data/Connection.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"

using namespace q7305;

namespace {

class AnexoHTIVACDTest : public test::AnnexTest {};

// Goes from refused rows to an accepted one, then a duplicate, a blocked key and finally the
// close. The order matters: the duplicate check needs the accepted row, and the totals show that
// the refusals before it left nothing behind.
TEST_P(AnexoHTIVACDTest, AnexoSieteCChecksTotalsAndClose) {
  wAnexoHTIVAC w;
  ASSERT_TRUE(w.load());
  const QString rfc = QStringLiteral("BBB010101BB1");
  // Last year, so that the month cases cannot run into the separate rule against months later than
  // the current one, whatever day the test runs.
  const QString year = QString::number(QDate::currentDate().year() - 1);
  using C = wAnexoHTIVAC;
  // Operation type, RFC and name stay fixed; the parameters are the columns under test. Because
  // type and RFC do not vary, a second accepted row is impossible here, which the duplicate check
  // further down relies on.
  auto row = [&](QString mes, QString anio, QString num, QString bs, QString ia) {
    return addRow(w.grid()->grid(), {{C::CVE_OPERACION, QStringLiteral("1")},
                                     {C::RFC, rfc},
                                     {C::NOMBRE, QStringLiteral("PROVEEDOR")},
                                     {C::MES_UO, mes},
                                     {C::ANIO_UO, anio},
                                     {C::NUM_OR, num},
                                     {C::IMPORTE_BS, bs},
                                     {C::IMPORTE_IA, ia}});
  };
  struct Case {
    QString mes, anio, num, bs, ia, message;
  };
  const QString cierre = QStringLiteral(" Por favor corrija el dato: \r\n\r\n");
  // One broken rule per entry, with the other values valid. The month has three separate refusals:
  // 7 lacks its second digit, 00 is no month and 13 is above twelve. 1996 lies one below the
  // lowest year, 1000 one above the highest operation count, and a tax of 11 exceeds the amount of
  // 10.
  const std::vector<Case> cases = {
      {QStringLiteral("7"), year, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral(
           "El campo MES DE LA ULTIMA OPERACIÓN es incorrecto, debe ser de dos digitos.") +
           cierre + QStringLiteral("Mes de la ultima operación.")},
      {QStringLiteral("00"), year, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral("El campo MES DE LA ULTIMA OPERACIÓN es un mes incorrecto, por favor corrija "
                      "el dato: \r\n\r\nMes de la ultima operación.")},
      {QStringLiteral("13"), year, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral(
           "El campo MES DE LA ULTIMA OPERACIÓN es incorrecto, debe ser menor o igual a doce.") +
           cierre + QStringLiteral("Mes de la ultima operación.")},
      {QStringLiteral("01"), QStringLiteral("1996"), QStringLiteral("1"), QStringLiteral("10"),
       QStringLiteral("1"),
       QStringLiteral("El campo AÑO DE LA ULTIMA OPERACIÓN es incorrecto, debe ser igual o mayor a "
                      "1997 y menor o igual a ") +
           QString::number(QDate::currentDate().year()) +
           QStringLiteral(". Por favor corrija el dato: \r\n\r\nAño de la ultima operación.")},
      {QStringLiteral("01"), year, QStringLiteral("1000"), QStringLiteral("10"),
       QStringLiteral("1"),
       QStringLiteral(
           "El campo NÚMERO DE OPERACIONES es incorrecto, debe ser mayor a cero y menor a 1000.") +
           cierre},
      {QStringLiteral("01"), year, QStringLiteral("999"), QStringLiteral("10"),
       QStringLiteral("11"),
       QStringLiteral("El campo IMPORTE DEL I.V.A. ACREDITABLE es incorrecto, debe ser menor al "
                      "campo IMPORTE DE LOS BIENES O SERVICIOS. Por favor corrija el dato: "
                      "\r\n\r\nImporte del I.V.A acreditable.")},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(row(c.mes, c.anio, c.num, c.bs, c.ia));
    // The expected text is printed on failure because the loop gives no other hint of which entry
    // failed.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
  }
  ui().reset();
  // The accepted row sits on the limits: 999 operations pass where 1000 did not, and a tax of 10
  // on an amount of 10 passes where 11 did not.
  EXPECT_TRUE(row(QStringLiteral("01"), year, QStringLiteral("999"), QStringLiteral("10"),
                  QStringLiteral("10")));
  // Both totals equal this one row, so none of the six refused rows was counted.
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(10));
  EXPECT_EQ(w.grid()->totals()[1]->amount(), Currency::fromUnits(10));
  // Month, count and amounts all differ from the stored row, yet it is refused: only operation
  // type and RFC make up the key.
  EXPECT_FALSE(row(QStringLiteral("02"), year, QStringLiteral("2"), QStringLiteral("20"),
                   QStringLiteral("2")));
  EXPECT_EQ(last(),
            QStringLiteral(
                "Registro duplicado.\r\nDebe ser única la combinación: TIPO DE OPERACIÓN + RFC DEL "
                "PROVEEDOR, ARRENDADOR Y PROVEEDOR DE SERVICIOS, por favor corrija el dato."));
  // The operation type takes no key.
  w.grid()->grid()->setCol(C::CVE_OPERACION);
  int key = '1';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
  // A consulting profile closes without a question.
  gsPerfil = QStringLiteral("CONSULTA");
  ui().reset();
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(AnexoHTIVACDTest, AnexoSieteCMonthAndYearFollowTheProgramClock) {
  // Fixes the program's time at 15 March 2013 for as long as this object lives, so month and year
  // limits can be tested with constants. It has to exist before the window is loaded and used.
  const ScopedClock clock(wallClock(QDate(2013, 3, 15), QTime(12, 0)));
  wAnexoHTIVAC w;
  ASSERT_TRUE(w.load());
  using C = wAnexoHTIVAC;
  // Here RFC, month and year vary, and the other columns hold values that pass their checks, so a
  // refusal can only come from the date.
  auto row = [&](QString rfc, QString mes, QString anio) {
    return addRow(w.grid()->grid(), {{C::CVE_OPERACION, QStringLiteral("1")},
                                     {C::RFC, rfc},
                                     {C::NOMBRE, QStringLiteral("PROVEEDOR")},
                                     {C::MES_UO, mes},
                                     {C::ANIO_UO, anio},
                                     {C::NUM_OR, QStringLiteral("1")},
                                     {C::IMPORTE_BS, QStringLiteral("10")},
                                     {C::IMPORTE_IA, QStringLiteral("1")}});
  };
  const QString rfc = QStringLiteral("BBB010101BB1");
  // April 2013 is one month ahead of the fixed clock. The month by itself is valid; it is refused
  // because the year is the current one.
  EXPECT_FALSE(row(rfc, QStringLiteral("04"), QStringLiteral("2013")));
  EXPECT_EQ(last(), QStringLiteral("El campo MES DE LA ULTIMA OPERACIÓN es incorrecto, debe ser "
                                   "menor o igual al mes actual. Por favor corrija el dato: "
                                   "\r\n\r\nMes de la ultima operación."));
  // Shared by the two year cases, since 2014 and 1996 fall outside opposite ends of the same
  // range, 1997 to 2013. The upper end comes from the fixed clock, not from the machine's date.
  const QString años = QStringLiteral(
      "El campo AÑO DE LA ULTIMA OPERACIÓN es incorrecto, debe ser igual o mayor a 1997 y menor "
      "o igual a 2013. Por favor corrija el dato: \r\n\r\nAño de la ultima operación.");
  ui().reset();
  EXPECT_FALSE(row(rfc, QStringLiteral("01"), QStringLiteral("2014")));
  EXPECT_EQ(last(), años);
  ui().reset();
  EXPECT_FALSE(row(rfc, QStringLiteral("01"), QStringLiteral("1996")));
  EXPECT_EQ(last(), años);
  ui().reset();
  // The current month itself is allowed. The count of one that follows shows that the three
  // refused rows never reached the table.
  EXPECT_TRUE(row(rfc, QStringLiteral("03"), QStringLiteral("2013"))) << last().toStdString();
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAC")).toInt(), 1);
}

TEST_P(AnexoHTIVACDTest, AnexoSieteDChecksDuplicateAndEmptyCatalog) {
  // The request number is switched first and a request stored under it, so that the window loads
  // with a parent for its rows; the compensated year is also set before load, which shows it in
  // the header.
  gsIdSolicitud = QStringLiteral("AAA0101010001200941");
  storeRequest(gsIdSolicitud);
  gsEjercicioCompensado = QStringLiteral("2009");
  wAnexoHTIVAD w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.headerValue(2)->text(), QStringLiteral("2009"));
  using D = wAnexoHTIVAD;
  // Uses the machine's date, unlike the test with the fixed clock; the future-date case is built
  // from the same source plus one day.
  const QString today = dateText(QDate::currentDate());
  // The customs code is always 16 and the name never changes, so the varying arguments are the
  // ones whose checks are under test.
  auto row = [&](QString op, QString patente, QString doc, QString fecha, QString imp,
                 QString iva) {
    return addRow(w.grid()->grid(), {{D::CVE_OPERACION, op},
                                     {D::NUM_AGENTE, patente},
                                     {D::NUM_PEDIMENTO, doc},
                                     {D::CVE_ADUANA, 16},
                                     {D::F_PEDIMENTO, fecha},
                                     {D::NOMBRE, QStringLiteral("CLIENTE")},
                                     {D::IMPORTE_OP, imp},
                                     {D::IMPORTE_IP, iva}});
  };
  struct Case {
    QString op, patente, doc, fecha, imp, iva, message;
  };
  // Again one broken rule per entry. 0000 has the right length and fails for being zero, while 123
  // fails for its length, which keeps the two patent number checks apart. In the zero amount case
  // the tax is zero as well, so it does not exceed the amount and the amount's own message is the
  // one expected.
  const std::vector<Case> cases = {
      {QStringLiteral("12"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
       QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral("El campo TIPO DE OPERACIÓN* debe ser uno o dos, por favor corrija el dato: "
                      "\r\n\r\nTipo de operación.")},
      {QStringLiteral("1"), QStringLiteral("0000"), QStringLiteral("1234567"), today,
       QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral("El campo NO. DE PATENTE* debe ser mayor a cero, por favor corrija el dato: "
                      "\r\n\r\nNúmero de patente.")},
      {QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("1234567"), today,
       QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral("El campo NO. DE PATENTE* debe ser de cuatro digitos, por favor corrija el "
                      "dato: \r\n\r\nNúmero de patente.")},
      {QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("123456"), today,
       QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral("El campo NO. DE DOCUMENTO* debe ser de siete digitos, por favor corrija el "
                      "dato: \r\n\r\nNúmero de documento.")},
      {QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("1234567"),
       dateText(QDate::currentDate().addDays(1)), QStringLiteral("10"), QStringLiteral("1"),
       QStringLiteral(
           "El campo FECHA DE PEDIMENTO es incorrecto, debe ser menor o igual a la fecha actual.")},
      {QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
       QStringLiteral("0"), QStringLiteral("0"),
       QStringLiteral(
           "El campo IMPORTE DE LA OPERACIÓN debe ser mayor a cero, por favor corrija el dato.")},
      {QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
       QStringLiteral("10"), QStringLiteral("11"),
       QStringLiteral("El campo IMPORTE DE IVA PAGADO POR LA IMPORTACIÓN debe ser menor al campo "
                      "IMPORTE DE LA OPERACIÓN , por favor corrija el dato.")},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(row(c.op, c.patente, c.doc, c.fecha, c.imp, c.iva));
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
  }
  EXPECT_TRUE(row(QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
                  QStringLiteral("1000"), QStringLiteral("160")));
  // Same patent, document and date as the row before, but operation type 2: that difference alone
  // is enough to make it a separate record.
  EXPECT_TRUE(row(QStringLiteral("2"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
                  QStringLiteral("2500"), QStringLiteral("400")));
  // 1000 + 2500 = 3500 and 160 + 400 = 560, so the totals add both operation types together.
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(3500));
  EXPECT_EQ(w.grid()->totals()[1]->amount(), Currency::fromUnits(560));
  ui().reset();
  // Repeats the first row's type, patent, document and date with other amounts. Amounts are not
  // part of the key, so it is refused.
  EXPECT_FALSE(row(QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("1234567"), today,
                   QStringLiteral("5"), QStringLiteral("1")));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado, por favor corrija los datos."));
  // An empty customs catalog: one message, no rows bound.
  cn().execute(QStringLiteral("DELETE FROM CAT_ADUANAS"));
  ui().reset();
  // A second window is needed because the catalog is read during load; the one already open loaded
  // it before the delete.
  wAnexoHTIVAD sin;
  EXPECT_FALSE(sin.load());
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No existen aduanas registradas en base de datos.")});
  // The window can still be asked to close after its load failed. With no rows it puts the
  // question, and No keeps it open. The default button is the second one, so pressing Enter does
  // not start from the first.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(sin.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("No ha registrado datos. ¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
}

// Another program dropped NUM_OR and the grid has read the rows again (as a refused store or a
// page does): the column takes no typing, and an add or an edit is refused naming it, as a value
// typed in it would be, not as a value the clerk left out.
TEST_P(AnexoHTIVACDTest, AnexoSieteCRefusesARowWhoseColumnIsGoneNamingIt) {
  wAnexoHTIVAC w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  using C = wAnexoHTIVAC;
  // Kept as a vector because the test edits it later by position: index 1 is the RFC and index 5
  // is NUM_OR. Reordering these entries would break those edits.
  std::vector<std::pair<int, QVariant>> row = {
      {C::CVE_OPERACION, QStringLiteral("1")},  {C::RFC, QStringLiteral("BBB010101BB1")},
      {C::NOMBRE, QStringLiteral("PROVEEDOR")}, {C::MES_UO, QStringLiteral("01")},
      {C::ANIO_UO, QStringLiteral("2009")},     {C::NUM_OR, QStringLiteral("1")},
      {C::IMPORTE_BS, QStringLiteral("10")},    {C::IMPORTE_IA, QStringLiteral("1")}};
  // This row must be stored while the column still exists; the edit case below works on it.
  ASSERT_TRUE(addRow(g, row)) << last().toStdString();
  {
    // The inner block closes this connection before the grid reads again, so the column is dropped
    // from outside the window's own connection and nothing of the other user stays open.
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAC" DROP COLUMN "NUM_OR")"));
  }
  // Makes the grid notice the change. After it the cell in NUM_OR has lost its editable flag,
  // which the next check requires before going on.
  g->requery();
  ASSERT_FALSE(g->model()->flags(g->model()->index(0, C::NUM_OR)) & Qt::ItemIsEditable);
  const QString refusal = QStringLiteral(
      "\r\nCodigo: 3265\r\nLa columna NUM_OR ya no está en la tabla; no se guardó nada.");
  // The add comes first and changes row for good: NUM_OR is removed from it and stays out for the
  // later window. The edit does not use row at all.
  for (const bool add : {true, false}) {
    SCOPED_TRACE(add ? "an add" : "an edit");
    ui().reset();
    if (add) {
      row.erase(row.begin() + 5);  // NUM_OR
      // A new RFC keeps the duplicate check from refusing the row first, which would hide the
      // message about the column.
      row[1].second = QStringLiteral("CCC010101CC1");
      EXPECT_FALSE(addRow(g, row));
    } else {
      g->setRow(0);
      g->setCellValue(C::IMPORTE_BS, QStringLiteral("20"));
      EXPECT_FALSE(g->update());
      // Drops the refused edit, so the 20 typed into IMPORTE_BS does not stay pending in the grid.
      g->cancelUpdate();
    }
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    // Only the end of the text is compared, the part with the code and the column's name; what
    // comes before it is left open.
    EXPECT_TRUE(last().endsWith(refusal)) << last().toStdString();
  }
  // A window opened once the column is gone refuses the same.
  {
    wAnexoHTIVAC later;
    // Loading succeeds without the column; the refusal comes when a row is stored.
    ASSERT_TRUE(later.load());
    ui().reset();
    row[1].second = QStringLiteral("DDD010101DD1");
    EXPECT_FALSE(addRow(later.grid()->grid(), row));
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().endsWith(refusal)) << last().toStdString();
  }
  // One row, still with its amount of 10, proves that both adds and the edit to 20 were refused
  // without leaving a partial change.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAC")).toInt(), 1);
  EXPECT_EQ(
      Currency::fromVariant(cn().scalar(QStringLiteral("SELECT IMPORTE_BS FROM T_ANEXO_HTIVAC"))),
      Currency::fromUnits(10));
}

Q7305_DB_ENGINES(AnexoHTIVACDTest);

}  // namespace
