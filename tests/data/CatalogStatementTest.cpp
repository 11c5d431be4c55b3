// The one reader of catalog statements: the forms it takes and the texts it refuses.

#include <gtest/gtest.h>

#include "data/CatalogStatement.h"

namespace q7305 {
namespace {

// The two kinds differ in strictness. A Select must match letter for letter, while a Delete may
// vary in case, blanks and brackets, and its table comes back without the brackets. A Delete must
// also stop right after "=", so a text that already carries a value is refused, and so is one with
// a second table or statement.
TEST(CatalogStatement, OnlyTheCatalogFormsNameATable) {
  // The kind is what the caller asks for, not what the text turns out to be: the valid "SELECT *
  // FROM T_X" is refused when asked for as a Delete.
  constexpr auto S = CatalogStatementKind::Select;
  constexpr auto D = CatalogStatementKind::Delete;
  struct Case {
    const char* text;
    CatalogStatementKind kind;
    const char* table;  // "" when refused
  };
  const Case cases[] = {
      {"SELECT * FROM T_ANEXO_HTIVA", S, "T_ANEXO_HTIVA"},
      {"SELECT * FROM _t1", S, "_t1"},
      {"select * from T_ANEXO_HTIVA", S, ""},  // spelled exactly as the catalog holds it
      {"SELECT  * FROM T_X", S, ""},
      {" SELECT * FROM T_X", S, ""},
      {"SELECT * FROM [T_X]", S, ""},
      {"SELECT * FROM T_X WHERE ID_SOLICITUD = '1'", S, ""},
      {"SELECT * FROM A; DROP TABLE B", S, ""},
      {"SELECT X FROM A", S, ""},
      {"SELECT * FROM 1T", S, ""},
      {"SELECT * FROM T_AÑO", S, ""},
      {"", S, ""},
      {"DELETE FROM T_X WHERE ID_SOLICITUD =", S, ""},
      {"DELETE FROM T_ANEXO_HTIA2 WHERE ID_SOLICITUD =", D, "T_ANEXO_HTIA2"},
      {"DELETE * FROM T_ANEXO_HTSS WHERE T_ANEXO_HTSS.ID_SOLICITUD =", D, "T_ANEXO_HTSS"},
      {"  delete * from [T_X] where [T_X].[id_solicitud]=  ", D, "T_X"},
      {"DELETE\tFROM T_X\r\nWHERE ID_SOLICITUD =", D, "T_X"},
      {"DELETE FROM T_X WHERE ID_SOLICITUD = '1'", D, ""},  // cut off before the value
      {"DELETE FROM T_X WHERE ID_SOLICITUD = 1 OR 1 = 1 --", D, ""},
      {"DELETE FROM T_X WHERE OTRA =", D, ""},
      {"DELETE FROM T_X", D, ""},
      {"DELETE FROM T_X; DROP TABLE T_Y WHERE ID_SOLICITUD =", D, ""},
      {"DELETE FROM T_X, T_Y WHERE ID_SOLICITUD =", D, ""},
      {"SELECT * FROM T_X", D, ""},
      {"DROP TABLE T_X", D, ""},
  };
  // fromUtf8 keeps the Ñ of T_AÑO intact, so that row really tests a letter outside ASCII.
  for (const Case& c : cases)
    EXPECT_EQ(catalogStatementTable(QString::fromUtf8(c.text), c.kind), QString::fromUtf8(c.table))
        << c.text;
}

}  // namespace
}  // namespace q7305
