#pragma once
// The register's list export: the rows of a query, written as a list export file.

#include <QString>

namespace q7305 {

// Writes the rows of the query sSQL, run on gcnConexion, to the file sArchivo as a list
// export. True when written. An empty query: "Se requiere una sentencia SQL." (critical,
// "Aviso!!!") and false, no file touched. A failure: the standard error box with the
// label "fg_ExportarSolicitudes..." and false. A query without rows writes the header.
bool fg_ExportarSolicitudes(const QString& sSQL, const QString& sArchivo);

}  // namespace q7305
