// ANEXO 10E: the consolidated asset value over the companies grid. Load and looks, the
// header's formulas and h by article, the header checks in position order, the companies'
// row checks in order with C and F, the sums by company type after a row with a pending
// header edit kept, store, delete and the closing questions by profile.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"

using namespace q7305;
using namespace q7305::annex;
using C = wAnexoHTAC::Col;

namespace {

const QString kRfc = QStringLiteral("AAAA010101AAA");  // passes the RFC check
// Stands between a message and the help text or second sentence under it. The window's texts are
// compared whole, so the blank line is part of what the tests expect.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Drives the annex window against a database and scripted message boxes. Helpers named stored...
// write rows straight to the tables, past the window's checks and formulas. fillHeader and company
// go through the window, and header, amount and companies read back what was really stored. A test
// can therefore tell a value on the screen from one in the table. The clock stays in 2009, which
// makes 2009 the last base year accepted and 2010 the first one refused.
class Anexo10E : public test::AnnexTest {
 protected:
  // The current year of the base-year check.
  ScopedClock clock_{QDateTime(QDate(2009, 6, 30), QTime(10, 0))};

  // Every typed header field: number, article, c, d and the rate.
  static void fillHeader(wAnexoHTAC& w, qint64 c = 0, qint64 d = 0,
                         const QString& rate = QStringLiteral("1.8"),
                         const QString& article = QStringLiteral("2")) {
    // Field 10 (h) is left alone, and so are the calculated fields 3, 4, 7 and 9. A caller that
    // picks article "5A" has to fill h itself or the save is refused.
    w.setFieldText(1, QStringLiteral("OF-123"));
    w.setFieldText(2, article);
    w.setAmount(5, Currency::fromUnits(c));
    w.setAmount(6, Currency::fromUnits(d));
    w.setFieldText(8, rate);
  }
  void storedHeader() {
    // Only typed columns are inserted: c = 10, d = 0 and a rate of 1 percent. The calculated
    // amounts stay unset until the window stores them, so a total read later must come from the
    // code under test. A header has to exist before load for the grid to take companies.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTAC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                                "ARTICULO_LIMPAC, CONCEPTOS_ESP_SUMAN, CONCEPTOS_ESP_RESTAN, "
                                "TASA_IMPUESTO) VALUES (?, 'OF-1', '2', ?, ?, 1)"),
                 {gsIdSolicitud, Currency::fromUnits(10).toVariant(), Currency().toVariant()});
  }
  void storedCompany(const QString& type, const QString& op, qint64 f) {
    // Only F is given, because the header's a and b are sums of ACTIVO_CONSOLIDADO. The RFC is the
    // same in each row, so two rows of one type need different operation numbers.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTAC_SOCIEDADES (ID_SOLICITUD, "
                                "CVE_TIPO_SOCIEDAD, RFC_EMPRESA, CVE_COMPUTO, "
                                "ACTIVO_CONSOLIDADO) VALUES (?, ?, ?, ?, ?)"),
                 {gsIdSolicitud, type, kRfc, op, Currency::fromUnits(f).toVariant()});
  }
  static std::vector<std::pair<int, QVariant>> validRow(const QString& type, const QString& op,
                                                        qint64 a, qint64 b,
                                                        const QString& e = QStringLiteral("100")) {
    // C and F are absent because the grid derives them. The base year 2008 lies inside the
    // accepted range of 1990 to 2009, and both percentages default to exactly 100, the highest
    // value allowed. With E at 100, F equals C, so tests of the sums can count in plain A minus B.
    return {{C::CVE_TIPO_SOCIEDAD, type},
            {C::RFC_EMPRESA, kRfc},
            {C::NOMBRE_EMPRESA, QStringLiteral("SOCIEDAD")},
            {C::CVE_COMPUTO, op},
            {C::EJERCICIO_BASE, QStringLiteral("2008")},
            {C::VALOR_PROM_ACTIVO, QString::number(a)},
            {C::VALOR_PROM_DEUDAS, QString::number(b)},
            {C::PART_ACCIONES, QStringLiteral("100")},
            {C::PART_CONSOLIDABLE, e}};
  }
  static bool company(wAnexoHTAC& w, const QString& type, const QString& op, qint64 a,
                      qint64 b = 0) {
    // Returns whether the grid accepted the row. With the default E, A = 500 and B = 100 add 400
    // to the sum of their type.
    return addRow(w.grid()->grid(), validRow(type, op, a, b));
  }
  QVariant header(const QString& column) {
    Recordset rs;
    // The column name is pasted into the SQL, so pass column names from the test itself and
    // nothing else. The request id goes in as a parameter.
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTAC WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    // An invalid QVariant means that there is no header row. Tests ask for ID_SOLICITUD and check
    // isValid() to prove that nothing was stored or that a delete worked.
    return rs.eof() ? QVariant() : rs.field(0);
  }
  // Use this where an empty amount and zero mean the same to the test. The check of h calls
  // header() instead, because there null has to be told from a number.
  Currency amount(const QString& column) { return Currency::fromVariantOrZero(header(column)); }
  int companies() {
    // Counts the whole table, with no filter by request, so it is right only while the test's own
    // request is the one with companies.
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTAC_SOCIEDADES")).toInt();
  }
};

