// ANEXO 10C: the consolidated fiscal result over the companies grid. Load and looks, the
// companies' derived columns, the row checks in order, the header's sums by company type
// after a row, the X clamp and the tax, the header checks in position order, store, delete
// and the closing questions.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/framework/Columns.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;
using C = wAnexoHTRC::Col;

namespace {

// Thirteen characters, the length the row check's message gives for personas físicas. company()
// uses it by default, so rows added that way are told apart by their operation number.
const QString kRfc = QStringLiteral("AAAA010101AAA");  // passes the RFC check

// The fixture reads results in two places. amount() and header() here query T_ANEXO_HTRC, while
// w.amount() and w.fieldText() read the window's fields. The difference matters wherever an edit
// is typed but not saved, because the two then disagree on purpose.
class Anexo10C : public test::AnnexTest {
 protected:
  // Every typed header field: number, N to W and the rate.
  static void fillHeader(wAnexoHTRC& w, const std::vector<std::pair<int, qint64>>& amounts = {}) {
    w.setFieldText(1, QStringLiteral("OF-123"));
    // Zeros go in first because an empty amount is refused as missing (see the case that empties
    // field 8). They also wipe what an earlier loop case left behind, so each case starts from the
    // same header before its own amounts are laid over it.
    for (int i = 7; i <= 16; ++i) w.setAmount(i, Currency());
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(17, QStringLiteral("28"));
  }
  // Stores a header with just its number and a rate of 30; the entered amounts stay null and count
  // as 0 in the sums. Call it before load() when a test adds companies, since the grid refuses
  // rows while the request has no header.
  void storedHeader() {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                                "TASA_EJERCICIO) VALUES (?, 'OF-1', 30)"),
                 {gsIdSolicitud});
  }
  // A company typed into the grid's new row and stored as leaving the row does.
  static bool company(wAnexoHTRC& w, const QString& type, const QString& op, qint64 a, qint64 b,
                      qint64 d = 0, const QString& f = QStringLiteral("100"),
                      const QString& rfc = kRfc) {
    // PERDIDAS_FISCALES_2005 is fixed at 0 and the shareholding at 100, so a row's results depend
    // on a, b, d and f alone. The result is that of leaving the row: false when the store is
    // refused, as a repeated RFC and operation number shows further down.
    return addRow(w.grid()->grid(), {{C::CVE_TIPO_SOCIEDAD, type},
                                     {C::RFC_EMPRESA, rfc},
                                     {C::NOMBRE_EMPRESA, QStringLiteral("SOCIEDAD")},
                                     {C::CVE_COMPUTO, op},
                                     {C::PART_ACCIONES, QStringLiteral("100")},
                                     {C::ING_ACUMULABLES, QString::number(a)},
                                     {C::DEDS_AUTORIZADAS, QString::number(b)},
                                     {C::PERDIDAS_FISCALES_9904, QString::number(d)},
                                     {C::PERDIDAS_FISCALES_2005, QStringLiteral("0")},
                                     {C::PART_CONSOLIDABLE, f}});
  }
  // Two kinds of nothing come back: an invalid QVariant when the request has no header row, and a
  // null one when the row exists but the column is empty. Tests use isValid() for the first and
  // isNull() for the second. The column name is pasted into the SQL, so pass literal names.
  QVariant header(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTRC WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  // A missing row and a null column both read as 0 here. Where a test must tell "not stored" from
  // "stored as 0", it has to go through header() instead.
  Currency amount(const QString& column) { return Currency::fromVariantOrZero(header(column)); }
};

