-- The register's searches: a case-insensitive pattern of the identifier, control number,
-- RFC or name is narrowed on the upper-cased column, an exact text on the column itself;
-- these indexes answer both without reading every request. The upper-cased text is
-- compared byte by byte (COLLATE "C"), whatever the collation of the database.
CREATE INDEX "IX_T_SOLICITUD_32_ID_MAYUS" ON "T_SOLICITUD_32" (upper("ID_SOLICITUD") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_32_RFC_MAYUS" ON "T_SOLICITUD_32" (upper("RFC") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_32_NOMBRE_MAYUS" ON "T_SOLICITUD_32" (upper("NOMBRE") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_41_ID_MAYUS" ON "T_SOLICITUD_41" (upper("ID_SOLICITUD") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_41_RFC_MAYUS" ON "T_SOLICITUD_41" (upper("RFC") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_41_NOMBRE_MAYUS" ON "T_SOLICITUD_41" (upper("NOMBRE") COLLATE "C");
CREATE INDEX "IX_T_DATOS_KOR_NOCONTROL_MAYUS" ON "T_DATOS_KOR" (upper("KOR_NOCONTROL") COLLATE "C");
CREATE INDEX "IX_T_SOLICITUD_32_RFC" ON "T_SOLICITUD_32" ("RFC");
CREATE INDEX "IX_T_SOLICITUD_32_NOMBRE" ON "T_SOLICITUD_32" ("NOMBRE");
CREATE INDEX "IX_T_SOLICITUD_41_RFC" ON "T_SOLICITUD_41" ("RFC");
CREATE INDEX "IX_T_SOLICITUD_41_NOMBRE" ON "T_SOLICITUD_41" ("NOMBRE");
