// The register's commands and the request maintenance they start.
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "register/ExportarSolicitudes.h"
#include "register/AnnexCompletenessCheck.h"
#include "register/FolioKOR.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "reports/OrbeCrViewer.h"
#include "session/ProfileGate.h"
#include "data/Recordset.h"
#include "request/RequestFileName.h"
#include "request/RequestIdentifier.h"
#include "base/Runtime.h"
#include "session/Session.h"
#include "controls/TabControl.h"
#include "base/UiServices.h"
#include "register/RegisterOpeners.h"
#include "register/RequestListSource.h"
#include "register/wBusquedas.h"
#include "register/wListaAnexos.h"
#include "register/wRegistroFolioKOR.h"
#include "register/wSolicitudBase.h"

namespace q7305 {

namespace {

const QString kAviso = QStringLiteral("Aviso!!!");

void avisoCritico(const QString& text) {
  ui().message(text, kAviso, MsgIcon::Critical, MsgButtons::Ok);
}

// The fixed columns of the export, by format.
QString columnasExportacion(const QString& fmt) {
  return fmt == u"32" ? QStringLiteral(
                            "ID_SOLICITUD,KOR_NOCONTROL,AL,RFC,NOMBRE,[EJERCICIO FISCAL O "
                            "PERIODO],[MONTO SOLICITADO],TIPO_DEVOLUCION,[TIPO "
                            "DECLARACION],F_PRESENTACION,UID_VALIDADOR_VENTANILLA,F_CAPTURA")
                      : QStringLiteral(
                            "ID_SOLICITUD,KOR_NOCONTROL,AL,RFC,NOMBRE,TIPO_COMPENSACION,"
                            "TIPO_AVISO,PROVIENE_DE,COMPENSO_CONTRA,[EJERCICIO FISCAL O "
                            "PERIODO],TIPO_DECLARACION,F_PRESENTACION,UID_VALIDADOR_"
                            "VENTANILLA,F_CAPTURA");
}

}  // namespace

bool wSolicitudBase::listaVacia(const QString& mensaje, const QString& fmt) {
  if (filasLista() > 0) return false;
  avisoCritico(mensaje + fmt + QStringLiteral("."));
  return true;
}

bool wSolicitudBase::sinSolicitudes() {
  if (filasLista() > 0) return false;
  avisoCritico(QStringLiteral("No se han registrado solicitudes del ") +
               (SSTab->tab() == 0 ? QStringLiteral("Formato 32.") : QStringLiteral("Formato 41.")));
  return true;
}

void wSolicitudBase::solicitudInexistente(int comando, const QString& id, int fila) {
  // In the command's own word, as its button names it (eliminar, modificar or consultar), or
  // in what it does where its caption is no verb.
  QString accion;
  switch (comando) {
    case kAnexos:
      accion = QStringLiteral("mostrar los anexos de");
      break;
    case kFolioKOR:
      accion = QStringLiteral("registrar el número de control del KOR de");
      break;
    case kAcuse:
      accion = QStringLiteral("imprimir el acuse de recepción de");
      break;
    default:
      accion = SSComando[size_t(comando)]->text().remove(u'&').trimmed().toLower();
  }
  avisoCritico(QStringLiteral("No es posible ") + accion +
               QStringLiteral(" la solicitud, porque la solicitud ") + id +
               QStringLiteral(" ya no existe en la base de datos con ese ID: otro usuario la "
                              "eliminó o le asignó un nuevo ID."));
  // The request under its new ID where it stood, or the row that took its place, is current.
  releerLista({}, fila);
}

bool wSolicitudBase::solicitudGuardada(int comando, const QString& source) {
  // The list may be older than another clerk's delete or new ID: a command opens its window
  // only on a request stored under the listed ID.
  const QString id = columna(0);
  if (requestStored(gcnConexion, id, source)) return true;
  solicitudInexistente(comando, id, filaActual());
  return false;
}

void wSolicitudBase::ps_EjecutaProcesos(int index) {
  HourglassGuard busy;
  // A command pressed before the first listing waits for it: it acts on the listed rows,
  // never on lists that are merely not filled yet.
  if (index != kCerrar && index != kAyuda && !mbCargado_ && tmrInicio->isActive())
    tmrInicio_Timer();
  const QString fmt = formato();
  try {
    switch (index) {
      case kCerrar:
        close();
        break;
      case kCargarArchivo:
        ps_CargarArchivo();
        break;
      case kAgregar:
        ps_RegistrarSolicitudes();
        break;
      case kModificar:
        ps_ModificarSolicitudes();
        break;
      case kEliminar:
        ps_EliminarSolicitudes();
        break;
      case kCrearArchivo:
        ps_CrearArchivo(fmt);
        break;
      case kAnexos:
        ps_MostrarListaAnexos();
        break;
      case kBuscar:
        ps_Buscar();
        break;
      case kAyuda: {
        // The help opens on F1 in every window of the program.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &f1);
        break;
      }
      case kFolioKOR:
        ps_FolioKOR(fmt);
        break;
      case kAcuse:
        ps_Acuse(fmt);
        break;
      case kExportar:
        ps_Exportar(fmt);
        break;
      case kActualizarID:
        ps_ActualizarID(fmt);
        break;
      default:
        break;
    }
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_EjecutaProcesos..."));
  }
}

// ---- Request maintenance ----

void wSolicitudBase::ps_CargarArchivo() {
  const QString anterior = filasLista() > 0 ? columna(0) : QString();
  const QString antes = gsIdSolicitud;
  registerOpeners().validarArchivo();
  // A file read leaves its request's identifier in gsIdSolicitud, and a stored request
  // shows where the list holds it; a load that read no file leaves the clerk's row current.
  if (gsIdSolicitud != antes)
    releerLista({gsIdSolicitud, anterior});
  else
    releerLista({anterior});
}

namespace {
void abrirFormulario(int tab, QWidget* owner) {
  if (tab == 0)
    registerOpeners().formato32(owner);
  else
    registerOpeners().formato41(owner);
}
}  // namespace

void wSolicitudBase::ps_RegistrarSolicitudes() {
  HourglassGuard busy;
  try {
    gbNuevaSolicitud = true;
    gsIdSolicitud.clear();
    abrirFormulario(SSTab->tab(), this);
    SSTab_Click(SSTab->tab());
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_RegistrarSolicitudes..."));
  }
}

void wSolicitudBase::ps_ModificarSolicitudes() {
  HourglassGuard busy;
  try {
    gbNuevaSolicitud = false;
    if (sinSolicitudes()) return;
    gsIdSolicitud = columna(0);
    if (!solicitudGuardada(kModificar, QStringLiteral("ps_ModificarSolicitudes"))) return;
    abrirFormulario(SSTab->tab(), this);
    SSTab_Click(SSTab->tab());
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_ModificarSolicitudes..."));
  }
}

void wSolicitudBase::ps_EliminarSolicitudes() {
  try {
    if (sinSolicitudes()) return;
    gsIdSolicitud = columna(0);
    const int fila = filaActual();
    const QString conNumero = QStringLiteral(
        "No se permite la eliminación de solicitudes que ya tienen registrado el No. de Control "
        "del KOR.");
    // On the server only ADMINISTRACION deletes a request that has its control number.
    const bool conservarConNumero =
        !sessionUsesDatabaseFile() &&
        !fg_PerfilAdmitido(gsPerfil, {QStringLiteral("ADMINISTRACION")});
    if (conservarConNumero && !columna(1).isEmpty()) {
      avisoCritico(conNumero);
      return;
    }
    const QString pregunta =
        QStringLiteral("¿ Realmente desea eliminar la solicitud seleccionada: ") + gsIdSolicitud +
        (esContribuyente() ? QStringLiteral("?") : QStringLiteral(" ?"));
    if (ui().message(pregunta, QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                     MsgDefault::First) != MsgAnswer::Yes)
      return;
    HourglassGuard busy;
    // The request row and the rows of every listed table go in one transaction, which
    // decides on the request as stored (the list may be older than another clerk's change);
    // a failure has been shown and undone, and the list stays as it is.
    switch (deleteRequest(formato(), gsIdSolicitud, conservarConNumero)) {
      case RequestDeletion::Failed:
        return;
      case RequestDeletion::HasControlNumber:
        avisoCritico(conNumero);
        releerLista({gsIdSolicitud}, fila);
        return;
      case RequestDeletion::Gone:
        solicitudInexistente(kEliminar, gsIdSolicitud, fila);
        return;
      case RequestDeletion::Deleted:
        ui().message(QStringLiteral("Solicitud eliminada correctamente."), kAviso,
                     MsgIcon::Information, MsgButtons::Ok);
        break;
    }
    // The row that took the deleted one's place is current.
    releerLista({}, fila);
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_EliminarSolicitudes..."));
  }
}

void wSolicitudBase::ps_MostrarListaAnexos() {
  HourglassGuard busy;
  try {
    if (sinSolicitudes()) return;
    if (!solicitudGuardada(kAnexos, QStringLiteral("ps_MostrarListaAnexos"))) return;
    gsIdSolicitud = columna(0);
    gsRFC = columna(3);
    gsDenominacion = columna(4);
    if (SSTab->tab() == 0) {
      gsPeriodo = columna(5);
      gdImporteSaldo = val(columna(6));
      gsImpuestoSolicitado = columna(7);
      gsTipoDeclaracion = columna(8);
      gsFechaPresentacion = columna(9);
    } else {
      QString ejercicio;
      double monto = 0;
      const bool ok = fg_ObtenerEjercicioMontoCompensado(gsIdSolicitud, ejercicio, monto);
      if (!ok)
        avisoCritico(QStringLiteral("No se puede determinar el ejercicio y monto compensado."));
      if (esContribuyente()) {
        gsPeriodo = ok ? ejercicio : columna(9);
        gdImporteSaldo = ok ? monto : 0.0;
        gsEjercicioCompensado = columna(9);
      } else {
        gsPeriodo = columna(9);
        gsEjercicioCompensado = ok ? ejercicio : columna(9);
        gdImporteSaldo = ok ? monto : 0.0;
      }
      gsImpuestoSolicitado = columna(5);
      gsTipoDeclaracion = columna(10);
      gsFechaPresentacion = columna(11);
    }
    {
      wListaAnexos lista(this);
      ui().showModal(&lista);
    }
    SSTab_Click(SSTab->tab());
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_MostrarListaAnexos..."));
  }
}

// ---- Commands of this window ----

void wSolicitudBase::ps_CrearArchivo(const QString& fmt) {
  if (listaVacia(QStringLiteral("No es posible generar archivos encriptados, porque no existen "
                                "solicitudes del Formato "),
                 fmt))
    return;
  gsIdSolicitud = columna(0);
  CrearArchivoRequest req;
  req.idSolicitud = gsIdSolicitud;
  req.requestTable = QStringLiteral("T_SOLICITUD_") + fmt;
  req.selectedRowId = columna(0);
  req.nombrarArchivo = [](const QString& id, QString& nombre) {
    return fg_NombrarArchivo(id, nombre);
  };
  req.parent = this;
  ps_VerificarDatosSolicitud(req);
}

void wSolicitudBase::ps_Buscar() {
  gfrmLlamadora = this;
  wBusquedas busqueda(this);
  ui().showModal(&busqueda);
}

void wSolicitudBase::ps_FolioKOR(const QString& fmt) {
  if (listaVacia(QStringLiteral("No es posible registrar Números de Control del KOR, porque no "
                                "ha seleccionado una solicitud del Formato "),
                 fmt))
    return;
  if (!solicitudGuardada(kFolioKOR, QStringLiteral("ps_FolioKOR"))) return;
  gsIdSolicitud = columna(0);
  gsNoControlKOR = columna(1);
  if (!mayReplaceControlNumber(gsPerfil) && !gsNoControlKOR.isEmpty()) {
    avisoCritico(controlNumberReplaceRefusal());
    return;
  }
  abrirRegistroFolioKOR(gsNoControlKOR);
  // The number just recorded shows on the request's row.
  releerLista({gsIdSolicitud});
}

void wSolicitudBase::ps_Acuse(const QString& fmt) {
  if (listaVacia(QStringLiteral("No es posible imprimir el acuse de recepción, porque no ha "
                                "seleccionado una solicitud del Formato "),
                 fmt))
    return;
  if (!solicitudGuardada(kAcuse, QStringLiteral("ps_Acuse"))) return;
  gsIdSolicitud = columna(0);
  // Each format has its receipt; both read the request through the alias R_ANEXO_32.
  sg_AbrirReporte(
      reportPath(QStringLiteral("rAcuseC") + gsIdSolicitud.right(2) + QStringLiteral(".RPT")),
      {QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), gsIdSolicitud}, false);
}