// Runs with no header stored, which is the state in which the grid must stay closed and the
// buttons start disabled.
TEST_P(Anexo10E, LoadsOnePageWithTheHeaderOverTheGrid) {
  wAnexoHTAC w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10E: AAA0101010001200932"));
  ASSERT_EQ(w.pages()->count(), 1);
  EXPECT_EQ(w.pages()->tabText(0),
            QStringLiteral("ANEXO 10E - DETERMINACIÓN DEL VALOR DEL ACTIVO CONSOLIDADO"));
  EXPECT_EQ(w.miUltimoCampo, 11);
  for (int i = 1; i <= 10; ++i) {
    // The object name is the control's kind followed by the field number, as in "SSDBCombo2".
    // Fields without a case of their own are masked ones.
    const char* array = i == 1   ? "txtFields"
                        : i == 2 ? "SSDBCombo"
                        : i == 8 ? "PVNumerico"
                                 : "mskFields";
    EXPECT_EQ(w.field(i)->objectName(), QString::fromLatin1(array) + QString::number(i));
    // Bold marks the fields the window calculates: a, b, e and g. The typed ones, h included, stay
    // in normal weight.
    EXPECT_EQ(w.field(i)->font().bold(), i == 3 || i == 4 || i == 7 || i == 9) << i;
    EXPECT_TRUE(w.headerPanel()->isAncestorOf(w.field(i))) << i;
  }
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(1))->maxLength(), 30);
  EXPECT_EQ(w.label(7)->text(), QStringLiteral("e. VALOR DEL ACTIVO CONSOLIDADO (a - b + c - d):"));
  auto* article = qobject_cast<CatalogCombo*>(w.field(2));
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->isListOnly());
  ASSERT_EQ(article->count(), 2);
  EXPECT_EQ(article->itemText(0), QStringLiteral("2"));
  EXPECT_EQ(article->itemText(1), QStringLiteral("5A"));
  // The grid: 13 columns, the request and the capture time hidden, C and F locked on the
  // tooltip colour, help texts on the entered columns.
  DataGrid* grid = w.grid()->grid();
  EXPECT_EQ(grid->caption(), QStringLiteral("SOCIEDADES"));
  ASSERT_EQ(grid->columnCount(), 13);
  for (int c = 0; c < 13; ++c) {
    EXPECT_EQ(grid->column(c).hidden, c == C::ID_SOLICITUD || c == C::F_CAPTURA) << c;
    // C and F are the two columns the user may not type in. Locking, the background colour and the
    // missing help text all follow from this one flag.
    const bool derived = c == C::VALOR_ACTIVO || c == C::ACTIVO_CONSOLIDADO;
    EXPECT_EQ(grid->column(c).locked, derived) << c;
    if (derived) EXPECT_EQ(grid->column(c).backColor, infoBackground()) << c;
    // The range relies on the order of the Col enumeration. A column inserted between the type and
    // E is expected to have a help text unless it is derived.
    const bool helped = c >= C::CVE_TIPO_SOCIEDAD && c <= C::PART_CONSOLIDABLE && !derived;
    EXPECT_EQ(grid->column(c).helpText.isEmpty(), !helped) << c;
  }
  EXPECT_EQ(grid->column(C::VALOR_PROM_DEUDAS).helpText,
            QStringLiteral("Importe del promedio de las deudas manifestado en su última "
                           "declaración anual. "));
  // No header row: the grid refuses new rows and is disabled.
  test::expectGridWaitsForHeader(
      w, QStringLiteral("Para poder registrar los datos de las SOCIEDADES es necesario que "
                        "primero guarde los datos principales."));
  // A key in the type column beeps and points to the list.
  grid->setCol(C::CVE_TIPO_SOCIEDAD);
  // Clears what the previous checks left behind, so the one beep and the last message below can
  // only come from the key press.
  ui().reset();
  int key = 'c';
  // The key is passed by reference, and setting it to 0 swallows it. The type can then be chosen
  // from the list but not typed.
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ui().beeps, 1);
  EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
  // A picked article alone enables Guardar and Restaurar.
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // In Qt, setCurrentIndex does not send activated, which is kept for a choice made by the user.
  // The signal is emitted by hand on the next line so that the window sees a real pick.
  article->setCurrentIndex(1);
  emit article->activated(1);
  EXPECT_EQ(w.fieldText(2), QStringLiteral("5A"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

// Saves a header over two stored companies, one of each type, and compares the results on the
// screen and in the table. a is 100 and b is 50 in each case, so only c, d, the rate and the
// article vary.
TEST_P(Anexo10E, HeaderFormulasAndHByArticleAreStored) {
  struct Case {
    qint64 c, d;
    const char* rate;
    const char* article;
    const char* h;  // typed before Guardar
    qint64 e, g;
    bool hEnabled;
    QVariant storedH;
  };
  // g is e times the rate over 100, rounded to whole units with halves going to the even number.
  // In the first case 155 x 1.8 / 100 = 2.79 becomes 3. The large case makes e a round 1,000,000,
  // so g is exactly 18,000. With "5A" the typed h is kept and its field stays enabled.
  const Case cases[] = {
      // b is added: 100 + 50 + 10 - 5.
      {10, 5, "1.8", "2", "", 155, 3, false, QVariant()},
      {100, 0, "1", "2", "", 250, 2, false, QVariant()},  // 2.5 goes to the even 2
      {200, 0, "1", "2", "", 350, 4, false, QVariant()},  // 3.5 to the even 4
      {999850, 0, "1.8", "2", "", 1000000, 18000, false, QVariant()},
      {0, 0, "1.8", "5A", "77", 150, 3, true, Currency::fromUnits(77).toVariant()},
      // Switched to "2" with h typed: cleared and stored as nothing.
      {0, 0, "1.8", "2", "77", 150, 3, false, QVariant()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.article) + " c=" + std::to_string(k.c));
    // The header's delete takes its companies along: stored again for each case.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTAC"));
    // The companies go in before the window is loaded and the header is saved, so a and b are
    // already due at the first save.
    storedCompany(kControlada, QStringLiteral("1"), 100);
    storedCompany(kControladora, QStringLiteral("2"), 50);
    wAnexoHTAC w;
    ASSERT_TRUE(w.load());
    fillHeader(w, k.c, k.d, QString::fromLatin1(k.rate), QString::fromLatin1(k.article));
    // Written after the article, so in the last case the clearing of h cannot have happened while
    // the article was being chosen.
    w.setFieldText(10, QString::fromLatin1(k.h));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    EXPECT_EQ(w.amount(3), Currency::fromUnits(100));
    EXPECT_EQ(w.amount(4), Currency::fromUnits(50));
    EXPECT_EQ(w.amount(7), Currency::fromUnits(k.e));
    EXPECT_EQ(w.amount(9), Currency::fromUnits(k.g));
    EXPECT_EQ(w.field(10)->isEnabled(), k.hEnabled);
    // The screen was checked above. These reads make sure the same e and g reached the table and
    // were not merely displayed.
    EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONSOLIDADO")), Currency::fromUnits(k.e));
    EXPECT_EQ(amount(QStringLiteral("IMPUESTO_EJERCICIO")), Currency::fromUnits(k.g));
    EXPECT_EQ(header(QStringLiteral("ARTICULO_LIMPAC")).toString(), QString::fromLatin1(k.article));
    const QVariant h = header(QStringLiteral("IMPUESTO_ACTUALIZADO"));
    // Null and zero differ here: under article "2" h must be stored as null. The amount is
    // compared only when one is expected, since a null has no amount to compare.
    EXPECT_EQ(h.isNull(), k.storedH.isNull());
    if (!k.storedH.isNull()) EXPECT_EQ(Currency::fromVariant(h), Currency::fromVariant(k.storedH));
  }
}

// Each case spoils one thing in a full header and names the message and the field that gets the
// focus. The same window serves all the cases because a refused save must leave no row behind.
TEST_P(Anexo10E, HeaderChecksInPositionOrder) {
  wAnexoHTAC w;
  ASSERT_TRUE(w.load());
  const QString conceptos = QStringLiteral(
      "El importe de estos conceptos manifestados en la declaración  en que determina el saldo a "
      "favor que solicita.");
  struct Case {
    std::function<void(wAnexoHTAC&)> edit;  // over a full header
    QString message;
    int focus;
  };
  // The first case spoils fields 1 and 5 together and expects only the message of field 1, which
  // proves that the checks stop at the first fault in position order. It also shows that blanks
  // count as empty. An empty d is refused although the d = 0 of fillHeader passes, so zero has to
  // be typed. In the last case h becomes required merely because the article changes to "5A".
  const Case cases[] = {
      {[](wAnexoHTAC& w) {
         w.setFieldText(1, QStringLiteral("   "));
         w.setFieldText(5, QString());
       },
       QStringLiteral("El campo NO. DE AUTORIZACIÓN DE LA CONSOLIDACIÓN es requerido, por favor "
                      "registre el dato."),
       1},
      {[](wAnexoHTAC& w) { w.setFieldText(2, QString()); },
       QStringLiteral("El campo ART. LIMPAC (2 ó 5A) es requerido, por favor registre el dato."),
       2},
      {[](wAnexoHTAC& w) { w.setFieldText(6, QString()); },
       QStringLiteral("El campo d. CONCEPTOS ESPECIALES DE CONSOLIDACIÓN RESTAN es requerido, por "
                      "favor registre el dato.") +
           kCrLf2 + conceptos,
       6},
      {[](wAnexoHTAC& w) { w.setFieldText(8, QString()); },
       QStringLiteral("El campo f. TASA DEL IMPUESTO es requerido, por favor registre el dato.") +
           kCrLf2 +
           QStringLiteral(
               "La tasa del IMPAC que corresponda en términos de la legislación aplicable."),
       8},
      {[](wAnexoHTAC& w) { w.setFieldText(2, QStringLiteral("5A")); },
       QStringLiteral("El campo h. IMPUESTO ACTUALIZADO, SI UTILIZA 5A LIMPAC es requerido, por "
                      "favor registre el dato."),
       10},
  };
  for (const Case& c : cases) {
    fillHeader(w);
    // fillHeader does not touch h, so it is emptied here. Otherwise a value left in it would hide
    // the refusal expected under "5A".
    w.setFieldText(10, QString());
    c.edit(w);
    test::expectSaveRefused(w, c.message);
    EXPECT_FALSE(header(QStringLiteral("ID_SOLICITUD")).isValid());
  }
}

// Takes one row at a time through the grid's checks and derivations. The header is stored first
// because without it the grid takes no new rows.
TEST_P(Anexo10E, CompanyRowsDeriveCAndFAfterTheChecksInOrder) {
  storedHeader();
  const QString above = QStringLiteral(" debe ser menor o igual a cien, por favor corrijalo.");
  const QString zero = QStringLiteral(" debe ser mayor a cero, por favor corrijalo.");
  const QString helpD = QStringLiteral(
      "Porcentaje de participación accionaría que detenta la sociedad en el ejercicio.");
  const QString helpE = QStringLiteral(
      "Porcentaje de participación accionaría que detenta la sociedad y que en ejercicios "
      "fiscales anteriores a 2005 deberá multiplicarse por .60, en ejercicios subsecuentes es "
      "igual a la accionaría.");
  const QString helpYear =
      QStringLiteral("Ejercicio fiscal que origina el Valor Promedio de Activos y de Deudas.");
  const QString wrongYear =
      QStringLiteral("El campo EJERCICIO BASE es incorrecto, por favor corrija el dato.") + kCrLf2 +
      helpYear;
  const QString laterYear = QStringLiteral(
                                "El campo EJERCICIO BASE no puede ser mayor al año actual, por "
                                "favor corrija el dato.") +
                            kCrLf2 + helpYear;
  // An empty first means the row must be stored. For a refused row c and f are what the grid still
  // shows, and storedE is not read.
  struct Case {
    const char* what;
    qint64 a, b;
    const char* e;
    std::vector<std::pair<int, QVariant>> cells;  // over a valid row
    std::vector<MsgAnswer> answers;
    QString first;  // the first message when refused
    qint64 c, f;    // stored, or shown on the refused row
    double storedE = 0;
  };
  // C is A minus B, never below zero: 500 - 800 gives 0. F is C times E over 100, with halves to
  // the even number: (1000 - 200) x 60 / 100 = 480, and 25 x 50 / 100 = 12.5 gives 12. D has no
  // part in F, so the rows with a wrong D still show 10, while an unreadable E such as "1..5"
  // gives 0. The row without a type also lacks A, which proves that the type is checked first.
  const std::vector<Case> cases = {
      {"debts above assets hold C and F at zero", 500, 800, "50", {}, {}, {}, 0, 0, 50},
      {"C and F", 1000, 200, "60", {}, {}, {}, 800, 480, 60},
      {"12.5 goes to the even 12", 25, 0, "50", {}, {}, {}, 25, 12, 50},
      {"13.5 goes to the even 14", 27, 0, "50", {}, {}, {}, 27, 14, 50},
      {"E keeps six decimals", 1000, 0, "33.12345678", {}, {}, {}, 1000, 331, 33.123456},
      {"D and E of exactly 100", 10, 0, "100", {}, {}, {}, 10, 10, 100},
      {"base year 1990",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("1990")}},
       {},
       {},
       10,
       10,
       100},
      {"base year the current one",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("2009")}},
       {},
       {},
       10,
       10,
       100},
      {"no type: only the type is named",
       10,
       0,
       "100",
       {{C::CVE_TIPO_SOCIEDAD, QVariant()}, {C::VALOR_PROM_ACTIVO, QVariant()}},
       {},
       QStringLiteral("El campo TIPO SOCIEDAD* es requerido, por favor registre el dato.") +
           kCrLf2 + QStringLiteral("Tipo de Sociedad."),
       0,
       0},
      {"blanks are no operation number",
       10,
       0,
       "100",
       {{C::CVE_COMPUTO, QStringLiteral("  ")}},
       {},
       QStringLiteral("El campo NO. DE OPERACIÓN* es requerido, por favor registre el dato.") +
           kCrLf2 +
           QStringLiteral("Número con el que se registró la recepción de la declaración de cada "
                          "sociedad que se indica."),
       10,
       10},
      {"an RFC of wrong length, without the question",
       10,
       0,
       "100",
       {{C::RFC_EMPRESA, QStringLiteral("AAAA010101AAA12")}},
       {},
       QStringLiteral("El campo RFC DE LA SOCIEDAD* es incorrecto, por favor corrija el dato.") +
           kCrLf2 +
           QStringLiteral("El número de caracteres es incorrecto. Trece caracteres para personas "
                          "físicas y doce para personas morales."),
       10,
       10},
      {"base year 1989, C and F shown",
       1000,
       200,
       "60",
       {{C::EJERCICIO_BASE, QStringLiteral("1989")}},
       {},
       wrongYear,
       800,
       480},
      {"base year next year",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("2010")}},
       {},
       laterYear,
       10,
       10},
      {"base year 0000",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("0000")}},
       {},
       wrongYear,
       10,
       10},
      {"base year with a letter",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("20A8")}},
       {},
       wrongYear,
       10,
       10},
      {"base year of three digits",
       10,
       0,
       "100",
       {{C::EJERCICIO_BASE, QStringLiteral("200")}},
       {},
       wrongYear,
       10,
       10},
      {"E cut to 123456, above 100",
       10,
       0,
       "1234567",
       {},
       {},
       QStringLiteral("El campo E. PART. CONSOLIDABLE") + above + kCrLf2 + helpE,
       10,
       123457},  // shown from the typed E, before the cut
      {"D of 0",
       10,
       0,
       "100",
       {{C::PART_ACCIONES, QStringLiteral("0")}},
       {},
       QStringLiteral("El campo D. PART. ACCIONARIA") + zero + kCrLf2 + helpD,
       10,
       10},
      {"D above 100",
       10,
       0,
       "100",
       {{C::PART_ACCIONES, QStringLiteral("100.000001")}},
       {},
       QStringLiteral("El campo D. PART. ACCIONARIA") + above + kCrLf2 + helpD,
       10,
       10},
      {"D with letters",
       10,
       0,
       "100",
       {{C::PART_ACCIONES, QStringLiteral("5A")}},
       {},
       QStringLiteral("El campo D. PART. ACCIONARIA es incorrecto, por favor corrija el dato."),
       10,
       10},
      {"E with two points",
       10,
       0,
       "1..5",
       {},
       {},
       QStringLiteral("El campo E. PART. CONSOLIDABLE es incorrecto, por favor corrija el dato."),
       10,
       0},
      {"the final question answered No",
       10,
       0,
       "100",
       {},
       {MsgAnswer::No},
       QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"),
       10,
       10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Cases share the type, RFC and operation number, so a row left from the case before would be
    // refused as a duplicate. The header stays, since the grid needs it.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTAC_SOCIEDADES"));
    wAnexoHTAC w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = k.answers;
    DataGrid* g = w.grid()->grid();
    // The index just past the last row is the one for a new record.
    g->setRow(g->rows());
    for (const auto& [col, v] :
         validRow(kControlada, QStringLiteral("7"), k.a, k.b, QString::fromLatin1(k.e)))
      g->setCellValue(col, v);
    // Written after the valid row so that the case's own cells win. An empty QVariant blanks a
    // cell that had just been filled.
    for (const auto& [col, v] : k.cells) g->setCellValue(col, v);
    g->setCol(C::NOMBRE_EMPRESA);
    const bool stored = g->update();
    EXPECT_EQ(stored, k.first.isEmpty());
    // Compared before the outcome is split, because a refused row must show its C and F too: the
    // 1989 row is rejected with 800 and 480 on it.
    EXPECT_EQ(Currency::parse(g->cellText(g->row(), C::VALOR_ACTIVO)), Currency::fromUnits(k.c));
    EXPECT_EQ(Currency::parse(g->cellText(g->row(), C::ACTIVO_CONSOLIDADO)),
              Currency::fromUnits(k.f));
    if (!stored) {
      ASSERT_FALSE(ui().messages.empty());
      // Only the first message is compared, as it tells which check stopped the row.
      EXPECT_EQ(ui().messages[0].text, k.first);
      EXPECT_EQ(ui().messages[0].title, kAviso);
      // The refused row stays in edit so that the user can correct it. The test then drops it with
      // cancelUpdate and makes sure that nothing had been written.
      EXPECT_TRUE(g->isEditing());
      g->cancelUpdate();
      EXPECT_EQ(companies(), 0);
      continue;
    }
    Recordset rs;
    // Needs no filter, since the table was emptied at the start of the case and holds just this
    // row.
    rs.open(cn(), QStringLiteral("SELECT VALOR_ACTIVO, ACTIVO_CONSOLIDADO, PART_CONSOLIDABLE "
                                 "FROM T_ANEXO_HTAC_SOCIEDADES"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromUnits(k.c));
    EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(k.f));
    // E is cut after six decimals, not rounded: 33.12345678 is stored as 33.123456, where rounding
    // would give 33.123457.
    EXPECT_DOUBLE_EQ(rs.field(2).toDouble(), k.storedE);
  }
}

