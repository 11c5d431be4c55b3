#pragma once
// The row as a window showed it: the stored row its boxes were filled from (none while no
// row is stored), what each box was filled with, and how the window's save stores each
// column. A save finds its row by these values, so that another user's change made since
// is refused, never written over (Recordset::updateExpecting); after such a refusal the
// row read again takes their place, and the boxes the clerk did not change follow it.

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <set>
#include <vector>

#include "data/SameStored.h"

namespace q7305 {

class Recordset;

class ShownRow {
 public:
  ShownRow() = default;
  // The current row of `rs` as shown (a recordset with no current row: none shown).
  explicit ShownRow(const Recordset& rs);

  // ---- What the window's save does (set once; kept across shows) ----
  // How the save stores the texts of `column` (StoredForm).
  void setStoredForm(int column, StoredForm form) { forms_[column] = form; }
  StoredForm storedForm(int column) const;
  // A column the save computes again inside its transaction from the rows read under its
  // locks: written, never compared (another user's change of it is no conflict).
  void setRecomputed(int column) { recomputed_.insert(column); }
  bool recomputed(int column) const { return recomputed_.count(column) > 0; }

  // ---- What the window showed ----
  // The window filled its boxes from the current row of `rs` (`stored`), or with no row.
  void show(const Recordset& rs, bool stored);
  // The value, as the save stores it, that the window filled the box of `column` with, where
  // it is not the stored row's (a box filled while no row is stored).
  void filled(int column, const QVariant& value) { filled_[column] = value; }
  // A save was committed: `written` (Recordset::updateExpecting's row) is stored and shown.
  void stored(const QVariantList& written);
  // Another step of the window stored `value` in `column` (the header step).
  void keepStored(int column, const QVariant& value);

  bool hasRow() const { return !row_.isEmpty(); }
  // Whether the row shown was read with these columns, in this order (another program may have
  // changed the table's since).
  bool readWith(const QStringList& columns) const;
  // The stored row as shown, every field (empty while none).
  const QVariantList& row() const { return row_; }
  // Whether two values of `column` are the same once this window's save stores them.
  bool same(int column, const QVariant& a, const QVariant& b) const;
  // Whether the clerk changed the box of `column`: `value`, as the save stores it, is not
  // the same as the value the window filled the box with.
  bool changed(int column, const QVariant& value) const;

  // Whether a save over the row shown would find the current row of `rs` (`stored` false:
  // none now) as it expects: a row where one was shown, none where none was, holding in
  // `columns` (but the recomputed ones) what was shown, the same once stored, each found by
  // its name (a column `rs` lacks is passed over: the save refuses it naming it).
  bool foundAsShown(const Recordset& rs, bool stored, const std::vector<int>& columns) const;

  // A save was refused because another user changed, created or deleted the row: the row of
  // `rs` read again (`stored` false: there is none now). Of `boxes` (the boxes' values as the
  // save stores them, by column), returns the columns the clerk did not change: the window
  // shows them again from the row read again (emptied when there is none), while the changed
  // ones keep what was typed. The next save compares against the row read again.
  std::vector<int> readAgain(const Recordset& rs, bool stored,
                             const std::map<int, QVariant>& boxes);

 private:
  QVariant filledValue(int column) const;
  void readColumns(const Recordset& rs);

  QVariantList row_;
  std::map<int, QVariant> filled_;
  std::vector<ColumnInfo> info_;
  const Connection* cn_ = nullptr;
  std::map<int, StoredForm> forms_;
  std::set<int> recomputed_;
};

}  // namespace q7305