TEST_P(Anexo10C, LoadsOnePageWithTheGridOverTheHeader) {
  // No header is stored beforehand, so this is the window of a request that has nothing captured
  // yet. The check that the grid waits for its header depends on that.
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10C: AAA0101010001200932"));
  ASSERT_EQ(w.pages()->count(), 1);
  EXPECT_EQ(w.pages()->tabText(0),
            QStringLiteral("ANEXO 10C  -   DETERMINACIÓN DEL RESULTADO FISCAL CONSOLIDADO"));
  EXPECT_EQ(w.headerValue(2)->text(), gsPeriodo);
  EXPECT_EQ(w.miUltimoCampo, 20);
  for (int i = 1; i <= 19; ++i) {
    // The object name is the control array's name followed by the field number, so field 17 must
    // be found as PVNumerico17 and field 7 as mskFields7.
    const char* array = i == 1 ? "txtCampos" : i == 17 ? "PVNumerico" : "mskFields";
    EXPECT_EQ(w.field(i)->objectName(), QString::fromLatin1(array) + QString::number(i));
    const bool calculated = (i >= 2 && i <= 6) || i >= 18;
    EXPECT_EQ(w.field(i)->font().bold(), calculated) << i;
    EXPECT_TRUE(w.headerPanel()->isAncestorOf(w.field(i))) << i;
  }
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(1))->maxLength(), 30);
  EXPECT_EQ(w.label(8)->text(),
            QStringLiteral("O. PÉRDIDAS FISCALES CONSOLIDADAS DE  EJERCICIOS ANTERIORES:"));
  // The grid: 15 columns, the request and the capture time hidden, C, G and H locked on the
  // tooltip colour.
  DataGrid* grid = w.grid()->grid();
  EXPECT_EQ(grid->caption(), wAnexoHTRC::kSociedades);
  ASSERT_EQ(grid->columnCount(), 15);
  for (int c = 0; c < 15; ++c) {
    EXPECT_EQ(grid->column(c).hidden, c == C::ID_SOLICITUD || c == C::F_CAPTURA) << c;
    const bool derived =
        c == C::UTILIDAD_O_PERDIDA || c == C::UTILIDAD_CONSOLIDABLE || c == C::PERDIDA_CONSOLIDABLE;
    EXPECT_EQ(grid->column(c).locked, derived) << c;
    if (derived) EXPECT_EQ(grid->column(c).backColor, infoBackground()) << c;
  }
  EXPECT_EQ(grid->column(C::RFC_EMPRESA).caption, QStringLiteral("RFC DE LA SOCIEDAD*"));
  // No header row: the grid refuses new rows and is disabled.
  test::expectGridWaitsForHeader(
      w, QStringLiteral("Para poder registrar los datos de las Sociedades es necesario que "
                        "primero guarde los datos principales."));
  // Typed keys: amounts take digits and the point only, the number is upper-cased.
  auto* n = qobject_cast<FilteredLineEdit*>(w.field(7));
  // The characters go in one by one, as key presses do, so the filter judges each on its own. From
  // "1-2a.5" the minus and the letter are dropped and 12.5 remains.
  for (QChar c : QStringLiteral("1-2a.5")) n->insertFiltered(QString(c));
  EXPECT_EQ(w.amount(7), Currency::fromText(u"12.5"));
  auto* number = qobject_cast<FilteredLineEdit*>(w.field(1));
  // The semicolon is dropped and the letters are raised, so "of;1" ends as OF1.
  for (QChar c : QStringLiteral("of;1")) number->insertFiltered(QString(c));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("OF1"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
}

// Each row is typed into the grid, stored, and read back from the table, so the test covers the
// derived values as stored and not merely as displayed.
TEST_P(Anexo10C, CompaniesDeriveCAndTheirConsolidableProfitOrLoss) {
  storedHeader();
  struct Case {
    qint64 a, b, d;
    const char* f;
    qint64 c, g, h;
  };
  // C is A - B. With C above zero, G is (C - 0.4 x D) x F / 100: for the first row (800 - 40) x
  // 0.60 = 456. With C below zero, H is the loss times F with its sign turned: 300 x 0.60 = 180.
  // With C at zero both stay 0 even if D is not, as the 700/700/50 row shows. Results are rounded
  // to whole units, halves to the even one.
  const Case cases[] = {
      {1000, 200, 100, "60", 800, 456, 0},
      {25, 0, 0, "50", 25, 12, 0},  // 12.5 goes to the even 12
      {27, 0, 0, "50", 27, 14, 0},  // 13.5 to the even 14
      {0, 25, 0, "50", -25, 0, 12},
      {200, 500, 0, "60", -300, 0, 180},  // the loss is stored positive
      {700, 700, 50, "60", 0, 0, 0},
      {100, 0, 1000, "100", 100, -300, 0},  // a large D against a small C
      // A 32-bit participation would make this 600,000,024.
      {1000000000, 0, 0, "60", 1000000000, 600000000, 0},
      {1000, 0, 0, "33.12345678", 1000, 331, 0},
  };
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  int op = 0;
  for (const Case& k : cases) {
    // The trace shows the case's index from 0, because op is raised on the next line. The row of
    // case 0 therefore carries operation number 1.
    SCOPED_TRACE(op);
    // Rows of earlier cases stay in the table and share one RFC. A fresh number per case keeps
    // them from being refused as duplicates and lets the query below find its row by number alone.
    const QString number = QString::number(++op);
    ASSERT_TRUE(company(w, kControlada, number, k.a, k.b, k.d, QString::fromLatin1(k.f)));
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT UTILIDAD_O_PERDIDA, UTILIDAD_CONSOLIDABLE, "
                           "PERDIDA_CONSOLIDABLE, PART_CONSOLIDABLE FROM T_ANEXO_HTRC_SOCIEDADES "
                           "WHERE CVE_COMPUTO = ?"),
            {number});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromUnits(k.c));
    EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(k.g));
    EXPECT_EQ(Currency::fromVariant(rs.field(2)), Currency::fromUnits(k.h));
    // The expected share goes through percentageCut() too, so a long entry such as 33.12345678 is
    // compared with its cut form and not with the text as typed.
    EXPECT_DOUBLE_EQ(rs.field(3).toDouble(), val(percentageCut(QString::fromLatin1(k.f))));
  }
}

