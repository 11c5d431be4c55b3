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

}  // namespace q7305::test
