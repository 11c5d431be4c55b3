#include "annexes/framework/AnnexSums.h"

#include <cstdint>

#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305::annex {

SumRows requestRows(const QString& annex, const QString& table,
                    const std::vector<std::pair<QString, QVariant>>& equal) {
  SumRows rows{annex, table, QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud}};
  for (const auto& [column, value] : equal) {
    rows.where += QStringLiteral(" AND ") + gcnConexion.quoted(column) + QStringLiteral(" = ?");
    rows.params << value;
  }
  return rows;
}

namespace {

std::vector<std::optional<__int128>> readExact(const SumRows& rows,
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
            null = true;
            break;
          }
          row += sign * storedTenThousandths(v);
        }
      }
      // No number of rows of 64-bit amounts overflows 128 bits.
      if (!null) totals[k] = totals[k].value_or(0) + row;
    }
  }
  return totals;
}

// How far past money's range an exact sum lies (0 inside it).
__int128 excess(const std::optional<__int128>& sum) {
  if (!sum) return 0;
  if (*sum > INT64_MAX) return *sum - INT64_MAX;
  if (*sum < INT64_MIN) return __int128(INT64_MIN) - *sum;
  return 0;
}

}  // namespace

std::vector<std::optional<Currency>> readSums(const SumRows& rows,
                                              const std::vector<SumItem>& items,
                                              const QString& source, int* rowCount) {
  const auto exact = readExact(rows, items, source, rowCount);
  std::vector<std::optional<Currency>> out;
  for (size_t k = 0; k < items.size(); ++k) {
    MoneySum sum;
    if (exact[k]) sum.add(*exact[k]);
    try {
      out.push_back(sum.value(rows.annex, items[k].caption));
    } catch (const RuntimeError& e) {
      throw StoredSumPastRange(e);
    }
  }
  return out;
}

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
      if (k < after.size() && excess(after[k]) > (k < before.size() ? excess(before[k]) : 0))
        throw sumOutOfRange(s.rows.annex, item.caption, *after[k] < 0);
      ++k;
    }
  }
}

Currency readSum(const SumRows& rows, const SumItem& item, const QString& source) {
  return readSums(rows, {item}, source).front().value_or(Currency());
}

}  // namespace q7305::annex