// Each case starts from a row that would be stored, then spoils one or two cells. Whatever message
// comes first must therefore come from the spoiled cell, and a row with two faults shows which
// check runs earlier.
TEST_P(Anexo10C, RowChecksInOrderLeaveTheRowInEdit) {
  storedHeader();
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  const QString lengthMessage = QStringLiteral(
      "El número de caracteres es incorrecto. Trece caracteres para personas físicas y doce para "
      "personas morales.");
  const QString pese = QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?");
  struct Case {
    const char* what;
    std::vector<std::pair<int, QVariant>> cells;  // over a valid CONTROLADORA row
    // Answers for the questions in the order they appear. A question beyond the list counts as
    // agreed to: the case that answers Yes to the doubtful RFC scripts nothing for the final
    // question, and its row is still stored.
    std::vector<MsgAnswer> answers;
    // Compared as a prefix, so a message may go on after this text, as the RFC question does. Text
    // after the prefix is not checked.
    QString first;  // the first message
    QString title;
    bool stored;
  };
  // The first case empties both type and income and expects the type alone to be named, so the
  // type is checked before the income. The help text depends on the type, which the next two cases
  // show by emptying the same income cell for each kind of company. The 15-character RFC stops at
  // the length check, while the 12-character one has a valid length and reaches the question about
  // its last character.
  const std::vector<Case> cases = {
      {"no type: only the type is named, with no help after the line breaks",
       {{C::CVE_TIPO_SOCIEDAD, QVariant()}, {C::ING_ACUMULABLES, QVariant()}},
       {},
       QStringLiteral("El campo TIPO DE SOCIEDAD es requerido, por favor registre el dato.") +
           crlf2,
       QStringLiteral("Error!!!"),
       false},
      {"a controlling company's empty income ends with its own help",
       {{C::ING_ACUMULABLES, QVariant()}},
       {},
       QStringLiteral("El campo A. INGRESOS ACUMULABLES es requerido, por favor registre el "
                      "dato.") +
           crlf2 +
           QStringLiteral("Importe de los ingresos acumulables manifestado por la controladora en "
                          "la declaración en que se determina el saldo a favor solicitado."),
       QStringLiteral("Error!!!"),
       false},
      {"a controlled company's empty income ends with the controlled companies' help",
       {{C::CVE_TIPO_SOCIEDAD, kControlada}, {C::ING_ACUMULABLES, QVariant()}},
       {},
       QStringLiteral("El campo A. INGRESOS ACUMULABLES es requerido, por favor registre el "
                      "dato.") +
           crlf2 +
           QStringLiteral("El importe de los ingresos acumulables obtenidos y que deberá "
                          "coincidir con el manifestado en la declaración  de cada sociedad "
                          "controlada."),
       QStringLiteral("Error!!!"),
       false},
      {"a name that cleans to nothing is no name",
       {{C::NOMBRE_EMPRESA, QStringLiteral(" | ;")}},
       {},
       QStringLiteral("El campo NOMBRE DE LA SOCIEDAD es requerido, por favor registre el dato.") +
           crlf2,
       QStringLiteral("Error!!!"),
       false},
      {"blanks are no operation number",
       {{C::CVE_COMPUTO, QStringLiteral("  ")}},
       {},
       QStringLiteral("El campo NO. DE OPERACIÓN* es requerido, por favor registre el dato.") +
           crlf2 +
           QStringLiteral("Número de operación con que fue recibida la declaración presentada "
                          "por la sociedad controladora en la que se determina el saldo a favor."),
       QStringLiteral("Error!!!"),
       false},
      {"an RFC of wrong length is refused without the question",
       {{C::RFC_EMPRESA, QStringLiteral("AAAA010101AAA12")}},
       {},
       QStringLiteral("El campo RFC DE LA SOCIEDAD* es incorrecto, por favor corrija el dato.") +
           crlf2 + lengthMessage,
       kAviso,
       false},
      {"a doubtful check character answered No",
       {{C::RFC_EMPRESA, QStringLiteral("AAA010101AAB")}},
       {MsgAnswer::No},
       QStringLiteral("El campo RFC DE LA SOCIEDAD* es incorrecto.") + crlf2,
       kAviso,
       false},
      {"a doubtful check character answered Yes goes on to the store",
       {{C::RFC_EMPRESA, QStringLiteral("AAA010101AAB")}},
       {MsgAnswer::Yes},
       QStringLiteral("El campo RFC DE LA SOCIEDAD* es incorrecto.") + crlf2,
       kAviso,
       true},
      {"a share above 100 while the cursor is elsewhere",
       {{C::PART_ACCIONES, QStringLiteral("150")}},
       {},
       QStringLiteral("El campo % PART. ACCIONARIA no puede ser mayor a 100, por favor "
                      "corrijalo."),
       kAviso,
       false},
      {"a consolidable share of two points apart",
       {{C::PART_CONSOLIDABLE, QStringLiteral("5.5.5")}},
       {},
       QStringLiteral("El campo F. % PART. CONSOLIDABLE es incorrecto, por favor corrija el "
                      "dato."),
       kAviso,
       false},
      {"the final question answered No",
       {},
       {MsgAnswer::No},
       QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"),
       kAviso,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before load(), so that the new window's grid starts with no rows. Otherwise the
    // row stored by the "answered Yes" case would still be there and upset the count at the end of
    // the next one.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRC_SOCIEDADES"));
    // A new window for each case, so that no edit, cursor position or message state carries over
    // from the one before.
    wAnexoHTRC w;
    ASSERT_TRUE(w.load());
    // Drops whatever was shown while loading; from here messages[0] is the first message caused by
    // update().
    ui().reset();
    ui().answers = c.answers;
    DataGrid* g = w.grid()->grid();
    // Stored rows are numbered from 0, so the index rows() is one past the last of them and stands
    // for the grid's empty new row.
    g->setRow(g->rows());
    const std::vector<std::pair<int, QVariant>> valid = {
        {C::CVE_TIPO_SOCIEDAD, kControladora},
        {C::RFC_EMPRESA, kRfc},
        {C::NOMBRE_EMPRESA, QStringLiteral("SOCIEDAD")},
        {C::CVE_COMPUTO, QStringLiteral("7")},
        {C::PART_ACCIONES, QStringLiteral("100")},
        {C::ING_ACUMULABLES, QStringLiteral("10")},
        {C::DEDS_AUTORIZADAS, QStringLiteral("5")},
        {C::PERDIDAS_FISCALES_9904, QStringLiteral("0")},
        {C::PERDIDAS_FISCALES_2005, QStringLiteral("0")},
        {C::PART_CONSOLIDABLE, QStringLiteral("100")}};
    for (const auto& [col, v] : valid) g->setCellValue(col, v);
    // The order of the two loops matters: the case's cells must overwrite the valid ones. An empty
    // QVariant clears a cell that the first loop filled.
    for (const auto& [col, v] : c.cells) g->setCellValue(col, v);
    // Puts the cursor on the income column before the row is left. The share columns are then not
    // the current cell, so a share of 150 has to be caught by the check of the whole row and not
    // by leaving its cell.
    g->setCol(C::ING_ACUMULABLES);
    EXPECT_EQ(g->update(), c.stored);
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_TRUE(ui().messages[0].text.startsWith(c.first)) << ui().messages[0].text.toStdString();
    EXPECT_EQ(ui().messages[0].title, c.title);
    if (!c.stored) {
      // Refused: nothing stored, the row still in edit.
      EXPECT_TRUE(g->isEditing());
      // Ends the pending edit before the count below and before the window goes out of scope at
      // the end of the pass.
      g->cancelUpdate();
    }
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTRC_SOCIEDADES")).toInt(),
              c.stored ? 1 : 0);
  }
}

