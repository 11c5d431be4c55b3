// Kept apart from the list-export core: this one needs the session's connection.
#include "register/ExportarSolicitudes.h"
#include "session/Generales.h"
#include "data/Recordset.h"
#include "session/Session.h"
#include "base/UiServices.h"

namespace q7305 {

// The query is opened before the writer is called, so one that fails on opening leaves the target
// file untouched. The hourglass guard lives until return, and exceptions of either step end in the
// error box, not with the caller.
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
