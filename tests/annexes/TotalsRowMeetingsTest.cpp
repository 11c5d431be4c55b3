// Eliminar of the totals-row windows (ANEXO 11A, 12A and 13A) over rows without a totals row,
// while another clerk's unit of the same request is under way. Every totals step (a load,
// Guardar, a row store, a row delete) takes the request row first, a row delete before its row
// too, and Eliminar takes it first, locked: either waits for the other. Another clerk's totals
// step held past the wait refuses Eliminar whole, nothing deleted; one that commits within it
// is waited for, and its totals row goes with the rows. A row store or a row delete meets
// Eliminar, and the window's row delete meets another clerk's Eliminar, in either order without
// a deadlock. Whatever happens, a totals row left holds the sums of the rows left. On the file
// the other clerk's unit holds the file: Eliminar waits and is refused whole. Over a request
// another user deleted, Eliminar and a row delete say so in one box and delete nothing; a refusal
// past the wait names the clerk's command.

#include <QDeadlineTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/OtherClerk.h"
#include "annexes/TypedRows.h"
#include "annexes/ide/wAnexoHIDE16A.h"
#include "annexes/ide/wAnexoHIDE17A.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "data/DatabaseBusy.h"
#include "data/SqlDialect.h"
#include "grid/DataGrid.h"
#include "request/RequestIdentifier.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

QVariant money(int units) { return Currency::fromUnits(units).toVariant(); }

struct TotalsCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  const char* totals;  // the totals table
  const char* rows;    // its detail table
  const char* insert;  // a row: the request, its CLABE and an amount
  const char* clabe;   // the rows' CLABE column
  const char* sum;     // a column of the totals row
  const char* amount;  // the rows' column it sums
  test::Cells typed;   // a new row that passes the grid's checks
};
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

const TotalsCase kCases[] = {
    {"Anexo11A",
     test::annexWindow<wAnexoHIDE16A>(),
     "T_ANEXO_HIDE16A",
     "T_ANEXO_HIDE16A_DETALLE",
     "INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, CUENTA_CLABE5, "
     "IMPORTE_DEPOSITOS7) VALUES (?, 'BNM840515VB1', ?, ?)",
     "CUENTA_CLABE5",
     "SUMA_DEPOSITOS",
     "IMPORTE_DEPOSITOS7",
     {{wAnexoHIDE16A::RFC4, "BNM840515VB1"},
      {wAnexoHIDE16A::NOMBRE_INSTITUCION6, "BANCO"},
      {wAnexoHIDE16A::CUENTA_CLABE5, "012345678901234569"},
      {wAnexoHIDE16A::IMPORTE_DEPOSITOS7, "1000"},
      {wAnexoHIDE16A::EXCEDENTE_GRABADO8, "500"}}},
    {"Anexo12A",
     test::annexWindow<wAnexoHIDE17A>(),
     "T_ANEXO_HIDE17A",
     "T_ANEXO_HIDE17A_IMPUESTOS",
     "INSERT INTO T_ANEXO_HIDE17A_IMPUESTOS (ID_SOLICITUD, RFC_BANCO, CUENTA_CLABE, "
     "IMPORTE_GRAVADO) VALUES (?, 'BNM840515VB1', ?, ?)",
     "CUENTA_CLABE",
     "SUMA_GRAVADO",
     "IMPORTE_GRAVADO",
     {{wAnexoHIDE17A::RFC_BANCO, "BNM840515VB1"},
      {wAnexoHIDE17A::NOMBRE_BANCO, "BANCO"},
      {wAnexoHIDE17A::CUENTA_CLABE, "012345678901234569"},
      {wAnexoHIDE17A::IMPORTE_GRAVADO, "1000"}}},
    {"Anexo13A", test::annexWindow<wAnexoHIDE18A>(), "T_ANEXO_HIDE18A", "T_ANEXO_HIDE18A_IMPUESTOS",
     "INSERT INTO T_ANEXO_HIDE18A_IMPUESTOS (ID_SOLICITUD, CVE_TIPO_SOCIEDAD, RFC_SOCIEDAD, "
     "CUENTA_CLABE, MONTO_GRAVADOS) VALUES (?, 'CONTROLADA', 'BNM840515VB1', ?, ?)",
     "CUENTA_CLABE", "GRAVADOS_TOTAL", "MONTO_GRAVADOS", test::row13A()},
};

const QString kFirstClabe = QStringLiteral("012345678901234561");

// What another clerk's unit does, statement by statement as the program runs it.
enum class Clerk { TotalsStep, RowStore, RowDelete, Eliminar };
// What the window does: Eliminar, a delete of its first grid row, a store of a new row, or
// Guardar.
enum class Step { Eliminar, RowDelete, RowStore, Guardar };

