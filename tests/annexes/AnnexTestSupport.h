#pragma once
// The fixture of the annex tests: a fresh database on each engine, a Formato 32 request of
// the capturing profile, the texts the scripted user was shown, a grid row typed and stored
// as leaving the row does, and the request's header row read back by column. The annexes
// with a header row, a declarations frame and a payments grid (ANEXO 8, 9, 10 and their
// "bis") differ in their tests only by the data of a HeaderAnnex.

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "annexes/framework/AnnexWindow.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

// The fixture whatever chooses the engine (AnnexTest: the test's parameter).
class AnnexFixture : public DbTestBase {
 protected:
  void SetUp() override {
    DbTestBase::SetUp();
    gsIdSolicitud = QStringLiteral("AAA0101010001200932");
    gsPerfil = QStringLiteral("REGISTRO");
    gsRFC = QStringLiteral("AAA010101AAA");
    gsDenominacion = QStringLiteral("CONTRIBUYENTE DE PRUEBA");
    gsPeriodo = QStringLiteral("012009 - 122009");
    storeRequest(gsIdSolicitud);
  }
  // The request row an annex's rows belong to (nothing when it is there already).
  void storeRequest(const QString& id) {
    const QString table = QStringLiteral("T_SOLICITUD_") + id.right(2);
    if (!cn().scalar(
                 QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
                 {id})
             .isValid())
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table), {id});
  }
  // Every message text shown so far, and the last one.
  static QStringList texts() {
    QStringList out;
    for (const MessageCall& m : scriptedUi()->messages) out << m.text;
    return out;
  }
  static QString last() { return scriptedUi()->messages.empty() ? QString() : texts().last(); }
  // Fills a new row of the grid cell by cell and stores it as leaving the row would.
  static bool addRow(DataGrid* g, const std::vector<std::pair<int, QVariant>>& cells) {
    g->setRow(g->rows());
    for (const auto& [c, v] : cells) g->setCellValue(c, v);
    const bool ok = g->update();
    if (!ok) g->cancelUpdate();
    return ok;
  }
  // The request's rows of a table.
  int count(const QString& table) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
                {gsIdSolicitud})
        .toInt();
  }
  // The request in the window's header labels, as the header annexes' fixtures set it.
  static void expectRequestShown(const annex::AnnexWindow& w) {
    const QStringList values = {gsRFC,
                                gsDenominacion,
                                gsPeriodo,
                                gsImpuestoSolicitado,
                                QStringLiteral("$1,234.50"),
                                QStringLiteral("NORMAL"),
                                QStringLiteral("31/03/2010")};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w.headerValue(i)->text(), values[i]) << i;
  }
  // True when the keyboard focus is in `w` (a date or list field focuses its text part).
  static bool focusIn(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
  }

  // ---- The request's row of the annex's header table ----
  QString headerTable;
  // A stored header row with the amounts (or any other column) given in units.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(headerTable),
                 {gsIdSolicitud});
    setStored(amounts);
  }
  void setStored(const std::vector<std::pair<QString, int>>& amounts) {
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(headerTable, column),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?").arg(column, headerTable),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  Currency storedAmount(const QString& column) {
    return Currency::fromVariantOrZero(stored(column));
  }
};

// Every test once on SQLite and once on PostgreSQL (Q7305_DB_ENGINES).
class AnnexTest : public AnnexFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return GetParam(); }
};

// ---- ANEXO 8, 9, 10 and their "bis": a header, the declarations frame, the payments ----

struct HeaderAnnex {
  QString header;    // the header table
  QString payments;  // the payments table
  // The payments table's month, declaration type, operation number, date and ISR columns,
  // then its other amounts (the first takes a payment's second amount, the others 0).
  QStringList paymentColumns;
  QString paymentNumber;  // the operation number of a stored payment unless a test names one
  // The typed header fields' values that pass every check (amounts in units, then texts).
  std::vector<std::pair<int, int>> validAmounts;
  std::vector<std::pair<int, QString>> validTexts;
  // The first field (number, amount, date) of the Normal declaration row and of the first
  // complementary one.
  int normalRow, firstComplementaryRow;
  int lastField;  // the header's last field
};

