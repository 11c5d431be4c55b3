/*
 * Remembers row keys in one of three sets, chosen by reset() from the number of key columns and
 * the kind of the first. add(), remove() and reserve() then follow that choice, so reset() must
 * come before any key is to be remembered. Single whole numbers and texts go straight into a QSet;
 * other keys are built by keyOf() and hashed with hashOf().
 */
#include "data/ReadKeys.h"

#include <QDate>
#include <QDateTime>

#include "data/DbCurrency.h"

namespace q7305 {

namespace {
// A key value's hash, equal for values QVariant's == finds equal (of the kinds key columns
// read as).
size_t hashOf(const QVariant& v) {
  // Whole-number types share one hash, so an Int 5 and a LongLong 5 match. Key's == compares
  // hashes first: differing hashes would make equal keys look new.
  switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return qHash(v.toLongLong());
    case QMetaType::Double:
      return qHash(v.toDouble());
    case QMetaType::QString:
      return qHash(v.toString());
    case QMetaType::QDate:
      return qHash(v.toDate().toJulianDay());
    case QMetaType::QDateTime:
      return qHash(v.toDateTime().toMSecsSinceEpoch());
    default:
      if (const auto units = dbcurrency::unitsOf(v)) return qHash(*units);
      return qHash(v.toString());
  }
}
}  // namespace

void ReadKeys::reset(std::vector<int> fields, ColumnKind kind) {
  clear();
  fields_ = std::move(fields);
  // The kind counts only for a single column; a key of several, or of a date or currency, is kept
  // as a Key.
  if (fields_.empty())
    kind_ = Kind::None;
  else if (fields_.size() > 1)
    kind_ = Kind::Other;
  else if (kind == ColumnKind::Integer)
    kind_ = Kind::Integer;
  else if (kind == ColumnKind::Text)
    kind_ = Kind::Text;
  else
    kind_ = Kind::Other;
}

void ReadKeys::reserve(qsizetype more) {
  if (kind_ == Kind::Integer)
    integers_.reserve(integers_.size() + more);
  else if (kind_ == Kind::Text)
    texts_.reserve(texts_.size() + more);
  else if (kind_ == Kind::Other)
    others_.reserve(others_.size() + size_t(more));
}

void ReadKeys::clear() {
  fields_.clear();
  kind_ = Kind::None;
  integers_.clear();
  texts_.clear();
  others_.clear();
}

bool ReadKeys::keyOf(const QVariant* row, Key& out) const {
  out.hash = 0;
  out.values.clear();
  out.values.reserve(qsizetype(fields_.size()));
  for (int f : fields_) {
    const QVariant& v = row[f];
    if (v.isNull()) return false;
    // Mixing in the running hash makes column order count, so (1, 2) and (2, 1) normally hash
    // apart.
    out.hash ^= hashOf(v) + 0x9e3779b97f4a7c15ULL + (out.hash << 6) + (out.hash >> 2);
    out.values << v;
  }
  return true;
}

bool ReadKeys::add(const QVariant* row) {
  // With no key to compare, each row counts as new.
  if (kind_ == Kind::None) return true;
  if (kind_ != Kind::Other) {
    const QVariant& v = row[fields_.front()];
    if (v.isNull()) return true;
    if (kind_ == Kind::Integer) {
      // The engines' whole numbers, read without QVariant's conversions (pages are long).
      qint64 n = 0;
      if (v.typeId() == QMetaType::LongLong) {
        n = *static_cast<const qlonglong*>(v.constData());
      } else if (v.typeId() == QMetaType::Int) {
        n = *static_cast<const int*>(v.constData());
      } else {
        bool whole = false;
        n = v.toLongLong(&whole);
        if (!whole) return true;  // not a number (SQL can store one): never counted as read
      }
      // The set's growth tells whether the key was new, with one lookup instead of two.
      const qsizetype had = integers_.size();
      integers_.insert(n);
      return integers_.size() != had;
    }
    const qsizetype had = texts_.size();
    // Texts are compared exactly: "a" and "A" are two keys.
    texts_.insert(v.toString());
    return texts_.size() != had;
  }
  Key key;
  if (!keyOf(row, key)) return true;
  return others_.insert(std::move(key)).second;
}

// Recordset calls this before erasing the deleted row's cells, since the key is read from them;
// its rollback adds the key again.
void ReadKeys::remove(const QVariant* row) {
  if (kind_ == Kind::None) return;
  if (kind_ != Kind::Other) {
    const QVariant& v = row[fields_.front()];
    if (v.isNull()) return;
    if (kind_ == Kind::Integer)
      integers_.remove(v.toLongLong());
    else
      texts_.remove(v.toString());
    return;
  }
  Key key;
  // A key holding a Null was never stored, so there is nothing to erase.
  if (keyOf(row, key)) others_.erase(key);
}

}  // namespace q7305
