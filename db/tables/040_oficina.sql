-- Office tables of loaded request files: the control number given by the internal
-- registration system, the stored file text, and the log of refused files.

CREATE TABLE "T_DATOS_KOR" (
  "ID_SOLICITUD"   VARCHAR(50) NOT NULL PRIMARY KEY,
  "KOR_NOCONTROL"  VARCHAR(10),
  "UID"            VARCHAR(20),
  "F_CAPTURA"      DATETIME DEFAULT @AHORA@
);
CREATE INDEX "IX_T_DATOS_KOR_NOCONTROL" ON "T_DATOS_KOR" ("KOR_NOCONTROL");

-- ID_ARCHIVO is the identifier of the loaded request; CONTENIDO the whole file text.
CREATE TABLE "T_ARCHIVOS" (
  "ID_ARCHIVO"  VARCHAR(50) NOT NULL PRIMARY KEY,
  "CONTENIDO"   TEXT,
  "F_CAPTURA"   DATETIME DEFAULT @AHORA@
);

-- ID_ARCHIVO is the refused file's name with its extension.
CREATE TABLE "T_ERRORES" (
  "ID_ERROR"    @AUTONUMERO@,
  "ID_ARCHIVO"  VARCHAR(255),
  "ERROR"       VARCHAR(500),
  "F_CAPTURA"   DATETIME DEFAULT @AHORA@
);