// A header check as a case: the edit of a header that passes, and the refusal Guardar shows.
struct RefusalCase {
  std::function<void()> edit;
  QString message;
  int page;  // -1: the page shown stays
  int focus;
};

// A calculation as a case: over the header that passes, these amounts typed (in units),
// these payments alone in the grid's table (month, ISR, second amount) and these texts set;
// the amounts it shows.
struct CalculationCase {
  struct Paid {
    const char* mes;
    int isr, second = 0;
  };
  const char* when;
  std::vector<std::pair<int, int>> typed;
  std::vector<Paid> payments;
  std::vector<std::pair<int, int>> expected;
  std::vector<std::pair<int, QString>> texts = {};
};

namespace annexes {
inline const QStringList kPagos = {
    QStringLiteral("MES"),         QStringLiteral("TIPO_DECLARACION"),
    QStringLiteral("CVE_COMPUTO"), QStringLiteral("F_PRESENTACION"),
    QStringLiteral("MONTO_ISR"),   QStringLiteral("MONTO_IMPAC")};
inline QStringList bisPagos(const QString& lastAmount) {
  return {QStringLiteral("MES_PAGO"),         QStringLiteral("CVE_TIPODECLARACION"),
          QStringLiteral("N_OPERACION"),      QStringLiteral("F_PRESENTACION"),
          QStringLiteral("MONTO_ISR"),        QStringLiteral("MONTO_EFECTIVO"),
          QStringLiteral("MONTO_ACREDITADO"), lastAmount};
}
}  // namespace annexes

inline const HeaderAnnex kAnexo8{
    QStringLiteral("T_ANEXO_HTRADIV"),
    QStringLiteral("T_ANEXO_HTRADIV_PP"),
    annexes::kPagos,
    QStringLiteral("123"),
    {{15, 100}, {16, 50}, {18, 200},   {20, 10000}, {21, 4000}, {23, 1000}, {25, 1500}, {26, 100},
     {28, 50},  {29, 25}, {31, 80000}, {32, 20000}, {39, 1000}, {41, 10},   {42, 900},  {43, 100},
     {44, 50},  {49, 0},  {54, 0},     {59, 10},    {60, 5},    {62, 20}},
    {{34, QStringLiteral("100")}, {35, QStringLiteral("80")}, {36, QStringLiteral("2005")}},
    56,
    1,
    63};

// An ISR rate, no IMPAC rate.
inline const HeaderAnnex kAnexo9{
    QStringLiteral("T_ANEXO_HTRRC1"),
    QStringLiteral("T_ANEXO_HTRRC1_PP"),
    annexes::kPagos,
    QStringLiteral("123"),
    {{15, 100}, {16, 50}, {18, 200},   {20, 10000}, {21, 4000}, {23, 1000}, {25, 1500}, {26, 100},
     {28, 50},  {29, 25}, {34, 80000}, {35, 20000}, {41, 1000}, {42, 900},  {43, 100},  {44, 900},
     {45, 100}, {46, 50}, {54, 0},     {59, 10},    {64, 10},   {65, 5},    {67, 20}},
    {{31, QStringLiteral("30")},
     {37, QStringLiteral("100")},
     {38, QStringLiteral("80")},
     {39, QStringLiteral("1.25")},
     {40, QStringLiteral("2005")}},
    61,
    1,
    68};

// Without payments: g 200, total 400 (ISR); g 30, total 100 (IMPAC); C 900, F 800, O 400,
// Q 300; I 250, L 200, O 100, Q -50.
inline const HeaderAnnex kAnexo10{
    QStringLiteral("T_ANEXO_HTRAC"),
    QStringLiteral("T_ANEXO_HTRAC_PP"),
    annexes::kPagos,
    QStringLiteral("1"),
    {{15, 100}, {46, 20},  {16, 30}, {17, 40}, {47, 10},   {19, 200}, {48, 5},  {49, 6},
     {50, 7},   {51, 8},   {52, 4},  {54, 70}, {21, 1000}, {22, 100}, {24, 50}, {25, 50},
     {30, 100}, {32, 300}, {33, 50}, {35, 20}, {36, 30},   {41, 150}},
    {},
    43,
    1,
    55};