// Keeps two sets of totals apart. Those in the table are worked out from the stored header, those
// on the screen from what is typed there. Saving a company must not save a header edit that the
// user has not confirmed.
TEST_P(Anexo10E, RowsFeedTheSumsByTypeAndPendingHeaderEditsStayUnsaved) {
  storedHeader();  // c = 10, d = 0, rate 1
  wAnexoHTAC w;
  ASSERT_TRUE(w.load());
  // A pending header edit: c typed, not saved.
  w.setAmount(5, Currency::fromUnits(99));
  w.btnGuardar->setEnabled(true);  // as typing does
  ui().reset();
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("1"), 1000));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del "
                                                 "registro actual ?"),
                                  QStringLiteral("Registro actualizado correctamente.")}));
  // Adds 500 - 100 = 400 to the 1000 of the first company, which makes a = 1400. The controlling
  // company that follows counts in b alone.
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("2"), 500, 100));
  ASSERT_TRUE(company(w, kControladora, QStringLiteral("3"), 2000));
  // a and b from the stored rows, e and g from the stored c, d and rate.
  EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONTROLADAS")), Currency::fromUnits(1400));
  EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONTROLADORA")), Currency::fromUnits(2000));
  // 1400 + 2000 + 10 - 0 = 3410 with the stored c. At a rate of 1 percent that is 34.1, so g is
  // 34.
  EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONSOLIDADO")), Currency::fromUnits(3410));
  EXPECT_EQ(amount(QStringLiteral("IMPUESTO_EJERCICIO")), Currency::fromUnits(34));
  // The table keeps c = 10 while the screen works with the typed 99, hence 1400 + 2000 + 99 = 3499
  // below.
  EXPECT_EQ(amount(QStringLiteral("CONCEPTOS_ESP_SUMAN")), Currency::fromUnits(10));
  // The screen follows the rows with its pending edit; Guardar stays enabled.
  EXPECT_EQ(w.amount(7), Currency::fromUnits(3499));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // The same type, RFC and operation again: only the grid's own message, no header step.
  ui().reset();
  // The amount of 7 differs from the first row's 1000, yet the row is refused, because type, RFC
  // and operation number alone decide what is a duplicate.
  EXPECT_FALSE(company(w, kControlada, QStringLiteral("1"), 7));
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_TRUE(last().startsWith(QStringLiteral("Registro duplicado.")));
  EXPECT_FALSE(texts().contains(QStringLiteral("Registro actualizado correctamente.")));
  EXPECT_EQ(companies(), 3);
  // Deleting the controlling company clears b.
  DataGrid* g = w.grid()->grid();
  // Looks the row up by its operation number, so the test does not depend on the order in which
  // the grid lists the companies.
  for (int r = 0; r < g->rows(); ++r)
    if (g->cellText(r, C::CVE_COMPUTO) == QStringLiteral("3")) g->setRow(r);
  ui().reset();
  ASSERT_TRUE(g->deleteSelected());
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("El regisro seleccionado se eliminó correctamente."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONTROLADORA")), Currency());
  // Without b, e is 1400 + 10 = 1410. Deleting a row also recalculates from the stored c and
  // leaves the pending 99 out of the table.
  EXPECT_EQ(amount(QStringLiteral("VALOR_ACTIVO_CONSOLIDADO")), Currency::fromUnits(1410));
  EXPECT_EQ(amount(QStringLiteral("CONCEPTOS_ESP_SUMAN")), Currency::fromUnits(10));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
}

