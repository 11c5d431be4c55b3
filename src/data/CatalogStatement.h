#pragma once
// The statements catalog rows hold. The program never runs a catalog's text: it reads the
// one table name out of it and checks that name against the database's own list.

#include <QString>

namespace q7305 {

enum class CatalogStatementKind {
  Select,  // "SELECT * FROM <name>" of CAT_SQL_ANEXOS: spelled exactly so, nothing after
  Delete   // "DELETE [*] FROM <name> WHERE [<table>.]ID_SOLICITUD =" of SQL_ELIMINAR_SOLICITUDES,
           // cut off before the value: keywords in any case, any blanks, names in [] or not
};

// The table `text` names when it is a catalog statement of `kind`; empty for any other
// text. Names are letters A-Z, digits and "_", not starting with a digit.
QString catalogStatementTable(const QString& text, CatalogStatementKind kind);

}  // namespace q7305
