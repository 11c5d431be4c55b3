#include "data/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

#include "base/Clock.h"
#include "base/RuntimeError.h"
#include "data/DbCurrency.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"
#include "data/SqlText.h"
#include "data/UnitOfWork.h"

namespace q7305 {

namespace {
constexpr long kTypeMismatch = -2147352571;     // a value that is not of the column's kind
constexpr long kTooLong = -2147217887;          // a text longer than the column
constexpr long kNotEditable = 3251;             // the recordset cannot do that
constexpr long kStatementFailed = -2147217900;  // the connection's: the statement could not run
constexpr long kPastColumnType = -2147217887;   // a number past its column's type

// The whole numbers a column holds, as its size tells its type (SMALLINT, INTEGER); none for a
// wider one, which holds what the recordset does.
std::optional<std::pair<qlonglong, qlonglong>> integerLimits(const ColumnInfo& info) {
  if (info.kind != ColumnKind::Integer) return std::nullopt;
  if (info.size == 5) return std::pair<qlonglong, qlonglong>(-32768, 32767);
  if (info.size == 10) return std::pair<qlonglong, qlonglong>(-2147483648LL, 2147483647LL);
  return std::nullopt;
}

const QVariant& nullVariant() {
  static const QVariant v;
  return v;
}

QString recordsetSource(const QString& s) { return s.isEmpty() ? QStringLiteral("Recordset") : s; }

// The names an ORDER BY text mentions, upper case (keywords come along, harmlessly).
QStringList namesIn(const QString& text) {
  QStringList out;
  QString word;
  for (const QChar c : text + QLatin1Char(' ')) {
    if (c.isLetterOrNumber() || c == u'_') {
      word += c;
    } else if (!word.isEmpty()) {
      out << word.toUpper();
      word.clear();
    }
  }
  return out;
}
// The terms of a window's ORDER BY ("COL [ASC|DESC], ..."), each a column of `table`, then
// the key columns it does not name: the order of the pages. False when the text is not of
// that form (the table is then read whole).
bool pageOrder(Connection& cn, const QString& table, const QString& orderBy,
               const QStringList& keyColumns, std::vector<dialect::OrderTerm>& out,
               QStringList& names) {
  out.clear();
  names.clear();
  QStringList named;
  const QStringList parts = orderBy.trimmed().isEmpty() ? QStringList() : orderBy.split(u',');
  for (const QString& part : parts) {
    QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2) return false;
    bool descending = false;
    if (words.size() == 2) {
      const QString dir = words[1].toUpper();
      if (dir != u"ASC" && dir != u"DESC") return false;
      descending = dir == u"DESC";
    }
    QString name = words[0];
    if ((name.startsWith(u'"') && name.endsWith(u'"')) ||
        (name.startsWith(u'[') && name.endsWith(u']')))
      name = name.mid(1, name.size() - 2);
    if (!sqltext::isPlainIdentifier(name)) return false;
    const auto col = cn.column(table, name);
    if (!col) return false;
    named << col->name.toUpper();
    names << col->name;
    out.push_back({cn.quoted(col->name), descending, col->nullable && !col->primaryKey});
  }
  for (const QString& k : keyColumns) {
    const auto col = cn.column(table, k);
    if (!col) return false;
    if (named.contains(col->name.toUpper())) continue;
    named << col->name.toUpper();
    names << col->name;
    out.push_back({cn.quoted(col->name), false, col->nullable && !col->primaryKey});
  }
  return true;
}
}  // namespace

void Recordset::open(Connection& cn, const QString& sql, const QVariantList& params,
                     const QString& source) {
  close();
  cn_ = &cn;
  table_.clear();
  keyColumns_.clear();
  load(sql, params, source);
}

