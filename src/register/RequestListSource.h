#pragma once
// The rows of a request list for the register's grid, read in pages as the grid
// scrolls: the first screen of a list of 100,000 requests appears at once, and no
// row is held twice. The statement is a "SELECT * FROM <list query> [WHERE ...]"
// with its bound values, over a list with the columns F_CAPTURA and ID_SOLICITUD (its
// order, newest capture first); each page is read after the last row read by those two
// values, so requests other clerks store or delete meanwhile never shift a page.
// Until requery(), as with a table read on demand (data/Recordset.h): a request another
// clerk moves from the rows not read yet to before the last row read does not show; one
// deleted among the rows read stays shown; one read that another clerk re-dates among the
// rows not read yet shows once, at its old place (a page's request whose identifier was
// read already is left out; a Null identifier never is).

#include <QSet>
#include <QString>
#include <QVariantList>
#include <vector>

#include "grid/GridSource.h"

namespace q7305 {

class RequestListSource : public GridSource {
 public:
  // Runs the statement for its first page; throws DbError when it is refused.
  RequestListSource(Connection& cn, const QString& sql, const QVariantList& params,
                    const QString& source);

  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  QString fieldName(int field) const override { return fields_.at(field).name; }
  ColumnInfo fieldInfo(int field) const override { return fields_.at(field); }
  int rowCount() const override { return rowCount_; }
  bool canFetchMore() const override { return more_; }
  // A list shows its first page alone; the next ones come as the user scrolls to them.
  bool readsAhead() const override { return false; }
  int fetchMore(int max) override;
  QVariant value(int row, int field) const override;
  void requery() override;

  const QString& sql() const { return sql_; }
  const QVariantList& params() const { return params_; }
  // Reads every remaining page (the count of a whole list).
  void fetchAll();

 private:
  // Reads up to `count` rows after the last one read; returns how many the page returned,
  // those left out as read already included.
  int readPage(int count);

  Connection& cn_;
  QString sql_;
  QVariantList params_;
  QString source_;
  std::vector<ColumnInfo> fields_;
  QList<QVariant> cells_;
  int rowCount_ = 0;
  int nextPage_ = 0;
  bool more_ = false;
  QVariantList after_;     // F_CAPTURA and ID_SOLICITUD of the last row read
  QSet<QString> readIds_;  // ID_SOLICITUD of the rows read
};

}  // namespace q7305
