/*
 * Turns the end of a period's text into a year and queries the rate catalog only when that
 * succeeds, so a malformed period never reaches the database.
 */
#include "annexes/framework/YearRate.h"

#include "base/Runtime.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305::annex {

std::optional<int> periodYear(const QString& periodo) {
  const QString year = periodo.right(4);
  if (year.size() != 4) return std::nullopt;
  // Checked by character because toInt would also accept a sign: "-201" has four characters too.
  for (QChar c : year)
    if (c < u'0' || c > u'9') return std::nullopt;
  return year.toInt();
}

std::optional<double> yearRate(const QString& tax, const QString& periodo) {
  const auto year = periodYear(periodo);
  if (!year) return std::nullopt;
  Recordset rs;
  rs.open(gcnConexion,
          QStringLiteral("SELECT TASA FROM CAT_TASA_IMPUESTO WHERE CVE_IMPUESTO = ? AND "
                         "EJERCICIO = ?"),
          {tax, *year}, QStringLiteral("yearRate"));
  // A row whose rate is Null gives none, not 0.
  if (rs.eof() || rs.field(0).isNull()) return std::nullopt;
  return toDouble(rs.field(0));
}

QString rateText(double rate) { return numberText(rate); }

}  // namespace q7305::annex
