#pragma once
// The one rule of "the same once stored": two values of a column are the same when this
// program's store of that column would store the same value from either. The stores of the
// recordset, the grid's kept cells and the windows' copies of the row they showed all compare
// with it, so that a value that only looks different (an amount typed as text, a date read
// with a time, a text with the blanks a save trims) is never a change, nor a conflict.

#include <QVariant>

#include "data/Connection.h"

namespace q7305 {

// What a window's save does to a text before the column's own conversion.
struct StoredForm {
  bool trimsText = false;        // leading and trailing blanks are dropped
  bool emptyTextIsNull = false;  // an empty text (after trimming) is stored as Null
};

// Whether `a` and `b` are the same once stored in a column of `info` by a save of `form`. A
// value the column's conversion does not take (another program's form of a value) is
// compared in the form it is bound in on `cn` (exact money, dates as text on the file).
bool sameStored(const ColumnInfo& info, const QVariant& a, const QVariant& b, StoredForm form = {},
                const Connection* cn = nullptr);

}  // namespace q7305
