// The annex list (buttons by marks, prerequisites of "REGISTRO", windows by name) and
// the catalog rows the taxpayer register adds at its start.
#include <QPushButton>
#include <functional>
#include <vector>

#include "data/DatabaseBusy.h"
#include "register/CatalogosIniciales.h"
#include "register/RegisterFixture.h"
#include "register/wListaAnexos.h"

namespace q7305::test {
namespace {

// Stores one format 32 request (A32) and one format 41 request (A41), then swaps the annex opener
// for a recorder. Tests judge a click by the names in opened and by the messages shown, so no
// annex window has to be built.
class AnnexListTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    insert32(QStringLiteral("A32"), QStringLiteral("AAA010101AAA"), QStringLiteral("A"),
             QDateTime());
    insert41(QStringLiteral("A41"), QStringLiteral("AAA010101AAA"), QStringLiteral("A"),
             QDateTime());
    // The opener captures this fixture, so it must not be called once the test object is gone. A
    // test that needs the real annex windows puts the default openers back first.
    registerOpeners().anexo = [this](const QString& ventana, QWidget* parent) {
      EXPECT_EQ(parent->objectName(), QStringLiteral("wListaAnexos"));
      // The name is noted before the answer is given, so a refused window still appears in opened.
      opened << ventana;
      return ventana != u"wAnexoHTSS";  // this stand-in opener treats ANEXO A as missing
    };
  }
  // Table and column names cannot be bound as SQL parameters, so they are pasted into the
  // statement, one UPDATE per column; only the value and the id are bound.
  void mark(const QString& table, const QString& id, const QStringList& columns,
            const QString& value = QStringLiteral("X")) {
    for (const QString& c : columns)
      cn().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?").arg(table, c),
                   {value, id});
  }
  // Grows with each click and is not emptied here; a test that judges clicks one by one clears it
  // in between.
  QStringList opened;
};

TEST_P(AnnexListTest, ButtonsFollowTheMarks) {
  mark(QStringLiteral("T_SOLICITUD_32"), QStringLiteral("A32"),
       {QStringLiteral("ANEXO_HTSS"), QStringLiteral("ANEXO_HTIVAB"),
        QStringLiteral("ANEXO_HIDE16")});
  // A lower-case x does not count as a mark: ANEXO_HTIVA belongs to button 2, which is absent from
  // the enabled list of A32 below.
  mark(QStringLiteral("T_SOLICITUD_32"), QStringLiteral("A32"), {QStringLiteral("ANEXO_HTIVA")},
       QStringLiteral("x"));
  mark(QStringLiteral("T_SOLICITUD_41"), QStringLiteral("A41"), {QStringLiteral("ANEXO_HTIVA1")});
  gsPerfil = QStringLiteral("ANALISIS");
  struct Case {
    const char* id;
    std::vector<int> enabled;
  };
  // Buttons 35 and 36 are enabled in each case, even for Z41 and Z99, which this test never
  // stores. The others need an X: HTSS gives 1, HIDE16 gives 22, HTIVAB gives 34, and HTIVA1 of
  // format 41 gives 31.
  const Case cases[] = {
      {"A32", {1, 22, 34, 35, 36}}, {"A41", {31, 35, 36}}, {"Z41", {35, 36}}, {"Z99", {35, 36}}};
  for (const Case& c : cases) {
    // The id must be set before the window is built, since the button states are checked straight
    // after construction; hence a new window per case.
    gsIdSolicitud = QString::fromLatin1(c.id);
    wListaAnexos w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Anexos"));
    // Buttons are numbered from 1 and the array is indexed by that same number, so slot 0 is left
    // out. Each button is compared both ways: one enabled without a mark fails too.
    for (int i = 1; i <= wListaAnexos::kBotones; ++i) {
      const bool want = std::find(c.enabled.begin(), c.enabled.end(), i) != c.enabled.end();
      EXPECT_EQ(w.SSComandos[size_t(i)]->isEnabled(), want) << c.id << " button " << i;
    }
  }
  EXPECT_EQ(wListaAnexos::caption(35), QStringLiteral("Anexo 7C"));
  EXPECT_EQ(wListaAnexos::ventana(36), QStringLiteral("wAnexoHTIVAD"));
  EXPECT_EQ(wListaAnexos::caption(30), QStringLiteral("Anexo 8Abis"));
}

