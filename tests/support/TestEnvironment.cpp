#include "support/TestEnvironment.h"

#include <QDialog>

#include "data/Connection.h"
#include "session/Session.h"

namespace q7305::test {

namespace {
// Where a transaction is open now: the session's connection first, then any other connection
// the program opened (a test's connection marked as another user's is not the program's).
// Empty when none is.
std::string openTransaction() {
  if (gcnConexion.inTransaction()) return "the session's connection";
  for (const Connection* c : Connection::openConnections())
    if (c->inTransaction()) return "another connection of the program";
  return {};
}

void failInsideATransaction(const char* what, const QString& shown) {
  const std::string where = openTransaction();
  if (!where.empty())
    ADD_FAILURE() << what << " inside a transaction: " << shown.toStdString() << " (on " << where
                  << ")";
}

// Nothing waits on the user while a transaction is open: a box, a question, a file dialog or a
// modal window shown then fails the test, whatever the test checks itself.
class OutsideTransactionsUi : public ScriptedUiServices {
 public:
  MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                    MsgDefault defaultButton) override {
    failInsideATransaction(buttons == MsgButtons::Ok ? "a box" : "a question", text);
    return ScriptedUiServices::message(text, title, icon, buttons, defaultButton);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override {
    failInsideATransaction("a file dialog", title);
    return ScriptedUiServices::openFileName(parent, title, folder, filter);
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& proposedPath,
                       const QString& filter) override {
    failInsideATransaction("a file dialog", title);
    return ScriptedUiServices::saveFileName(parent, title, proposedPath, filter);
  }
  int showModal(QDialog* dialog) override {
    failInsideATransaction("a modal window", dialog->objectName());
    return ScriptedUiServices::showModal(dialog);
  }
};
}  // namespace

void TestEnvironment::SetUp() { setUiServices(std::make_unique<OutsideTransactionsUi>()); }

void AppTest::SetUp() {
  scriptedUi()->reset();
  resetSession();
  dir_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(dir_->isValid());
  setProgramFolder(dir_->path());
}

void AppTest::TearDown() {
  resetSession();
  setProgramFolder(QString());
  dir_.reset();
}

}  // namespace q7305::test
