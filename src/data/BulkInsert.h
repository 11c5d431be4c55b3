#pragma once
// Many rows of one table stored inside the caller's transaction, with the values bound as
// Connection binds them (currency exact, dates, Booleans; a QByteArray is UTF-8 text).
//
// Database file: one statement prepared on SQLite's own handle and run once per row.
// Database server: the rows streamed with COPY ... FROM STDIN as they come (the server
// stores them while the caller prepares the next), kBatchRows rows per COPY; a row the
// server refuses is the one its failure names by line. A table of one row is stored with
// one INSERT, a long text passed as it is.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/Connection.h"

namespace q7305 {

// A row the database refused: the database's failure (its number, source and reason),
// the row's place among the rows given (from 0) and its values; -1 and no values when the
// server did not say which row it refused.
class BulkInsertFailure : public DbError {
 public:
  BulkInsertFailure(const DbError& error, qsizetype row, QVariantList values)
      : DbError(error), row_(row), values_(std::move(values)) {}
  qsizetype row() const { return row_; }
  const QVariantList& values() const { return values_; }

 private:
  qsizetype row_;
  QVariantList values_;
};

class BulkInsert {
 public:
  static constexpr int kBatchRows = 5000;

  // `columns` as the table spells them (checked as plain names); no row is stored yet.
  BulkInsert(Connection& cn, const QString& table, const QStringList& columns,
             const QString& source);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  // One value per column. Throws BulkInsertFailure for this row or, on the server, for a
  // row of the batch it completes.
  void add(QVariantList row);
  // Stores the rows still waiting; throws like add(). Nothing may be added afterwards.
  void finish();

 private:
  struct Backend;
  struct SqliteBackend;
  struct PostgresBackend;
  std::unique_ptr<Backend> backend_;
};

}  // namespace q7305
