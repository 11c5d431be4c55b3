#pragma once
// Another clerk on the server, on a connection and a thread of its own (marked as another
// user's), for the tests where two clerks' units of work meet: its work runs in one transaction,
// which it holds open as long as `holdWhile` says (asked on its own connection every few
// milliseconds, for half a minute at most), then commits. No sleep decides the order: the test
// asks the server which session waits for which (waitsForALock).
//
//   const QVariant window = test::serverSession(cn());
//   std::atomic<bool> done = false;
//   const auto hold = [&](Connection& own) { return !done && !test::waitsForALock(own, window); };
//   test::OtherClerk clerk(gsConexion, [](Connection& own) { ... }, hold);
//   clerk.waitUntilHolding();
//   ... the window's store, which waits for the clerk's locks
//   done = true;
//   clerk.join();
//   EXPECT_TRUE(clerk.failure.isEmpty());

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "base/UiServices.h"
#include "data/Connection.h"
#include "data/DatabaseBusy.h"
#include "data/DbError.h"
#include "request/RequestIdentifier.h"

namespace q7305::test {

// What another clerk's unit names as its command in the tests.
inline const QString kOtherClerk = QStringLiteral("otro usuario");

// The server session (backend) of a connection.
inline QVariant serverSession(Connection& cn) {
  return cn.scalar(QStringLiteral("SELECT pg_backend_pid()"));
}

// Deletes a request's header or totals row as a program of an earlier build did it, on
// another user's connection: the database's cascade to its detail rows does not run, and the
// rows are left behind.
inline void deleteWithoutCascade(const QString& connectionString, const QString& table,
                                 const QVariant& id) {
  Connection other;
  other.markAsAnotherUsers();
  other.open(connectionString);
  if (other.engine() == Engine::Sqlite)
    other.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_BORRA\"").arg(table));
  else
    other.execute(QStringLiteral("SET session_replication_role = replica"));
  other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(table), {id});
}

// True while server session `pid` waits for a lock another session holds.
inline bool waitsForALock(Connection& cn, const QVariant& pid) {
  return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"),
                   {pid})
             .toInt() > 0;
}

// On the server, from now on, a unit that deletes rows of `table` is held while another
// session holds the advisory lock kHeldDeletes: once its rows are deleted, or at its COMMIT (a
// trigger made on `cn` in the test's own database, which goes with it).
inline constexpr int kHeldDeletes = 7305;
enum class HeldAt { TheDelete, TheCommit };
inline void holdDeletesFrom(Connection& cn, const QString& table, HeldAt at) {
  cn.execute(QStringLiteral("CREATE OR REPLACE FUNCTION held() RETURNS trigger LANGUAGE "
                            "plpgsql AS 'BEGIN PERFORM pg_advisory_xact_lock_shared(%1); "
                            "RETURN NULL; END'")
                 .arg(kHeldDeletes));
  cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS held ON %1").arg(table));
  cn.execute(QStringLiteral("CREATE CONSTRAINT TRIGGER held AFTER DELETE ON %1 %2 FOR EACH "
                            "ROW EXECUTE FUNCTION held()")
                 .arg(table, at == HeldAt::TheCommit
                                 ? QStringLiteral("DEFERRABLE INITIALLY DEFERRED")
                                 : QString()));
}

class OtherClerk {
 public:
  OtherClerk(const QString& connection, std::function<void(Connection&)> work,
             std::function<bool(Connection&)> holdWhile = {}) {
    thread_ =
        std::thread([this, connection, work = std::move(work), holdWhile = std::move(holdWhile)] {
          bool held = false;
          try {
            Connection own;
            own.markAsAnotherUsers();
            own.open(connection);
            session_ = serverSession(own);
            started_.set_value();
            own.beginTransaction();
            work(own);
            held = true;
            holding_.set_value();
            const QDeadlineTimer cap(30000);
            while (holdWhile && holdWhile(own) && !cap.hasExpired()) QThread::msleep(2);
            own.commit();
          } catch (const DbError& e) {
            failure = e.description();
            if (!session_.isValid()) started_.set_value();
            if (!held) holding_.set_value();
          }
          ended_ = true;
        });
    started_.get_future().wait();
  }
  ~OtherClerk() { join(); }
  OtherClerk(const OtherClerk&) = delete;
  OtherClerk& operator=(const OtherClerk&) = delete;