// Follows one header from its first save to its delete. The steps build on each other: each close
// question depends on what is pending and stored at that moment, so they cannot be reordered.
TEST_P(Anexo10E, StoreDeleteAndTheCloseQuestionByProfile) {
  wAnexoHTAC w;
  ASSERT_TRUE(w.load());
  fillHeader(w, 10);
  ui().reset();
  // No answer is scripted, so the save relies on the scripted message box accepting by default, as
  // do the later save and delete.
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Datos registrados.") + kCrLf2 +
                QStringLiteral("Puede continuar con la captura de datos de las SOCIEDADES"));
  EXPECT_EQ(header(QStringLiteral("OFICIO_AUTORIZACION")).toString(), QStringLiteral("OF-123"));
  EXPECT_DOUBLE_EQ(header(QStringLiteral("TASA_IMPUESTO")).toDouble(), 1.8);
  // The stored header opens the grid. With nothing left to save Guardar goes off, and Eliminar
  // comes on because there is now a row to delete.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // REGISTRO: pending changes, then no company even though the header is stored.
  qobject_cast<FilteredLineEdit*>(w.field(6))->insertFiltered(QStringLiteral("3"));
  ui().reset();
  // Answering No must make Form_Unload return false, which keeps the window open for the next
  // step.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("Existen cambios que están pendientes de guardar, si no los "
                                   "guarda se perderán.") +
                        kCrLf2 + QStringLiteral("¿Realmente desea cerrar el módulo?"));
  // Restoring brings d back to the stored 0 and drops the pending change. Without it the next
  // attempt to close would ask about unsaved changes again and never reach the warning about
  // missing companies.
  w.btnRestaurar_Click();
  EXPECT_EQ(w.amount(6), Currency());
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("No existen datos en la(s) siguiente(s) sección(es): "
                                   "SOCIEDADES") +
                        kCrLf2 +
                        QStringLiteral("Si no registra los datos respectivos, los campos "
                                       "calculados serán incorrectos.") +
                        kCrLf2 + QStringLiteral("¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
  // With a company, the other annexes' message; delete takes the companies and says nothing.
  ASSERT_TRUE(company(w, kControlada, QStringLiteral("1"), 10));
  ui().reset();
  // The header is saved again unchanged. Only the closing sentence differs from the first save,
  // since a company now exists and the user is sent on to the other annexes.
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados.") + kCrLf2 +
                        QStringLiteral("Puede continuar con la captura de los datos de los otros "
                                       "anexos correspondientes."));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // Nothing is pending and a company is stored, so both warnings are gone and the bare question
  // remains.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
  ui().reset();
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar los datos registrados ?")}));
  // Deleting the header removes its companies too, and the grid closes again as it was before the
  // first save.
  EXPECT_FALSE(header(QStringLiteral("ID_SOLICITUD")).isValid());
  EXPECT_EQ(companies(), 0);
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // Other profiles are asked only the close question, without the warnings.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // No company is stored at this point, yet only the bare question appears. Yes lets the window
  // close, so the result is true.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

// Stored amounts must reach a profile that may only look exactly as they are, even when they do
// not match the companies.
TEST_P(Anexo10E, ReadOnlyProfileSeesTheStoredValues) {
  storedHeader();
  // 77 is chosen to differ from the 5 of the single stored company. If the calculation ran for
  // this profile, field 3 would show 5.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTAC SET VALOR_ACTIVO_CONTROLADAS = ?"),
               {Currency::fromUnits(77).toVariant()});
  storedCompany(kControlada, QStringLiteral("1"), 5);
  gsPerfil = QStringLiteral("CONSULTA");
  wAnexoHTAC w;
  ASSERT_TRUE(w.load());
  // Called directly to show that even an explicit recalculation leaves the stored 77 on the
  // screen.
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(3), Currency::fromUnits(77));
  test::expectOnlyLooks(w, w.headerPanel());
}

// In GoogleTest the bodies of TEST_P run only once their suite is instantiated, so the tests above
// depend on this line.
Q7305_DB_ENGINES(Anexo10E);

}  // namespace