TEST_P(AnnexListTest, WindowsOpenByNameOrSayTheyAreMissing) {
  // A32 has no companion rows in this test, yet buttons 2, 22, 24, 26 and 28 open: the
  // prerequisites do not hold back the ANALISIS profile.
  gsPerfil = QStringLiteral("ANALISIS");
  gsIdSolicitud = QStringLiteral("A32");
  wListaAnexos w;
  for (int i : {2, 22, 24, 26, 28, 35, 1}) w.SSComandos_Click(i);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("wAnexoHTIVA"), QStringLiteral("wAnexoHIDE16"),
                                 QStringLiteral("wAnexoHIDE17"), QStringLiteral("wAnexoHIDE18"),
                                 QStringLiteral("wAnexoHIETU19"), QStringLiteral("wAnexoHTIVAC"),
                                 QStringLiteral("wAnexoHTSS")}));
  // Seven clicks leave a single message, the one for wAnexoHTSS, whose opener returned false.
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Módulo no disponible todavía.")});
  // The busy depth must be back at zero even though the last click was refused.
  EXPECT_EQ(ui().busyDepth, 0);
  // The annex windows in the program open through the annex registry.
  resetRegisterOpeners();
  ui().reset();
  // One handler for each of the two windows about to open; each returns at once, so the modal
  // calls do not wait for a user.
  ui().modalHandlers = {[](QDialog*) { return 0; }, [](QDialog*) { return 0; }};
  w.SSComandos_Click(35);
  w.SSComandos_Click(36);
  EXPECT_EQ(ui().modalShown,
            (QStringList{QStringLiteral("wAnexoHTIVAC"), QStringLiteral("wAnexoHTIVAD")}));
}