// Two versions of the header are in play. Storing a row works out the table's sums from the
// entered values already stored there, while the screen works out its own from what is typed,
// including the unsaved N.
TEST_P(Anexo10C, RowsFeedTheSumsByTypeAndPendingHeaderEditsStayUnsaved) {
  storedHeader();
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  // A pending header edit: N typed, not saved.
  w.setAmount(7, Currency::fromUnits(5));
  w.btnGuardar->setEnabled(true);  // as typing does
  ui().reset();
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("1"), 1000, 0));
  EXPECT_EQ(texts().last(), QStringLiteral("Los datos se guardaron correctamente."));
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("2"), 500, 0));
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("3"), 0, 200));
  // A controlling company whose large D makes G negative: K is negative.
  ASSERT_TRUE(company(w, kControladora, QStringLiteral("4"), 100, 0, 1000));
  // Profits and losses are summed apart for controlled companies: 1000 + 500 gives I 1500 and the
  // third company gives J 200. The fourth has C 100 and D 1000, so K is 100 - 400 = -300. M is
  // then 1500 - 200 - 300 = 1000.
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_FISCAL_CONTROLADAS")), Currency::fromUnits(1500));
  EXPECT_EQ(amount(QStringLiteral("PERDIDA_FISCAL_CONTROLADAS")), Currency::fromUnits(200));
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_FISCAL_CONTROLADORA")), Currency::fromUnits(-300));
  EXPECT_EQ(amount(QStringLiteral("PERDIDA_FISCAL_CONTROLADORA")), Currency());
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_PERDIDA_FISCAL")), Currency::fromUnits(1000));
  // X and Z from the stored entered values (N not yet stored, the rate 30 stored).
  EXPECT_EQ(amount(QStringLiteral("RESULTADO_FISCAL_CONSOLIDADO")), Currency::fromUnits(1000));
  // X 1000 at the stored rate of 30 percent. Had the unsaved N of 5 been used, X would be 995 and
  // the tax 298.50.
  EXPECT_EQ(amount(QStringLiteral("IMPUESTO_CONSOLIDADO_EJERCICIO")), Currency::fromUnits(300));
  // N is still null in the table, so storing a company writes the calculated columns without
  // carrying the user's unsaved entries along.
  EXPECT_TRUE(header(QStringLiteral("PERDIDAS_PREVIAS_CONSOLIDACION")).isNull());
  // The screen follows the rows with its pending edit; Guardar stays enabled.
  EXPECT_EQ(w.amount(3), Currency::fromUnits(200));
  EXPECT_EQ(w.amount(4), Currency::fromUnits(-300));
  // The screen's X takes the typed N into account: 1000 - 5 = 995, against 1000 in the table. The
  // two meet again once the header is saved.
  EXPECT_EQ(w.amount(18), Currency::fromUnits(995));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // Deleting the controlling company clears K.
  DataGrid* g = w.grid()->grid();
  // The row is looked up by its operation number because its position in the grid is not assumed.
  // setRow() makes it the current row, the one deleteSelected() then removes.
  for (int r = 0; r < g->rows(); ++r)
    if (g->cellText(r, C::CVE_COMPUTO) == QStringLiteral("4")) g->setRow(r);
  ui().reset();
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("El registro seleccionado se eliminó correctamente."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_FISCAL_CONTROLADORA")), Currency());
  // Without the controlling company's -300, M is 1500 - 200 = 1300. The delete has to redo the
  // header's sums just as a store does.
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_PERDIDA_FISCAL")), Currency::fromUnits(1300));
}