struct Meeting {
  const char* name;
  Clerk clerk;
  Step step;
  bool windowFirst;  // the window's unit, its rows deleted, is held while the clerk's begins
  bool pastTheWait;  // the clerk's unit is held until the window's step has returned
  int rowsLeft;      // of the two stored before
  bool refused;      // the window's step deletes nothing
  bool onFile = false;
};

const Meeting kMeetings[] = {
    {"a totals step held past the wait, then Eliminar", Clerk::TotalsStep, Step::Eliminar, false,
     true, 2, true, true},
    {"a totals step held under the wait, then Eliminar", Clerk::TotalsStep, Step::Eliminar, false,
     false, 0, false},
    {"a row store, then Eliminar", Clerk::RowStore, Step::Eliminar, false, false, 0, false},
    {"Eliminar, then a row store", Clerk::RowStore, Step::Eliminar, true, false, 1, false},
    {"a row delete, then Eliminar", Clerk::RowDelete, Step::Eliminar, false, false, 0, false},
    {"Eliminar, then a row delete", Clerk::RowDelete, Step::Eliminar, true, false, 0, false},
    {"the window's row delete, then another clerk's Eliminar", Clerk::Eliminar, Step::RowDelete,
     true, false, 0, false},
    {"another clerk's Eliminar, then the window's row delete", Clerk::Eliminar, Step::RowDelete,
     false, false, 0, true},
};

class TotalsRowMeetings : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<TotalsCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const TotalsCase& c() const { return std::get<0>(GetParam()); }
  QString totals() const { return QString::fromLatin1(c().totals); }
  QString rows() const { return QString::fromLatin1(c().rows); }

  // The totals step as takeTotalsRow and writeTotals run it: the request kept, the totals row
  // made unless stored, locked, and its sum written from the rows as stored.
  void totalsStep(Connection& own, const QString& id) {
    if (!requestStillStored(own, id, test::kOtherClerk))
      throw DbError(0, QStringLiteral("test"), QStringLiteral("no request"));
    own.execute(dialect::insertKeyUnlessStored(own, totals(), QStringLiteral("ID_SOLICITUD")),
                {id});
    own.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ?").arg(totals()) +
                   dialect::lockRowsRead(own.engine()),
               {id});
    own.execute(QStringLiteral("UPDATE %1 SET %2 = (SELECT SUM(%3) FROM %4 WHERE ID_SOLICITUD = "
                               "?) WHERE ID_SOLICITUD = ?")
                    .arg(totals(), QLatin1String(c().sum), QLatin1String(c().amount), rows()),
                {id, id});
  }
  // The other clerk's unit, on its own connection inside its transaction.
  void work(Clerk clerk, Connection& own, const QString& id) {
    switch (clerk) {
      case Clerk::TotalsStep:
        totalsStep(own, id);
        break;
      case Clerk::RowStore:
        requestStillStored(own, id, test::kOtherClerk);
        own.execute(QString::fromLatin1(c().insert),
                    {id, QStringLiteral("012345678901234563"), money(500)});
        totalsStep(own, id);
        break;
      case Clerk::RowDelete:
        requestStillStored(own, id, test::kOtherClerk);
        own.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ? AND %2 = ?")
                        .arg(rows(), QLatin1String(c().clabe)),
                    {id, kFirstClabe});
        totalsStep(own, id);
        break;
      case Clerk::Eliminar:
        lockRequestRow(own, id, test::kOtherClerk);
        for (const QString& table : {rows(), totals()})
          own.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(table), {id});
        break;
    }
  }
  // The window's step; true when it deleted (or stored).
  bool step(Step s, AnnexWindow& w) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    if (s == Step::Eliminar) {
      w.btnEliminar_Click();
      return last() == QStringLiteral("Registros eliminados.");
    }
    if (s == Step::Guardar) {
      w.btnGuardar_Click();
      return texts().filter(QStringLiteral("Error")).isEmpty();
    }
    DataGrid* g = w.grid()->grid();
    if (s == Step::RowStore) {
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
      return addRow(g, c().typed);
    }
    g->clearSelection();
    g->selectRow(0);
    return g->deleteSelected();
  }
  // The window's step and the clerk's unit, the clerk's first: it holds its unit until the
  // window waits for a lock (`pastTheWait`, and always on the file: until the step has
  // returned), then commits. The clerk's failure (empty when none) and whether the step deleted.
  std::pair<QString, bool> clerkFirst(const Meeting& m, AnnexWindow& w) {
    const QString id = gsIdSolicitud;
    if (engine() == Engine::Sqlite) {
      // The file: the clerk's unit holds it from its start; the step meets it past its wait.
      Connection own;
      own.markAsAnotherUsers();
      own.open(gsConexion);
      own.beginTransaction();
      work(m.clerk, own, id);
      const bool deleted = step(m.step, w);
      own.commit();
      return {QString(), deleted};
    }
    const QVariant window = test::serverSession(cn());
    std::atomic<bool> done = false;
    test::OtherClerk clerk(
        gsConexion, [&](Connection& own) { work(m.clerk, own, id); },
        [&](Connection& own) {
          return !done && (m.pastTheWait || !test::waitsForALock(own, window));
        });
    clerk.waitUntilHolding();
    const bool deleted = step(m.step, w);
    done = true;
    clerk.join();
    return {clerk.failure, deleted};
  }
  // The window's first: its unit is held once its rows are deleted, the clerk's unit begins
  // then, the window goes on once the clerk waits for a lock or is done, and the clerk commits
  // once the window waits for it or has returned.
  std::pair<QString, bool> windowFirst(const Meeting& m, AnnexWindow& w) {
    test::holdDeletesFrom(cn(), rows(), test::HeldAt::TheDelete);
    const QString id = gsIdSolicitud;
    bool deleted = false;
    const QString failure = test::whileDeletesHeld(
        gsConexion, test::serverSession(cn()), [&](Connection& own) { work(m.clerk, own, id); },
        [&] { deleted = step(m.step, w); }, test::ClerkCommits::TheWindowWaits);
    cn().execute(QStringLiteral("DROP TRIGGER held ON %1").arg(rows()));
    return {failure, deleted};
  }
  // No totals row, or one whose sum is the sum of the rows stored now.
  void expectTotalsOfTheRowsLeft() {
    const int made = count(totals());
    ASSERT_LE(made, 1);
    if (made == 0) return;
    const auto text = [](const QVariant& v) {
      return v.isNull() ? QStringLiteral("none") : Currency::fromVariant(v).toString();
    };
    EXPECT_EQ(text(stored(QLatin1String(c().sum))),
              text(cn().scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE ID_SOLICITUD = ?")
                                   .arg(QLatin1String(c().amount), rows()),
                               {gsIdSolicitud})));
  }
};