TEST_P(AnnexListTest, PrerequisitesOfTheTaxpayer) {
  gsPerfil = QStringLiteral("REGISTRO");
  gsIdSolicitud = QStringLiteral("A32");
  wListaAnexos w;
  // Gives the window opened by the click or, if none opened, the last message, or an empty text if
  // neither came. Both records are cleared first, so an earlier click cannot answer for this one.
  auto click = [&](int i) {
    ui().reset();
    opened.clear();
    w.SSComandos_Click(i);
    return opened.isEmpty() ? (texts().isEmpty() ? QString() : texts().last()) : opened.last();
  };
  EXPECT_EQ(click(2), QStringLiteral("Es necesario que primero realice el llenado del Anexo 7A."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(click(28),
            QStringLiteral("Es necesario que primero realice el llenado del Anexo 14A."));
  // A row holding nothing but the request's id is enough for Anexo 7A and 14A: their check is for
  // presence, not for amounts.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD) VALUES ('A32')"));
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19A (ID_SOLICITUD) VALUES ('A32')"));
  EXPECT_EQ(click(2), QStringLiteral("wAnexoHTIVA"));
  EXPECT_EQ(click(28), QStringLiteral("wAnexoHIETU19"));

  EXPECT_EQ(click(22),
            QStringLiteral("Es necesario que primero realice el llenado del Anexo 11A."));
  const QString insert = QStringLiteral(
      "INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, EXCEDENTE_GRABADO8) VALUES (?, ?)");
  // The two rows add up to 10 - 10 = 0. The companion is therefore filled in but its total is
  // zero, which brings the second message instead of the first.
  cn().execute(insert, {QStringLiteral("A32"), QVariant::fromValue(Currency::fromText(u"10"))});
  cn().execute(insert, {QStringLiteral("A32"), QVariant::fromValue(Currency::fromText(u"-10"))});
  EXPECT_EQ(click(22),
            QStringLiteral("El monto del Importe Gravado registrado en el Anexo 11A debe "
                           "ser mayor a cero."));
  // The total becomes 10 - 10 - 0.01 = -0.01: the smallest step away from zero already lets the
  // window open, despite a message that asks for more than zero.
  cn().execute(insert, {QStringLiteral("A32"), QVariant::fromValue(Currency::fromText(u"-0.01"))});
  EXPECT_EQ(click(22), QStringLiteral("wAnexoHIDE16"));  // a negative sum passes
  // The earlier amounts must go, because SQL sums skip Nulls and would still give -0.01. With one
  // Null row left the sum itself is Null, while the row still counts as present.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
  cn().execute(insert, {QStringLiteral("A32"), QVariant()});
  EXPECT_EQ(click(22), QStringLiteral("wAnexoHIDE16"));  // so does a Null sum
  // A companion table the database does not hold yet: the first message.
  EXPECT_EQ(click(24),
            QStringLiteral("Es necesario que primero realice el llenado del Anexo 12A."));
  EXPECT_EQ(click(26),
            QStringLiteral("Es necesario que primero realice el llenado del Anexo 13A."));
  EXPECT_EQ(click(3), QStringLiteral("wAnexoHTIVAA"));
}

// A prerequisite read that fails for the database (the file held by another program past the
// wait; on the server a table locked past the wait, or the session ended) is told by its own
// box alone, never as the companion annex still to fill in; ANEXO 7 and 14 open as before. A
// table the database does not hold is nothing to read: the first message.
TEST_P(AnnexListTest, AFailedPrerequisiteReadIsToldAsAFailure) {
  gsPerfil = QStringLiteral("REGISTRO");
  gsIdSolicitud = QStringLiteral("A32");
  const QStringList companions = {QStringLiteral("T_ANEXO_HIDE16A_DETALLE"),
                                  QStringLiteral("T_ANEXO_HIDE17A_IMPUESTOS"),
                                  QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS")};
  const QStringList amounts = {QStringLiteral("EXCEDENTE_GRABADO8"),
                               QStringLiteral("IMPORTE_GRAVADO"), QStringLiteral("MONTO_GRAVADOS")};
  // Each companion gets a non-zero amount, so the checked windows can open. A refusal further down
  // then comes from the failed read and not from missing data.
  for (int i = 0; i < 3; ++i)
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, %2) VALUES (?, ?)")
                     .arg(companions[i], amounts[i]),
                 {gsIdSolicitud, QVariant::fromValue(Currency::fromUnits(10))});
  wListaAnexos w;
  // Buttons whose window stays shut when the companion cannot be read.
  const std::pair<int, QString> checked[] = {{22, QStringLiteral("wAnexoHIDE16")},
                                             {24, QStringLiteral("wAnexoHIDE17")},
                                             {26, QStringLiteral("wAnexoHIDE18")}};
  // Buttons that open their window without any message even when the companion cannot be read.
  const std::pair<int, QString> opening[] = {{2, QStringLiteral("wAnexoHTIVA")},
                                             {28, QStringLiteral("wAnexoHIETU19")}};
  for (const auto& [button, window] : checked) {
    opened.clear();
    w.SSComandos_Click(button);
    EXPECT_EQ(opened, QStringList{window}) << "companion filled in";
  }

  // The locks need a second connection, since a session is not blocked by locks it holds itself.
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  // Asked anew on each call, because a session that replaces an ended one has another pid. The
  // function exists on PostgreSQL only, so only that branch may use it.
  const auto backendPid = [this] {
    return cn().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
  };
  // One way of putting the database out of reach: take starts it, release ends it. Only the start
  // of the box's text is compared.
  struct Hold {
    const char* what;
    std::function<void()> take, release;
    const char* told;        // the start of the box's text
    bool eachClick = false;  // taken again before each click
  };
  // The lambdas hold references to locals such as other and companions, so this list must not
  // outlive the test body.
  std::vector<Hold> holds;
  if (GetParam() == Engine::Sqlite) {
    holds.push_back({"the file held by another program",
                     [&] {
                       // An exclusive transaction keeps other connections from reading; a plain
                       // BEGIN would take no lock yet.
                       other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
                       // The deadline is one moment 300 ms from now, shared by the clicks that
                       // follow, so a blocked read fails soon instead of using up the normal wait.
                       cn().limitBusyWait(QDeadlineTimer(300));
                     },
                     [&] {
                       cn().resetBusyWait();
                       other.execute(QStringLiteral("ROLLBACK"));
                     },
                     "Error: 3260\r\n"});
  } else {
    holds.push_back({"the tables read locked by another session",
                     [&] {
                       // LOCK TABLE works only inside a transaction and lasts until it ends, so
                       // the ROLLBACK in release is what frees the tables.
                       other.execute(QStringLiteral("BEGIN"));
                       // ACCESS EXCLUSIVE is the one mode that also stops a plain SELECT. The
                       // tables behind buttons 2 and 28 are locked too, so those clicks meet a
                       // failed read as well.
                       other.execute(
                           QStringLiteral("LOCK TABLE T_ANEXO_HTIVAA, T_ANEXO_HIETU19A, ") +
                           companions.join(u',') + QStringLiteral(" IN ACCESS EXCLUSIVE MODE"));
                       // Set on the session under test, in milliseconds and for each lock wait;
                       // release puts kBusyWaitMs back.
                       cn().execute(QStringLiteral("SET lock_timeout = 300"));
                     },
                     [&] {
                       other.execute(QStringLiteral("ROLLBACK"));
                       cn().execute(QStringLiteral("SET lock_timeout = %1").arg(kBusyWaitMs));
                     },
                     "Error: 3260\r\n"});
    // Each click meets a session the server has just ended.
    holds.push_back(
        {"the session ended",
         [&] {
           // With a timeout the call waits up to 10 seconds for the session to be gone and returns
           // true only then, so the click cannot still reach the old one. ASSERT_TRUE leaves only
           // this lambda, not the test.
           ASSERT_TRUE(
               other.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {backendPid()})
                   .toBool());
         },
         [] {}, "Error: -2147467259\r\n", true});
  }
  for (const Hold& hold : holds) {
    SCOPED_TRACE(hold.what);
    // A lasting hold is taken once for all the clicks; an ended session affects only the next use,
    // so it is taken again before each one.
    if (!hold.eachClick) hold.take();
    for (const auto& [button, window] : checked) {
      if (hold.eachClick) hold.take();
      ui().reset();
      opened.clear();
      w.SSComandos_Click(button);
      EXPECT_TRUE(opened.isEmpty()) << button;
      // Exactly one box: the failure must not be followed by the message about the companion
      // annex. It is an ASSERT because messages[0] is read next.
      ASSERT_EQ(ui().messages.size(), 1u) << button << ": " << texts().join(u'|').toStdString();
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("SSComandos_Click......"));
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      EXPECT_TRUE(ui().messages[0].text.startsWith(QString::fromUtf8(hold.told)))
          << button << ": " << ui().messages[0].text.toStdString();
      EXPECT_EQ(ui().busyDepth, 0);
    }
    for (const auto& [button, window] : opening) {
      if (hold.eachClick) hold.take();
      ui().reset();
      opened.clear();
      w.SSComandos_Click(button);
      EXPECT_EQ(opened, QStringList{window});
      EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    }
    hold.release();
    ui().reset();
    opened.clear();
    // The same window and connection must work again. In the ended session case release does
    // nothing, so this click depends on a new session being in place after the previous one
    // failed.
    w.SSComandos_Click(22);  // the database answers again
    EXPECT_EQ(opened, QStringList{QStringLiteral("wAnexoHIDE16")});
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  }

  // PostgreSQL refuses to drop a table that other objects depend on unless told CASCADE; SQLite
  // has no such clause. This comes last, as the later holds would need the table.
  cn().execute(QStringLiteral("DROP TABLE T_ANEXO_HIDE18A_IMPUESTOS") +
               (GetParam() == Engine::Postgres ? QStringLiteral(" CASCADE") : QString()));
  ui().reset();
  opened.clear();
  w.SSComandos_Click(26);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(
      texts(),
      QStringList{QStringLiteral("Es necesario que primero realice el llenado del Anexo 13A.")});
}

