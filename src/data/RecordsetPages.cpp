// Reading a table on demand: the first rows, the pages after them, and the keys of the rows
// read, which a later page does not show again.
#include <limits>

#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"

namespace q7305 {

namespace {
// Read on demand: a table of up to kFirstRows rows is read whole at once; a larger one
// gives its first kFirstRows now and the rest in pages that double up to kLargestPage, so
// that scrolling to the end of a long table costs a few statements, not one per screen.
constexpr int kFirstRows = 1000;
constexpr int kLargestPage = 16384;
}  // namespace

int Recordset::dropRowsRead(QList<QVariant>& cells, int rows) const {
  const qsizetype nf = fieldNames_.size();
  readKeys_.reserve(rows);
  int kept = 0;
  for (int r = 0; r < rows; ++r) {
    if (!readKeys_.add(cells.constData() + r * nf)) continue;  // shown already
    if (kept != r)
      std::move(cells.begin() + r * nf, cells.begin() + (r + 1) * nf, cells.begin() + kept * nf);
    ++kept;
  }
  if (kept < rows) cells.resize(kept * nf);
  return kept;
}

QString Recordset::pageSql(QVariantList& values) const {
  values = params_;
  QStringList conditions;
  if (!pageWhere_.isEmpty()) conditions << QStringLiteral("(") + pageWhere_ + QStringLiteral(")");
  if (!after_.isEmpty())
    conditions << QStringLiteral("(") +
                      dialect::rowsAfter(cn_->engine(), pageOrder_, after_, values) +
                      QStringLiteral(")");
  QString sql = QStringLiteral("SELECT * FROM ") + cn_->quoted(table_);
  if (!conditions.isEmpty())
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  return sql + pageOrderBy_ + QStringLiteral(" LIMIT ?");
}

void Recordset::rememberLastRow(const QList<QVariant>& cells, int rows) const {
  if (rows <= 0) return;
  const qsizetype nf = fieldNames_.size();
  after_.clear();
  for (int f : pageFields_) after_ << cells[qsizetype(rows - 1) * nf + f];
}

void Recordset::readFirstRows() {
  const qlonglong total = cn_->scalar(countSql_, params_, source_).toLongLong();
  const qsizetype columns = qsizetype(cn_->columns(table_).size());
  more_ = false;
  after_.clear();
  readKeys_.clear();
  pageFields_.clear();
  if (total <= kFirstRows) {
    readResult(sql_, params_, qsizetype(total) * columns);
    return;
  }
  QVariantList first;
  const QString paged = pageSql(first);
  first << kFirstRows;
  readResult(paged, first, kFirstRows * columns);
  for (const QString& name : std::as_const(pageNames_)) {
    pageFields_.push_back(fieldIndex(name));
    if (pageFields_.back() < 0) {  // not a column of the result: these rows are all
      pageFields_.clear();
      return;
    }
  }
  // Fewer rows than asked for: these are all (another user deleted some meanwhile).
  if (read_ < kFirstRows) return;
  rememberLastRow(cells_, read_);
  // A row read here that another user moves past these rows is not shown again where a
  // later page finds it (the key columns are among the page's fields).
  std::vector<int> keyFields;
  for (const QString& k : std::as_const(keyColumns_)) keyFields.push_back(fieldIndex(k));
  const ColumnKind kind = fieldInfo(keyFields.front()).kind;
  readKeys_.reset(std::move(keyFields), kind);
  const qsizetype nf = fieldNames_.size();
  readKeys_.reserve(read_);
  for (int r = 0; r < read_; ++r) readKeys_.add(cells_.constData() + r * nf);
  rowCount_ =
      int(std::min<qlonglong>(std::max<qlonglong>(total, read_), std::numeric_limits<int>::max()));
  more_ = true;
}

void Recordset::readRows(int rows) const {
  // The count taken at the opening is what the grid shows until the pages tell better:
  // reading stops at a short page (the end), and a full page that reaches the count reads
  // on, so rows other users added meanwhile are not cut off.
  while (more_ && (read_ < rows || read_ >= rowCount_)) {
    int n = std::max(rows - read_, std::min(std::max(read_, kFirstRows), kLargestPage));
    // A page that reaches the count asks for one row more: a short page then tells the end
    // without another statement.
    if (read_ + n >= rowCount_) ++n;
    QVariantList page;
    const QString sql = pageSql(page);
    page << n;
    Connection::ResultSet r;
    r.cells.reserve(qsizetype(n) * fieldCount());
    cn_->query(sql, page, source_, r);
    if (!holdsColumns(r.columns)) {
      // Another program changed the table's columns: the rows are read again with them, none
      // left out. Reading alters what the recordset holds, as a page read does.
      const_cast<Recordset*>(this)->readAgain();
      continue;
    }
    // The page's end and the next page's start are the rows it returned, those left out
    // included.
    rememberLastRow(r.cells, r.rows);
    read_ += dropRowsRead(r.cells, r.rows);
    cells_.append(std::move(r.cells));
    if (r.rows < n) {
      more_ = false;
      rowCount_ = read_;
      readKeys_.clear();
    } else {
      rowCount_ = std::max(rowCount_, read_);
    }
  }
  if (pos_ > rowCount_) pos_ = rowCount_;
}

void Recordset::readAgain() {
  const QStringList names = fieldNames_;
  const EditMode mode = editMode_;
  const QVariantList staged = staged_;
  const std::vector<bool> stagedSet = stagedSet_;
  const QStringList lost = lostStaged_;
  const int pos = pos_;
  // A reading that fails (the server refuses once a plan it prepared before the change) leaves
  // the rows as they were and the pages left to be read: the next read reads them again.
  QVariantList after = after_;
  ReadKeys keys = std::move(readKeys_);
  std::vector<int> pageFields = pageFields_;
  const bool more = more_;
  try {
    readFirstRows();
  } catch (...) {
    after_ = std::move(after);
    readKeys_ = std::move(keys);
    pageFields_ = std::move(pageFields);
    more_ = more;
    throw;
  }
  pos_ = std::min(pos, rowCount_);
  if (mode == EditMode::None) return;
  editMode_ = mode;
  staged_ = QVariantList(fieldCount());
  stagedSet_.assign(size_t(fieldCount()), false);
  lostStaged_ = lost;
  for (qsizetype i = 0; i < names.size() && i < qsizetype(stagedSet.size()); ++i) {
    if (!stagedSet[size_t(i)]) continue;
    const int f = fieldIndex(names[i]);
    if (f < 0) {  // a value for a column gone: the store refuses it
      if (!lostStaged_.contains(names[i], Qt::CaseInsensitive)) lostStaged_ << names[i];
      continue;
    }
    staged_[f] = staged[i];
    stagedSet_[size_t(f)] = true;
  }
}

void Recordset::refuseLostValues() const {
  if (!lostStaged_.isEmpty())
    throw DbError(kColumnGone, source_.isEmpty() ? QStringLiteral("Recordset") : source_,
                  columnGoneText(lostStaged_));
}

bool Recordset::haveRow(int row) const {
  if (row < read_) return true;
  try {
    readRows(row + 1);
  } catch (const DbError&) {
    return false;  // shown empty; asked for again, it is read again
  }
  return row < read_;
}

void Recordset::readAll() { readRows(rowCount_); }

}  // namespace q7305
