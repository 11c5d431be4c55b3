#include "annexes/framework/AnnexSums.h"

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
  std::vector<MoneySum> totals(items.size());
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
      if (!null) totals[k].add(row);
    }
  }
  std::vector<std::optional<Currency>> out;
  for (size_t k = 0; k < items.size(); ++k)
    out.push_back(totals[k].value(rows.annex, items[k].caption));
  return out;
}

Currency readSum(const SumRows& rows, const SumItem& item, const QString& source) {
  return readSums(rows, {item}, source).front().value_or(Currency());
}

}  // namespace q7305::annex