TEST_P(TotalsRowMeetings, EliminarAndAnotherClerksUnitWaitForEachOther) {
  // The editing profile whose load makes no totals row.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  headerTable = totals();
  for (const Meeting& m : kMeetings) {
    if (engine() == Engine::Sqlite && !m.onFile) continue;
    SCOPED_TRACE(m.name);
    for (const QString& table : {rows(), totals()}) cn().execute("DELETE FROM " + table);
    for (const QString& clabe : {kFirstClabe, QStringLiteral("012345678901234562")})
      cn().execute(QString::fromLatin1(c().insert), {gsIdSolicitud, clabe, money(1000)});
    auto w = c().open();
    ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
    ASSERT_EQ(count(totals()), 0);
    ASSERT_EQ(w->grid()->rows(), 2);
    // Past the wait: a short one.
    if (m.pastTheWait && engine() == Engine::Sqlite) cn().limitBusyWait(QDeadlineTimer(300));
    if (m.pastTheWait && engine() == Engine::Postgres)
      cn().execute(QStringLiteral("SET lock_timeout = 300"));
    const auto [failure, deleted] = m.windowFirst ? windowFirst(m, *w) : clerkFirst(m, *w);
    if (m.pastTheWait && engine() == Engine::Sqlite) cn().resetBusyWait();
    if (m.pastTheWait && engine() == Engine::Postgres)
      cn().execute(QStringLiteral("SET lock_timeout = %1").arg(kBusyWaitMs));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_TRUE(texts().filter(QStringLiteral("deadlock")).isEmpty())
        << texts().join(u'|').toStdString();
    EXPECT_EQ(deleted, !m.refused) << texts().join(u'|').toStdString();
    if (m.step == Step::Eliminar && m.refused) {
      // The question and the one box: nothing deleted.
      EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
      EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3260"))) << last().toStdString();
    } else if (!m.refused) {
      EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
          << texts().join(u'|').toStdString();
    }
    EXPECT_EQ(count(rows()), m.rowsLeft);
    expectTotalsOfTheRowsLeft();
  }
}

