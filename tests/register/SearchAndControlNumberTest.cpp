// The search dialog's statements and their results, the control-number entry's rules and
// writes, on both engines.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <latch>
#include <thread>

#include "base/Clock.h"
#include "base/KeyFilter.h"
#include "controls/CatalogCombo.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/TabControl.h"
#include "grid/DataGrid.h"
#include "grid/GridSource.h"
#include "register/FolioKOR.h"
#include "register/RegisterFixture.h"
#include "register/wBusquedas.h"
#include "register/wRegistroFolioKOR.h"

namespace q7305::test {
namespace {

// The rows are chosen so that each criterion splits them. R1 and R4 share RFC and name but stand
// in different formats, R1 and R2 share the RFC's first ten characters, and the names hold a
// quote, a percent sign and an underscore, which a careless statement would read as syntax or
// wildcards.
class SearchTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    insert32(QStringLiteral("R1"), QStringLiteral("GOMA560101AB1"), QStringLiteral("O'BRIEN"),
             QDateTime(QDate(2024, 5, 10), QTime(8, 30)));
    // R2 and R3 lie two seconds apart on either side of midnight, 23:59:59 on the 11th and
    // 00:00:01 on the 12th. The period searches use them to show that the end day counts to its
    // last second and no further.
    insert32(QStringLiteral("R2"), QStringLiteral("GOMA560101XY2"), QStringLiteral("100% SA"),
             QDateTime(QDate(2024, 5, 11), QTime(23, 59, 59)));
    insert32(QStringLiteral("R3"), QStringLiteral("PEPE700101AAA"), QStringLiteral("PEPE_X"),
             QDateTime(QDate(2024, 5, 12), QTime(0, 0, 1)));
    insert41(QStringLiteral("R4"), QStringLiteral("GOMA560101AB1"), QStringLiteral("O'BRIEN"),
             QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    // Only R1 gets a control number, so the search for requests without one must list R2 and R3 in
    // format 32.
    setKor(QStringLiteral("R1"), QStringLiteral("0524000001"));
  }
  // Runs one search from the register's current tab; returns the ids then listed.
  QStringList search(wSolicitudBase& reg, wBusquedas& dlg) {
    // Presses OK and then reads the first column of the grid on the active tab. A search that
    // finds nothing, or is declined, leaves the earlier rows in place, so the ids returned may be
    // those of the search before; callers check the message as well. A grid without a source gives
    // an empty list.
    dlg.OKButton_Click();
    QStringList ids;
    const GridSource* s = reg.grdDataGrid[size_t(reg.SSTab->tab())]->source();
    for (int r = 0; s && r < reg.filasLista(); ++r) ids << s->value(r, 0).toString();
    return ids;
  }
};

// Calls construirBusqueda directly, without running the search, and compares both the text and the
// bound values. The typed criterion must appear among the values only, never inside the SQL.
TEST_P(SearchTest, StatementsBindTheCriterion) {
  // The profile is set before the dialog is built, because it decides which options are offered:
  // under REGISTRO only 0, 2 and 3 are, while this test clicks all seven.
  gsPerfil = QStringLiteral("ANALISIS");
  wBusquedas dlg;
  struct Case {
    int option;
    QString criterio;
    QString sql;
    QVariantList values;
  };
  // The upper-cased column as the index on it is built.
  const auto upper = [&](const char* column) {
    // PostgreSQL gets the "C" collation so that the range compares by character code, as SQLite
    // does by default. Under a language's collation, "GOMB" need not come right after everything
    // that starts with "GOMA", and an index built with another collation would not serve the
    // comparison.
    return QStringLiteral("upper(%1)").arg(QLatin1String(column)) +
           (engine() == Engine::Sqlite ? QString() : QStringLiteral(" COLLATE \"C\""));
  };
  const QString where = QStringLiteral("SELECT * FROM GENERALES_F41 WHERE ");
  // A criterion without "%" becomes an equality, quotes and all. With "%", the literal start gives
  // a range whose upper end has its last character raised by one: "05%" gives "05" to "06". The
  // start ends at the first wildcard or backslash, so the pattern beginning with O and a backslash
  // gives only "O" to "P", and "%_%" has no start and so no range. LIKE still decides the match
  // and keeps the case as typed: "GomA%" beside "GOMA" and "GOMB".
  const Case cases[] = {
      {0,
       QStringLiteral("  R1 "),
       where + QStringLiteral("ID_SOLICITUD = ?"),
       {QStringLiteral("R1")}},
      {1,
       QStringLiteral("05%"),
       where + upper("KOR_NOCONTROL") + QStringLiteral(" >= ? AND ") + upper("KOR_NOCONTROL") +
           QStringLiteral(" < ? AND KOR_NOCONTROL LIKE ?"),
       {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("05%")}},
      {2,
       QStringLiteral("A' OR '1'='1"),
       where + QStringLiteral("RFC = ?"),
       {QStringLiteral("A' OR '1'='1")}},
      {3,
       QStringLiteral("%_%"),
       QStringLiteral("SELECT * FROM GENERALES_F41 WHERE NOMBRE LIKE ?"),
       {QStringLiteral("%_%")}},
      {5, QString(), QStringLiteral("SELECT * FROM GENERALES_F41 WHERE KOR_NOCONTROL IS NULL"), {}},
      // Pasted control characters never reach the server; the range is the pattern's
      // literal start, upper-cased.
      {2,
       QStringLiteral(" Go") + QChar(0) + QStringLiteral("mA\x1b%\r\n"),
       where + upper("RFC") + QStringLiteral(" >= ? AND ") + upper("RFC") +
           QStringLiteral(" < ? AND RFC LIKE ?"),
       {QStringLiteral("GOMA"), QStringLiteral("GOMB"), QStringLiteral("GomA%")}},
      {3,
       QStringLiteral("O\\'B_%"),
       where + upper("NOMBRE") + QStringLiteral(" >= ? AND ") + upper("NOMBRE") +
           QStringLiteral(" < ? AND NOMBRE LIKE ?"),
       {QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("O\\'B_%")}},
  };
  for (const Case& c : cases) {
    dlg.optCampos[size_t(c.option)]->click();
    dlg.txtCriterio->setText(c.criterio);
    Busqueda b;
    ASSERT_TRUE(dlg.construirBusqueda(QStringLiteral("41"), b)) << c.option;
    EXPECT_EQ(b.sentencia, c.sql);
    // The count must differ from the listing only in its SELECT part, so that the same values, in
    // the same order, fit both statements. QString(c.sql) makes a copy because replace() changes
    // the string it is called on.
    EXPECT_EQ(b.conteo, QString(c.sql).replace(QStringLiteral("SELECT *"),
                                               QStringLiteral("SELECT COUNT(*)")));
    EXPECT_EQ(b.valores, c.values);
    EXPECT_FALSE(b.todo);
  }
  // Option 4 takes its value from the concept combo. The text box still holds the pattern of the
  // last case, which must have no influence here.
  dlg.optCampos[4]->click();
  dlg.SSDBConceptos->setText(QStringLiteral("IVA"));
  Busqueda b;
  ASSERT_TRUE(dlg.construirBusqueda(QStringLiteral("32"), b));
  EXPECT_EQ(b.sentencia, QStringLiteral("SELECT * FROM GENERALES_F32 WHERE CVE_CONCEPTO = ?"));
  EXPECT_GT(dlg.SSDBConceptos->rows(), 0);

  dlg.optCampos[6]->click();
  dlg.SSCalendario[0]->setDate(QDate(2024, 5, 10));
  dlg.SSCalendario[1]->setDate(QDate(2024, 5, 11));
  // b still holds the result of the concept search, so the exact comparison of the values below
  // also requires that the call start its list anew.
  ASSERT_TRUE(dlg.construirBusqueda(QStringLiteral("32"), b));
  EXPECT_EQ(
      b.sentencia,
      QStringLiteral("SELECT * FROM GENERALES_F32 WHERE (F_CAPTURA > ?) And (F_CAPTURA < ?)"));
  // The end date is bound as midnight of the following day: choosing the 10th to the 11th gives
  // the 10th at 00:00 and the 12th at 00:00. With "<", a request captured on the 11th at 23:59:59
  // is still found.
  EXPECT_EQ(b.valores, (QVariantList{QDateTime(QDate(2024, 5, 10), QTime(0, 0)),
                                     QDateTime(QDate(2024, 5, 12), QTime(0, 0))}));
  // Building a valid search shows no message; this covers every case above, since the messages
  // were not reset in between.
  EXPECT_TRUE(texts().isEmpty());
}

// Each refused call must return false and show exactly one message. The messages pile up through
// the test and are compared once at the end, so their order there follows the order of the calls:
// two for the criterion, then five for the dates.
TEST_P(SearchTest, MissingAndWrongCriteria) {
  gsPerfil = QStringLiteral("SUPERVISION");
  wBusquedas dlg;
  Busqueda b;
  dlg.txtCriterio->setText(QStringLiteral("   "));
  EXPECT_FALSE(dlg.construirBusqueda(QStringLiteral("32"), b));
  // Spaces count as no criterion. After the refusal the box is put back to "%", the same text a
  // new dialog starts with.
  EXPECT_EQ(dlg.txtCriterio->text(), QStringLiteral("%"));
  // With no concept chosen, option 4 is refused with the same message as an empty text box.
  dlg.optCampos[4]->click();
  EXPECT_FALSE(dlg.construirBusqueda(QStringLiteral("32"), b));
  dlg.optCampos[6]->click();
  struct Dates {
    const char* start;
    const char* end;
  };
  // The start is judged before the end, so the first pair, whose start is no date, complains of
  // the start. One empty box is an error for that box, and two valid dates in the wrong order get
  // a message of their own. The text for an unreadable start spells "periodo" without the accent,
  // the one for an empty start with it, so the two cannot be swapped.
  const Dates dates[] = {{"32/13/2024", "01/01/2024"},
                         {"01/01/2024", "xx"},
                         {"01/01/2024", ""},
                         {"", "01/01/2024"},
                         {"02/01/2024", "01/01/2024"}};
  for (const Dates& d : dates) {
    dlg.SSCalendario[0]->setText(QString::fromLatin1(d.start));
    dlg.SSCalendario[1]->setText(QString::fromLatin1(d.end));
    EXPECT_FALSE(dlg.construirBusqueda(QStringLiteral("32"), b)) << d.start << " " << d.end;
  }
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("El criterio de búsqueda es requerido."),
                                  QStringLiteral("El criterio de búsqueda es requerido."),
                                  QStringLiteral("La fecha inicial del periodo es incorrecta."),
                                  QStringLiteral("La fecha final del período es incorrecta."),
                                  QStringLiteral("La fecha final del período es incorrecta."),
                                  QStringLiteral("La fecha inicial del período es incorrecta."),
                                  QStringLiteral("El período indicado es incorrecto.")}));
  // Both boxes cleared: the last 24 hours.
  dlg.SSCalendario[0]->setText(QString());
  dlg.SSCalendario[1]->setText(QString());
  // Unlike a single empty box, two empty ones are accepted and give a lower limit only. The test
  // compares the statement but not the bound value, which depends on the time of the call.
  ASSERT_TRUE(dlg.construirBusqueda(QStringLiteral("32"), b));
  EXPECT_EQ(b.sentencia, QStringLiteral("SELECT * FROM GENERALES_F32 WHERE F_CAPTURA > ?"));
}