TEST_P(Anexo10C, NamesKeepTheirApostrophesAndADuplicateGetsOnlyTheGridsMessage) {
  storedHeader();
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(addRow(g, {{C::CVE_TIPO_SOCIEDAD, kControlada},
                         {C::RFC_EMPRESA, kRfc},
                         {C::NOMBRE_EMPRESA, QStringLiteral("  O'HIGGINS; Y ASOCIADOS|  ")},
                         {C::CVE_COMPUTO, QStringLiteral("9")},
                         {C::PART_ACCIONES, QStringLiteral("100")},
                         {C::ING_ACUMULABLES, QStringLiteral("10")},
                         {C::DEDS_AUTORIZADAS, QStringLiteral("0")},
                         {C::PERDIDAS_FISCALES_9904, QStringLiteral("0")},
                         {C::PERDIDAS_FISCALES_2005, QStringLiteral("0")},
                         {C::PART_CONSOLIDABLE, QStringLiteral("100")}}));
  // Outer blanks, the semicolon and the bar are removed from the name before it is stored; the
  // apostrophe is ordinary text and must come through unchanged.
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT NOMBRE_EMPRESA FROM T_ANEXO_HTRC_SOCIEDADES")).toString(),
      QStringLiteral("O'HIGGINS Y ASOCIADOS"));
  // Kept for comparison after the refused duplicate. Its income is 500, so a header step that ran
  // anyway would turn 10 into 510.
  const Currency sums = amount(QStringLiteral("UTILIDAD_FISCAL_CONTROLADAS"));
  EXPECT_EQ(sums, Currency::fromUnits(10));
  // The same RFC and operation number again: the grid's own message, nothing of the window's
  // after it, no header step.
  ui().reset();
  EXPECT_FALSE(company(w, kControlada, QStringLiteral("9"), 500, 0));
  ASSERT_FALSE(ui().messages.empty());
  // The duplicate message must be the last one, which proves that the window showed nothing after
  // it, neither success nor a second error.
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Registro duplicado.")));
  EXPECT_FALSE(texts().contains(QStringLiteral("Los datos se guardaron correctamente.")));
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_FISCAL_CONTROLADAS")), sums);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTRC_SOCIEDADES")).toInt(), 1);
}