// Eliminar and a row delete over a request another user deleted, its rows taken by the cascade
// or left by an earlier program: the one box says the request no longer exists, nothing is
// deleted and no totals step follows.
TEST_P(TotalsRowMeetings, EliminarAndARowDeleteOverADeletedRequestAreToldOnce) {
  gsPerfil = QStringLiteral("ADMINISTRACION");
  headerTable = totals();
  const QString gone = QStringLiteral("No es posible eliminar los datos, porque la solicitud ") +
                       gsIdSolicitud +
                       QStringLiteral(
                           " ya no existe en la base de datos.\r\n\r\nPor favor cierre la "
                           "ventana.");
  // The cascade first: on the file the request's delete without it drops the cascade.
  for (const bool cascade : {true, false}) {
    for (const Step s : {Step::Eliminar, Step::RowDelete}) {
      SCOPED_TRACE(std::string(cascade ? "rows taken by the cascade, " : "rows left, ") +
                   (s == Step::Eliminar ? "Eliminar" : "a row delete"));
      storeRequest(gsIdSolicitud);
      for (const QString& table : {rows(), totals()}) cn().execute("DELETE FROM " + table);
      for (const QString& clabe : {kFirstClabe, QStringLiteral("012345678901234562")})
        cn().execute(QString::fromLatin1(c().insert), {gsIdSolicitud, clabe, money(1000)});
      auto w = c().open();
      ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
      const QString requests = QStringLiteral("T_SOLICITUD_32");
      if (cascade) {
        Connection other;
        other.markAsAnotherUsers();
        other.open(gsConexion);
        other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(requests),
                      {gsIdSolicitud});
      } else {
        test::deleteWithoutCascade(gsConexion, requests, gsIdSolicitud);
      }
      EXPECT_FALSE(step(s, *w));
      const GridTexts& t = w->grid()->def().texts;
      EXPECT_EQ(texts(), (QStringList{s == Step::Eliminar ? t.deleteAllQuestion.text
                                                          : t.deleteQuestion.text.arg(1),
                                      gone}));
      EXPECT_FALSE(cn().inTransaction());
      EXPECT_EQ(count(rows()), cascade ? 0 : 2);
      EXPECT_EQ(count(totals()), 0);
    }
  }
}

// A refusal past the wait names the clerk's command on its second line and in its title:
// Eliminar waits for another clerk's totals step; a row store, a row delete, Guardar and the
// opening for another clerk's Eliminar; each on the request row. (On the file the unit meets
// the other clerk's as it begins.)
TEST_P(TotalsRowMeetings, ARefusalPastTheWaitNamesTheCommand) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  gsPerfil = QStringLiteral("ADMINISTRACION");
  headerTable = totals();
  const struct {
    Meeting meeting;
    bool totalsStep;  // the command's label is the totals step's (else Eliminar's)
  } kRefusals[] = {
      {{"Eliminar", Clerk::TotalsStep, Step::Eliminar, false, true, 2, true}, false},
      {{"a row store", Clerk::Eliminar, Step::RowStore, false, true, 0, true}, true},
      {{"a row delete", Clerk::Eliminar, Step::RowDelete, false, true, 0, true}, true},
      {{"Guardar", Clerk::Eliminar, Step::Guardar, false, true, 0, true}, true},
  };
  for (const auto& [m, totalsStep] : kRefusals) {
    SCOPED_TRACE(m.name);
    for (const QString& table : {rows(), totals()}) cn().execute("DELETE FROM " + table);
    for (const QString& clabe : {kFirstClabe, QStringLiteral("012345678901234562")})
      cn().execute(QString::fromLatin1(c().insert), {gsIdSolicitud, clabe, money(1000)});
    auto w = c().open();
    const TotalsRowDef& t = static_cast<TotalsRowWindow&>(*w).totalsDef();
    if (m.step == Step::Guardar && !t.saveCommands) continue;  // ANEXO 12A has no Guardar
    ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
    const QString label = totalsStep ? t.totalsLabel : w->def().labels.removeAll;
    cn().execute(QStringLiteral("SET lock_timeout = 300"));
    const auto [failure, done] = clerkFirst(m, *w);
    cn().execute(QStringLiteral("SET lock_timeout = %1").arg(kBusyWaitMs));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(done);
    // The question and the one box.
    ASSERT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_TRUE(
        last().startsWith(QStringLiteral("Error: 3260\r\n") + label + QStringLiteral("\r\n")))
        << last().toStdString();
    EXPECT_EQ(scriptedUi()->messages.back().title, label + QStringLiteral("..."));
    EXPECT_EQ(count(rows()), m.rowsLeft);
  }
  SCOPED_TRACE("the opening");
  gsPerfil = QStringLiteral("REGISTRO");
  for (const QString& table : {rows(), totals()}) cn().execute("DELETE FROM " + table);
  auto w = c().open();
  ui().reset();
  const QString failure =
      test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud, [&] { w->load(); });
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
  test::expectWaitNamesTheCommand(static_cast<TotalsRowWindow&>(*w).totalsDef().totalsLabel);
  EXPECT_EQ(count(totals()), 0);
}

INSTANTIATE_TEST_SUITE_P(Annexes, TotalsRowMeetings,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<TotalsCase>);

}  // namespace
