#pragma once
// The one reader of sums of amounts over the rows of an annex table, by the rule of
// base/MoneySum.h (exact; a sum beyond money's range fails naming the annex and the field,
// for the reading window's own failure box; it is never read as Null or 0).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/Currency.h"
#include "base/MoneySum.h"
#include "base/RuntimeError.h"

namespace q7305::annex {

// One sum: per row, the columns of `add` less those of `subtract` (a row where one of them
// is Null adds nothing, as SQL's SUM of the expression); `caption` names it in the failure.
struct SumItem {
  QStringList add;
  QString caption;
  QStringList subtract;
};
// The sum of one column, named by its caption.
inline SumItem sumOf(const QString& column, const QString& caption) {
  return SumItem{{column}, caption, {}};
}

// The rows summed: the table, the annex that holds them ("ANEXO 7A") and the condition
// (bound values for its "?").
struct SumRows {
  QString annex;
  QString table;
  QString where = QStringLiteral("ID_SOLICITUD = ?");
  QVariantList params;
  // The condition as tests of one column each, while it is no more than them (requestRows
  // and excluding keep both): a row store tells from the row's own cells whether it is
  // summed. A caller that adds to `where` by hand leaves them behind, and they are not used.
  struct Test {
    QString column;
    QVariant value;
    bool equal = true;  // the column holds the value (false: it holds another, not Null)
  };
  std::vector<Test> tests;
};

// The rows of `table` that belong to the request in hand (its ID_SOLICITUD), narrowed to
// those whose columns hold the values of `equal` (column, value: each value bound). A
// caller may add to the condition, binding what it adds.
SumRows requestRows(const QString& annex, const QString& table,
                    const std::vector<std::pair<QString, QVariant>>& equal = {});
// Narrows the rows to those whose `column` holds a value other than `value` (bound).
void excluding(SumRows& rows, const QString& column, const QVariant& value);

// A sum of stored rows beyond money's range, as readSums fails with it (the named overflow of
// sumOutOfRange): rows of an earlier program or of another writer, which the grids let be
// mended. A calculation that reads it cannot give what follows from that sum.
class StoredSumPastRange : public RuntimeError {
 public:
  explicit StoredSumPastRange(const RuntimeError& named) : RuntimeError(named) {}
};

// One sum as read: none (no row), an amount, or past money's range. A sum past the range fails
// where its value is taken, not where it is read, so that the sums read with it stay usable;
// inside a calculation that gives way (PastSumsGiveWay) taking it gives the run's stand-in.
// It is taken as std::optional<Currency> is.
class SumValue {
 public:
  SumValue() = default;
  SumValue(std::optional<Currency> value) : value_(value) {}  // NOLINT: as the optional reads
  static SumValue pastTheRange(const RuntimeError& named);

  // Taking it: past the range, StoredSumPastRange, or the stand-in of a calculation giving way.
  bool has_value() const;
  explicit operator bool() const { return has_value(); }
  Currency operator*() const;
  Currency value_or(Currency without) const;
  operator std::optional<Currency>() const;  // NOLINT: taken as the optional it stands for
  // As a box shows it: empty past the range (the failure told by the calculation that gives
  // way, thrown outside one), else the sum, `without` for no row.
  std::optional<Currency> shown(std::optional<Currency> without) const;
  // Without taking it: past the range, and the named failure then.
  bool isPastTheRange() const { return past_.has_value(); }
  const RuntimeError* failure() const { return past_ ? &*past_ : nullptr; }

 private:
  Currency takePast() const;
  std::optional<Currency> value_;
  std::optional<RuntimeError> past_;
};

// The sums, in order (SumValue: none for a sum without any value, no row); a sum beyond money's
// range fails where it is taken (StoredSumPastRange: overflow, Spanish description). DbError
// for a failed read (`source` is the procedure's label).
// `rowCount`, when given, receives the number of rows read.
std::vector<SumValue> readSums(const SumRows& rows, const std::vector<SumItem>& items,
                               const QString& source, int* rowCount = nullptr);
// Exact sums of `items` as money, as readSums gives them.
std::vector<SumValue> asMoney(const SumRows& rows, const std::vector<SumItem>& items,
                              const std::vector<std::optional<__int128>>& exact);
// One sum; 0 without rows.
Currency readSum(const SumRows& rows, const SumItem& item, const QString& source);

// A window's calculation that gives way to sums past money's range (rows of an earlier program,
// which the grids let be mended): while one lives, a formula that takes such a sum gets
// `standIn` instead of the failure, and the field it sets next is one that cannot be given; a
// formula that reads a field that cannot be given marks the field it sets the same way. The
// first sum met is kept, to be told once the calculation ends. One at a time.
class PastSumsGiveWay {
 public:
  explicit PastSumsGiveWay(Currency standIn);
  ~PastSumsGiveWay();
  PastSumsGiveWay(const PastSumsGiveWay&) = delete;
  PastSumsGiveWay& operator=(const PastSumsGiveWay&) = delete;
  static PastSumsGiveWay* current();