// A company row that would carry X past the range of money stores nothing: no success
// message, the one box names X, the row stays in edit as typed. Deleting a loss that kept X
// within range deletes nothing the same way.
TEST_P(Anexo10C, AResultPastTheRangeOfMoneyUndoesTheCompanyRowAndItsDelete) {
  // The header goes straight into the table with P at the largest amount Currency holds. X adds P
  // to M, so any positive M is enough to pass the limit, while a negative M keeps X below it.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                              "TASA_EJERCICIO, CONCEPTOS_ESP_SUMAN) VALUES (?, 'OF-1', 30, ?)"),
               {gsIdSolicitud, Currency::max().toVariant()});
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  // The caption comes from the window's field 18, which is X, so the message is required to name
  // the result that overflowed and not the company's own cells.
  const QString said = QStringLiteral("La suma del campo ") + w.messageCaption(18) +
                       QStringLiteral(
                           " del ANEXO 10C excede el importe máximo permitido, por "
                           "favor corrija los datos.");
  const QString stored = QStringLiteral("Los datos se guardaron correctamente.");
  const QString sociedades = QStringLiteral("T_ANEXO_HTRC_SOCIEDADES");
  DataGrid* g = w.grid()->grid();

  // M 1000 with P at the top of money's range.
  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  // The cells are set here and update() is called directly, so the checks that follow see the grid
  // exactly as the refused store left it.
  g->setRow(g->rows());
  for (const auto& [c, v] :
       std::vector<std::pair<int, QString>>{{C::CVE_TIPO_SOCIEDAD, kControlada},
                                            {C::RFC_EMPRESA, kRfc},
                                            {C::NOMBRE_EMPRESA, QStringLiteral("SOCIEDAD")},
                                            {C::CVE_COMPUTO, QStringLiteral("1")},
                                            {C::PART_ACCIONES, QStringLiteral("100")},
                                            {C::ING_ACUMULABLES, QStringLiteral("1000")},
                                            {C::DEDS_AUTORIZADAS, QStringLiteral("0")},
                                            {C::PERDIDAS_FISCALES_9904, QStringLiteral("0")},
                                            {C::PERDIDAS_FISCALES_2005, QStringLiteral("0")},
                                            {C::PART_CONSOLIDABLE, QStringLiteral("100")}})
    g->setCellValue(c, v);
  EXPECT_FALSE(g->update());
  EXPECT_FALSE(texts().contains(stored));
  EXPECT_EQ(texts().filter(said).size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 6"))) << last().toStdString();
  EXPECT_TRUE(last().endsWith(said));
  EXPECT_EQ(count(sociedades), 0);
  // X was never stored for this header, so it must still be null. Together with the count of 0 it
  // shows that the company row and the header's sums are undone as one.
  EXPECT_TRUE(header(QStringLiteral("RESULTADO_FISCAL_CONSOLIDADO")).isNull());
  // The new row is not counted until it is stored, so rows() is 0 although the row is still being
  // added and keeps its typed cells.
  EXPECT_EQ(g->rows(), 0);
  EXPECT_TRUE(g->isAddingNew());
  EXPECT_EQ(g->cellText(C::ING_ACUMULABLES), QStringLiteral("1000"));
  EXPECT_EQ(g->cellText(C::RFC_EMPRESA), kRfc);
  // Leaves the refused row, so that company() below starts on an empty new one.
  g->cancelUpdate();

  // A loss of 1000 keeps a profit of 500 within range; deleting the loss would not.
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("2"), 0, 1000));
  // The loss has to be stored first. It brings X to the maximum less 1000, and the profit of 500
  // then raises it to the maximum less 500. In the other order the profit alone would pass the
  // limit and be refused.
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("3"), 500, 0));
  EXPECT_EQ(amount(QStringLiteral("RESULTADO_FISCAL_CONSOLIDADO")),
            Currency::max() - Currency::fromUnits(500));
  for (int r = 0; r < g->rows(); ++r)
    if (g->cellText(r, C::CVE_COMPUTO) == QStringLiteral("2")) g->setRow(r);
  ui().reset();
  // On the server, another user's edit of the row being deleted.
  test::freeAtEveryBox(
      cn(), {QStringLiteral("UPDATE T_ANEXO_HTRC_SOCIEDADES SET NOMBRE_EMPRESA = NOMBRE_EMPRESA "
                            "WHERE ID_SOLICITUD = ? AND CVE_COMPUTO = '2'"),
             {gsIdSolicitud}});
  // Removing the loss would leave M at 500 and X at the maximum plus 500, so the delete is refused
  // after the user has confirmed it.
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_EQ(texts().filter(said).size(), 1) << texts().join(u'|').toStdString();
  EXPECT_FALSE(
      texts().contains(QStringLiteral("El registro seleccionado se eliminó correctamente.")));
  EXPECT_EQ(count(sociedades), 2);
  EXPECT_EQ(g->rows(), 2);
  // The sum of losses still includes the 1000 of the row that was to go, so the header agrees with
  // the two rows that remain.
  EXPECT_EQ(amount(QStringLiteral("PERDIDA_FISCAL_CONTROLADAS")), Currency::fromUnits(1000));
}

