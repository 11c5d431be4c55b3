-- Tax concepts: the keys of CAT_TIPO_DEVOLUCION.CVE_CONCEPTO with their names; the
-- search of the registers lists those in force (F_BAJA empty).
CREATE TABLE "CAT_CONCEPTOS" (
  "CVE_CONCEPTO"  VARCHAR(10) NOT NULL PRIMARY KEY,
  "DESCRIPCION"   VARCHAR(150),
  "F_BAJA"        DATE
);

-- The request lists are read newest first, a page at a time.
CREATE INDEX "IX_T_SOLICITUD_32_CAPTURA" ON "T_SOLICITUD_32" ("F_CAPTURA", "ID_SOLICITUD");
CREATE INDEX "IX_T_SOLICITUD_41_CAPTURA" ON "T_SOLICITUD_41" ("F_CAPTURA", "ID_SOLICITUD");
