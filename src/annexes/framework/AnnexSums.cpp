/*
 * Sums table columns over one set of rows and handles totals too large for the money type. Callers
 * describe the rows with requestRows and excluding; readSums then gets exact 128-bit totals, from
 * those kept by an open SumsOfOneStore where possible, and wraps each in a SumValue. Using a
 * SumValue past the range throws unless a PastSumsGiveWay scope takes the failure. Both kinds of
 * scope are tracked in global pointers, so they must close in reverse order of opening.
 */
#include "annexes/framework/AnnexSums.h"

#include <cstdint>

#include "data/Recordset.h"
#include "data/SameStored.h"
#include "data/SqlDialect.h"
#include "session/Session.h"

namespace q7305::annex {

// The request test comes first, then the caller's pairs. The condition, params and tests are
// filled in the same order, so the n-th question mark belongs to the n-th test; testsDescribe
// relies on this.
SumRows requestRows(const QString& annex, const QString& table,
                    const std::vector<std::pair<QString, QVariant>>& equal) {
  SumRows rows{annex, table, QString(), {}, {}};
  rows.tests.push_back({QStringLiteral("ID_SOLICITUD"), gsIdSolicitud});
  for (const auto& [column, value] : equal) rows.tests.push_back({column, value});
  QStringList parts;
  for (const SumRows::Test& t : rows.tests) {
    parts << gcnConexion.quoted(t.column) + QStringLiteral(" = ?");
    rows.params << t.value;
  }
  rows.where = parts.join(QStringLiteral(" AND "));
  return rows;
}

// Extends the condition, params and tests together; without the new test, testsDescribe would fail
// and storeChange would give up. Rows with Null in the column drop out too, as <> does not hold
// for Null.
void excluding(SumRows& rows, const QString& column, const QVariant& value) {
  rows.where += QStringLiteral(" AND ") + gcnConexion.quoted(column) + QStringLiteral(" <> ?");
  rows.params << value;
  rows.tests.push_back({column, value, false});
}

namespace {

// The condition is still the tests that built it.
bool testsDescribe(const SumRows& rows) {
  // Rebuilds the condition from the tests and compares both text and values, so one changed in any
  // other way is noticed. An empty test list also gives false.
  if (rows.tests.empty() || rows.params.size() != qsizetype(rows.tests.size())) return false;
  QStringList parts;
  for (size_t i = 0; i < rows.tests.size(); ++i) {
    const SumRows::Test& t = rows.tests[i];
    if (rows.params[qsizetype(i)] != t.value) return false;
    parts << gcnConexion.quoted(t.column) +
                 (t.equal ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
  }
  return rows.where == parts.join(QStringLiteral(" AND "));
}

bool isMoney(const QString& table, const QString& column) {
  // A connection that is not open fails the read itself, in the data layer's words.
  if (!gcnConexion.isOpen()) return true;
  const auto info = gcnConexion.column(table, column);
  return info && info->kind == ColumnKind::Currency;
}

// Sums of columns that hold no money, added here from every row as read (whole numbers and
// decimals are read as amounts).
std::vector<std::optional<__int128>> addedHere(const SumRows& rows,
                                               const std::vector<SumItem>& items,
                                               const QString& source, int* rowCount) {
  QStringList columns;
  for (const SumItem& item : items)
    for (const QStringList* list : {&item.add, &item.subtract})
      for (const QString& c : *list)
        if (!columns.contains(c, Qt::CaseInsensitive)) columns << c;
  QStringList quoted;
  for (const QString& c : columns) quoted << gcnConexion.quoted(c);
  Recordset rs;
  rs.open(gcnConexion,
          QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              gcnConexion.quoted(rows.table) + QStringLiteral(" WHERE ") + rows.where,
          rows.params, source);
  const auto at = [&columns](const QString& c) {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].compare(c, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // Totals start as nullopt, not zero, so an item with no rows, or only rows holding a Null
  // amount, ends without a sum.
  std::vector<std::optional<__int128>> totals(items.size());
  if (rowCount) *rowCount = rs.recordCount();
  for (; !rs.eof(); rs.moveNext()) {
    for (size_t k = 0; k < items.size(); ++k) {
      __int128 row = 0;
      bool null = false;
      for (int sign : {1, -1}) {
        for (const QString& c : sign > 0 ? items[k].add : items[k].subtract) {
          const QVariant v = rs.field(at(c));
          if (v.isNull() || !v.isValid()) {
            // The break leaves only the loop over this list, but null stays set and the whole row
            // is skipped for this item: 5 plus Null adds nothing, not 5. Other items still count
            // the row.
            null = true;
            break;
          }
          row += sign * storedTenThousandths(v);
        }
      }
      if (!null) totals[k] = totals[k].value_or(0) + row;
    }
  }
  return totals;
}

std::vector<std::optional<__int128>> readByEngine(const SumRows& rows,
                                                  const std::vector<SumItem>& items,
                                                  const QString& source, int* rowCount) {
  // The database adds the amounts (never every row brought here); a column that holds no
  // money is read as it is stored, and added here.
  QStringList select;
  // All items share one SELECT, so a single column that holds no money sends every item to
  // addedHere and drops what was built so far.
  for (const SumItem& item : items) {
    QStringList add, subtract;
    for (const QString& c : item.add) {
      if (!isMoney(rows.table, c)) return addedHere(rows, items, source, rowCount);
      add << gcnConexion.quoted(c);
    }
    for (const QString& c : item.subtract) {
      if (!isMoney(rows.table, c)) return addedHere(rows, items, source, rowCount);
      subtract << gcnConexion.quoted(c);
    }
    select << dialect::exactSum(gcnConexion.engine(), add, subtract);
  }
  select << QStringLiteral("COUNT(*)");
  Recordset rs;
  rs.open(gcnConexion,
          QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              gcnConexion.quoted(rows.table) + QStringLiteral(" WHERE ") + rows.where,
          rows.params, source);
  std::vector<std::optional<__int128>> totals(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const QVariant v = rs.field(int(k));
    if (v.isValid() && !v.isNull()) totals[k] = storedTenThousandths(v);
  }
  if (rowCount) *rowCount = rs.field(int(items.size())).toInt();
  return totals;
}

}  // namespace

// The sums one store has read (SumsOfOneStore), by rows and item.
struct KnownSum {
  // The fields from table to subtract are the key that known compares; rows is kept beside the sum
  // so that a repeated read can also answer rowCount.
  QString table, where;
  QVariantList params;
  QStringList add, subtract;
  std::optional<__int128> sum;
  int rows;
};
struct KnownSums : std::vector<KnownSum> {};

namespace {

KeptSums gKnown;
SumsOfOneStore* gStore = nullptr;

const KnownSum* known(const SumRows& rows, const SumItem& item) {
  if (!gKnown) return nullptr;
  for (const KnownSum& k : *gKnown)
    if (k.table == rows.table && k.where == rows.where && k.params == rows.params &&
        k.add == item.add && k.subtract == item.subtract)
      return &k;
  return nullptr;
}

std::vector<std::optional<__int128>> readExact(const SumRows& rows,
                                               const std::vector<SumItem>& items,
                                               const QString& source, int* rowCount) {
  // Kept sums answer only when every item is known; one miss reads them all again in one query.
  // Empty items must skip this branch, because k would still be null where rowCount is filled from
  // it.
  if (gKnown && !items.empty()) {
    std::vector<std::optional<__int128>> sums;
    const KnownSum* k = nullptr;
    for (const SumItem& item : items) {
      if (!(k = known(rows, item))) break;
      sums.push_back(k->sum);
    }
    if (sums.size() == items.size()) {
      if (rowCount) *rowCount = k->rows;
      return sums;
    }
  }
  int count = 0;
  auto sums = readByEngine(rows, items, source, &count);
  if (rowCount) *rowCount = count;
  if (gKnown)
    for (size_t i = 0; i < items.size(); ++i)
      if (!known(rows, items[i]))
        gKnown->push_back(
            {rows.table, rows.where, rows.params, items[i].add, items[i].subtract, sums[i], count});
  return sums;
}

// How far past money's range an exact sum lies (0 inside it).
__int128 excess(const std::optional<__int128>& sum) {
  // A missing sum counts as inside the range. INT64_MAX + 5 gives 5 and INT64_MIN - 3 gives 3, so
  // distances on either side can be compared.
  if (!sum) return 0;
  if (*sum > INT64_MAX) return *sum - INT64_MAX;
  if (*sum < INT64_MIN) return __int128(INT64_MIN) - *sum;
  return 0;
}

}  // namespace

std::vector<SumValue> readSums(const SumRows& rows, const std::vector<SumItem>& items,
                               const QString& source, int* rowCount) {
  return asMoney(rows, items, readExact(rows, items, source, rowCount));
}

std::vector<SumValue> asMoney(const SumRows& rows, const std::vector<SumItem>& items,
                              const std::vector<std::optional<__int128>>& exact) {
  // Each sum on its own: one past the range leaves the others as they are.
  std::vector<SumValue> out;
  for (size_t k = 0; k < items.size(); ++k) {
    MoneySum sum;
    // A missing total adds nothing to the MoneySum. An error from value is stored in the SumValue,
    // so it surfaces when that sum is used, not here.
    if (k < exact.size() && exact[k]) sum.add(*exact[k]);
    try {
      out.emplace_back(sum.value(rows.annex, items[k].caption));
    } catch (const RuntimeError& e) {
      out.push_back(SumValue::pastTheRange(e));
    }
  }
  return out;
}

// ---- One sum as read ----

SumValue SumValue::pastTheRange(const RuntimeError& named) {
  SumValue v;
  v.past_ = named;
  return v;
}

Currency SumValue::takePast() const {
  if (PastSumsGiveWay* giving = PastSumsGiveWay::current()) return giving->taken(*past_);
  throw StoredSumPastRange(*past_);
}

bool SumValue::has_value() const {
  if (past_) takePast();
  return past_ || value_;
}

Currency SumValue::operator*() const { return past_ ? takePast() : value_.value_or(Currency()); }

Currency SumValue::value_or(Currency without) const {
  return past_ ? takePast() : value_.value_or(without);
}

SumValue::operator std::optional<Currency>() const {
  if (past_) return takePast();
  return value_;
}

std::optional<Currency> SumValue::shown(std::optional<Currency> without) const {
  if (!past_) return value_ ? value_ : without;
  PastSumsGiveWay* giving = PastSumsGiveWay::current();
  if (!giving) throw StoredSumPastRange(*past_);
  giving->shown(*past_);
  return std::nullopt;
}

// ---- A calculation that gives way ----

namespace {
PastSumsGiveWay* gGiving = nullptr;
}  // namespace

PastSumsGiveWay::PastSumsGiveWay(Currency standIn) : standIn_(standIn), outer_(gGiving) {
  gGiving = this;
}

PastSumsGiveWay::~PastSumsGiveWay() { gGiving = outer_; }

PastSumsGiveWay* PastSumsGiveWay::current() { return gGiving; }

Currency PastSumsGiveWay::taken(const RuntimeError& failure) {
  shown(failure);
  pending_ = true;
  return standIn_;
}

void PastSumsGiveWay::shown(const RuntimeError& failure) {
  if (!first_) first_ = failure;
}

// Totals are laid end to end, group by group and item by item. refusePastRange walks them with one
// running index, so it needs the same list in the same order.
std::vector<std::optional<__int128>> readExactSums(const std::vector<ShownSums>& sums) {
  std::vector<std::optional<__int128>> out;
  for (const ShownSums& s : sums) {
    const auto exact = readExact(s.rows, s.items, s.source, nullptr);
    out.insert(out.end(), exact.begin(), exact.end());
  }
  return out;
}

void refusePastRange(const std::vector<ShownSums>& sums,
                     const std::vector<std::optional<__int128>>& before,
                     const std::vector<std::optional<__int128>>& after) {
  size_t k = 0;
  for (const ShownSums& s : sums) {
    for (const SumItem& item : s.items) {
      // Only a total moving further out is refused: an excess falling from 10 to 4 passes, one
      // rising from 0 to 1 throws. An excess above zero also proves that after[k] holds a value to
      // take the sign from.
      if (k < after.size() && excess(after[k]) > (k < before.size() ? excess(before[k]) : 0))
        throw sumOutOfRange(s.rows.annex, item.caption, *after[k] < 0);
      ++k;
    }
  }
}

namespace {

// What a row adds to one sum: nothing (nullopt) when it is not among the rows summed or one
// of the item's amounts is Null. Throws Unknown when its cells cannot tell.
struct Unknown {};
std::optional<__int128> rowPart(const SumRows& rows, const SumItem& item, const RowCells& row) {
  if (!row) return std::nullopt;  // no row (the store adds it)
  const auto cell = [&row](const QString& column) {
    const std::optional<QVariant> v = row(column);
    if (!v) throw Unknown{};
    return *v;
  };
  for (const SumRows::Test& t : rows.tests) {
    const QVariant v = cell(t.column);
    if (v.isNull() || !v.isValid()) return std::nullopt;  // Null passes no comparison
    const auto info = gcnConexion.column(rows.table, t.column);
    if (!info) throw Unknown{};
    // Comparing the match with t.equal serves both kinds of test: a row equal to the value of an
    // excluding test is dropped.
    if (sameStored(*info, v, t.value, {}, &gcnConexion) != t.equal) return std::nullopt;
  }
  __int128 part = 0;
  for (int sign : {1, -1}) {
    for (const QString& c : sign > 0 ? item.add : item.subtract) {
      const QVariant v = cell(c);
      if (v.isNull() || !v.isValid()) return std::nullopt;
      part += sign * storedTenThousandths(v);
    }
  }
  return part;
}

}  // namespace

// Each entry is the row's part after the store minus its part before, in readExactSums order. An
// amount going from 30 to 50 gives 20; a row that leaves the condition gives 0 - 30 = -30.
std::optional<std::vector<__int128>> storeChange(const std::vector<ShownSums>& sums,
                                                 const RowCells& before, const RowCells& after) {
  std::vector<__int128> change;
  try {
    for (const ShownSums& s : sums) {
      if (!testsDescribe(s.rows)) return std::nullopt;
      for (const SumItem& item : s.items)
        change.push_back(rowPart(s.rows, item, after).value_or(0) -
                         rowPart(s.rows, item, before).value_or(0));
    }
  } catch (...) {
    // An amount the store would not take, a column the row does not show: the cells do not
    // tell, the sums before the store are read instead.
    return std::nullopt;
  }
  return change;
}

SumsOfOneStore::SumsOfOneStore() : outer_(gStore) {
  // An inner scope shares what the outer one knows.
  if (!gStore) gKnown = std::make_shared<KnownSums>();
  gStore = this;
}

SumsOfOneStore::SumsOfOneStore(KeptSums& kept, bool again) : outer_(gStore) {
  if (!gStore) {
    // The caller's set is reused only when again is true and it already exists. Inside another
    // scope, kept is left untouched.
    if (!kept || !again) kept = std::make_shared<KnownSums>();
    // The sums of a store that is undone are no one's (nothing outside a transaction).
    gcnConexion.onRollback([weak = std::weak_ptr<KnownSums>(kept)] {
      // Clearing in place also empties gKnown when it shares this set. The weak pointer lets the
      // callback outlive the set without keeping it alive.
      if (const KeptSums k = weak.lock()) k->clear();
    });
    gKnown = kept;
  }
  gStore = this;
}

SumsOfOneStore::~SumsOfOneStore() {
  gStore = outer_;
  // Only the outermost scope lets go of the set; one handed in as kept lives on with its owner for
  // a later scope.
  if (!gStore) gKnown.reset();
}

// Without a sum the result is a default Currency; one past the range still throws or gives way
// inside value_or.
Currency readSum(const SumRows& rows, const SumItem& item, const QString& source) {
  return readSums(rows, {item}, source).front().value_or(Currency());
}

}  // namespace q7305::annex
