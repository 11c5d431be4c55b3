/*
 * Pins down how a report's selection becomes SQL. selectionCondition turns a column name into a
 * quoted condition with a ? in place of the value, and addConditionToQuery works such a condition
 * into a query. The expected strings are compared exactly, blanks and line breaks included.
 */
#include <gtest/gtest.h>

#include "reports/ReportError.h"
#include "reports/ReportQuery.h"

namespace q7305 {
namespace {

struct RewriteCase {
  const char* name;
  const char* sql;
  const char* expected;
};

TEST(ReportQueryTest, ConditionJoinsTheQueryByTheRewriteRule) {
  const QString c = QStringLiteral("ID_SOLICITUD = ?");
  // An existing condition goes into parentheses because AND binds tighter than OR: without them, A
  // = 1 OR B = 2 AND ID_SOLICITUD = ? would let in rows of other requests that have A = 1.
  const RewriteCase cases[] = {
      {"no condition part", "SELECT * FROM T_ERRORES",
       "SELECT * FROM T_ERRORES\r\n WHERE ID_SOLICITUD = ?\r\n"},
      {"condition part", "SELECT * FROM T WHERE A = 1",
       "SELECT * FROM T \r\nWHERE (A = 1) AND ID_SOLICITUD = ?\r\n"},
      {"ordering only", "SELECT * FROM T ORDER BY B",
       "SELECT * FROM T \r\n WHERE ID_SOLICITUD = ?\r\nORDER BY B"},
      {"condition and ordering keep OR together",
       "SELECT * FROM T WHERE A = 1 OR B = 2 ORDER BY C DESC",
       "SELECT * FROM T \r\nWHERE (A = 1 OR B = 2) AND ID_SOLICITUD = ?\r\nORDER BY C DESC"},
      {"lower-case keywords are not keywords", "select * from t where a = 1 order by b",
       "select * from t where a = 1 order by b\r\n WHERE ID_SOLICITUD = ?\r\n"},
      {"blank runs collapse, in quoted text too", "SELECT  *   FROM T    WHERE X = 'a    b'",
       "SELECT * FROM T \r\nWHERE (X = 'a b') AND ID_SOLICITUD = ?\r\n"},
      {"first WHERE counts", "SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B = 1)",
       "SELECT * FROM T \r\nWHERE (A IN (SELECT A FROM U WHERE B = 1)) AND ID_SOLICITUD = ?\r\n"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(addConditionToQuery(QString::fromUtf8(k.sql), c), QString::fromUtf8(k.expected))
        << k.name;
  // With an empty condition the query comes back as it was, even its double blank.
  EXPECT_EQ(addConditionToQuery(QStringLiteral("SELECT  1"), QString()),
            QStringLiteral("SELECT  1"));
}

TEST(ReportQueryTest, SelectionColumnIsANameAndTheValueStaysOutOfTheText) {
  EXPECT_EQ(selectionCondition({QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), QStringLiteral("X'1")}),
            QStringLiteral("\"R_ANEXO_32\".\"ID_SOLICITUD\" = ?"));
  EXPECT_EQ(selectionCondition({QStringLiteral(" ID_ARCHIVO "), 1}),
            QStringLiteral("\"ID_ARCHIVO\" = ?"));
  // In turn: text after the name, three dotted parts, a leading digit, a blank inside, and nothing
  // after the dot.
  for (const char* bad : {"ID_SOLICITUD = '1' OR 1=1 --", "A.B.C", "1ABC", "A B", "A."}) {
    try {
      selectionCondition({QString::fromUtf8(bad), 1});
      ADD_FAILURE() << bad;
    } catch (const ReportError& e) {
      EXPECT_EQ(e.number(), ReportError::kBadSelection) << bad;
    }
  }
  // A blank column means no selection, even when a value is given.
  EXPECT_TRUE((ReportSelection{QStringLiteral("  "), 1}).isEmpty());
}

}  // namespace
}  // namespace q7305