void wSolicitudBase::ps_Exportar(const QString& fmt) {
  if (listaVacia(QStringLiteral("No es posible la exportación de datos, porque no ha "
                                "seleccionado una(s) solicitud(es) del Formato "),
                 fmt))
    return;
  QString sql = sentenciaActual();
  const QVariantList params = valoresActuales();
  if (sql.isEmpty()) {
    avisoCritico(QStringLiteral("No es posible detectar la sentencia SQL."));
    return;
  }
  // The proposal carries the extension, so that accepting it as it is exports; a name typed
  // without one is refused below. Cancelling ends the command without a word.
  const QString archivo = ui().saveFileName(
      this, QStringLiteral("Guardar archivo como..."),
      programFolder() + QStringLiteral("/SOLICITUDES/") + columna(0) + QStringLiteral(".TXT"),
      QStringLiteral("Archivos de Formatos 32 y 41 (*.TXT)"));
  if (archivo.isEmpty()) return;
  if (archivo.right(3).toUpper() != u"TXT") {
    avisoCritico(QStringLiteral("La extensión del archivo indicada es incorrecta, debe ser TXT."));
    return;
  }
  sql.replace(u'*', columnasExportacion(fmt));
  bool ok = false;
  {
    HourglassGuard busy;
    try {
      Recordset rs;
      rs.open(gcnConexion, sql, params, QStringLiteral("fg_ExportarSolicitudes"));
      // An empty result is a failed export, decided before the chosen file is touched.
      if (rs.recordCount() == 0)
        throw DbError(Recordset::kNoCurrentRecord, QStringLiteral("fg_ExportarSolicitudes"),
                      QStringLiteral("No hay ningún registro actual."));
      writeListExport(archivo, rs);
      ok = true;
    } catch (...) {
      sg_MostrarError(QStringLiteral("fg_ExportarSolicitudes..."));
    }
  }
  if (!ok) {
    avisoCritico(QStringLiteral("Falló el proceso de exportación."));
    return;
  }
  ui().message(QStringLiteral("Los datos se exportaron correctamente y se encuentran en el "
                              "archivo: \r\n\r\n") +
                   archivo,
               kAviso, MsgIcon::Information, MsgButtons::Ok);
}

void wSolicitudBase::ps_ActualizarID(const QString& fmt) {
  const QString vacia =
      esContribuyente()
          ? QStringLiteral(
                "No es posible la reasignación de ID's, porque no existen solicitudes "
                "del Formato ")
          : QStringLiteral(
                "No es posible la actualización del ID, porque no ha seleccionado una "
                "solicitud del Formato ");
  if (listaVacia(vacia, fmt)) return;
  const QString id = columna(0);
  if (ui().message(QStringLiteral("Solicitud seleccionada: ") + id + QStringLiteral("\r\n\r\n") +
                       QStringLiteral("¿Realmente desea que el sistema le asigne un nuevo ID a la "
                                      "solicitud seleccionada?"),
                   QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::First) != MsgAnswer::Yes)
    return;
  const QString nuevo = fg_GeneraNuevoID(columna(3), id, fmt, true);
  releerLista({nuevo, id});
}

}  // namespace q7305