TEST_P(SearchTest, ResultsReachTheCallingRegister) {
  // reg is declared before dlg and so outlives it; the dialog and the global gfrmLlamadora both
  // keep a bare pointer to the register, where the results are to be listed.
  auto reg = listed(QStringLiteral("ANALISIS"));
  gfrmLlamadora = reg.get();
  wBusquedas dlg(reg.get());
  // A quote is plain text of the criterion, and "%" or "_" only match as patterns with "%".
  dlg.optCampos[3]->click();
  dlg.txtCriterio->setText(QStringLiteral("O'BRIEN"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R1")});
  EXPECT_EQ(texts().last(), QStringLiteral("Existe(n) 1 solicitud(es) registrada(s)."));
  dlg.txtCriterio->setText(QStringLiteral("PEPE_"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R1")});  // unchanged list
  EXPECT_EQ(texts().last(),
            QStringLiteral("No existe información que coincida con el criterio de búsqueda."));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Exclamation);
  // The first "%" here is itself a wildcard, so the range runs from "100" to "101" and the pattern
  // finds the name "100% SA".
  dlg.txtCriterio->setText(QStringLiteral("100%%"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R2")});
  dlg.txtCriterio->setText(QStringLiteral("pepe_%"));  // typed upper case; "_" is any letter
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R3")});
  // "%" alone asks first.
  ui().reset();
  dlg.txtCriterio->setText(QStringLiteral("%"));
  // Answering No must leave the list as it was, with R3 from the search before. The reset above
  // makes the question the only message, so it can be read at index 0.
  ui().answers = {MsgAnswer::No};
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R3")});
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El criterio de búsqueda indicado podría tardar mucho tiempo.\r\n¿Desea "
                           "continuar con la búsqueda?"));
  // The answer is queued again because the question returns with each search for "%" alone. All
  // three rows now come back, in the reverse of the order in which SetUp inserted them.
  ui().answers = {MsgAnswer::Yes};
  EXPECT_EQ(search(*reg, dlg),
            (QStringList{QStringLiteral("R3"), QStringLiteral("R2"), QStringLiteral("R1")}));
  EXPECT_EQ(texts().last(), QStringLiteral("Existe(n) 3 solicitud(es) registrada(s)."));
  // Control number, its absence, and the period (both engines).
  dlg.optCampos[1]->click();
  dlg.txtCriterio->setText(QStringLiteral("0524000001"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R1")});
  // Option 5 needs no criterion; the number left in the text box from the previous search must be
  // ignored.
  dlg.optCampos[5]->click();
  EXPECT_EQ(search(*reg, dlg), (QStringList{QStringLiteral("R3"), QStringLiteral("R2")}));
  dlg.optCampos[6]->click();
  // With the 11th in both boxes the limits are the 11th and the 12th at 00:00, which takes R2 at
  // 23:59:59 and leaves out R3 at 00:00:01. Moving the end to the 12th shifts the upper limit to
  // the 13th and brings R3 in.
  dlg.SSCalendario[0]->setDate(QDate(2024, 5, 11));
  dlg.SSCalendario[1]->setDate(QDate(2024, 5, 11));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R2")});
  dlg.SSCalendario[1]->setDate(QDate(2024, 5, 12));
  EXPECT_EQ(search(*reg, dlg), (QStringList{QStringLiteral("R3"), QStringLiteral("R2")}));
  // The second page reads GENERALES_F41.
  reg->SSTab->setTab(1);
  dlg.optCampos[2]->click();
  dlg.txtCriterio->setText(QStringLiteral("GOMA560101AB1"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R4")});
  EXPECT_EQ(reg->sentenciaActual(), QStringLiteral("SELECT * FROM GENERALES_F41 WHERE RFC = ?"));
  // A pattern matches whatever the case of its letters; an exact text only in its own case.
  dlg.txtCriterio->setText(QStringLiteral("goma560101%"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R4")});
  dlg.txtCriterio->setText(QStringLiteral("goma560101ab1"));
  EXPECT_EQ(search(*reg, dlg), QStringList{QStringLiteral("R4")});  // unchanged list
  // R4 was already listed, so the ids alone cannot tell a miss from a hit; the message does.
  EXPECT_EQ(texts().last(),
            QStringLiteral("No existe información que coincida con el criterio de búsqueda."));
  reg->SSTab->setTab(0);
  dlg.txtCriterio->setText(QStringLiteral("gOMa560101%"));
  EXPECT_EQ(search(*reg, dlg), (QStringList{QStringLiteral("R2"), QStringLiteral("R1")}));
  // Covers the messages shown since the reset before the "%" question; the earlier ones were
  // cleared there.
  for (const auto& m : ui().messages) EXPECT_NE(m.icon, MsgIcon::Critical) << m.text.toStdString();
}

TEST_P(SearchTest, TaxpayerSeesThreeCriteria) {
  gsPerfil = QStringLiteral("REGISTRO");
  wBusquedas dlg;
  // Looks at isHidden() because the dialog is never shown: isVisible() is false for every child of
  // a window that is not on screen, whatever the profile allows.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(!dlg.optCampos[size_t(i)]->isHidden(), i == 0 || i == 2 || i == 3) << i;
  EXPECT_EQ(dlg.txtCriterio->text(), QStringLiteral("%"));
  EXPECT_TRUE(dlg.optCampos[0]->isChecked());
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Búsquedas..."));
}

// TEST_P only defines the tests; without an instantiation none of them would run.
Q7305_DB_ENGINES(SearchTest);

// ---- Control-number entry ----

class ControlNumberTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // Takes office 12 out of the catalog so that a number beginning with 12 breaks the rule on
    // offices and no other.
    cn().execute(QStringLiteral("DELETE FROM CAT_ALS WHERE CVE_AL = 12"));
    // A32 and C32 belong to one taxpayer, B32 and D41 to another, and D41 stands in format 41.
    // That is enough to try a number shared by one taxpayer, by two taxpayers in one format, and
    // across formats.
    insert32(QStringLiteral("A32"), QStringLiteral("AAA010101AAA"), QStringLiteral("A"),
             QDateTime());
    insert32(QStringLiteral("B32"), QStringLiteral("BBB010101BBB"), QStringLiteral("B"),
             QDateTime());
    insert32(QStringLiteral("C32"), QStringLiteral("AAA010101AAA"), QStringLiteral("A"),
             QDateTime());
    insert41(QStringLiteral("D41"), QStringLiteral("BBB010101BBB"), QStringLiteral("B"),
             QDateTime());
    gsPerfil = QStringLiteral("RECEPCION");
    // The dialog works on the request named here, so a test must change it before building the
    // next dialog, not after.
    gsIdSolicitud = QStringLiteral("A32");
  }
  // Types the number twice and accepts; answers the question with `answer`.
  bool enter(wRegistroFolioKOR& w, const QString& n, const QString& c,
             MsgAnswer answer = MsgAnswer::Yes) {
    // Goes through the OK button as a user would and reports whether the dialog was accepted. The
    // result stays with the dialog once set, so the tests try the refusals on a dialog first and
    // the acceptance last.
    w.txtNumero[0]->setText(n);
    w.txtNumero[1]->setText(c);
    ui().answers = {answer};
    w.OKButton_Click();
    return w.result() == QDialog::Accepted;
  }
  // An invalid value means either that the request has no row or that its number is NULL. Where
  // the difference matters, the tests count the rows as well.
  QVariant stored(const QString& id) {
    return cn().scalar(
        QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"), {id});
  }
  // Fixes the current year at 2026, so 26 is the highest year a number may carry, whenever the
  // tests run.
  ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
};

TEST_P(ControlNumberTest, RulesInOrder) {
  wRegistroFolioKOR w;
  struct Case {
    const char* folio;
    const char* message;  // nullptr: accepted
  };
  // A number is two digits of office, two of year and six of sequence: 05, 26, 000001. Outer
  // spaces are dropped before the length is checked. "-526000001" has ten characters and would
  // convert to a number, so each character must be a digit. The year is compared as two digits,
  // without guessing a century: 99 is greater than 26 and is refused, while 00 is accepted.
  const Case cases[] = {
      {"   ", "El Folio es incorrecto. Escriba el Folio en el cuadro de texto."},
      {"052600001", "El Folio es incorrecto. Debe tener exactamente diez caracteres."},
      {"05260000011", "El Folio es incorrecto. Debe tener exactamente diez caracteres."},
      {"05260A0001", "El Folio es incorrecto. El Folio es un dato totalmente numerico."},
      {"-526000001", "El Folio es incorrecto. El Folio es un dato totalmente numerico."},
      {"0527000001", "El Folio es incorrecto. El año no puede ser mayor al actual."},
      {"0526000000", "El Folio es incorrecto. El consecutivo debe ser mayor a cero."},
      {"1226000001", "Folio incorrecto. El número de la Local o Central no existe."},
      {" 0526000001 ", nullptr},
      {"0599000001", "El Folio es incorrecto. El año no puede ser mayor al actual."},
      {"0500000001", nullptr},
  };
  for (const Case& c : cases) {
    // The messages are cleared for each case so that exactly one can be required: the check stops
    // at the first rule broken.
    ui().reset();
    const bool ok = w.fp_ValidarFolio(QString::fromLatin1(c.folio));
    EXPECT_EQ(ok, c.message == nullptr) << c.folio;
    if (c.message) {
      ASSERT_EQ(ui().messages.size(), 1u) << c.folio;
      EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(c.message)) << c.folio;
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    } else {
      EXPECT_TRUE(ui().messages.empty()) << c.folio;
    }
  }
  // The boxes take digits and the backspace only.
  int key = 'a';
  // The key is passed by reference; a refused one comes back as 0, an accepted one unchanged.
  w.txtNumero[0]->keyPress(key);
  EXPECT_EQ(key, 0);
  key = '7';
  w.txtNumero[0]->keyPress(key);
  EXPECT_EQ(key, '7');
}

// The blocks build on one another: the numbers stored in one are the ground for the next, so their
// order matters. Each block builds a new dialog after setting the request and profile it needs.
TEST_P(ControlNumberTest, RegistersChangesAndRemoves) {
  {
    wRegistroFolioKOR w;
    EXPECT_FALSE(w.optOpciones[1]->isEnabled());
    EXPECT_EQ(w.lblEtiqueta[1]->text(), QStringLiteral("A32"));
    // An empty second box is reported as a missing Folio, before the two boxes are compared.
    EXPECT_FALSE(enter(w, QStringLiteral("0526000001"), QString()));
    EXPECT_EQ(texts().last(),
              QStringLiteral("El Folio es incorrecto. Escriba el Folio en el cuadro "
                             "de texto."));
    EXPECT_FALSE(enter(w, QStringLiteral("0526000001"), QStringLiteral("0526000002")));
    EXPECT_EQ(texts().last(), QStringLiteral("El Folio escrito no corresponde. Escriba el nuevo "
                                             "Folio en ambos cuadros de texto."));
    EXPECT_FALSE(
        enter(w, QStringLiteral("0526000001"), QStringLiteral("0526000001"), MsgAnswer::No));
    EXPECT_FALSE(stored(QStringLiteral("A32")).isValid());
    ui().reset();
    EXPECT_TRUE(enter(w, QStringLiteral("0526000001"), QStringLiteral("0526000001")));
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("¿Realmente desea actualizar el Folio del trámite "
                                          "seleccionado?"),
                           QStringLiteral("Se registró correctamente el Folio: 0526000001")}));
    // The question's default is its second button, so the Enter key alone does not confirm the
    // change.
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(ui().messages[1].title, QStringLiteral("Solicitud: A32"));
    EXPECT_EQ(stored(QStringLiteral("A32")).toString(), QStringLiteral("0526000001"));
  }
  // Another taxpayer of the same format cannot take it; the same taxpayer and the other
  // format can.
  gsIdSolicitud = QStringLiteral("B32");
  {
    wRegistroFolioKOR w;
    ui().reset();
    // Only the refusal may appear, without the question before it: the holder is looked up first,
    // and the user is not asked to confirm what cannot be done. The message names the RFC and name
    // of the taxpayer who has the number.
    EXPECT_FALSE(enter(w, QStringLiteral("0526000001"), QStringLiteral("0526000001")));
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("No se permite el registro del Folio indicado, "
                                         "porque ya se asignó a un trámite que corresponde "
                                         "a otro contribuyente: AAA010101AAA - A\r\n\r\n"
                                         "Por favor verifique la inconsistencia "
                                         "detectada.")});
    EXPECT_FALSE(stored(QStringLiteral("B32")).isValid());
  }
  // C32 shares the RFC of A32, which holds the number. D41 belongs to the other taxpayer, but no
  // request of format 41 has this number yet.
  for (const char* id : {"C32", "D41"}) {
    gsIdSolicitud = QString::fromLatin1(id);
    wRegistroFolioKOR w;
    EXPECT_TRUE(enter(w, QStringLiteral("0526000001"), QStringLiteral("0526000001"))) << id;
  }
  // A change updates the row (also one the loader left with no number).
  cn().execute(
      QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) VALUES "
                     "('B32', NULL, 'CARGA')"));
  gsIdSolicitud = QStringLiteral("B32");
  {
    wRegistroFolioKOR w;
    EXPECT_TRUE(enter(w, QStringLiteral("0526000002"), QStringLiteral("0526000002")));
    EXPECT_EQ(stored(QStringLiteral("B32")).toString(), QStringLiteral("0526000002"));
    // The row inserted with 'CARGA' must now carry 'PRUEBA': a change overwrites the UID together
    // with the number.
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT UID FROM T_DATOS_KOR WHERE ID_SOLICITUD='B32'"))
                  .toString(),
              QStringLiteral("PRUEBA"));
  }
  // Removal: only for the stored number, only for ADMINISTRACION and SUPERVISION.
  gsPerfil = QStringLiteral("SUPERVISION");
  {
    wRegistroFolioKOR w;
    ASSERT_TRUE(w.optOpciones[1]->isEnabled());
    w.optOpciones[1]->setChecked(true);
    ui().reset();
    // B32 holds 0526000002, so asking to remove 0526000003 passes the question and then fails,
    // leaving the stored number alone.
    EXPECT_FALSE(enter(w, QStringLiteral("0526000003"), QStringLiteral("0526000003")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿Realmente desea eliminar el Folio del trámite "
                                                   "seleccionado?"),
                                    QStringLiteral("Falló el registro del Folio: 0526000003,  por "
                                                   "favor inténtelo nuevamente.")}));
    EXPECT_TRUE(enter(w, QStringLiteral("0526000002"), QStringLiteral("0526000002")));
    EXPECT_FALSE(stored(QStringLiteral("B32")).isValid());
    // Removal sets the number to NULL and keeps the row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR WHERE ID_SOLICITUD='B32'")),
              1);
  }
  // A request deleted meanwhile gets no number.
  gsIdSolicitud = QStringLiteral("Z32");
  {
    wRegistroFolioKOR w;
    ui().reset();
    EXPECT_FALSE(enter(w, QStringLiteral("0526000009"), QStringLiteral("0526000009")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No es posible registrar el Folio al trámite "
                                                  "seleccionado.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR WHERE ID_SOLICITUD='Z32'")),
              0);
  }
  // This id ends in neither 32 nor 41, and the Folio typed is wrong too. The message speaks of the
  // request, so the request is judged before the Folio's rules.
  gsIdSolicitud = QStringLiteral("X99");
  {
    wRegistroFolioKOR w;
    ui().reset();
    EXPECT_FALSE(enter(w, QStringLiteral("abc"), QString()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No es posible registrar el Folio al trámite "
                                                  "seleccionado.")});
  }
}

