/*
 * Decides whether two values of a column come out equal after a save. Each is put in the form the
 * window saves, then through the column's own conversion, and where that settles nothing the two
 * are compared as they are bound.
 */
#include "data/SameStored.h"

#include "data/DbCurrency.h"
#include "data/DbError.h"
#include "data/Recordset.h"

namespace q7305 {

namespace {

QVariant inForm(const ColumnInfo& info, const QVariant& v, StoredForm form) {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (info.kind != ColumnKind::Text || v.metaType().id() != QMetaType::QString) return v;
  QString s = v.toString();
  if (form.trimsText) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    s = s.mid(b, e - b);
  }
  if (form.emptyTextIsNull && s.isEmpty()) return QVariant();
  return s;
}

}  // namespace

bool sameStored(const ColumnInfo& info, const QVariant& a, const QVariant& b, StoredForm form,
                const Connection* cn) {
  const QVariant x = inForm(info, a, form);
  const QVariant y = inForm(info, b, form);
  const bool xNull = !x.isValid() || x.isNull();
  const bool yNull = !y.isValid() || y.isNull();
  // Two Nulls are the same and a Null never equals a value. With both flags of the form set, a
  // text of blanks has already become Null here.
  if (xNull || yNull) return xNull == yNull;
  try {
    // The column's own conversion, as a store makes it (a text column keeps an empty text).
    const QVariant p = Recordset::coerce(info, x, QString());
    const QVariant q = Recordset::coerce(info, y, QString());
    if (p.isNull() || q.isNull()) return p.isNull() == q.isNull();
    // Money is compared by its units before the types are looked at. Values that convert to
    // different types leave the block undecided and go on to the bound comparison.
    if (const auto u = dbcurrency::unitsOf(p)) return u == dbcurrency::unitsOf(q);
    if (p.metaType() == q.metaType()) return p == q;
  } catch (const DbError&) {
    // A form the conversion does not take: compared as bound below.
  }
  const QVariant p = cn ? cn->bindValue(x) : x;
  const QVariant q = cn ? cn->bindValue(y) : y;
  if (p.metaType() == q.metaType()) return p == q;
  return QVariant::compare(p, q) == QPartialOrdering::Equivalent;
}

}  // namespace q7305