inline const HeaderAnnex kAnexo8Bis{QStringLiteral("T_ANEXO_HTISR8BIS"),
                                    QStringLiteral("T_ANEXO_HTISR8BIS_PP"),
                                    annexes::bisPagos(QStringLiteral("MONTO_IDE")),
                                    QStringLiteral("123"),
                                    {{16, 10000},
                                     {17, 4000},
                                     {19, 1000},
                                     {21, 1500},
                                     {22, 100},
                                     {23, 50},
                                     {24, 25},
                                     {26, 9000},
                                     {27, 3000},
                                     {29, 900},
                                     {30, 100},
                                     {31, 50},
                                     {34, 200},
                                     {35, 100},
                                     {39, 25},
                                     {41, 10},
                                     {44, 700},
                                     {45, 450}},
                                    {{42, QStringLiteral("CN1234567890")}},
                                    1,
                                    4,
                                    46};

// Without payments: C 600, E 500, J 200, L 80, M 120, O 800, c 200, e 300, and on page 2
// d -230, f -250, h -255.
inline const HeaderAnnex kAnexo9Bis{QStringLiteral("T_ANEXO_HTISR9BIS"),
                                    QStringLiteral("T_ANEXO_HTISR9BIS_PP"),
                                    annexes::bisPagos(QStringLiteral("MONTO_IDE")),
                                    QStringLiteral("123"),
                                    {{16, 1000},
                                     {17, 400},
                                     {19, 100},
                                     {21, 300},
                                     {22, 20},
                                     {23, 30},
                                     {24, 50},
                                     {29, 900},
                                     {30, 100},
                                     {32, 50},
                                     {34, 200},
                                     {36, 100},
                                     {40, 10},
                                     {42, 20},
                                     {44, 5}},
                                    {{26, QStringLiteral("40")}},
                                    1,
                                    4,
                                    45};

// Without payments: C 800, F 400, I 400, a 0, d 400, f 900, M 400, N 900, P -500, R -510,
// T -515.
inline const HeaderAnnex kAnexo10Bis{QStringLiteral("T_ANEXO_HTISR10BIS"),
                                     QStringLiteral("T_ANEXO_HTISR10BIS_PP"),
                                     annexes::bisPagos(QStringLiteral("MONTO_ESTIMULO")),
                                     QStringLiteral("123"),
                                     {{16, 1000},
                                      {17, 200},
                                      {19, 300},
                                      {20, 100},
                                      {22, 500},
                                      {23, 100},
                                      {25, 50},
                                      {27, 300},
                                      {28, 100},
                                      {30, 500},
                                      {34, 0},
                                      {36, 10},
                                      {38, 5}},
                                     {},
                                     1,
                                     4,
                                     39};