// Races between two connections: only the database server runs transactions side by side
// (the database file queues a writer behind the other's lock), so these run on PostgreSQL.
class ControlNumberServerTest : public ControlNumberTest {};

// Two offices storing one number for requests of two taxpayers at the same moment: the
// check and the write of each are one serializable transaction, so one of them fails and
// the number stands on one request only. (On the database file the write lock of the
// first transaction makes the second wait for it.)
TEST_P(ControlNumberServerTest, TwoOfficesCannotStoreOneNumberForTwoTaxpayers) {
  const QString n = QStringLiteral("0526000077");
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  other.beginTransaction();
  // PostgreSQL accepts a change of isolation level only before the first query of the transaction,
  // so this must come right after the begin.
  other.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
  // This read is part of the race. The server remembers that the transaction looked for other
  // holders of the number and found none; once the dialog stores it as well, each side has read
  // what the other was changing, and both cannot commit.
  EXPECT_FALSE(
      other
          .scalar(QStringLiteral("SELECT RFC FROM GENERALES_F32 WHERE KOR_NOCONTROL = ? AND "
                                 "RFC <> ?"),
                  {n, QStringLiteral("BBB010101BBB")})
          .isValid());
  other.execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) VALUES "
                               "(?, ?, ?)"),
                {QStringLiteral("B32"), n, QStringLiteral("OTRA")});
  bool stored = false;
  {
    wRegistroFolioKOR w;
    // The other row is written but not committed, so the dialog's own check cannot see it and
    // finds the number free.
    stored = enter(w, n, n);  // A32, another taxpayer
  }
  bool otherStored = true;
  try {
    // The conflict may come out as late as the commit, so a failure here is a proper outcome; the
    // test requires only that exactly one side succeed.
    other.commit();
  } catch (const DbError&) {
    otherStored = false;
  }
  EXPECT_NE(stored, otherStored);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR WHERE KOR_NOCONTROL = ?"), {n}),
            1);
}

