/*
 * Supplies the program folder and puts the shared session globals back to their starting values.
 * The folder override is kept apart from those globals, so resetSession leaves it in force.
 */
#include "session/Session.h"

#include <QCoreApplication>

namespace q7305 {

namespace {
QString& folderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString programFolder() {
  // An empty override means none: passing an empty text to setProgramFolder brings back the
  // executable's folder.
  if (!folderOverride().isEmpty()) return folderOverride();
  return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { folderOverride() = folder; }

// The variables are listed by hand, so a global added to Session.h needs its line here too, or its
// value carries over into the next login.
void resetSession() {
  gcnConexion.close();  // also a lost one, which would otherwise open again
  gcnConexion.setReopeningCheck({});  // the start-up sets its own
  grsAnexos.close();
  grsFecha.close();
  gsConexion.clear();
  gsServidorMDB.clear();
  gsServidorSQL.clear();
  gsUsuarioSQL.clear();
  gsServidorSQLM.clear();
  gsUsuarioSQLM.clear();
  gsUsuario.clear();
  gsPassword.clear();
  gsPerfil.clear();
  giClaveAL = 0;
  gsNombreLocal.clear();
  gsNombreUsuario.clear();
  gsFechaServidor.clear();
  gsVersion.clear();
  gbFormatoFechaDMA = false;
  gbValidarClaveAL = false;
  gbEncriptarArchivo = false;
  gbReconectar = false;
  gsIdSolicitud.clear();
  gbNuevaSolicitud = false;
  gsNoControlKOR.clear();
  gsRFC.clear();
  gsDenominacion.clear();
  gsPeriodo.clear();
  gsEjercicioCompensado.clear();
  gsImpuestoSolicitado.clear();
  gdImporteSaldo = 0.0;
  gsTipoDeclaracion.clear();
  gsFechaPresentacion.clear();
  gsConceptoCompensacion.clear();
  gsLlaveArchivo.clear();
  // Only forgets the window; a QPointer does not own it, so nothing is deleted.
  gfrmLlamadora = nullptr;
}

}  // namespace q7305
