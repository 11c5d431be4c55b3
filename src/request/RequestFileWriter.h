#pragma once
// Writing the request file of one request (always of the current version).
//
// The plain text never reaches the disk: the sections are read from the database,
// every line is enciphered in memory, and the file is written once, to a temporary
// name beside the target, then renamed over it. A failure leaves no file, or the
// previous one, at the target.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/Connection.h"
#include "request/RequestFile.h"

namespace q7305 {

// "T_SOLICITUD_32" for an identifier ending in "32", "T_SOLICITUD_41" otherwise.
QString requestTableFor(const QString& idSolicitud);

// The sections of one request: the request row, then, for every row of CAT_SQL_ANEXOS
// in ID_ANEXO order, its tables SQL_1 .. SQL_<N_TABLAS> that hold rows of the request.
// Empty when the request table has no row of the request. Throws DbError on a failed
// read, on a catalog text that is not "SELECT * FROM " and a table of the database, and
// on a value holding a character outside the stored-text rule (base/StorableText.h: a
// control character, which the office's loader may refuse, or one the code page lacks),
// naming the annex, the column and the value.
std::vector<RequestFileSection> exportRequestSections(Connection& cn, const QString& requestTable,
                                                      const QString& idSolicitud);

enum class RequestFileOutcome {
  Written,    // the file is at the path; the success message was shown
  NoRequest,  // the request has no row; nothing shown
  Failed      // the standard error box was shown; no file left at the path
};

// The register's writer: sets gsIdSolicitud and gsLlaveArchivo (the pass phrase of the
// current version, from Q7305.INI), reads the request through gcnConexion, writes the file
// and tells the user where it is. Hourglass while it works.
RequestFileOutcome ps_GenerarArchivoEncriptado(const QString& path, const QString& requestTable,
                                               const QString& idSolicitud);

// The success message's text.
QString requestFileWrittenMessage(const QString& idSolicitud, const QString& path);

}  // namespace q7305