// Another user's P counts when a company row is stored: X is computed from the header as
// stored then, and P keeps the other user's value.
TEST_P(Anexo10C, ACompanyRowFollowsAnotherUsersHeaderChange) {
  storedHeader();
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  // A separate connection changes P after the window has loaded its header, so the value held on
  // screen is out of date when the company is stored.
  Connection other;
  other.open(gsConexion);
  other.execute(
      QStringLiteral("UPDATE T_ANEXO_HTRC SET CONCEPTOS_ESP_SUMAN = ? WHERE ID_SOLICITUD = ?"),
      {Currency::fromUnits(500).toVariant(), gsIdSolicitud});
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("1"), 1000, 0));
  EXPECT_EQ(amount(QStringLiteral("CONCEPTOS_ESP_SUMAN")), Currency::fromUnits(500));
  EXPECT_EQ(amount(QStringLiteral("UTILIDAD_PERDIDA_FISCAL")), Currency::fromUnits(1000));
  // M 1000 plus the other user's P of 500. Using the P that the window loaded, which was empty,
  // would give 1000.
  EXPECT_EQ(amount(QStringLiteral("RESULTADO_FISCAL_CONSOLIDADO")), Currency::fromUnits(1500));
}

TEST_P(Anexo10C, ResultClampsAtZeroAndTheTaxIsXTimesTheRate) {
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  struct Case {
    std::vector<std::pair<int, qint64>> amounts;
    const char* rate;
    Currency x, z;
  };
  // Fields 7 to 16 are N to W in order. The first case is -100 - 200 + 1650 + 10 - 20 + 5 - 45 =
  // 1300, and 28 percent of it is 364. The second shows that the tax keeps its cents. In the
  // third, -250 is raised to 0, so the tax is 0 as well.
  const Case cases[] = {
      // M 0: X = -N - O + P - Q + R - S + T - U + V - W.
      {{{7, 100}, {8, 200}, {9, 1650}, {11, 10}, {12, 20}, {13, 5}, {16, 45}},
       "28",
       Currency::fromUnits(1300),
       Currency::fromUnits(364)},
      {{{9, 1234567}}, "28", Currency::fromUnits(1234567), Currency::fromText(u"345678.76")},
      {{{7, 250}}, "28", Currency(), Currency()},
  };
  for (const Case& c : cases) {
    // Sets the entered amounts back to zero before applying the case's own, so that P from one
    // case does not leak into the next.
    fillHeader(w, c.amounts);
    w.setFieldText(17, QString::fromLatin1(c.rate));
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(18), c.x);
    EXPECT_EQ(w.amount(19), c.z);
  }
  // No rows: I to M are 0.
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(w.fieldText(i), Currency().toString()) << i;
}

