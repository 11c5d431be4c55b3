#pragma once
// Request identifiers (ID_SOLICITUD): the taxpayer's RFC, the date-and-time digits and
// the format ("32" or "41"), whose last two characters always tell the format. Also the
// re-keying of a stored request to a new identifier and the deletion of a request, each
// one transaction on the session connection.

#include <QString>
#include <QStringList>

#include "data/RowConflict.h"

namespace q7305 {

class Connection;

// The date-and-time digits of now() on a 24-hour clock: ddMMyyyyHHmmss.
QString requestTimeDigits();

// The new identifier sPrefijo + digits + sFormato. With bRenombrar it also moves the
// request sIdActual to the new identifier in its request table, in the main table of
// every annex and in the rows that hang from them (annex detail tables, T_REMANENTES,
// T_DATOS_KOR), then tells the user whether anything was moved. An empty text after a
// failure, which has been shown and undone.
QString fg_GeneraNuevoID(const QString& sPrefijo, const QString& sIdActual, const QString& sFormato,
                         bool bRenombrar);

// Deletes the current request gsIdSolicitud of format sFormato ("32" or "41") with the
// rows of every table SQL_ELIMINAR_SOLICITUDES lists and its control-number row in
// T_DATOS_KOR, on the database file as on the server: the request table's cascade takes
// it, because a row left behind for a deleted request would refuse loading its request
// file again. Nothing happens for an empty format or for the loader's code 107, nor when
// the request has no row. False after a failure, which has been shown and undone.
bool fg_EliminarSolicitud(const QString& sFormato, int lCodigo);

// What came of a request's deletion from the register.
enum class RequestDeletion {
  Deleted,
  Gone,              // no row under its ID: another user deleted it or gave it a new ID
  HasControlNumber,  // its control number is recorded, and it was to be kept
  Failed,            // the failure has been shown and undone
};
// Deletes request `id` of format sFormato as fg_EliminarSolicitud does, deciding on the request
// as stored once its row is locked inside the delete's transaction: nothing is deleted when it
// has no row, nor, with `keepNumbered`, when T_DATOS_KOR holds a control number for it. Tells
// nothing but a failure.
RequestDeletion deleteRequest(const QString& sFormato, const QString& id, bool keepNumbered);

// Tells the user that request `id` no longer exists, so that its data cannot be saved or
// (`store` Delete) deleted, and that the window should be closed.
void showRequestGone(const QString& id, RowStore store = RowStore::Save);
// Inside the caller's transaction on `cn`: true when the request `id` still has its row
// in the request table of its format, which then stays until the transaction ends (another
// user cannot delete it in between); otherwise tells the user that the request no longer
// exists (showRequestGone with `store`) and returns false. Rows of a request are stored only
// after it: none outlives it. `source` names the clerk's command in the box of a failed read (a
// lock waited for past the wait, say).
bool requestStillStored(Connection& cn, const QString& id, const QString& source,
                        RowStore store = RowStore::Save);
// Inside the caller's transaction on `cn`: the request `id`'s row, when it has one, locked
// against every other writer until the transaction ends; false when it has none (nothing is
// told). A save or a row store of any of its annexes, which keeps the row from its first
// statement (requestStillStored), waits for it, and it for them. (The database file's
// transactions hold its write lock from their start.) `source` as for requestStillStored.
bool lockRequestRow(Connection& cn, const QString& id, const QString& source);
// Inside the caller's transaction on `cn`: true when request `id` has its row, which then stays
// until the transaction ends, as requestStillStored keeps it; nothing is told.
bool keepRequestRow(Connection& cn, const QString& id, const QString& source);
// True when request `id` has its row in the request table of its format as stored now; nothing is
// told.
bool requestStored(Connection& cn, const QString& id, const QString& source);
// The control number recorded for request `id` as stored (T_DATOS_KOR); empty where none.
QString storedControlNumber(Connection& cn, const QString& id, const QString& source);

// The main table of every annex, in the order they are re-keyed.
const QStringList& annexMainTables();
// The tables whose rows move with a request besides its request table and annex main
// tables: the annex detail tables the database holds, T_REMANENTES and T_DATOS_KOR.
QStringList requestDependentTables(Connection& cn);

}  // namespace q7305
