// The two forms of a grid's RFC check: which validator answer refuses the row, which one asks
// (Yes stores the row, No keeps it in edit), and the texts each annex gives them.

#include <gtest/gtest.h>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "session/Session.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

// Positions in the grid, so the order must match the column list in rfcDef().
enum Col { ID_SOLICITUD, RFC, F_CAPTURA };

// Builds an annex with a single grid and no header table. Only the RFC check differs from case to
// case, so a change in the outcome comes from the check.
AnnexDef rfcDef(const RfcCheckDef& check) {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoRfc");
  d.designCaption = QStringLiteral("Anexo Rfc");
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_RFC");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC")};
  // The caption is in mixed case with an asterisk, so the messages show whether a form puts it in
  // upper case or leaves it as designed.
  g.columns = {requestIdColumn(), rfcColumn({.field = "RFC", .caption = "Rfc del tercero*"}),
               captureTimeColumn()};
  g.rfcCheck = check;
  d.grids.push_back(g);
  return d;
}

class RfcCheckTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_RFC\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"RFC\" "
        "VARCHAR(13) NOT NULL, \"F_CAPTURA\" DATE, PRIMARY KEY (\"ID_SOLICITUD\", \"RFC\"))"));
    cn().invalidateSchemaCache();
  }
  // Counts the rows in the database, so a row that merely stays in the grid's edit line is not
  // taken for a stored one.
  int stored() { return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_RFC")).toInt(); }
};

// The check-character form answers a wrong length with this text. The número form has its own,
// kLength, for the same mistake.
const QString kLength12 =
    QStringLiteral("El número de caracteres es incorrecto y debe contener un mínimo de doce.");
const QString kLength = QStringLiteral(
    "El número de caracteres es incorrecto. Trece caracteres para personas "
    "físicas y doce para personas morales.");
const QString kHomoclave = QStringLiteral(
    "Los caracteres de la homoclave parecen incorrectos. Los caracteres permitidos son: A...Z y "
    "0...9");
// The B is the last character of AAA010101AAB, the RFC the cases use for this answer.
const QString kVerificador =
    QStringLiteral("El digito verificador (último caracter) parece incorrecto: B") +
    QStringLiteral("\r\nLos caracteres permitidos son: 0...9 y A");
// Ends every message that asks instead of refusing. The test recognises a question by this ending.
const QString kPese =
    QStringLiteral("\r\n\r\n¿Desea continuar con el RFC pese a esa discrepancia?");

