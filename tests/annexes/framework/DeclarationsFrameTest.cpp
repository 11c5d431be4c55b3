// The declarations frame: its rows checked when the field pass reaches their dates, the
// chain of operation numbers after the pass, the pages its messages bring forward, its date
// limits, its place beside the header labels and its storage.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

// The frame at 1 to 15 ("Normal" first) and one amount on page 1.
AnnexDef frameDef(bool withRule) {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoMarco");
  d.designCaption = QStringLiteral("Anexo Marco");
  d.table = QStringLiteral("T_ANEXO_MARCO");
  d.pages = {QStringLiteral("Uno"), QStringLiteral("Dos")};
  d.headerLabels = 7;
  // Each argument is the index of a row's first field. Number, amount and date follow one another,
  // so row k uses 1 + 3k, 2 + 3k and 3 + 3k: row 2 has its number at 7, its amount at 8 and its
  // date at 9.
  DeclarationsDef f = declarationRows(1, 4, 7, 10, 13);
  const char* names[5] = {"Normal", "1a.", "2a.", "3a.", "4a."};
  for (int k = 0; k < 5; ++k) {
    DeclarationRow& r = f.rows[k];
    const QString n = QString::fromLatin1(names[k]);
    // The number after the text is the page brought forward with the message: 0 is the first tab,
    // and -1 leaves the current one showing.
    r.dateRequired = {QStringLiteral("Fecha de la %1 requerida.").arg(n), 0};
    r.dateInvalid = {QStringLiteral("Fecha de la %1 incorrecta.").arg(n), 0};
    r.dateFuture = {QStringLiteral("Fecha de la %1 futura.").arg(n), 0};
    // Row 2a names its number and amount without changing the page.
    r.numberRequired = {QStringLiteral("Número de la %1 requerido.").arg(n), k == 2 ? -1 : 0};
    r.amountRequired = {QStringLiteral("Monto de la %1 requerido.").arg(n), k == 2 ? -1 : 0};
  }
  if (withRule)
    f.dateRule = [](const QString& date) {
      // Inside the lambda d is the parsed date and hides the AnnexDef of the same name. Text that
      // does not parse has to be handled first, since the year is read by dereferencing it.
      const auto d = parseDate(date);
      if (!d) return QStringLiteral("\r\n\r\nNo es una fecha.");
      // The returned text is appended to the row's dateInvalid message, which is why it starts
      // with a blank line. An empty string accepts the date.
      return d->year() < 1990 ? QStringLiteral("\r\n\r\nAntes de 1990.") : QString();
    };
  d.declarations = f;
  // Field 16 follows the frame's last index and sits on the second tab, so a refusal there has a
  // different page to show from most of the frame's.
  d.fields = {{.index = 16, .caption = QStringLiteral("A. IMPORTE:"), .page = 1}};
  return d;
}

class wAnexoMarco : public AnnexWindow {
 public:
  // Without the rule the frame applies its own date tests: required, valid and not in the future.
  explicit wAnexoMarco(bool withRule = false) : AnnexWindow(frameDef(withRule)) {}
};

// The same frame with a check between fields: field 16 above 10 is refused.
class wAnexoMarcoCruzado : public AnnexWindow {
 public:
  wAnexoMarcoCruzado() : AnnexWindow(frameDef(false)) {}

 protected:
  // Runs only once the field pass and the chain of operation numbers have succeeded. Exactly 10 is
  // accepted.
  bool validateRecord() override {
    if (amount(16) <= Currency::fromUnits(10)) return true;
    // Returning failField()'s result refuses the record; the message is shown, and field 16 gets
    // its page and the focus.
    return failField(16, Message{QStringLiteral("A. IMPORTE mayor a 10."), 16, kAviso});
  }
};

class DeclarationsFrameTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    QString columns;
    // One pass per frame row, from the Normal to the fourth complementary. arg() replaces every %1
    // in the text, so a single call names all three columns of the row.
    for (const char* row : {"NORMAL", "COMP1", "COMP2", "COMP3", "COMP4"})
      columns += QStringLiteral(
                     "\"NO_OPERACION_%1\" VARCHAR(12), \"MONTO_DECLARADO_%1\" "
                     "CURRENCY, \"F_PRESENTACION_%1\" DATE, ")
                     .arg(QString::fromLatin1(row));
    // The request id alone is the key, so a request has one record that holds all five rows of the
    // frame.
    cn().execute(QStringLiteral("CREATE TABLE \"T_ANEXO_MARCO\" (\"ID_SOLICITUD\" VARCHAR(50) NOT "
                                "NULL PRIMARY KEY, ") +
                 columns + QStringLiteral("\"IMPORTE\" CURRENCY, \"F_CAPTURA\" DATE)"));
    cn().invalidateSchemaCache();
  }
  // Completes row k, from 0 to 4, with values that tell the rows apart: row 2 gets number 72 and
  // amount 102. Dates are written day first, so the default is 4 May 2009.
  static void fillRow(AnnexWindow& w, int k, const QString& date = QStringLiteral("04/05/2009")) {
    w.setFieldText(1 + 3 * k, QStringLiteral("%1").arg(70 + k));
    w.setAmount(2 + 3 * k, Currency::fromUnits(100 + k));
    w.setFieldText(3 + 3 * k, date);
  }
  // Empties the frame but gives field 16 the amount 5, which satisfies both its required check and
  // the limit of 10, so that only the edit under test can cause a refusal.
  static void clear(AnnexWindow& w) {
    for (int i = 1; i <= 15; ++i) w.setFieldText(i, QString());
    w.setAmount(16, Currency::fromUnits(5));
  }
};