// A Formato 32 request of 2009 and a header that passes every check (payments left to each
// test), whatever chooses the engine and the annex.
class HeaderAnnexFixture : public AnnexFixture {
 protected:
  void SetUp() override {
    AnnexFixture::SetUp();
    headerTable = annex().header;
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  virtual const HeaderAnnex& annex() const = 0;
  // Every typed header field with a value that passes; the frame stays empty.
  void fillValid(annex::AnnexWindow& w) const {
    for (const auto& [i, v] : annex().validAmounts) w.setAmount(i, Currency::fromUnits(v));
    for (const auto& [i, text] : annex().validTexts) w.setFieldText(i, text);
  }
  // The fields' amounts (in units) after `when`.
  static void expectAmounts(const annex::AnnexWindow& w,
                            const std::vector<std::pair<int, int>>& amounts, const char* when) {
    for (const auto& [i, v] : amounts)
      EXPECT_EQ(w.amount(i), Currency::fromUnits(v)) << when << " field " << i;
  }
  // Calculates case `c` on `w` (its payments numbered 1, 2, ...) and checks what it shows.
  void expectCalculation(annex::AnnexWindow& w, const CalculationCase& c) {
    cn().execute(QStringLiteral("DELETE FROM %1").arg(annex().payments));
    int n = 0;
    for (const CalculationCase::Paid& p : c.payments)
      payment(QString::fromLatin1(p.mes), p.isr, p.second, QString::number(++n));
    fillValid(w);
    for (const auto& [i, v] : c.typed) w.setAmount(i, Currency::fromUnits(v));
    for (const auto& [i, text] : c.texts) w.setFieldText(i, text);
    w.ps_CamposCalculados();
    expectAmounts(w, c.expected, c.when);
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  void fillRow(annex::AnnexWindow& w, int k,
               const QString& date = dateText(QDate(2009, 5, 4))) const {
    const int first = k == 0 ? annex().normalRow : annex().firstComplementaryRow + 3 * (k - 1);
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // Every header field emptied, then the header that passes.
  void refill(annex::AnnexWindow& w) const {
    for (int i = 1; i <= annex().lastField; ++i) w.setFieldText(i, QString());
    fillValid(w);
  }
  // Every declaration row complete, dated today.
  void fillRows(annex::AnnexWindow& w) const {
    for (int k = 0; k < 5; ++k) fillRow(w, k, dateText(today()));
  }
  // The header that passes with `edit` applied, calculated: the checks pass.
  void expectPasses(annex::AnnexWindow& w, const std::function<void()>& edit) const {
    refill(w);
    edit();
    w.ps_CamposCalculados();
    scriptedUi()->reset();
    EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  }
  // For every case in order: the case's edit of a header that passes, `shownPage` shown,
  // Guardar; one critical "Aviso!!!" with the case's text, its page brought forward (or
  // the one shown kept) and the focus on its field (the window shown and active).
  void expectRefusals(annex::AnnexWindow& w, const std::vector<RefusalCase>& cases,
                      int shownPage) const {
    w.show();
    QApplication::setActiveWindow(&w);
    for (const RefusalCase& c : cases) {
      refill(w);
      c.edit();
      w.pages()->setCurrentIndex(shownPage);
      scriptedUi()->reset();
      w.btnGuardar_Click();
      const auto& shown = scriptedUi()->messages;
      ASSERT_EQ(shown.size(), 1u) << c.message.toStdString();
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
      EXPECT_EQ(shown[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(w.pages()->currentIndex(), c.page < 0 ? shownPage : c.page)
          << c.message.toStdString();
      QWidget* focus = QApplication::focusWidget();
      EXPECT_TRUE(focus == w.field(c.focus) || w.field(c.focus)->isAncestorOf(focus))
          << c.message.toStdString();
    }
  }
  // A stored payment row of a Normal declaration of 17/02/2009.
  void payment(const QString& mes, int isr, int second = 0, QString numero = QString()) {
    const QStringList& c = annex().paymentColumns;
    if (numero.isNull()) numero = annex().paymentNumber;
    QVariantList values = {gsIdSolicitud,
                           mes,
                           QStringLiteral("N"),
                           numero,
                           QDate(2009, 2, 17),
                           Currency::fromUnits(isr).toVariant(),
                           Currency::fromUnits(second).toVariant()};
    while (values.size() < c.size() + 1) values << Currency().toVariant();
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, %2) VALUES (?%3)")
                     .arg(annex().payments, c.join(QStringLiteral(", ")),
                          QStringLiteral(", ?").repeated(c.size())),
                 values);
  }
  void payment(const QString& mes, int isr, const QString& numero) { payment(mes, isr, 0, numero); }
};

// The fixture of one of these annexes, once on each engine.
template <const HeaderAnnex& A>
class HeaderAnnexTest : public HeaderAnnexFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return GetParam(); }
  const HeaderAnnex& annex() const override { return A; }
};

using Anexo8Test = HeaderAnnexTest<kAnexo8>;
using Anexo9Test = HeaderAnnexTest<kAnexo9>;
using Anexo10Test = HeaderAnnexTest<kAnexo10>;
using Anexo8BisTest = HeaderAnnexTest<kAnexo8Bis>;
using Anexo9BisTest = HeaderAnnexTest<kAnexo9Bis>;
using Anexo10BisTest = HeaderAnnexTest<kAnexo10Bis>;

}  // namespace q7305::test
