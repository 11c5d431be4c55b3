/*
 * Chooses, among the catalog rows stored for a tax concept and a request format, the one that
 * applies to an office, and turns its comma-separated lists into checked position numbers.
 * findRule reduces the office key to the token the lists use, narrows the rows to those naming it,
 * and parses the lists of the winning row alone, so a malformed list in a losing row raises
 * nothing. Between calls the detector keeps just the format and the admissible positions it was
 * built with; the connection comes with the call.
 */
#include "requests/form/AnnexDetector.h"

#include "base/RuntimeError.h"
#include "data/Connection.h"
#include "data/Recordset.h"

namespace q7305 {

namespace {

QString withoutBlanks(QString s) {
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('\t'));
  return s;
}

// Empty parts are skipped, so the commas that open and close a list add nothing: ",5,39," splits
// into four parts and counts 2.
int officeCount(const QString& locales) {
  int n = 0;
  for (const QString& part : withoutBlanks(locales).split(QLatin1Char(',')))
    if (!part.isEmpty()) ++n;
  return n;
}

RuntimeError badList(const QString& column, const QString& list, const QString& why) {
  return RuntimeError(RuntimeError::kTypeMismatch,
                      QStringLiteral("La lista %1 de la regla de anexos (\"%2\") es incorrecta: %3")
                          .arg(column, list, why));
}

}  // namespace

AnnexDetector::AnnexDetector(QString format, std::set<int> markPositions)
    : format_(std::move(format)), marks_(std::move(markPositions)) {}

QString AnnexDetector::officeToken(const QString& officeKey, const QString& companyType) {
  const QString key = officeKey.trimmed();
  bool ok = false;
  // The number round trip drops leading zeros, so "05" gives "5"; an empty key fails the
  // conversion and comes back empty, which officeListNames answers with false.
  const int k = key.toInt(&ok);
  if (!ok) return key;
  if (k == 90) return QStringLiteral("90") + companyType.trimmed();
  return QString::number(k);
}

bool AnnexDetector::officeListNames(const QString& localesAplican, const QString& token) {
  if (token.isEmpty()) return false;
  const QString list = withoutBlanks(localesAplican);
  const QString wanted = QLatin1Char(',') + token + QLatin1Char(',');
  // For token "5" the list "5,39" holds no ",5," and does not match, while ",5,39," does; token
  // "39" matches both, because the list is wrapped in commas first.
  bool oneDigit = token.size() == 1 && token.at(0).isDigit();
  // One-digit keys are written between commas; longer keys may open or close the list.
  if (oneDigit) return list.contains(wanted);
  return (QLatin1Char(',') + list + QLatin1Char(',')).contains(wanted);
}

std::vector<int> AnnexDetector::parseList(const QString& list, const QString& column,
                                          bool allowNoAnnex) const {
  std::vector<int> out;
  if (list.trimmed().isEmpty()) return out;
  const QStringList parts = list.split(QLatin1Char(','));
  for (const QString& raw : parts) {
    const QString part = raw.trimmed();
    if (part.isEmpty()) throw badList(column, list, QStringLiteral("tiene una posición vacía"));
    bool ok = false;
    const int pos = part.toInt(&ok);
    if (!ok) throw badList(column, list, QStringLiteral("\"%1\" no es un número").arg(part));
    // Zero is accepted as the sole entry; in "0,48" it goes through the position check below like
    // other numbers.
    if (pos == 0 && allowNoAnnex && parts.size() == 1) {
      out.push_back(0);
      continue;
    }
    if (!marks_.count(pos))
      throw badList(
          column, list,
          QStringLiteral("la posición %1 no es un anexo del formato %2").arg(pos).arg(format_));
    out.push_back(pos);
  }
  return out;
}

std::optional<AnnexRule> AnnexDetector::findRule(Connection& cn, const QString& taxConcept,
                                                 const QString& officeKey,
                                                 const QString& companyType) const {
  const QString token = officeToken(officeKey, companyType);
  Recordset rs;
  rs.open(cn,
          QStringLiteral("SELECT ID_REGLA, LOCALES_APLICAN, ANEXOS_APLICAN, ANEXOS_NO_APLICAN "
                         "FROM CAT_CONCEPTOS_VS_ANEXOS WHERE CVE_CONCEPTO = ? AND CVE_FORMATO = ? "
                         "ORDER BY ID_REGLA"),
          {taxConcept, format_}, QStringLiteral("pf_DetectarAnexos"));
  int best = -1;
  int bestCount = 0;
  for (int r = 0; r < rs.recordCount(); ++r) {
    const QString locales = rs.value(r, 1).toString();
    if (!officeListNames(locales, token)) continue;
    const int count = officeCount(locales);
    // Rows arrive by ascending ID_REGLA and a tie does not replace the current best: counts 3, 1,
    // 1 pick the second row.
    if (best < 0 || count < bestCount) {
      best = r;
      bestCount = count;
    }
  }
  if (best < 0) return std::nullopt;

  AnnexRule rule;
  rule.id = rs.value(best, 0).toInt();
  const QVariant aplican = rs.value(best, 2);
  const QVariant noAplican = rs.value(best, 3);
  if (aplican.isNull() || aplican.toString().trimmed().isEmpty())
    throw badList(QStringLiteral("ANEXOS_APLICAN"), aplican.toString(),
                  QStringLiteral("está vacía"));
  rule.apply = parseList(aplican.toString(), QStringLiteral("ANEXOS_APLICAN"), true);
  if (rule.apply.size() == 1 && rule.apply.front() == 0) {
    rule.noAnnexes = true;
    rule.apply.clear();
    return rule;
  }
  // Null is refused, but an empty text passes and yields an empty clear list. A "0" rule has
  // returned above, so this list is not looked at.
  if (noAplican.isNull())
    throw badList(QStringLiteral("ANEXOS_NO_APLICAN"), QString(), QStringLiteral("es nula"));
  rule.clear = parseList(noAplican.toString(), QStringLiteral("ANEXOS_NO_APLICAN"), false);
  return rule;
}

}  // namespace q7305
