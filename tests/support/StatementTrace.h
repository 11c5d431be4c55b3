#pragma once
// What a connection asks of its database while a trace is on: the statements it runs and the
// rows the database hands back to it, on both engines (SQLite's statement and row trace on the
// file, libpq's message trace on the server). A store that reads no row but those it needs
// shows here as a few rows, whatever the number of rows in its table.
//
//   test::StatementTrace trace(cn());
//   ... the store
//   trace.stop();
//   EXPECT_LE(trace.rows(), 2) << trace.statements().join(u'\n').toStdString();

#include <QString>
#include <QStringList>
#include <cstdio>

#include "data/Connection.h"

struct sqlite3;
struct pg_conn;

namespace q7305::test {

class StatementTrace {
 public:
  explicit StatementTrace(Connection& cn);
  ~StatementTrace();
  StatementTrace(const StatementTrace&) = delete;
  StatementTrace& operator=(const StatementTrace&) = delete;

  // Ends the trace (the destructor does too); the counts below are complete from then on.
  void stop();
  // Statements run: their texts as sent (on the server, the text of each statement prepared
  // or sent whole; a prepared one run again shows as "EXECUTE").
  const QStringList& statements() const { return statements_; }
  // Rows the database handed back, of every statement.
  int rows() const { return rows_; }

 private:
  static int traced(unsigned type, void* self, void* statement, void* text);
  ::sqlite3* sqlite_ = nullptr;
  ::pg_conn* pg_ = nullptr;
  FILE* log_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  QStringList statements_;
  int rows_ = 0;
};

}  // namespace q7305::test
