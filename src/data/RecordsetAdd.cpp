// A new row's store: the insert hands back the row as stored, and the row joins the rows read
// at its place in the recordset's order, found in memory, so that an add costs the same
// whatever the number of rows beside it.
#include <QDate>
#include <QDateTime>
#include <optional>

#include "base/MoneySum.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"

namespace q7305 {

namespace {
template <class T>
int ordered(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// How an ascending ORDER BY of `engine` places two values of a column of `kind`: below 0 when
// `a` comes first. Texts compare by their characters' codes, as the database file compares
// them (the schema gives its columns no other collation); `byText` is set when two texts that
// differ decided, which the server's collation may decide otherwise.
int compareForOrder(Engine engine, ColumnKind kind, const QVariant& a, const QVariant& b,
                    bool& byText) {
  const bool aNull = !a.isValid() || a.isNull();
  const bool bNull = !b.isValid() || b.isNull();
  if (aNull || bNull) {
    if (aNull && bNull) return 0;
    const int nullFirst = dialect::nullSortsLow(engine) ? -1 : 1;
    return aNull ? nullFirst : -nullFirst;
  }
  switch (kind) {
    case ColumnKind::Text: {
      // UTF-8 bytes order as the characters' codes do.
      const int c = a.toString().toUtf8().compare(b.toString().toUtf8());
      if (c != 0) byText = true;
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ColumnKind::Integer:
      return ordered(a.toLongLong(), b.toLongLong());
    case ColumnKind::Number:
      return ordered(a.toDouble(), b.toDouble());
    case ColumnKind::Currency:
      return ordered(storedTenThousandths(a), storedTenThousandths(b));
    case ColumnKind::Date:
      return ordered(a.toDate(), b.toDate());
    case ColumnKind::DateTime:
      return ordered(a.toDateTime(), b.toDateTime());
    case ColumnKind::Boolean:
      return ordered(a.toBool(), b.toBool());
  }
  return 0;
}
}  // namespace

int Recordset::compareInOrder(int row, const QVariantList& other, bool& byText) const {
  const qsizetype nf = fieldNames_.size();
  const QVariant* cells = cells_.constData() + qsizetype(row) * nf;
  const std::vector<dialect::OrderTerm>& order = orderRead();
  const std::vector<int>& fields = orderReadFields();
  for (size_t t = 0; t < order.size(); ++t) {
    const int f = fields[t];
    const int c =
        compareForOrder(cn_->engine(), fieldInfo_[size_t(f)].kind, cells[f], other[f], byText);
    if (c != 0) return order[t].descending ? -c : c;
  }
  return 0;
}

int Recordset::placeOfNewRow(const QVariantList& row, bool& inOrder) {
  inOrder = rowOrderKnown_;
  if (orderRead().empty() || !rowOrderKnown_) return read_;
  // After the last row read that comes before it: the rows read are in the order (a row whose
  // ordered cells were changed since stays where it was read, and the search passes it by).
  int low = 0;
  int high = read_;
  bool byText = false;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (compareInOrder(mid, row, byText) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  if (cn_->engine() == Engine::Sqlite) return low;
  // The server orders texts by its collation: where texts placed the row beside its
  // neighbours, the server says whether it places them so, on the row found by its key.
  byText = false;
  if (low > 0) compareInOrder(low - 1, row, byText);
  if (low < read_) compareInOrder(low, row, byText);
  if (!byText) return low;
  const qsizetype nf = fieldNames_.size();
  const auto orderValues = [&](int r) {
    QVariantList v;
    for (int f : orderReadFields()) v << cells_[qsizetype(r) * nf + f];
    return v;
  };
  QVariantList keys;
  for (const QString& k : std::as_const(keyColumns_)) keys << row.value(fieldIndex(k));
  QVariantList values;
  QString sql =
      QStringLiteral("SELECT COUNT(*) FROM ") + cn_->quoted(table_) + whereKey(keys, values);
  if (low > 0)
    sql += QStringLiteral(" AND (") +
           dialect::rowsAfter(cn_->engine(), orderRead(), orderValues(low - 1), values) +
           QStringLiteral(")");
  if (low < read_)
    sql += QStringLiteral(" AND NOT (") +
           dialect::rowsAfter(cn_->engine(), orderRead(), orderValues(low), values) +
           QStringLiteral(")");
  if (cn_->scalar(sql, values, source_).toLongLong() == 1) return low;
  inOrder = false;
  return read_;
}

void Recordset::storeNewRow() {
  // Inside a transaction the insert runs under a savepoint, so that a refused row (a duplicate
  // key the window reports and goes on from) leaves the transaction usable on the server; so
  // does a server's check of the row's place, so that its failure stores nothing.
  bool textOrder = false;
  for (int f : orderReadFields())
    textOrder = textOrder || (f >= 0 && fieldInfo_[size_t(f)].kind == ColumnKind::Text);
  std::optional<UnitOfWork> work;
  if (cn_->inTransaction() || (cn_->engine() != Engine::Sqlite && textOrder)) work.emplace(*cn_);
  const int nf = fieldCount();
  QStringList names;
  QStringList cols;
  QStringList marks;
  QVariantList values;
  std::vector<int> fields;
  for (int i = 0; i < nf; ++i) {
    if (!stagedSet_[i]) continue;
    names << fieldNames_[i];
    cols << cn_->quoted(fieldNames_[i]);
    marks << QStringLiteral("?");
    values << staged_[i];
    fields.push_back(i);
  }
  refusePastColumnType(fields);
  QString sql;
  if (cols.isEmpty())
    sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(cn_->quoted(table_));
  else
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(cn_->quoted(table_), cols.join(QStringLiteral(", ")),
                   marks.join(QStringLiteral(", ")));
  // The row as stored comes back from the insert itself: what the database filled in (its
  // numbering, defaults such as the capture date, its own conversions) is in the row before it
  // is changed or deleted by its key.
  sql += QStringLiteral(" RETURNING *");
  cn_->refuseKeyLeftEmpty(table_, names, values, source_, sql);
  Connection::ResultSet r;
  cn_->query(sql, values, source_, r, 1);
  // Columns other than the recordset's (the table changed since it was opened) cannot make
  // its row: the row typed stands at the end until a reading again shows it as stored, which
  // the statements prepared before the change cannot give.
  const bool back = r.rows == 1 && holdsColumns(r.columns);
  if (!back) cn_->schemaChangedElsewhere();
  QVariantList row;
  row.reserve(nf);
  for (int i = 0; i < nf; ++i)
    row << (back ? r.cells[i] : (stagedSet_[i] ? staged_[i] : QVariant()));
  bool inOrder = false;
  const int at = back ? placeOfNewRow(row, inOrder) : read_;
  keepForRollback(Change::Added, at);
  cells_.insert(qsizetype(at) * nf, nf, QVariant());
  for (int i = 0; i < nf; ++i) cells_[qsizetype(at) * nf + i] = std::move(row[i]);
  ++rowCount_;
  ++read_;
  pos_ = at;
  addedInOrder_ = inOrder;
  cancelUpdate();
  if (work) work->commit();
}

}  // namespace q7305
