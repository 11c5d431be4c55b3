#pragma once
// The rows of a read-only statement, read from the database as the grid needs
// them (in batches as the view scrolls), so that a list of 100,000 rows opens at
// once. Values come in their logical kinds, as the recordset gives them.

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "grid/GridSource.h"

class QSqlQuery;

namespace q7305 {

class Connection;

class QueryGridSource : public GridSource {
 public:
  // Runs `sql` with `params` bound and reads the first batch; throws DbError.
  QueryGridSource(Connection& cn, const QString& sql, const QVariantList& params = {},
                  int firstBatch = 256);
  ~QueryGridSource() override;

  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  QString fieldName(int field) const override { return fields_.at(field).name; }
  ColumnInfo fieldInfo(int field) const override { return fields_.at(field); }
  int rowCount() const override { return rows_; }
  bool canFetchMore() const override { return query_ != nullptr; }
  int fetchMore(int max) override;
  QVariant value(int row, int field) const override;
  // Runs the statement again from the start.
  void requery() override;

  const QString& sql() const { return sql_; }
  const QVariantList& params() const { return params_; }

 private:
  void start(int firstBatch);
  void finish();

  Connection& cn_;
  QString sql_;
  QVariantList params_;
  std::vector<ColumnInfo> fields_;
  std::vector<QVariant> cells_;  // row-major
  int rows_ = 0;
  std::unique_ptr<QSqlQuery> query_;  // open while rows remain
  QString connectionName_;            // a reopened connection has another name
};

}  // namespace q7305
