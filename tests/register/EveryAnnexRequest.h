#pragma once
// The request the tests that open every annex window in turn work on: a Formato 32 row
// for a REGISTRO user, with every annex folder's windows registered.

#include <QString>

#include "data/Connection.h"
#include "register/AnnexFolders.h"
#include "session/Session.h"

namespace q7305::test {

// `periodo`, when given, is the request's period (a year with the rates the windows read).
inline void storeRequestForEveryAnnex(Connection& cn, const QString& periodo = QString()) {
  gsIdSolicitud = QStringLiteral("AAA0101010001200932");
  gsPerfil = QStringLiteral("REGISTRO");
  if (!periodo.isEmpty()) gsPeriodo = periodo;
  cn.execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD) VALUES (?)"),
             {gsIdSolicitud});
  registrarTodosLosAnexos();
}

// The header data of the request as the register passes them to its annex windows, as long
// as a refund of "ISR SALDO A FAVOR DEL EJERCICIO" shows them.
inline void showLongHeader() {
  gsRFC = QStringLiteral("GODE561231GR8");
  gsDenominacion = QStringLiteral("COMERCIALIZADORA DEL GOLFO SA DE CV");
  gsPeriodo = QStringLiteral("012009 - 122009");
  gsEjercicioCompensado = gsPeriodo;
  gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
  gdImporteSaldo = 1234567.0;
  gsTipoDeclaracion = QStringLiteral("NORMAL");
  gsFechaPresentacion = QStringLiteral("30/04/2010");
}

}  // namespace q7305::test