TEST_P(RfcCheckTest, EachFormRefusesOrAsksOnItsOwnAnswers) {
  using F = RfcCheckDef::Form;
  // Starts from the standard número form and changes only the case of the caption and the title of
  // the refusal, as an annex with its own wording would.
  RfcCheckDef numeroLower = RfcCheckDef::numero();
  numeroLower.upperCaption = false;
  numeroLower.refused.title = QStringLiteral("Verificación");
  const QString upper = QStringLiteral("El campo RFC DEL TERCERO* es incorrecto");
  const QString lower = QStringLiteral("El campo Rfc del tercero* es incorrecto");
  struct Case {
    RfcCheckDef check;
    const char* rfc;
    MsgAnswer answer;  // to the question, when there is one
    QString shown;     // the RFC message ("" for none)
    MsgIcon icon;
    QString title;
    bool storedRow;
  };
  // Empty braces give the default check. AAA010101AA has 11 characters, one too few. AAA0101011-A
  // has the right 12, but with a hyphen in the homoclave: the default form refuses it outright,
  // while the número form only asks.
  const Case cases[] = {
      // The check-character form (the framework's standard).
      {{},
       "AAA010101AA",
       MsgAnswer::Yes,
       upper + ":\r\n\r\n" + kLength12,
       MsgIcon::Critical,
       QStringLiteral("Confirmar..."),
       false},
      {{},
       "AAA0101011-A",
       MsgAnswer::Yes,
       upper + ":\r\n\r\n" + kHomoclave,
       MsgIcon::Critical,
       QStringLiteral("Confirmar..."),
       false},
      {{},
       "AAA010101AAB",
       MsgAnswer::No,
       upper + ":\r\n\r\n" + kVerificador + kPese,
       MsgIcon::Critical,
       QStringLiteral("Confirmar..."),
       false},
      {{},
       "AAA010101AAB",
       MsgAnswer::Yes,
       upper + ":\r\n\r\n" + kVerificador + kPese,
       MsgIcon::Critical,
       QStringLiteral("Confirmar..."),
       true},
      // The "número" form: only a wrong length refuses (too short or too long).
      {RfcCheckDef::numero(), "AAA010101AA", MsgAnswer::Yes,
       upper + ", por favor corrija el dato.\r\n\r\n" + kLength, MsgIcon::Critical, kAviso, false},
      {RfcCheckDef::numero(), "AAAA010101AAA1", MsgAnswer::Yes,
       upper + ", por favor corrija el dato.\r\n\r\n" + kLength, MsgIcon::Critical, kAviso, false},
      {RfcCheckDef::numero(), "AAAA010101AAA", MsgAnswer::Yes, QString(), MsgIcon::None, QString(),
       true},
      {RfcCheckDef::numero(), "AAA0101011-A", MsgAnswer::No,
       upper + ".\r\n\r\n" + kHomoclave + kPese, MsgIcon::Critical, kAviso, false},
      {RfcCheckDef::numero(), "AAA0101011-A", MsgAnswer::Yes,
       upper + ".\r\n\r\n" + kHomoclave + kPese, MsgIcon::Critical, kAviso, true},
      {RfcCheckDef::numero(), "AAA010101AAB", MsgAnswer::Yes,
       upper + ".\r\n\r\n" + kVerificador + kPese, MsgIcon::Critical, kAviso, true},
      // An annex's own wording: the caption as designed, another title.
      {numeroLower, "AAA010101AA", MsgAnswer::Yes,
       lower + ", por favor corrija el dato.\r\n\r\n" + kLength, MsgIcon::Critical,
       QStringLiteral("Verificación"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rfc);
    // Several cases share an RFC, which is part of the primary key, so a row left by an earlier
    // case would collide or spoil the count.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_RFC"));
    AnnexWindow w(rfcDef(c.check));
    // The check runs only because the row checks call it. Its result decides whether the row goes
    // on to be stored.
    w.grid()->rowChecks = [](AnnexGrid& g) { return g.rfc(RFC); };
    ASSERT_TRUE(w.load());
    ui().reset();
    // The valid RFC raises no question of its own, so no answer is queued for it.
    if (!c.shown.isEmpty()) ui().answers = {c.answer};
    EXPECT_EQ(addRow(w.grid()->grid(), {{RFC, QString::fromLatin1(c.rfc)}}), c.storedRow);
    EXPECT_EQ(stored(), c.storedRow ? 1 : 0);
    if (c.shown.isEmpty()) {
      // Only the final question and the stored message.
      EXPECT_EQ(ui().messages.size(), 2u);
      continue;
    }
    ASSERT_FALSE(ui().messages.empty());
    const MessageCall& m = ui().messages[0];
    // The RFC message has to be the first one, ahead of the final question about storing.
    EXPECT_EQ(m.text, c.shown);
    EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(m.title, c.title);
    // A refusal offers only Ok, so the answer listed for such a case has no bearing on its
    // outcome. Yes and No appear only when the row can still be stored.
    const bool asks = c.shown.endsWith(kPese);
    EXPECT_EQ(m.buttons, asks ? MsgButtons::YesNo : MsgButtons::Ok);
    // A refused row ends at the RFC message; a Yes goes on to the final question and the store.
    EXPECT_EQ(ui().messages.size(), c.storedRow ? 3u : 1u);
  }
}

// Supplies the parameter that the TEST_P case above runs with.
Q7305_DB_ENGINES(RfcCheckTest);

}  // namespace