  // A formula takes a sum past the range: its stand-in.
  Currency taken(const RuntimeError& failure);
  // A box shows a sum past the range empty: only told.
  void shown(const RuntimeError& failure);
  // A formula reads a field that cannot be given.
  void readEmptied() { pending_ = true; }
  // The field set now: whether its formula read what cannot be given (forgotten then).
  bool takePending() { return std::exchange(pending_, false); }
  bool pending() const { return pending_; }
  // The first sum past the range met, none while none was.
  const std::optional<RuntimeError>& firstPast() const { return first_; }

 private:
  Currency standIn_;
  bool pending_ = false;
  std::optional<RuntimeError> first_;
  PastSumsGiveWay* outer_;
};

// The sums a window shows of one set of rows, read as readSums reads them.
struct ShownSums {
  SumRows rows;
  std::vector<SumItem> items;
  QString source;
};
// The exact sums (ten-thousandths, also beyond money's range) of every set, one after
// another; nullopt for a sum without any value. One statement per set, added up by the
// database (dialect::exactSum).
std::vector<std::optional<__int128>> readExactSums(const std::vector<ShownSums>& sums);

// A cell of a row by its column's name: nullopt when the row does not show that column.
using RowCells = std::function<std::optional<QVariant>(const QString& column)>;
// How much a store that turns row `before` into `after` changes each sum of `sums`, in the
// order of readExactSums (`before` empty for a new row): the sums after the store less this
// change are the sums before it. nullopt when the cells cannot tell (a condition written by
// hand, a column the row does not show, an amount that is no amount).
std::optional<std::vector<__int128>> storeChange(const std::vector<ShownSums>& sums,
                                                 const RowCells& before, const RowCells& after);
// A store that leaves a sum past money's range, or further past it than it was `before`, is
// refused: throws the named failure (sumOutOfRange) of the first such sum of `after`. Sums
// already past the range that the store does not push further (rows of an earlier program)
// let it pass, so that the rows can be mended.
void refusePastRange(const std::vector<ShownSums>& sums,
                     const std::vector<std::optional<__int128>>& before,
                     const std::vector<std::optional<__int128>>& after);

// While one lives, sums read after a row store wrote its row are kept and given again to a
// later read of the same rows and items: the header's or totals row's step that follows the
// row, in the same transaction, reads what the store's range check has just read. It lives
// only between the row's write and the end of the steps that follow it, which write no row
// of the tables summed (a calculation on screen also opens one: its second run reads nothing
// again).
// A store's sums may also be kept past its commit (`KeptSums`), for the steps that follow it
// there (the header's recalculation on screen, the sums under the grid): they show what the
// store computed and stored, and read no sum again. A rollback empties them.
struct KnownSums;
using KeptSums = std::shared_ptr<KnownSums>;
class SumsOfOneStore {
 public:
  SumsOfOneStore();
  // A store's scope: what it reads is kept in `kept` as well (what `kept` held is dropped).
  static SumsOfOneStore keeping(KeptSums& kept) { return SumsOfOneStore(kept, false); }
  // The steps after the store's commit: `kept` gives again what the store read, and keeps what
  // they read themselves.
  static SumsOfOneStore again(KeptSums& kept) { return SumsOfOneStore(kept, true); }
  ~SumsOfOneStore();
  SumsOfOneStore(const SumsOfOneStore&) = delete;
  SumsOfOneStore& operator=(const SumsOfOneStore&) = delete;

 private:
  // An inner scope shares what the outer one knows instead.
  SumsOfOneStore(KeptSums& kept, bool again);
  SumsOfOneStore* outer_;
};

using q7305::sumOutOfRange;

}  // namespace q7305::annex