void Recordset::openTable(Connection& cn, const QString& table, const QStringList& keyColumns,
                          const QString& where, const QVariantList& params, const QString& orderBy,
                          Reading reading) {
  close();
  const QString name = cn.tableName(table);
  if (name.isEmpty())
    throw DbError(-2147217865, recordsetSource({}),
                  QStringLiteral("No se encontró la tabla '%1' en la base de datos.").arg(table));
  cn_ = &cn;
  table_ = name;
  keyColumns_ = keyColumns.isEmpty() ? cn.primaryKey(name) : keyColumns;
  for (const QString& k : std::as_const(keyColumns_))
    if (!cn.column(name, k))
      throw DbError(-2147217865, recordsetSource({}),
                    QStringLiteral("La tabla '%1' no tiene la columna '%2'.").arg(name, k));
  QString from = QStringLiteral(" FROM ") + cn.quoted(name);
  if (!where.trimmed().isEmpty()) from += QStringLiteral(" WHERE ") + where;
  QString sql = QStringLiteral("SELECT *") + from;
  const bool ordered = !orderBy.trimmed().isEmpty();
  std::vector<dialect::OrderTerm> order;
  QStringList orderNames;
  const bool plain =
      !keyColumns_.isEmpty() && pageOrder(cn, name, orderBy, keyColumns_, order, orderNames);
  QStringList terms;
  for (const dialect::OrderTerm& t : order)
    terms << t.column + (t.descending ? QStringLiteral(" DESC") : QString());
  // Rows the order ties are read in the order of their keys, as the pages read them, so that
  // a new row's place among them is the one a reading again gives it.
  if (ordered)
    sql += QStringLiteral(" ORDER BY ") + (plain ? terms.join(QStringLiteral(", ")) : orderBy);
  rowOrderKnown_ = !ordered || plain;
  if (ordered && plain) {
    rowOrder_ = order;
    rowOrderNames_ = orderNames;
  }
  if (reading == Reading::OnDemand && plain) {
    sql_ = sql;
    params_ = params;
    source_.clear();
    countSql_ = QStringLiteral("SELECT COUNT(*)") + from;
    // Each page is read after the last row read, by the values of the order and the key,
    // so rows that other users add or delete meanwhile do not move the pages not read.
    pageWhere_ = where.trimmed();
    pageOrder_ = std::move(order);
    pageNames_ = orderNames;
    pageOrderBy_ = QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    // A stored change to these fields may move its row among the pages not read yet.
    orderNames_ = namesIn(orderBy);
    for (const QString& k : std::as_const(keyColumns_)) orderNames_ << k.toUpper();
    readFirstRows();
  } else {
    // The database file says nothing of a result's size until it is read: the rows are
    // counted first so that a large table's cells are laid out once, not grown row by row.
    qsizetype expected = 0;
    if (cn.engine() == Engine::Sqlite) {
      const qlonglong rows =
          cn.scalar(QStringLiteral("SELECT COUNT(*)") + from, params, QString()).toLongLong();
      expected = qsizetype(rows) * qsizetype(cn.columns(name).size());
    }
    load(sql, params, QString(), expected);
  }
  // Column kinds of a table come from its schema (sizes included on both engines).
  const auto cols = cn.columns(name);
  for (size_t i = 0; i < fieldInfo_.size() && i < cols.size(); ++i)
    if (cols[i].name.compare(fieldNames_[int(i)], Qt::CaseInsensitive) == 0)
      fieldInfo_[i] = cols[i];
}

void Recordset::load(const QString& sql, const QVariantList& params, const QString& source,
                     qsizetype expectedCells) {
  sql_ = sql;
  params_ = params;
  source_ = source;
  readResult(sql, params, expectedCells);
}

void Recordset::readResult(const QString& sql, const QVariantList& params,
                           qsizetype expectedCells) {
  Connection::ResultSet r;
  if (expectedCells > 0) r.cells.reserve(expectedCells);
  cn_->query(sql, params, source_, r);
  ++generation_;
  if (!holdsColumns(r.columns)) ++fieldsVersion_;
  fieldInfo_ = std::move(r.columns);
  fieldNames_.clear();
  for (const ColumnInfo& c : fieldInfo_) fieldNames_ << c.name;
  cells_ = std::move(r.cells);
  rowCount_ = r.rows;
  read_ = r.rows;
  more_ = false;
  open_ = true;
  pos_ = rowCount_ > 0 ? 0 : -1;
  editMode_ = EditMode::None;
  lostStaged_.clear();
  findOrderFields();
}

void Recordset::findOrderFields() {
  rowOrderFields_.clear();
  if (!rowOrder_.empty()) {
    // A column of the order gone: a new row's place cannot be told.
    rowOrderKnown_ = true;
    for (const QString& name : std::as_const(rowOrderNames_)) {
      rowOrderFields_.push_back(fieldIndex(name));
      if (rowOrderFields_.back() < 0) rowOrderKnown_ = false;
    }
  }
  orderFields_.assign(orderNames_.isEmpty() ? 0 : size_t(fieldCount()), false);
  for (size_t i = 0; i < orderFields_.size(); ++i)
    orderFields_[i] = orderNames_.contains(fieldNames_[int(i)].toUpper());
}

bool Recordset::holdsColumns(const std::vector<ColumnInfo>& columns) const {
  bool same = int(columns.size()) == fieldCount();
  for (int i = 0; same && i < fieldCount(); ++i)
    same = columns[size_t(i)].name.compare(fieldNames_[i], Qt::CaseInsensitive) == 0;
  return same;
}

std::vector<int> Recordset::fieldsAmong(const std::vector<ColumnInfo>& columns) const {
  std::vector<int> at(size_t(fieldCount()), -1);
  for (int f = 0; f < fieldCount(); ++f)
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].name.compare(fieldNames_[f], Qt::CaseInsensitive) == 0) {
        at[size_t(f)] = int(c);
        break;
      }
  return at;
}

bool Recordset::stagedMovesRow() const {
  for (size_t i = 0; i < stagedSet_.size() && i < orderFields_.size(); ++i)
    if (stagedSet_[i] && orderFields_[i]) return true;
  return false;
}