// Two clerks of two offices give one number at the same moment to requests of two
// taxpayers, again and again: each time one of them stores it and the other is told the
// number belongs to another taxpayer, or, when every attempt lost to the other, that it
// could not be stored; the server's own text never comes out.
TEST_P(ControlNumberServerTest, TwoClerksRacingOneNumber) {
  for (int round = 1; round <= 12; ++round) {
    // Each round has a fresh number, padded to the full ten digits: round 1 uses 0526000101, round
    // 12 uses 0526000112.
    const QString n = QStringLiteral("05260001%1").arg(round, 2, 10, QLatin1Char('0'));
    // Each clerk's list shows the number his request holds before the round.
    const QString seen[2] = {stored(QStringLiteral("A32")).toString(),
                             stored(QStringLiteral("B32")).toString()};
    std::latch start(2);
    ControlNumberWrite results[2];
    QString failures[2];
    auto clerk = [&](int i, const QString& id) {
      try {
        Connection own;
        // Each thread opens a connection of its own, since a Qt database connection may only be
        // used in the thread that created it. The latch comes after the opening, so that the two
        // writes start together however long connecting takes.
        own.open(gsConexion);
        start.arrive_and_wait();
        results[i] = writeControlNumber(own, id, n, seen[i], QStringLiteral("CLERK%1").arg(i),
                                        false, QStringLiteral("SUPERVISION"));
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the whole program, so its text is
        // kept and checked after the joins. Each thread writes only to its own index, and nothing
        // is read before both have ended, so no lock is needed.
        failures[i] = QString::fromUtf8(e.what());
      }
    };
    std::thread a(clerk, 0, QStringLiteral("A32"));
    std::thread b(clerk, 1, QStringLiteral("B32"));
    a.join();
    b.join();
    SCOPED_TRACE(n.toStdString());
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // From here to the end of the round this counter hides the fixture's stored() method.
    int stored = 0;
    for (const ControlNumberWrite& w : results) {
      if (w.rows == 1) {
        ++stored;
        EXPECT_TRUE(w.otherTaxpayer.isEmpty());
      } else {
        EXPECT_TRUE(w.contended || !w.otherTaxpayer.isEmpty());
      }
    }
    // Zero is allowed as well: both clerks may use up their attempts. Whatever the outcome, the
    // table must hold the number exactly as often as the results claim.
    EXPECT_LE(stored, 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR WHERE KOR_NOCONTROL = ?"), {n}),
        stored);
  }
}

