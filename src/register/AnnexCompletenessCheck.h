#pragma once
// "C&rear archivo" of the taxpayer register, without its window: the check that every
// annex the request marks holds data, the confirmation, the file name, the save dialog
// and the request-file writer. Every question and message goes through ui().

#include <QString>
#include <QStringList>
#include <functional>

#include "data/Connection.h"

class QWidget;

namespace q7305 {

// Label of each mark column of SQL_ANEXOS_32 / SQL_ANEXOS_41, positions 1 to 34
// (index 0 is empty: column 0 is ID_SOLICITUD).
const QStringList& annexMarkLabels();

// Whether an annex's detail grid is checked for rows: the label is one whole item of
// "1,10,10 BIS,10C,10D,10E,11A,12,12A,13,13A,7B,8,8 BIS,8A,8A BIS,9,9 BIS,9A" or one of the
// labels found inside that text ("A", "7", "11", "2A"); "2A BIS", "10A", "14" are not.
bool isGridCheckedAnnex(const QString& label);

// Steps of the check up to the confirmation: reads the request's marks, asks or tells
// what the user must know, and returns true when the user confirmed that the file is
// to be created. Throws DbError on a failed read or a catalog text naming no table.
bool verificarAnexosCompletos(Connection& cn, const QString& idSolicitud);

// What the register hands to the command.
struct CrearArchivoRequest {
  QString idSolicitud;    // the selected request (gsIdSolicitud)
  QString requestTable;   // "T_SOLICITUD_32" on the first tab, "T_SOLICITUD_41" on the second
  QString selectedRowId;  // first column of the selected row: the name when none can be built
  // Builds the proposed file name of a request; false when it cannot. Unset: fg_NombrarArchivo.
  std::function<bool(const QString& idSolicitud, QString& name)> nombrarArchivo;
  QWidget* parent = nullptr;  // owner of the save dialog
};

enum class CrearArchivoOutcome {
  Written,         // the file was written and the user told where it is
  Stopped,         // a message or a No ended the command; nothing written
  Cancelled,       // the save dialog was cancelled: nothing said, nothing written
  WrongExtension,  // the chosen name does not end in "ZPK"
  Failed           // an error box was shown; nothing written
};

// The whole command: hourglass, check, confirmation, name, save dialog on
// programFolder() + "/SOLICITUDES", extension test, writer, success message.
CrearArchivoOutcome ps_VerificarDatosSolicitud(const CrearArchivoRequest& request);

}  // namespace q7305
