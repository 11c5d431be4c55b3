#pragma once
// The session state every window shares: one set per process, read and written on
// the user-interface thread only. Windows leave data for one another here.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "data/Connection.h"
#include "data/NullValueRecord.h"
#include "data/Recordset.h"

// Connection and database
inline QString gsConexion;
inline q7305::Connection gcnConexion;
inline QString gsServidorMDB;
inline QString gsServidorSQL;
inline QString gsUsuarioSQL;
inline QString gsServidorSQLM;
inline QString gsUsuarioSQLM;

// User of the session
inline QString gsUsuario;
inline QString gsPassword;
inline QString gsPerfil;
inline qint16 giClaveAL = 0;
inline QString gsNombreLocal;
inline QString gsNombreUsuario;
inline QString gsFechaServidor;

// Program and switches
inline QString gsVersion;
inline bool gbFormatoFechaDMA = false;
inline bool gbValidarClaveAL = false;
inline bool gbEncriptarArchivo = false;
inline bool gbReconectar = false;

// Current request
inline QString gsIdSolicitud;
inline bool gbNuevaSolicitud = false;
inline QString gsNoControlKOR;

// Header data of the request selected in a register
inline QString gsRFC;
inline QString gsDenominacion;
inline QString gsPeriodo;
inline QString gsEjercicioCompensado;
inline QString gsImpuestoSolicitado;
inline double gdImporteSaldo = 0.0;  // typed so; no formula reads money from it
inline QString gsTipoDeclaracion;
inline QString gsFechaPresentacion;
inline QString gsConceptoCompensacion;

// Request file, windows and recordsets
inline QString gsLlaveArchivo;
inline QPointer<QWidget> gfrmLlamadora;
inline q7305::Recordset grsAnexos;
// Its one field gives the Null stored for every empty input (built by sg_CrearRecordsetFecha).
inline q7305::NullValueRecord grsFecha;

namespace q7305 {

// The program folder: the executable's folder in the program, a temporary folder in tests.
QString programFolder();
void setProgramFolder(const QString& folder);

// Clears every session variable back to its starting value (tests, and a new login).
void resetSession();

}  // namespace q7305
