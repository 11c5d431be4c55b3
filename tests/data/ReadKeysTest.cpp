// The keys of the rows read on demand: a key read already is told apart from a new one for
// every kind of key (one whole-number column, one text column, several columns), as the
// engines return the values; a Null in a key never counts as read; a removed key is new again.
#include <gtest/gtest.h>

#include <QDate>

#include "data/ReadKeys.h"

namespace q7305 {
namespace {

TEST(ReadKeysTest, AKeyReadAlreadyIsToldApartFromANewOneOfEveryKind) {
  struct Case {
    const char* name;
    std::vector<int> fields;
    ColumnKind kind;
    // Rows of two cells; `repeats[i]` says whether rows[i] holds a key of an earlier row.
    std::vector<std::vector<QVariant>> rows;
    std::vector<bool> repeats;
  };
  const QVariant null;
  const Case cases[] = {
      {"whole number",
       {0},
       ColumnKind::Integer,
       {{qlonglong(7), 1}, {qlonglong(8), 1}, {int(7), 2}, {null, 1}, {null, 1}, {qlonglong(8), 3}},
       {false, false, true, false, false, true}},
      {"text",
       {1},
       ColumnKind::Text,
       {{1, QStringLiteral("A")},
        {1, QStringLiteral("a")},
        {2, QStringLiteral("A")},
        {2, null},
        {3, null}},
       {false, false, true, false, false}},
      {"several columns",
       {0, 1},
       ColumnKind::Text,
       {{QStringLiteral("S1"), QDate(2024, 1, 2)},
        {QStringLiteral("S1"), QDate(2024, 1, 3)},
        {QStringLiteral("S2"), QDate(2024, 1, 2)},
        {QStringLiteral("S1"), QDate(2024, 1, 3)},
        {QStringLiteral("S1"), null},
        {QStringLiteral("S1"), null}},
       {false, false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadKeys keys;
    keys.reset(c.fields, c.kind);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(keys.add(c.rows[i].data()), !c.repeats[i]) << "row " << i;
    // A row deleted: its key is new again, the others stay read.
    keys.remove(c.rows[0].data());
    EXPECT_TRUE(keys.add(c.rows[0].data()));
    EXPECT_FALSE(keys.add(c.rows[1].data()));
    // Cleared (every row read): nothing counts as read any more.
    keys.clear();
    EXPECT_TRUE(keys.add(c.rows[1].data()));
  }
}

}  // namespace
}  // namespace q7305