void Recordset::requery() {
  if (!open_ || !cn_) return;
  const int keep = pos_;
  if (!countSql_.isEmpty())
    readFirstRows();
  else  // about as many rows as before (one more after an added row)
    load(sql_, params_, source_, cells_.size() + fieldCount());
  if (keep >= 0 && keep < rowCount_) pos_ = keep;
}

void Recordset::close() {
  ++generation_;
  if (!fieldNames_.isEmpty()) ++fieldsVersion_;
  open_ = false;
  cells_.clear();
  fieldNames_.clear();
  fieldInfo_.clear();
  rowCount_ = 0;
  read_ = 0;
  pos_ = -1;
  countSql_.clear();
  pageWhere_.clear();
  pageOrderBy_.clear();
  pageOrder_.clear();
  pageNames_.clear();
  pageFields_.clear();
  after_.clear();
  readKeys_.clear();
  more_ = false;
  orderFields_.clear();
  orderNames_.clear();
  rowOrder_.clear();
  rowOrderNames_.clear();
  rowOrderFields_.clear();
  rowOrderKnown_ = true;
  addedInOrder_ = true;
  editMode_ = EditMode::None;
  staged_.clear();
  stagedSet_.clear();
  lostStaged_.clear();
}

bool Recordset::bof() const { return rowCount_ == 0 || pos_ < 0; }
bool Recordset::eof() const { return rowCount_ == 0 || pos_ >= rowCount_; }

void Recordset::moveFirst() {
  cancelUpdate();
  pos_ = rowCount_ > 0 ? 0 : -1;
}
void Recordset::moveLast() {
  cancelUpdate();
  pos_ = rowCount_ > 0 ? rowCount_ - 1 : -1;
}
void Recordset::moveNext() {
  cancelUpdate();
  if (pos_ < rowCount_) ++pos_;
}
void Recordset::movePrevious() {
  cancelUpdate();
  if (pos_ >= 0) --pos_;
}
void Recordset::move(int absolutePosition) {
  cancelUpdate();
  pos_ = std::clamp(absolutePosition, -1, rowCount_);
}

int Recordset::fieldIndex(const QString& name) const {
  for (int i = 0; i < fieldNames_.size(); ++i)
    if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Recordset::requireCurrent() const {
  if (!open_ || bof() || eof())
    throw DbError(kNoCurrentRecord, recordsetSource(source_),
                  QStringLiteral("El valor de BOF o EOF es True, o el actual registro se "
                                 "eliminó. La operación solicitada requiere un registro actual."));
}

QVariant Recordset::field(int index) const {
  const auto notFound = [&] {
    return DbError(3265, recordsetSource(source_),
                   QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                  "con el nombre o el ordinal solicitado."));
  };
  if (index < 0 || index >= fieldCount()) throw notFound();
  if (editMode_ != EditMode::None && stagedSet_[index]) return staged_[index];
  if (editMode_ == EditMode::AddNew) return QVariant();
  requireCurrent();
  readRows(pos_ + 1);
  requireCurrent();
  if (index >= fieldCount()) throw notFound();  // the rows read again with fewer columns
  return cells_[size_t(pos_) * fieldNames_.size() + index];
}

QVariant Recordset::field(const QString& name) const {
  // The row is read first: a page read may read the rows again with other fields.
  if (open_ && editMode_ != EditMode::AddNew && !bof() && !eof()) readRows(pos_ + 1);
  const int i = fieldIndex(name);
  if (i < 0)
    throw DbError(3265, recordsetSource(source_),
                  QStringLiteral("No se encontró el elemento '%1' en la colección.").arg(name));
  return field(i);
}

ColumnInfo Recordset::fieldInfo(int index) const {
  if (index < 0 || index >= int(fieldInfo_.size())) return {};
  return fieldInfo_[index];
}

const QVariant& Recordset::value(int row, int column) const {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= fieldCount()) return nullVariant();
  if (row >= read_) {
    // The page read may read the rows again with other fields: the column's is found again by
    // its name.
    const int version = fieldsVersion_;
    const QString name = fieldNames_[column];
    if (!haveRow(row)) return nullVariant();
    if (fieldsVersion_ != version && (column = fieldIndex(name)) < 0) return nullVariant();
  }
  return cells_[size_t(row) * fieldNames_.size() + column];
}

std::vector<QVariantList> Recordset::rows() const {
  readRows(rowCount_);
  std::vector<QVariantList> out;
  out.reserve(size_t(rowCount_));
  const int nf = fieldCount();
  for (int r = 0; r < rowCount_; ++r) {
    QVariantList row;
    row.reserve(nf);
    for (int c = 0; c < nf; ++c) row << cells_[size_t(r) * nf + c];
    out.push_back(std::move(row));
  }
  return out;
}

// ---------------------------------------------------------------------------------------

