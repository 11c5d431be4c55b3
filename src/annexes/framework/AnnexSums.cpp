#include "annexes/framework/AnnexSums.h"

#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {
// Ten-thousandths of a value as the data layer reads an amount: money, or the exact decimal
// text of a stored amount money cannot hold ("-999999999999999.0000").
__int128 tenThousandths(const QVariant& v) {
  if (v.metaType().id() != QMetaType::QString) return Currency::fromVariant(v).raw();
  const QString t = v.toString().trimmed();
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == u'-';
  if (negative || (i < t.size() && t[i] == u'+')) ++i;
  __int128 units = 0;
  int decimals = -1;
  bool digits = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < u'0' || c > u'9' || decimals >= 4 || units > (__int128(1) << 100))
      return Currency::fromVariant(v).raw();  // not a plain decimal: money's own reading
    units = units * 10 + (c.unicode() - u'0');
    digits = true;
    if (decimals >= 0) ++decimals;
  }
  if (!digits) return Currency::fromVariant(v).raw();
  for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) units *= 10;
  return negative ? -units : units;
}
}  // namespace

SumRows requestRows(const QString& annex, const QString& table,
                    const std::vector<std::pair<QString, QVariant>>& equal) {
  SumRows rows{annex, table, QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud}};
  for (const auto& [column, value] : equal) {
    rows.where += QStringLiteral(" AND ") + gcnConexion.quoted(column) + QStringLiteral(" = ?");
    rows.params << value;
  }
  return rows;
}

RuntimeError sumOutOfRange(const QString& annex, const QString& caption, bool negative) {
  return RuntimeError(RuntimeError::kOverflow,
                      QStringLiteral("La suma del campo ") + caption + QStringLiteral(" del ") +
                          annex.trimmed() +
                          (negative ? QStringLiteral(" es menor al importe mínimo permitido")
                                    : QStringLiteral(" excede el importe máximo permitido")) +
                          QStringLiteral(", por favor corrija los datos."));
}

std::vector<std::optional<Currency>> readSums(const SumRows& rows,
                                              const std::vector<SumItem>& items,
                                              const QString& source, int* rowCount) {
  // Each column is read once, as stored (exact ten-thousandths on both engines).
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
  // 128 bits: no number of rows of 64-bit amounts overflows the running total.
  std::vector<__int128> totals(items.size(), 0);
  std::vector<bool> any(items.size(), false);
  if (rowCount) *rowCount = rs.recordCount();
  for (; !rs.eof(); rs.moveNext()) {
    for (size_t k = 0; k < items.size(); ++k) {
      __int128 row = 0;
      bool null = false;
      for (int sign : {1, -1}) {
        for (const QString& c : sign > 0 ? items[k].add : items[k].subtract) {
          const QVariant v = rs.field(at(c));
          if (v.isNull() || !v.isValid()) {
            null = true;
            break;
          }
          row += sign * tenThousandths(v);
        }
      }
      if (null) continue;
      totals[k] += row;
      any[k] = true;
    }
  }
  std::vector<std::optional<Currency>> out;
  for (size_t k = 0; k < items.size(); ++k) {
    if (!any[k]) {
      out.push_back(std::nullopt);
      continue;
    }
    if (totals[k] > INT64_MAX || totals[k] < INT64_MIN)
      throw sumOutOfRange(rows.annex, items[k].caption, totals[k] < 0);
    out.push_back(Currency::fromRaw(static_cast<qint64>(totals[k])));
  }
  return out;
}

Currency readSum(const SumRows& rows, const SumItem& item, const QString& source) {
  return readSums(rows, {item}, source).front().value_or(Currency());
}

}  // namespace q7305::annex
