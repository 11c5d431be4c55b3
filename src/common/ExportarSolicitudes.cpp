// Kept apart from the list-export core: this one needs the session's connection.
#include "common/Generales.h"
#include "common/Recordset.h"
#include "common/Session.h"
#include "common/UiServices.h"

namespace q7305 {

// Returns false both for an empty statement and for an exception caught on the way. The recordset
// holds the whole result before writeListExport touches sArchivo, so a query that fails leaves a
// file already there as it was.
bool fg_ExportarSolicitudes(const QString& sSQL, const QString& sArchivo) {
  HourglassGuard busy;
  if (sSQL.isEmpty()) {
    ui().message(QStringLiteral("Se requiere una sentencia SQL."), QStringLiteral("Aviso!!!"),
                 MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  try {
    Recordset rs;
    rs.open(gcnConexion, sSQL, {}, QStringLiteral("fg_ExportarSolicitudes"));
    writeListExport(sArchivo, rs);
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("fg_ExportarSolicitudes..."));
    return false;
  }
}

}  // namespace q7305
