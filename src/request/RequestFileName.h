#pragma once
// Reads of a request's data for others: the name the save dialog proposes for its
// request file, and the compensated year and amount of a compensation notice.

#include <QString>

namespace q7305 {

// The proposed request-file name (no folder, no extension) of the request sId, made of
// its data, "H", the time digits and the format of gsIdSolicitud. False after a message.
bool fg_NombrarArchivo(const QString& sId, QString& sNombre);

// The latest year in which a compensated period of the current notice (gsIdSolicitud)
// ends, and the sum of its compensated amounts; "" and 0 without amounts. False after
// the error box.
bool fg_ObtenerEjercicioMontoCompensado(const QString& sId, QString& sEjercicio, double& dMonto);

// The time digits of a request-file name: the last six date-and-time digits (the time,
// HHmmss) with every "0" removed.
QString fileNameTimeDigits();

}  // namespace q7305