TEST_P(DeclarationsFrameTest, RowsAtTheirDatesThenTheChain) {
  wAnexoMarco w;
  ASSERT_TRUE(w.load());
  w.show();
  // Qt reports a focus widget only for an active window, so the focus checks below need the window
  // shown and activated.
  QApplication::setActiveWindow(&w);
  // The nearest date that counts as future; today itself is accepted at the end of the test.
  const QString tomorrow = dateText(today().addDays(1));
  using Case = test::RefusalCase;  // page: the one shown afterwards (1 before the check)
  // The callback lets the shared chain cases fill rows of this window. They are placed last in the
  // list below, after the field pass cases.
  const std::vector<Case> chain = test::operationChainRefusals([&](int k) { fillRow(w, k); });
  // Each case gives an edit, the message, the page and the field to be focused. A row with
  // anything in it must be complete, and its date is tested first: an amount alone in field 5 asks
  // for the date in field 6. Only with a good date is the number asked for, and after it the
  // amount.
  const std::vector<Case> cases = {
      {[&] { w.setAmount(5, Currency::fromUnits(3)); },
       QStringLiteral("Fecha de la 1a. requerida."), 0, 6},
      {[&] { w.setFieldText(13, QStringLiteral("9")); },
       QStringLiteral("Fecha de la 4a. requerida."), 0, 15},
      {[&] { fillRow(w, 0, QStringLiteral("31/02/2009")); },
       QStringLiteral("Fecha de la Normal incorrecta."), 0, 3},
      {[&] { fillRow(w, 3, tomorrow); }, QStringLiteral("Fecha de la 3a. futura."), 0, 12},
      {[&] { w.setFieldText(9, QStringLiteral("04/05/2009")); },
       QStringLiteral("Número de la 2a. requerido."), 1, 7},
      {[&] {
         // The row is filled and then loses its amount, so the date and number tests pass and the
         // amount is the one reported.
         fillRow(w, 2);
         w.setFieldText(8, QString());
       },
       QStringLiteral("Monto de la 2a. requerido."), 1, 8},
      {[&] {
         // With date and amount in place, only the missing number can be reported.
         fillRow(w, 1);
         w.setFieldText(4, QString());
       },
       QStringLiteral("Número de la 1a. requerido."), 0, 4},
      // The pass goes by index: the frame before field 16, field 16 before the chain.
      {[&] {
         // Two faults at once: the bad date in field 15 must be reported before the empty field
         // 16.
         w.setFieldText(16, QString());
         fillRow(w, 4, QStringLiteral("x"));
       },
       QStringLiteral("Fecha de la 4a. incorrecta."), 0, 15},
      {[&] {
         // The Normal row is missing as well, but the chain is not reached while a required field
         // is empty.
         w.setFieldText(16, QString());
         fillRow(w, 2);
       },
       QStringLiteral("El campo A. IMPORTE es requerido, por favor registre el dato."), 1, 16},
      chain[0],
      chain[1],
      chain[2],
  };
  for (const Case& c : cases) {
    clear(w);
    c.edit();
    // Starting on the second tab makes a return to page 0 visible, and shows that the messages
    // with -1 stay where they are.
    w.pages()->setCurrentIndex(1);
    ui().reset();
    EXPECT_FALSE(w.pf_ValidarDatos()) << c.message.toStdString();
    // A single message shows that validation stops at the first failure.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(w.pages()->currentIndex(), c.page) << c.message.toStdString();
    // A field may be made of several widgets, with the focus on an inner one, so a descendant of
    // the field counts too.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w.field(c.focus) || w.field(c.focus)->isAncestorOf(focus))
        << c.message.toStdString();
  }
  // An empty frame passes, and so do five complete rows of today.
  clear(w);
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  // Today is the latest date allowed, and five filled rows leave no gap in the chain.
  for (int k = 0; k < 5; ++k) fillRow(w, k, dateText(today()));
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
}