TEST_P(Anexo10C, ChecksInPositionOrderThenStoreDeleteAndClose) {
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  struct Case {
    std::function<void(wAnexoHTRC&)> edit;  // over a full header
    QString message;
    int focus;
  };
  // The first case empties fields 1 and 7 and expects the message for 1, which shows the order;
  // its three blanks count as empty. A rate of 0 and an empty rate get the same "greater than
  // zero" message, so the rate has no separate message for being missing.
  const Case cases[] = {
      {[](wAnexoHTRC& w) {
         w.setFieldText(1, QStringLiteral("   "));
         w.setFieldText(7, QString());
       },
       QStringLiteral("El campo NO. DE AUTORIZACIÓN DE CONSOLIDACIÓN es requerido, por favor "
                      "registre el dato.") +
           crlf2 +
           QStringLiteral(
               "Número de oficio con que se autorizó a la controladora la consolidación fiscal."),
       1},
      {[](wAnexoHTRC& w) { w.setFieldText(8, QString()); },
       QStringLiteral("El campo O. PÉRDIDAS FISCALES CONSOLIDADAS DE  EJERCICIOS ANTERIORES: es "
                      "requerido, por favor registre el dato.") +
           crlf2 +
           QStringLiteral("El importe de las pérdidas fiscales consolidables que amortiza en el "
                          "ejercicio al que corresponde el saldo a favor que se solicita."),
       8},
      {[](wAnexoHTRC& w) { w.setFieldText(17, QStringLiteral("0")); },
       QStringLiteral("El campo Y. TASA DEL EJERCICIO debe ser mayor cero, por favor registre el "
                      "dato.") +
           crlf2,
       17},
      {[](wAnexoHTRC& w) { w.setFieldText(17, QString()); },
       QStringLiteral("El campo Y. TASA DEL EJERCICIO debe ser mayor cero, por favor registre el "
                      "dato.") +
           crlf2,
       17},
  };
  for (const Case& c : cases) {
    // Refills the header before each edit, so the field spoiled by the previous case is valid
    // again and cannot be the one reported.
    fillHeader(w);
    c.edit(w);
    test::expectSaveRefused(w, c.message);
    // An invalid value means that no row exists at all: a refused save must not leave a partly
    // filled header behind.
    EXPECT_FALSE(header(QStringLiteral("ID_SOLICITUD")).isValid());
  }
  // Guardar calculates first, so the required results are there; without companies it points
  // to the grid.
  fillHeader(w, {{9, 100}});
  ui().reset();
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].text, QStringLiteral("Datos registrados correctamente.") + crlf2 +
                                       QStringLiteral("Puede continuar con la captura de datos ") +
                                       wAnexoHTRC::kSociedades);
  // With no companies M is 0, so X is P, 100, and the tax at 28 percent is 28. The test never
  // calls the calculation itself; the save must do it.
  EXPECT_EQ(amount(QStringLiteral("IMPUESTO_CONSOLIDADO_EJERCICIO")), Currency::fromUnits(28));
  EXPECT_DOUBLE_EQ(header(QStringLiteral("TASA_EJERCICIO")).toDouble(), 28);
  EXPECT_EQ(header(QStringLiteral("OFICIO_AUTORIZACION")).toString(), QStringLiteral("OF-123"));
  // The header row now exists, which is what the grid was waiting for. Guardar goes off at the
  // same time, since nothing is left to save.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // A typed rate enables Guardar and Restaurar.
  auto* rate = qobject_cast<FilteredLineEdit*>(w.field(17));
  // Selecting the text first makes the insertion replace the 28; otherwise 30 would be added to
  // it.
  rate->selectAll();
  rate->insertFiltered(QStringLiteral("30"));
  EXPECT_EQ(w.fieldText(17), QStringLiteral("30"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  // REGISTRO closing with pending changes, then with no company.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // Answering No makes Form_Unload() return false and the window stays open, which is why the test
  // can go on using it.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("Existen cambios que están pendientes de guardar, si no los "
                                   "guarda se perderán.") +
                        crlf2 + QStringLiteral("¿Realmente desea cerrar el módulo?"));
  // Drops the typed rate of 30. Until then closing asks about pending changes; with none left, it
  // gets as far as the warning about the empty grid.
  w.btnRestaurar_Click();
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") +
                        wAnexoHTRC::kSociedades + crlf2 +
                        QStringLiteral("¿Realmente desea cerrar el módulo?"));
  // With a company, the save message of the other annexes; delete takes the companies too.
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("1"), 10, 0));
  ui().reset();
  w.btnGuardar_Click();
  // The same save ended by pointing to the grid while there were no companies. With one stored, it
  // sends the user on to the other annexes.
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.") + crlf2 +
                        QStringLiteral("Puede continuar con la captura de los datos de los otros "
                                       "anexos correspondientes."));
  ui().reset();
  w.btnEliminar_Click();
  // The whole list is compared, so a further question or message, such as one per company deleted,
  // would fail here.
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                         QStringLiteral("Se eliminaron todos los datos correctamente.")}));
  EXPECT_FALSE(header(QStringLiteral("ID_SOLICITUD")).isValid());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTRC_SOCIEDADES")).toInt(), 0);
  // Other profiles are asked only the close question.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // The window was loaded under the earlier profile and has no companies at this point, yet the
  // empty grid is not mentioned. The profile is therefore looked at when closing and not just at
  // load.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

// The stored sum of 77 is made to disagree with the single company, whose profit is 5. A
// recalculation would show 5, so finding 77 proves that this profile is shown what is stored, even
// after ps_CamposCalculados() is called.
TEST_P(Anexo10C, ReadOnlyProfileSeesTheStoredResults) {
  storedHeader();
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRC SET UTILIDAD_FISCAL_CONTROLADAS = ?"),
               {Currency::fromUnits(77).toVariant()});
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC_SOCIEDADES (ID_SOLICITUD, "
                              "CVE_TIPO_SOCIEDAD, RFC_EMPRESA, CVE_COMPUTO, UTILIDAD_CONSOLIDABLE) "
                              "VALUES (?, 'CONTROLADA', ?, '1', ?)"),
               {gsIdSolicitud, kRfc, Currency::fromUnits(5).toVariant()});
  // Set before the window is built and loaded, so that it opens as read-only from the start.
  gsPerfil = QStringLiteral("CONSULTA");
  wAnexoHTRC w;
  ASSERT_TRUE(w.load());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(2), Currency::fromUnits(77));
  test::expectOnlyLooks(w, w.headerPanel());
}

// The tests above are parameterized and have nothing to run with until the suite is instantiated,
// so a new TEST_P on this fixture needs no registration of its own.
Q7305_DB_ENGINES(Anexo10C);

}  // namespace