  // Once the work has run, its transaction still open (or the clerk has failed).
  void waitUntilHolding() { holding_.get_future().wait(); }
  // Until the clerk has ended, or waits for a lock (a session of this test holds it); asked on
  // `watch`, a connection of the test's thread outside any transaction.
  void waitUntilEndedOrWaiting(Connection& watch) {
    const QDeadlineTimer cap(30000);
    while (!ended_ && !waitsForALock(watch, session_) && !cap.hasExpired()) QThread::msleep(2);
  }
  bool ended() const { return ended_; }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  // The clerk's failure (its driver's text), empty when none.
  QString failure;

 private:
  std::thread thread_;
  std::promise<void> started_;
  std::promise<void> holding_;
  QVariant session_;
  std::atomic<bool> ended_ = false;
};

// On the server, the window's `step` while another clerk's unit holds the request row locked
// (as its Eliminar does) until the step has returned, the waits of `window` (the window's
// connection) cut short meanwhile: the step meets it past its wait. The clerk's failure (empty
// when none).
inline QString whileRequestHeld(Connection& window, const QString& connection, const QString& id,
                                const std::function<void()>& step) {
  std::atomic<bool> done = false;
  OtherClerk clerk(
      connection, [&](Connection& own) { lockRequestRow(own, id, kOtherClerk); },
      [&](Connection&) { return !done; });
  clerk.waitUntilHolding();
  window.execute(QStringLiteral("SET lock_timeout = 300"));
  step();
  window.execute(QStringLiteral("SET lock_timeout = %1").arg(kBusyWaitMs));
  done = true;
  clerk.join();
  return clerk.failure;
}

// The last box is a refusal past the wait (3260) that names the clerk's command: its `label` on
// the second line and in the title, no function of the program.
inline void expectWaitNamesTheCommand(const QString& label) {
  ASSERT_FALSE(scriptedUi()->messages.empty());
  const MessageCall& box = scriptedUi()->messages.back();
  EXPECT_TRUE(
      box.text.startsWith(QStringLiteral("Error: 3260\r\n") + label + QStringLiteral("\r\n")))
      << box.text.toStdString();
  EXPECT_EQ(box.title, label + QStringLiteral("..."));
}

// The window's `step`, its unit held where holdDeletesFrom says, while another clerk's `work`
// runs in a unit of its own on `connection`: the work begins once the window is held, the
// window goes on once the work waits for a lock or is done, and the work commits once the step
// has returned, or (TheWindowWaits) once the window waits for it. The clerk's failure (empty
// when none).
enum class ClerkCommits { AfterTheStep, TheWindowWaits };
inline QString whileDeletesHeld(const QString& connection, const QVariant& window,
                                const std::function<void(Connection&)>& work,
                                const std::function<void()>& step, ClerkCommits commits) {
  std::atomic<qlonglong> other = 0;
  std::atomic<bool> worked = false;
  std::atomic<bool> done = false;
  OtherClerk holder(
      connection,
      [](Connection& own) {
        own.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kHeldDeletes});
      },
      [&](Connection& own) {
        const qlonglong session = other;
        return !worked && !(session != 0 && waitsForALock(own, session));
      });
  holder.waitUntilHolding();
  OtherClerk clerk(
      connection,
      [&](Connection& own) {
        other = serverSession(own).toLongLong();
        const QDeadlineTimer cap(30000);
        while (!waitsForALock(own, window) && !cap.hasExpired()) QThread::msleep(2);
        try {
          work(own);
        } catch (...) {
          worked = true;
          throw;
        }
        worked = true;
      },
      [&](Connection& own) {
        return !done && (commits == ClerkCommits::AfterTheStep || !waitsForALock(own, window));
      });
  step();
  done = true;
  clerk.join();
  holder.join();
  EXPECT_TRUE(holder.failure.isEmpty()) << holder.failure.toStdString();
  return clerk.failure;
}

}  // namespace q7305::test