Q7305_DB_ENGINES(AnnexListTest);

// ---- Catalog rows at start ----

class CatalogRowsTest : public RegisterTest {};

TEST_P(CatalogRowsTest, AddsOnlyMissingRowsWithOneMessage) {
  ps_ActualizarCatalogos();
  EXPECT_TRUE(texts().isEmpty());  // a fresh database holds them all
  cn().execute(QStringLiteral("DELETE FROM CAT_TASA_IMPUESTO WHERE EJERCICIO = 2013"));
  cn().execute(QStringLiteral("DELETE FROM CAT_TIPO_DEVOLUCION WHERE CVE_TIPODEV IN (153, 254)"));
  cn().execute(QStringLiteral("DELETE FROM CAT_ALS WHERE CVE_AL = 40"));
  // A rate of 99 marks a row that is present but differs from the initial data, so an overwrite
  // would show.
  cn().execute(
      QStringLiteral("UPDATE CAT_TASA_IMPUESTO SET TASA = 99 WHERE CVE_IMPUESTO = 'ISR' "
                     "AND EJERCICIO = 2012"));
  // Rows are missing from three tables, yet a single message covers them all.
  ps_ActualizarCatalogos();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Catálogos actualizados correctamente.")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(
      count(QStringLiteral("SELECT COUNT(*) FROM CAT_TASA_IMPUESTO WHERE EJERCICIO = 2013 AND "
                           "CVE_IMPUESTO IN ('IDE','IMPAC','ISR','IETU')")),
      4);
  EXPECT_DOUBLE_EQ(cn().scalar(QStringLiteral("SELECT TASA FROM CAT_TASA_IMPUESTO WHERE "
                                              "CVE_IMPUESTO = 'IETU' AND EJERCICIO = 2013"))
                       .toDouble(),
                   17.5);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT TASA FROM CAT_TASA_IMPUESTO WHERE CVE_IMPUESTO = "
                                       "'ISR' AND EJERCICIO = 2012"))
                .toDouble(),
            99.0);  // present rows are never changed
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT DESCRIPCION FROM CAT_TIPO_DEVOLUCION WHERE "
                                       "CVE_TIPODEV = 254"))
                .toString(),
            QStringLiteral("IETU PM REGIMEN SIMPLIFICADO. IMPUESTO DE SUS INTEGRANTES"));
  // An invalid QVariant is how a Null arrives here: this type carries no ADICIONAL value.
  EXPECT_FALSE(cn().scalar(QStringLiteral("SELECT ADICIONAL FROM CAT_TIPO_DEVOLUCION WHERE "
                                          "CVE_TIPODEV = 153"))
                   .isValid());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS WHERE CVE_AL = 40")), 1);
  ui().reset();
  // With the rows back in place, a second run finds nothing to add and stays silent.
  ps_ActualizarCatalogos();
  EXPECT_TRUE(texts().isEmpty());
  EXPECT_EQ(catalogosIniciales().size(), 17u);
  // The query is compared letter by letter, including the absent blank before FROM, which SQL
  // accepts.
  EXPECT_EQ(catalogosIniciales()[1].consulta,
            QStringLiteral("SELECT COUNT(*)FROM CAT_TASA_IMPUESTO WHERE CVE_IMPUESTO='IDE' AND "
                           "EJERCICIO=2013"));
}