// Two supervisors give one request, listed with the same number (none, then the winner's),
// two numbers at the same moment, again and again: one of them stores his, the other is told
// the number the request holds now (or, every attempt lost, that it could not be stored).
TEST_P(ControlNumberServerTest, TwoClerksRacingOneRequest) {
  for (int round = 1; round <= 12; ++round) {
    // Empty in the first round, later the number the last winner stored. Both clerks start from
    // it, so the slower one can find that the request has changed since he saw it.
    const QString seen = stored(QStringLiteral("A32")).toString();
    std::latch start(2);
    ControlNumberWrite results[2];
    QString numbers[2];
    QString failures[2];
    auto clerk = [&](int i) {
      // The digit after the year tells the clerks apart: in round 3 they use 0526100003 and
      // 0526200003. The numbers never meet, so only the request itself is disputed.
      numbers[i] = QStringLiteral("0526%1%2").arg(i + 1).arg(round, 5, 10, QLatin1Char('0'));
      try {
        Connection own;
        own.open(gsConexion);
        start.arrive_and_wait();
        results[i] = writeControlNumber(own, QStringLiteral("A32"), numbers[i], seen,
                                        QStringLiteral("CLERK%1").arg(i), false,
                                        QStringLiteral("SUPERVISION"));
      } catch (const std::exception& e) {
        failures[i] = QString::fromUtf8(e.what());
      }
    };
    std::thread a(clerk, 0);
    std::thread b(clerk, 1);
    a.join();
    b.join();
    SCOPED_TRACE(round);
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    const QString now = stored(QStringLiteral("A32")).toString();
    int written = 0;
    for (int i = 0; i < 2; ++i) {
      const ControlNumberWrite& w = results[i];
      if (w.rows == 1) {
        ++written;
        // A clerk told that his write succeeded must find his number still there at the end; the
        // other may not have overwritten it.
        EXPECT_EQ(now, numbers[i]);
      } else {
        // The loser must learn the number the request holds now, not the one he saw listed, unless
        // he gave up after too many conflicts.
        EXPECT_TRUE(w.contended || (w.changed && w.storedNumber == now)) << i;
      }
    }
    EXPECT_LE(written, 1);
    EXPECT_TRUE(now == seen || now == numbers[0] || now == numbers[1]) << now.toStdString();
  }
}