QVariant Recordset::coerce(const ColumnInfo& info, const QVariant& value, const QString& source) {
  if (!value.isValid() || value.isNull()) return QVariant();
  const bool isText = value.metaType().id() == QMetaType::QString;
  const QString text = isText ? value.toString() : QString();
  // An empty input of a date, number or amount is stored as Null, never as zero; a text
  // column keeps an empty text (Null is stored by passing an invalid QVariant).
  if (isText && info.kind != ColumnKind::Text && text.trimmed().isEmpty()) return QVariant();
  auto mismatch = [&] {
    return DbError(kTypeMismatch, recordsetSource(source),
                   QStringLiteral("No coinciden los tipos: el valor '%1' no es válido para la "
                                  "columna %2.")
                       .arg(value.toString(), info.name));
  };
  switch (info.kind) {
    case ColumnKind::Text: {
      QString s = value.toString();
      if (auto u = dbcurrency::unitsOf(value)) s = dbcurrency::toDecimalText(*u);
      if (s.isNull()) s = QLatin1String("");  // a null QString would bind as Null
      if (info.size > 0 && s.size() > info.size)
        throw DbError(kTooLong, recordsetSource(source),
                      QStringLiteral("El campo %1 es demasiado pequeño para aceptar la cantidad "
                                     "de datos que intentó agregar (%2 de %3 caracteres).")
                          .arg(info.name)
                          .arg(s.size())
                          .arg(info.size));
      return s;
    }
    case ColumnKind::Currency: {
      const auto u = dbcurrency::unitsFromAny(isText ? QVariant(text.trimmed()) : value);
      if (!u) throw mismatch();
      return dbcurrency::toVariant(*u);
    }
    case ColumnKind::Integer: {
      bool ok = false;
      qlonglong n = 0;
      if (isText)
        n = text.trimmed().toLongLong(&ok);
      else if (value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        ok = d == std::floor(d);
        n = qlonglong(d);
      } else if (value.metaType().id() == QMetaType::Bool) {
        ok = true;
        n = value.toBool() ? 1 : 0;
      } else
        n = value.toLongLong(&ok);
      if (!ok) throw mismatch();
      return QVariant(n);
    }
    case ColumnKind::Number: {
      bool ok = false;
      double d;
      if (auto u = dbcurrency::unitsOf(value)) {
        d = double(*u) / 10000.0;
        ok = true;
      } else {
        d = isText ? text.trimmed().toDouble(&ok) : value.toDouble(&ok);
      }
      if (!ok) throw mismatch();
      return QVariant(d);
    }
    case ColumnKind::Boolean: {
      if (isText) {
        const QString t = text.trimmed().toLower();
        if (t == u"true" || t == u"verdadero" || t == u"-1" || t == u"1") return true;
        if (t == u"false" || t == u"falso" || t == u"0") return false;
        throw mismatch();
      }
      return QVariant(value.toBool());
    }
    case ColumnKind::Date: {
      if (value.metaType().id() == QMetaType::QDate) return value;
      if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
      QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
      if (!d.isValid()) d = QDate::fromString(text.trimmed(), Qt::ISODate);
      if (!d.isValid()) throw mismatch();
      return d;
    }
    case ColumnKind::DateTime: {
      if (value.metaType().id() == QMetaType::QDateTime) return value;
      if (value.metaType().id() == QMetaType::QDate) return wallClock(value.toDate());
      // Day/month/year or ISO, with an optional time after a blank or "T".
      const QString t = text.trimmed();
      QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
      if (!d.isValid()) d = QDate::fromString(t.left(10), Qt::ISODate);
      QTime time(0, 0);
      if (t.size() > 10) {
        if (t[10] != u' ' && t[10] != u'T') throw mismatch();
        time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(t.mid(11), Qt::ISODate);
      }
      if (!d.isValid() || !time.isValid()) throw mismatch();
      return wallClock(d, time);
    }
  }
  return value;
}

void Recordset::requireEditable() const {
  if (!open_ || table_.isEmpty())
    throw DbError(kNotEditable, recordsetSource(source_),
                  QStringLiteral("El conjunto de registros no admite actualizaciones."));
}

void Recordset::addNew() {
  requireEditable();
  editMode_ = EditMode::AddNew;
  staged_ = QVariantList(fieldCount());
  stagedSet_.assign(size_t(fieldCount()), false);
  lostStaged_.clear();
}

void Recordset::setField(int index, const QVariant& value) {
  requireEditable();
  if (index < 0 || index >= fieldCount())
    throw DbError(3265, recordsetSource(source_),
                  QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                 "con el nombre o el ordinal solicitado."));
  if (editMode_ == EditMode::None) {
    requireCurrent();
    editMode_ = EditMode::Edit;
    staged_ = QVariantList(fieldCount());
    stagedSet_.assign(size_t(fieldCount()), false);
  }
  staged_[index] = coerce(fieldInfo_[index], value, source_);
  stagedSet_[index] = true;
}

void Recordset::setField(const QString& name, const QVariant& value) {
  const int i = fieldIndex(name);
  if (i < 0)
    throw DbError(3265, recordsetSource(source_),
                  QStringLiteral("No se encontró el elemento '%1' en la colección.").arg(name));
  setField(i, value);
}

