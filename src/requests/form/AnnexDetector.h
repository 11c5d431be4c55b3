#pragma once
// The rule-catalog layer of annex detection, shared by the refund request (format "32")
// and the compensation notice (format "41"): which rule row of CAT_CONCEPTOS_VS_ANEXOS
// holds for a tax concept and an office, and the two position lists it carries. The
// windows apply the lists to their mark boxes and then their own fixed rules.
//
// Office keys are matched as whole keys of LOCALES_APLICAN (",5," never inside ",15,",
// "39" never inside "139"). When several rows name the office, the most specific wins:
// the row naming the fewest offices, then the lowest ID_REGLA.

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace q7305 {

class Connection;

// The parsed lists of one rule row.
struct AnnexRule {
  int id = 0;
  bool noAnnexes = false;  // ANEXOS_APLICAN is the single entry "0"
  std::vector<int> apply;  // positions to mark "X", in list order
  std::vector<int> clear;  // positions to empty, in list order
};

class AnnexDetector {
 public:
  // `format` is "32" or "41"; `markPositions` are the mark columns of its request table.
  AnnexDetector(QString format, std::set<int> markPositions);

  // The office key as LOCALES_APLICAN writes it: "90A"/"90B" for office 90 with a company
  // type ("90" without one), otherwise the key's number as text ("5", "39"). An office
  // key that is no number is kept as typed.
  static QString officeToken(const QString& officeKey, const QString& companyType);
  // True when the office list names `token` as a whole key. One-digit keys must stand
  // between two commas, as the catalog writes them.
  static bool officeListNames(const QString& localesAplican, const QString& token);

  // Reads the rule rows of `taxConcept` for this format on `cn` (the concept and format as
  // bound values) and returns the parsed row that holds for the office, or nothing when
  // no row names it. Throws DbError on a database failure and RuntimeError (with a clear
  // description) when the chosen row's lists are Null or malformed: an empty entry, an
  // entry that is no number, or a position that is not a mark column of this format.
  std::optional<AnnexRule> findRule(Connection& cn, const QString& taxConcept,
                                    const QString& officeKey, const QString& companyType) const;

  // Parses one list ("48,49, 68"); `allowNoAnnex` admits the single entry "0". Throws
  // RuntimeError as findRule does. An empty text is an empty list.
  std::vector<int> parseList(const QString& list, const QString& column, bool allowNoAnnex) const;

  const QString& format() const { return format_; }
  const std::set<int>& markPositions() const { return marks_; }

 private:
  QString format_;
  std::set<int> marks_;
};

}  // namespace q7305