// A clerk whose every attempt loses to concurrent writes is told so in Spanish, after a
// few attempts, and nothing is stored. (The server is made to refuse every write to
// T_DATOS_KOR as it refuses one that lost a race.)
TEST_P(ControlNumberServerTest, LostRaceIsToldInSpanish) {
  // Raises the error code the server uses for a lost race, so the retries run as in a real one.
  // The statements go straight to the driver, and the table name is quoted because PostgreSQL
  // turns unquoted names into lower case.
  QSqlQuery q(cn().database());
  ASSERT_TRUE(q.exec(QStringLiteral(
      "CREATE FUNCTION perder_carrera() RETURNS trigger AS $$ BEGIN "
      "RAISE EXCEPTION 'could not serialize access due to read/write dependencies among "
      "transactions' USING ERRCODE = 'serialization_failure'; END $$ LANGUAGE plpgsql")));
  ASSERT_TRUE(q.exec(QStringLiteral(
      "CREATE TRIGGER perder BEFORE INSERT OR UPDATE ON \"T_DATOS_KOR\" FOR EACH ROW "
      "EXECUTE FUNCTION perder_carrera()")));
  const QString n = QStringLiteral("0526000088");
  wRegistroFolioKOR w;
  EXPECT_FALSE(enter(w, n, n));
  EXPECT_EQ(texts().last(),
            QStringLiteral("No fue posible registrar el Folio, inténtelo nuevamente."));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Solicitud: A32"));
  EXPECT_FALSE(stored(QStringLiteral("A32")).isValid());
  // Giving up must also close the transaction, or the shared connection would carry it into the
  // next operation.
  EXPECT_FALSE(cn().inTransaction());
}

Q7305_DB_ENGINES(ControlNumberTest);
// Runs only the tests written for the server suite; those of ControlNumberTest belong to that
// suite and are not repeated through inheritance.
INSTANTIATE_TEST_SUITE_P(Engines, ControlNumberServerTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace q7305::test
