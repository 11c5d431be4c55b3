/*
 * Puts a handler on the scripted UI that, at each message box, checks the session's connection for
 * an open transaction and then tries a write through a second connection to the same database. The
 * write is rolled back, so the box leaves the data as it was. The handler shares ownership of the
 * second connection but holds the session's by plain pointer, so `cn` must outlive it.
 */
#include "support/FreeAtEveryBox.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <memory>

#include "data/UnitOfWork.h"

namespace q7305::test {

ProbeWrite requestRowDelete(const QString& id) {
  return {QStringLiteral("DELETE FROM T_SOLICITUD_%1 WHERE ID_SOLICITUD = ?").arg(id.right(2)),
          {id}};
}

void freeAtEveryBox(Connection& cn, ProbeWrite write,
                    std::function<void(const MessageCall&)> alsoAtEachBox) {
  auto other = std::make_shared<Connection>();
  other->markAsAnotherUsers();
  other->open(cn.connectionString());
  Connection* session = &cn;
  scriptedUi()->onMessage = [session, other, write, alsoAtEachBox](const MessageCall& box) {
    if (alsoAtEachBox) alsoAtEachBox(box);
    const std::string shown = box.text.toStdString();
    EXPECT_FALSE(session->inTransaction()) << "a box inside a transaction: " << shown;
    try {
      if (other->engine() == Engine::Sqlite) other->limitBusyWait(QDeadlineTimer(500));
      UnitOfWork tx(*other);
      // SET LOCAL ends with its transaction, so it runs after `tx` begins and again at each box.
      if (other->engine() == Engine::Postgres)
        other->execute(QStringLiteral("SET LOCAL lock_timeout = '700ms'"));
      other->execute(write.sql, write.params);
      tx.rollback();
    } catch (const DbError& e) {
      ADD_FAILURE() << "another user's write waits on the box: " << shown << "\n"
                    << e.description().toStdString();
    }
    other->resetBusyWait();
  };
}

}  // namespace q7305::test
