#pragma once
// Storing a request file: its rows as the walk of its sections accepts them (many rows per
// statement), then its text (T_ARCHIVOS) and the request's control-number row
// (T_DATOS_KOR), all in one transaction.

#include <QByteArray>
#include <QString>

#include "data/Connection.h"
#include "loader/ValidacionArchivo.h"
#include "request/RequestFileReader.h"

namespace q7305 {

// Walks `file` (read from `bytes`) with `options` and stores it in one transaction: nothing
// stays when anything fails. The deciphered text is let go before the file's text is
// stored. Throws as validateSections() does; a row the database refuses leaves its detail
// ("Entidad: ... Campo: ... Valor del archivo: ...") in `failedDetail` and its table in
// out.currentTable.
void storeRequestFile(Connection& cn, const QByteArray& bytes, DecipheredRequestFile&& file,
                      ValidationOptions options, ValidatedFile& out, QString* failedDetail);

// The whole file text of request `id` in T_ARCHIVOS.
void storeFileText(Connection& cn, const QString& id, const QByteArray& bytes);
// The request's T_DATOS_KOR row with no control number, unless it has one already.
void ensureControlNumberRow(Connection& cn, const QString& id);

}  // namespace q7305