TEST_P(DeclarationsFrameTest, ChecksBetweenFieldsComeAfterTheChain) {
  wAnexoMarcoCruzado w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  clear(w);
  // 11 breaks the limit between fields from the start, yet it must stay unreported while the chain
  // is broken.
  w.setAmount(16, Currency::fromUnits(11));
  fillRow(w, 1);  // a first complementary without the Normal: the chain speaks first
  ui().reset();
  EXPECT_FALSE(w.pf_ValidarDatos());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(last(),
            QStringLiteral("El número de operación de la Normal es requerido, por favor registre "
                           "el dato."));
  // Filling the Normal row completes the chain, so the second run gets as far as validateRecord().
  fillRow(w, 0);
  ui().reset();
  EXPECT_FALSE(w.pf_ValidarDatos());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(last(), QStringLiteral("A. IMPORTE mayor a 10."));
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  EXPECT_TRUE(w.field(16)->hasFocus());
  // The limit is inclusive: 10 passes where 11 was refused.
  w.setAmount(16, Currency::fromUnits(10));
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
}

TEST_P(DeclarationsFrameTest, AnAnnexRuleReplacesTheDateTests) {
  wAnexoMarco w(true);
  ASSERT_TRUE(w.load());
  clear(w);
  // A real date in the past, which the frame's own tests would accept; only the annex rule refuses
  // it. The missing Normal row is not reported, because the dates are checked before the chain.
  fillRow(w, 1, QStringLiteral("31/12/1989"));
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(last(), QStringLiteral("Fecha de la 1a. incorrecta.\r\n\r\nAntes de 1990."));
  // What the rule lets pass passes, a later date included.
  fillRow(w, 1, dateText(today().addDays(1)));
  // The complementary row needs the Normal before it, or the chain would refuse a record whose
  // dates are fine.
  fillRow(w, 0);
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
}

TEST_P(DeclarationsFrameTest, BesideTheHeaderLimitedStoredAndLockedForReaders) {
  wAnexoMarco w;
  ASSERT_TRUE(w.load());
  auto* frame = qobject_cast<QGroupBox*>(w.declarationsFrame());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->objectName(), QStringLiteral("SSFrame"));
  EXPECT_EQ(frame->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:"));
  // The frame lies outside the tabs, so changing page does not hide it.
  EXPECT_FALSE(w.pages()->isAncestorOf(frame));
  QStringList captions;
  for (int k = 0; k < 5; ++k)
    captions << frame->findChild<QLabel*>(QStringLiteral("lblFrameRow%1").arg(k))->text();
  // The captions come from the frame itself; the short names in frameDef() appear only in the
  // messages.
  EXPECT_EQ(captions, (QStringList{"Normal", "1a. Complementaria:", "2a. Complementaria:",
                                   "3a. Complementaria:", "4a. Complementaria:"}));
  // Field 9 is the date of row 2 and field 7 its operation number.
  auto* date = qobject_cast<DateCombo*>(w.field(9));
  EXPECT_EQ(date->minDate(), QDate(2000, 1, 1));
  EXPECT_EQ(date->maxDate(), today());
  auto* number = qobject_cast<FilteredLineEdit*>(w.field(7));
  EXPECT_EQ(number->maxLength(), 12);
  // Operation numbers take digits only.
  number->setFocus();
  // Characters that do not fit are dropped one by one and the rest is kept; the text is not
  // refused as a whole.
  number->insertFiltered(QStringLiteral("12a-3"));
  EXPECT_EQ(number->text(), QStringLiteral("123"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // Stored in the row by index, empty fields as Null.
  fillRow(w, 2);
  w.setAmount(16, Currency::fromUnits(1));
  // The store succeeds with the Normal row empty, so this call does not apply the chain that
  // pf_ValidarDatos() enforces.
  ASSERT_TRUE(w.ps_GuardarDatos(false));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT NO_OPERACION_COMP2, MONTO_DECLARADO_COMP2, "
                               "F_PRESENTACION_COMP2, NO_OPERACION_NORMAL FROM T_ANEXO_MARCO"));
  // 72, 102 and 4 May 2009 are what fillRow() gives row 2, so each value reached the columns of
  // its own row. The untouched Normal number reads back as Null, not as an empty text.
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("72"));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(102));
  EXPECT_EQ(rs.field(2).toDate(), QDate(2009, 5, 4));
  EXPECT_TRUE(rs.field(3).isNull());
  // A reading profile sees the frame, disabled.
  gsPerfil = QStringLiteral("ANALISIS");
  // The profile is changed before this window is built and loaded, so the new window opens as a
  // reader's.
  wAnexoMarco reader;
  ASSERT_TRUE(reader.load());
  EXPECT_FALSE(reader.declarationsFrame()->isEnabled());
  // Disabled does not mean empty: the reader's window shows the number stored by the first one.
  EXPECT_EQ(reader.fieldText(7), QStringLiteral("72"));
}

// Instantiates the suite for the database engines, so the storage test runs against each of them.
Q7305_DB_ENGINES(DeclarationsFrameTest);

}  // namespace