void Recordset::cancelUpdate() {
  editMode_ = EditMode::None;
  staged_.clear();
  stagedSet_.clear();
  lostStaged_.clear();
}

void Recordset::readRowBack(const QVariantList& keyValues, int row) {
  // Re-read the stored row so that defaults and the database's own conversions show.
  // Not when the key values find other rows too (a new row whose key holds a Null).
  QVariantList values;
  const QString sql =
      QStringLiteral("SELECT * FROM ") + cn_->quoted(table_) + whereKey(keyValues, values);
  Connection::ResultSet r;
  cn_->query(sql, values, source_, r, 2);
  if (r.rows != 1) return;
  // By name: another program may have changed the table's columns since the rows were read.
  const std::vector<int> at = fieldsAmong(r.columns);
  for (int i = 0; i < fieldCount(); ++i)
    if (at[size_t(i)] >= 0) cell(row, i) = r.cells[at[size_t(i)]];
}

QString Recordset::whereKey(const QVariantList& keyValues, QVariantList& values) const {
  // "= ?" never matches a Null: a key column that allows one is matched with IS NULL.
  QStringList conds;
  for (int k = 0; k < keyColumns_.size(); ++k) {
    const int f = fieldIndex(keyColumns_[k]);
    const QString column = cn_->quoted(f >= 0 ? fieldNames_[f] : keyColumns_[k]);
    const QVariant& v = keyValues.at(k);
    if (v.isNull()) {
      conds << column + QStringLiteral(" IS NULL");
    } else {
      conds << column + QStringLiteral(" = ?");
      values << v;
    }
  }
  return QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

namespace {
// Inside a transaction an edit runs under a savepoint, so that a refused row (a duplicate
// key the window reports and goes on from) leaves the transaction usable on PostgreSQL. A
// store of a row found by its key always does, so that one reaching several rows is undone.
struct EditScope {
  EditScope(Connection& cn, bool always) {
    if (always || cn.inTransaction()) work.emplace(cn);
  }
  void done() {
    if (work) work->commit();
  }
  std::optional<UnitOfWork> work;  // rolls back unless done() is reached
};

// Runs the UPDATE or DELETE of one row found by its key values, inside an EditScope. No row
// reached means another user deleted it (or changed its key) since it was read; more than
// one, that other rows hold the same key values. Either way the scope undoes the statement.
void storeOneRow(Connection& cn, RowStore store, const QString& sql, const QVariantList& values,
                 const QString& source) {
  const int n = cn.execute(sql, values, source);
  if (n == 0)
    throw DbError(kRowChangedByAnotherUser, recordsetSource(source),
                  rowChangedByAnotherUserText(store), sql);
  if (n > 1)
    throw DbError(kRowKeyNotUnique, recordsetSource(source), rowKeyNotUniqueText(store), sql);
}
}  // namespace

void Recordset::currentKeys(QVariantList& asRead, QVariantList& asStored) const {
  for (const QString& k : std::as_const(keyColumns_)) {
    const int ki = fieldIndex(k);
    asRead << cells_[size_t(pos_) * fieldNames_.size() + ki];
    asStored << (stagedSet_[ki] ? staged_[ki] : asRead.back());
  }
}

void Recordset::keepForRollback(Change change, int added) {
  if (!cn_ || !cn_->inTransaction()) return;
  struct Kept {
    int generation;
    Change change;
    EditMode mode;
    QVariantList staged;
    std::vector<bool> stagedSet;
    int pos;
    int rows;
    int read;
    int added;         // where the new row goes (Added)
    QVariantList row;  // the current row's cells (Row, Deleted)
  };
  Kept k{generation_, change, editMode_, staged_, stagedSet_, pos_, rowCount_, read_, added, {}};
  const qsizetype nf = fieldNames_.size();
  if (change != Change::Added && pos_ >= 0 && pos_ < read_)
    for (qsizetype i = 0; i < nf; ++i) k.row << cells_[pos_ * nf + i];
  std::weak_ptr<char> alive = alive_.token;
  cn_->onRollback([this, alive, k = std::move(k)] {
    // A recordset gone, or read again meanwhile, holds nothing of this store.
    if (alive.expired() || generation_ != k.generation) return;
    const qsizetype n = fieldNames_.size();
    switch (k.change) {
      case Change::Row:
        if (k.pos >= 0 && k.pos < read_ && k.row.size() == n)
          for (qsizetype i = 0; i < n; ++i) cells_[k.pos * n + i] = k.row[i];
        break;
      case Change::Added:
        if (read_ != k.read + 1 || rowCount_ != k.rows + 1 || k.added < 0 || k.added > k.read)
          return;
        cells_.remove(qsizetype(k.added) * n, n);
        read_ = k.read;
        rowCount_ = k.rows;
        break;
      case Change::Deleted:
        if (k.pos < 0 || k.pos > read_ || k.row.size() != n) return;
        cells_.insert(qsizetype(k.pos) * n, n, QVariant());
        for (qsizetype i = 0; i < n; ++i) cells_[k.pos * n + i] = k.row[i];
        ++read_;
        ++rowCount_;
        if (more_) readKeys_.add(cells_.constData() + qsizetype(k.pos) * n);
        break;
    }
    pos_ = k.pos;
    editMode_ = k.mode;
    staged_ = k.staged;
    stagedSet_ = k.stagedSet;
  });
}

void Recordset::refusePastColumnType(const std::vector<int>& fields) const {
  const bool newRow = editMode_ == EditMode::AddNew;
  const qsizetype nf = fieldNames_.size();
  for (int f : fields) {
    const QVariant& value = staged_[f];
    const auto limits = integerLimits(fieldInfo_[size_t(f)]);
    if (!limits || value.isNull()) continue;
    const qlonglong n = value.toLongLong();
    if (n >= limits->first && n <= limits->second) continue;
    if (!newRow && sameStored(f, value, cells_[qsizetype(pos_) * nf + f])) continue;
    throw DbError(kPastColumnType, recordsetSource(source_),
                  QStringLiteral("El valor %1 no cabe en el campo %2: admite números enteros de "
                                 "%3 a %4.")
                      .arg(n)
                      .arg(fieldNames_[f])
                      .arg(limits->first)
                      .arg(limits->second));
  }
}

void Recordset::refuseColumnsGone(const DbError& failure) {
  if (failure.number() != kStatementFailed) return;
  // The database refused a statement: the columns as the database has them now tell whether
  // it named one another program took out of the table meanwhile. Read once the store's own
  // savepoint is undone; where they cannot be read, the failure stays as it was.
  QStringList gone;
  try {
    cn_->invalidateSchemaCache();
    for (int f = 0; f < fieldCount() && f < int(stagedSet_.size()); ++f)
      if (stagedSet_[size_t(f)] && !cn_->column(table_, fieldNames_[f])) gone << fieldNames_[f];
  } catch (const DbError&) {
    return;
  }
  if (!gone.isEmpty()) throw DbError(kColumnGone, recordsetSource(source_), columnGoneText(gone));
}

void Recordset::updateByKey() {
  requireEditable();
  if (editMode_ == EditMode::None) return;
  // The rows not read yet are read first where the store would shift them: a new row takes
  // its place among all of them (no later page brings it again), and a changed order or key
  // may move the row among them.
  if (editMode_ == EditMode::AddNew || stagedMovesRow()) readAll();
  if (editMode_ == EditMode::Edit) {
    readRows(pos_ + 1);
    requireCurrent();
  }
  refuseLostValues();
  try {
    if (editMode_ == EditMode::AddNew)
      storeNewRow();
    else
      storeEdit();
  } catch (const DbError& e) {
    refuseColumnsGone(e);
    throw;
  }
}

void Recordset::storeEdit() {
  EditScope scope(*cn_, true);
  const int nf = fieldCount();
  // Edit: update the changed columns of the row found by its original key values.
  if (keyColumns_.isEmpty())
    throw DbError(kNotEditable, recordsetSource(source_),
                  QStringLiteral("La tabla %1 no tiene clave para actualizar filas.").arg(table_));
  QStringList sets;
  QVariantList values;
  std::vector<int> fields;
  for (int i = 0; i < nf; ++i) {
    if (!stagedSet_[i]) continue;
    sets << cn_->quoted(fieldNames_[i]) + QStringLiteral(" = ?");
    values << staged_[i];
    fields.push_back(i);
  }
  refusePastColumnType(fields);
  if (sets.isEmpty()) {
    cancelUpdate();
    scope.done();
    return;
  }
  QVariantList oldKeys;
  QVariantList newKeys;
  currentKeys(oldKeys, newKeys);
  const QString sql =
      QStringLiteral("UPDATE %1 SET %2").arg(cn_->quoted(table_), sets.join(QStringLiteral(", "))) +
      whereKey(oldKeys, values);
  // A failed store leaves the row and its staged values as they were, for the caller to
  // keep in edit.
  storeOneRow(*cn_, RowStore::Save, sql, values, source_);
  keepForRollback(Change::Row);
  for (int i = 0; i < nf; ++i)
    if (stagedSet_[i]) cell(pos_, i) = staged_[i];
  cancelUpdate();
  readRowBack(newKeys, pos_);
  scope.done();
}

QVariantList Recordset::currentValues() const {
  requireCurrent();
  readRows(pos_ + 1);
  requireCurrent();
  const int nf = fieldCount();
  QVariantList row;
  row.reserve(nf);
  for (int i = 0; i < nf; ++i) row << cells_[size_t(pos_) * nf + i];
  return row;
}

bool Recordset::sameStored(int field, const QVariant& a, const QVariant& b) const {
  return q7305::sameStored(fieldInfo(field), a, b, {}, cn_);
}

QVariantList Recordset::updateExpecting(const ShownRow& shown) {
  requireEditable();
  if (editMode_ == EditMode::AddNew) {
    QVariantList row = staged_;
    try {
      updateByKey();
    } catch (const DbError& e) {
      // The window showed no row: one with its key now is another user's, created meanwhile.
      if (!e.isDuplicateKey()) throw;
      throw DbError(kRowChangedByAnotherUser, recordsetSource(source_),
                    rowChangedByAnotherUserText(RowStore::Save), e.statement());
    }
    return row;
  }
  if (editMode_ == EditMode::None) return shown.row();
  std::vector<int> fields;
  for (int i = 0; i < fieldCount(); ++i)
    if (stagedSet_[i]) fields.push_back(i);
  try {
    return storeExpecting(fields, shown.row(), &shown);
  } catch (const DbError& e) {
    refuseColumnsGone(e);
    throw;
  }
}

QVariantList Recordset::updateChanged(const std::vector<std::vector<int>>& readTogether) {
  requireEditable();
  if (editMode_ == EditMode::AddNew) {
    QVariantList row = staged_;
    updateByKey();
    return row;
  }
  if (editMode_ == EditMode::None) return currentValues();
  // The groups by their fields' names: reading the row may read the rows again with other
  // fields.
  std::vector<QStringList> groups;
  for (const std::vector<int>& group : readTogether) {
    QStringList names;
    for (int f : group)
      if (f >= 0 && f < fieldCount()) names << fieldNames_[f];
    groups.push_back(names);
  }
  readRows(pos_ + 1);
  requireCurrent();
  const int nf = fieldCount();
  std::vector<bool> written(nf, false);
  for (int i = 0; i < nf; ++i)
    written[i] = stagedSet_[i] && !sameStored(i, staged_[i], cell(pos_, i));
  std::vector<bool> expected = written;
  // What the caller had staged in the fields added below, put back if the store fails.
  struct Staged {
    QString field;  // by name: the store may read the rows again with other columns
    bool set;
    QVariant value;
  };
  std::vector<Staged> callers;
  for (const QStringList& names : groups) {
    std::vector<int> group;
    for (const QString& name : names)
      if (const int f = fieldIndex(name); f >= 0) group.push_back(f);
    const bool touched =
        std::any_of(group.cbegin(), group.cend(), [&](int f) { return written[f]; });
    if (!touched) continue;
    for (int f : group) {
      if (expected[f]) continue;
      callers.push_back({fieldNames_[f], bool(stagedSet_[f]), staged_[f]});
      // Written back as read: the store's own comparison then covers it.
      staged_[f] = cell(pos_, f);
      stagedSet_[f] = true;
      expected[f] = true;
    }
  }
  std::vector<int> fields;
  for (int i = 0; i < nf; ++i)
    if (expected[i]) fields.push_back(i);
  try {
    try {
      return storeExpecting(fields, currentValues());
    } catch (const DbError& e) {
      refuseColumnsGone(e);
      throw;
    }
  } catch (...) {
    // A refused store keeps what the caller staged, and only that: the next store compares
    // the fields added here against the row as read again, never writes their old values.
    for (const Staged& c : callers) {
      const int f = fieldIndex(c.field);
      if (f < 0 || f >= int(stagedSet_.size())) continue;
      stagedSet_[f] = c.set;
      staged_[f] = c.value;
    }
    throw;
  }
}

QVariantList Recordset::storeExpecting(const std::vector<int>& fields, const QVariantList& expected,
                                       const ShownRow* shown) {
  const int nf = fieldCount();
  if (keyColumns_.isEmpty())
    throw DbError(kNotEditable, recordsetSource(source_),
                  QStringLiteral("La tabla %1 no tiene clave para actualizar filas.").arg(table_));
  const int generation = generation_;
  if (stagedMovesRow()) readAll();
  readRows(pos_ + 1);
  requireCurrent();
  refuseLostValues();
  // Read again with other columns (another program changed the table's): the fields and the
  // values expected were told by the columns as they were. The row shows as it is now.
  // So it is when the window's row was shown from a reading of other columns.
  if (generation_ != generation || (shown && shown->hasRow() && !shown->readWith(fieldNames_)))
    throw DbError(kRowChangedByAnotherUser, recordsetSource(source_),
                  rowChangedByAnotherUserText(RowStore::Save));
  // Every column written is compared with the row as shown, or computed again inside this
  // transaction: one that is neither would write over whatever another user stored.
  const auto compared = [&](int f) { return !shown || !shown->recomputed(f); };
  if (expected.size() != nf)
    for (int f : fields)
      if (compared(f))
        throw DbError(RuntimeError::kInternal, recordsetSource(source_),
                      QStringLiteral("Error interno: el campo %1 se guardaría sin compararlo con "
                                     "el registro mostrado; no se guardó nada.")
                          .arg(fieldNames_[f]));
  QVariantList row = expected;
  while (row.size() < nf) row << QVariant();
  if (fields.empty()) {
    cancelUpdate();
    return row;
  }
  refusePastColumnType(fields);
  EditScope scope(*cn_, true);
  QStringList sets;
  QVariantList values;
  for (int f : fields) {
    sets << cn_->quoted(fieldNames_[f]) + QStringLiteral(" = ?");
    values << staged_[f];
  }
  QVariantList oldKeys;
  QVariantList newKeys;
  currentKeys(oldKeys, newKeys);
  // A key holding a Null may reach other rows too (a unique index lets a Null repeat): the
  // expected values must not pick one of them, the store is refused as a plain one is.
  if (std::any_of(oldKeys.cbegin(), oldKeys.cend(), [](const QVariant& v) { return v.isNull(); })) {
    QVariantList keyValues;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + cn_->quoted(table_) +
                          whereKey(oldKeys, keyValues);
    if (cn_->scalar(count, keyValues, source_).toLongLong() > 1)
      throw DbError(kRowKeyNotUnique, recordsetSource(source_), rowKeyNotUniqueText(), count);
  }
  const QString byKey =
      QStringLiteral("UPDATE %1 SET %2").arg(cn_->quoted(table_), sets.join(QStringLiteral(", "))) +
      whereKey(oldKeys, values);
  const QVariantList byKeyValues = values;
  // "= ?" never matches a Null: an expected Null is matched with IS NULL.
  QString sql = byKey;
  for (int f : fields) {
    if (!compared(f)) continue;
    const QString column = cn_->quoted(fieldNames_[f]);
    if (row[f].isNull()) {
      sql += QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
    } else {
      sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
      values << row[f];
    }
  }
  const int n = cn_->execute(sql, values, source_);
  if (n > 1) throw DbError(kRowKeyNotUnique, recordsetSource(source_), rowKeyNotUniqueText(), sql);
  if (n == 0) {
    // Changed, gone, or holding a value in a form the comparison does not meet (a number
    // stored otherwise by another program): the row as it stands now, locked until the end
    // of the store, decides, compared as it reads.
    QVariantList keyValues;
    const QString read = QStringLiteral("SELECT * FROM ") + cn_->quoted(table_) +
                         whereKey(oldKeys, keyValues) + dialect::lockRowsRead(cn_->engine());
    Connection::ResultSet r;
    cn_->query(read, keyValues, source_, r, 2);
    if (r.rows > 1)
      throw DbError(kRowKeyNotUnique, recordsetSource(source_), rowKeyNotUniqueText(), sql);
    // Its fields by name: another program may have changed the table's columns meanwhile.
    const std::vector<int> at = fieldsAmong(r.columns);
    const bool found = r.rows == 1;
    bool same = found;
    for (int f : fields) {
      if (!same || !compared(f)) continue;
      const int c = at[size_t(f)];
      same = c >= 0 &&
             (shown ? shown->same(f, r.cells[c], row[f]) : sameStored(f, r.cells[c], row[f]));
    }
    if (!same) {
      // The row as the other user left it, so that the next store compares against it.
      if (found)
        for (int i = 0; i < nf; ++i)
          if (at[size_t(i)] >= 0) cell(pos_, i) = r.cells[at[size_t(i)]];
      throw DbError(kRowChangedByAnotherUser, recordsetSource(source_),
                    rowChangedByAnotherUserText(RowStore::Save), sql);
    }
    storeOneRow(*cn_, RowStore::Save, byKey, byKeyValues, source_);
  }
  keepForRollback(Change::Row);
  for (int f : fields) {
    cell(pos_, f) = staged_[f];
    row[f] = staged_[f];
  }
  cancelUpdate();
  readRowBack(newKeys, pos_);
  scope.done();
  return row;
}

void Recordset::deleteCurrent() {
  requireEditable();
  // A pending new row is dropped first: the current row is the one deleted. A pending edit
  // of that row stays staged until the delete has reached it.
  if (editMode_ == EditMode::AddNew) cancelUpdate();
  requireCurrent();
  readRows(pos_ + 1);
  requireCurrent();
  if (keyColumns_.isEmpty())
    throw DbError(kNotEditable, recordsetSource(source_),
                  QStringLiteral("La tabla %1 no tiene clave para borrar filas.").arg(table_));
  QVariantList keys;
  for (const QString& k : std::as_const(keyColumns_)) keys << cell(pos_, fieldIndex(k));
  QVariantList values;
  EditScope scope(*cn_, true);
  storeOneRow(*cn_, RowStore::Delete,
              QStringLiteral("DELETE FROM ") + cn_->quoted(table_) + whereKey(keys, values), values,
              source_);
  keepForRollback(Change::Deleted);
  // A row with the same key values that a later page brings is another row: it shows.
  if (more_) readKeys_.remove(cells_.constData() + size_t(pos_) * fieldNames_.size());
  cancelUpdate();
  const size_t nf = fieldNames_.size();
  cells_.erase(cells_.begin() + ptrdiff_t(size_t(pos_) * nf),
               cells_.begin() + ptrdiff_t(size_t(pos_ + 1) * nf));
  // The rows not read yet keep their place: one row fewer comes before them now.
  --rowCount_;
  --read_;
  if (rowCount_ == 0) pos_ = -1;
  // Committed last: a failed commit puts the row back.
  scope.done();
}

}  // namespace q7305