TEST_P(CatalogRowsTest, AFailureStopsWithTheErrorBox) {
  // Leaves rows to be added, so the zero count at the end shows that the failed run inserted none
  // of them.
  cn().execute(QStringLiteral("DELETE FROM CAT_TASA_IMPUESTO WHERE EJERCICIO = 2012"));
  gcnConexion.close();
  ps_ActualizarCatalogos();
  // One box although the list has 17 entries: the run ends at the first error instead of reporting
  // each entry.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Actualización de catálogo......"));
  // The connection must be open again before the rows can be counted.
  gcnConexion.open(gsConexion);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CAT_TASA_IMPUESTO WHERE EJERCICIO = 2012")),
            0);
}

TEST_P(CatalogRowsTest, TaxpayerRegisterAddsThemBeforeItsFirstListing) {
  cn().execute(QStringLiteral("DELETE FROM CAT_ALS WHERE CVE_AL = 40"));
  auto w = listed(QStringLiteral("REGISTRO"));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Catálogos actualizados correctamente.")});
  EXPECT_TRUE(w->cargado());
  ui().reset();
  auto o = listed(QStringLiteral("RECEPCION"));  // the office register does not
  // The row is removed only after the office window has started, and the start timer is then run
  // by hand, so silence here means the missing row was not looked for.
  cn().execute(QStringLiteral("DELETE FROM CAT_ALS WHERE CVE_AL = 40"));
  o->tmrInicio_Timer();
  EXPECT_TRUE(texts().isEmpty());
}

Q7305_DB_ENGINES(CatalogRowsTest);

}  // namespace
}  // namespace q7305::test
