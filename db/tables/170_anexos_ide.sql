-- Tables of ANEXO 11, 11A, 12, 12A, 13 y 13A (IDE).
-- Every table holding a request's rows carries ID_SOLICITUD; the database tool gives it
-- the triggers that carry a change or deletion of the request on to its rows. Each annex
-- completes its own tables here (columns after ID_SOLICITUD in the order the window and
-- the request file use) and keeps its CAT_SQL_ANEXOS and CAT_ELIMINAR_SOLICITUDES rows
-- in step with them.

-- ANEXO 11: the request's one row; column i holds field i of the window (names frozen: they
-- travel in request files). Lists store the chosen text, the declaration types their key.
CREATE TABLE "T_ANEXO_HIDE16" (
  "ID_SOLICITUD"                 VARCHAR(50) NOT NULL PRIMARY KEY,
  "A_MONTO_GRAVADO"              CURRENCY,       -- 1
  "B_IDE_DETERMINADO"            CURRENCY,       -- 2
  "C_TASA"                       FLOAT,          -- 3
  "A_INICIO_PERIODO"             DATE,           -- 4  II. a. periodo de la declaración
  "A_FIN_PERIODO"                DATE,           -- 5
  "B_RECAUDACION_ESTIMADA"       CURRENCY,       -- 6
  "C_RECAUDACION_REAL"           CURRENCY,       -- 7
  "D_IDE_A_FAVOR"                CURRENCY,       -- 8
  "E_DECLARACION"                VARCHAR(20),    -- 9
  "F_INICIO_PERIODO"             DATE,           -- 10
  "F_FIN_PERIODO"                DATE,           -- 11
  "G_TIPO_DECLARACION"           VARCHAR(20),    -- 12 key of CAT_TIPO_DECLARACION
  "H_FECHA_DECLARACION"          DATE,           -- 13
  "I_NUM_OPERACION"              VARCHAR(30),    -- 14
  "J1_ISR"                       CURRENCY,       -- 15
  "J2_RETENCIONES"               CURRENCY,       -- 16
  "J_SUMA_IMPUESTO_CARGO"        CURRENCY,       -- 17
  "K1_ISR"                       CURRENCY,       -- 18
  "K2_RETENCIONES"               CURRENCY,       -- 19
  "K_SUMA_ACREDITADO"            CURRENCY,       -- 20
  "L_REMANENTE_IDE"              CURRENCY,       -- 21
  "M_DECLARACION"                VARCHAR(20),    -- 22
  "N_INICIO_PERIODO"             DATE,           -- 23
  "N_FIN_PERIODO"                DATE,           -- 24
  "O_TIPO_DECLARACION"           VARCHAR(20),    -- 25 key of CAT_TIPO_DECLARACION
  "P_NUM_OPERACION"              VARCHAR(30),    -- 26
  "Q_FECHA_DECLARACION"          DATE,           -- 27
  "R_TIPO_CONTRIBUCION"          VARCHAR(20),    -- 28
  "OTRO_TIPO_CONTRIBUCION"       VARCHAR(100),   -- 29
  "S_FOLIO_AVISO"                VARCHAR(30),    -- 30
  "T_IDE_A_COMPENSAR"            CURRENCY,       -- 31
  "U_IDE_ACTUALIZADO"            CURRENCY,       -- 32
  "V_FACTOR_ACTUALIZACION"       FLOAT,          -- 33
  "W_IMPORTE_COMPENSADO"         CURRENCY,       -- 34
  "X_IMPORTE_SUJETO_DEVOLUCION"  CURRENCY,       -- 35
  "E_MOTIVOS_NO_COMPENSO"        VARCHAR(1000),  -- 36
  "F_DECLARATORIA_DICTAMEN"      VARCHAR(20),    -- 37
  "G_NOMBRE_CPR"                 VARCHAR(150),   -- 38
  "H_NUM_CPR"                    VARCHAR(20),    -- 39
  "I_DEPOSITOS"                  CURRENCY,       -- 40
  "J_DEPOSITOS_PRESTAMOS"        CURRENCY,       -- 41
  "F_CAPTURA"                    DATETIME DEFAULT @AHORA@
);
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "N_TABLAS") VALUES ('HIDE16', 'SELECT * FROM T_ANEXO_HIDE16', 1);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1700, 'DELETE FROM T_ANEXO_HIDE16 WHERE ID_SOLICITUD =');

-- ANEXO 11A: the bank accounts (detail, in grid order) and the request's row of their sums.
-- A detail row may exist before the totals row; the sums are written only by the window.
CREATE TABLE "T_ANEXO_HIDE16A" (
  "ID_SOLICITUD"            VARCHAR(50) NOT NULL PRIMARY KEY,
  "SUMA_DEPOSITOS"          CURRENCY,
  "SUMA_EXCEDENTE_GRAVADO"  CURRENCY,
  "SUMA_IDE"                CURRENCY,
  "F_CAPTURA"               DATETIME DEFAULT @AHORA@
);
CREATE TABLE "T_ANEXO_HIDE16A_DETALLE" (
  "ID_SOLICITUD"         VARCHAR(50) NOT NULL,
  "RFC4"                 VARCHAR(13),
  "NOMBRE_INSTITUCION6"  VARCHAR(150),
  "CUENTA_CLABE5"        VARCHAR(18),
  "IMPORTE_DEPOSITOS7"   CURRENCY,
  "EXCEDENTE_GRABADO8"   CURRENCY,
  "IMPORTE_IDE9"         CURRENCY,
  "F_CAPTURA"            DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "RFC4", "CUENTA_CLABE5")
);
CREATE INDEX "IX_T_ANEXO_HIDE16A_DETALLE_SOLICITUD" ON "T_ANEXO_HIDE16A_DETALLE" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HIDE16A', 'SELECT * FROM T_ANEXO_HIDE16A', 'SELECT * FROM T_ANEXO_HIDE16A_DETALLE', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1706, 'DELETE FROM T_ANEXO_HIDE16A_DETALLE WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1701, 'DELETE FROM T_ANEXO_HIDE16A WHERE ID_SOLICITUD =');

-- ANEXO 12: the request's one row; column i holds field i of the window (names frozen: they
-- travel in request files). Field 1 is the key of the criterion ("8", "9" or "R"), the rates
-- are numbers, the rest amounts. F_CAPTURA is the last column and the window never writes it.
CREATE TABLE "T_ANEXO_HIDE17" (
  "ID_SOLICITUD"                    VARCHAR(50) NOT NULL PRIMARY KEY,
  "CRITERIO_APLICADO"               VARCHAR(1),     -- 1
  "A_MONTO_GRAVADO"                 CURRENCY,       -- 2  sum of ANEXO 12A
  "B_TASA_IMPUESTO"                 FLOAT,          -- 3
  "C_IDE"                           CURRENCY,       -- 4  IDE total of ANEXO 12A
  "D_ACREDITAMIENTO_PP_ISR"         CURRENCY,       -- 5
  "E_DIFERENCIA_IDE"                CURRENCY,       -- 6
  "A1_MONTO_GRAVADO_ESTIMADO"       CURRENCY,       -- 7
  "B1_TASA_IMPUESTO"                FLOAT,          -- 8
  "C1_IDE_ESTIMADO"                 CURRENCY,       -- 9
  "D1_ACREDITAMIENTO_PP_ISR_ANT"    CURRENCY,       -- 10
  "E1_IDE_PAGADO"                   CURRENCY,       -- 11
  "X1_DIFERENCIA_PAGADO_ESTIMADO"   CURRENCY,       -- 12
  "F_SUMA_IMPORTE_ACREDITADO"       CURRENCY,       -- 13 sum of the 'AD' rows
  "G_REMANENTE_DIFERENCIA_IDE"      CURRENCY,       -- 14
  "I_SUMA_IMPORTE_COMPENSADO"       CURRENCY,       -- 15 sum of the 'CD' rows
  "J_DIFERENCIA_NO_CONSOLIDABLE"    CURRENCY,       -- 16
  "K_SUMA_ACREDITAMIENTOS"          CURRENCY,       -- 17
  "L_SUMA_COMPENSACIONES"           CURRENCY,       -- 18
  "M_REMANENTE_SUJETO_DEVOLUCION"   CURRENCY,       -- 19
  "F_CAPTURA"                       DATETIME DEFAULT @AHORA@  -- 20
);
-- The credits ('AD', grid A) and compensations ('CD', grid B) of the IDE difference.
CREATE TABLE "T_ANEXO_HIDE17_IMPUESTOS" (
  "ID_SOLICITUD"        VARCHAR(50) NOT NULL,
  "CVE_TIPO_RETENCION"  VARCHAR(2),
  "CVE_CONCEPTO"        VARCHAR(150),   -- DESCRIPCION of CAT_TIPO_DEVOLUCION
  "CONCEPTO_OTROS"      VARCHAR(100),
  "IMPORTE"             CURRENCY,
  "CVE_TIPODEC"         VARCHAR(5),     -- key of CAT_TIPO_DECLARACION
  "PERINI"              DATE,
  "PERFIN"              DATE,
  "NO_OPERACION"        VARCHAR(20),
  "ID_CONSECUTIVO"      @AUTONUMERO@,
  "F_CAPTURA"           DATETIME DEFAULT @AHORA@
);
-- The request's rows of one kind in the order they were stored, as each grid's sums read them.
CREATE INDEX "IX_T_ANEXO_HIDE17_IMPUESTOS_TIPO" ON "T_ANEXO_HIDE17_IMPUESTOS" ("ID_SOLICITUD", "CVE_TIPO_RETENCION");
-- The grids find a credit by its kind, concept, declaration type and period, a compensation
-- also by its operation number (the keys below cover one kind each, which a lookup by a bound
-- kind cannot use). The kind goes after the period, so that the sums of a kind never take
-- this index (its order is not the rows').
CREATE INDEX "IX_T_ANEXO_HIDE17_IMPUESTOS_CLAVE" ON "T_ANEXO_HIDE17_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN", "CVE_TIPO_RETENCION", "NO_OPERACION");
-- A credit is unique by concept, declaration type and period; a compensation also by its
-- operation number.
CREATE UNIQUE INDEX "UX_T_ANEXO_HIDE17_IMPUESTOS_AD" ON "T_ANEXO_HIDE17_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN") WHERE "CVE_TIPO_RETENCION" = 'AD';
CREATE UNIQUE INDEX "UX_T_ANEXO_HIDE17_IMPUESTOS_CD" ON "T_ANEXO_HIDE17_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN", "NO_OPERACION") WHERE "CVE_TIPO_RETENCION" = 'CD';
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HIDE17', 'SELECT * FROM T_ANEXO_HIDE17', 'SELECT * FROM T_ANEXO_HIDE17_IMPUESTOS', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1709, 'DELETE FROM T_ANEXO_HIDE17_IMPUESTOS WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1702, 'DELETE FROM T_ANEXO_HIDE17 WHERE ID_SOLICITUD =');

-- ANEXO 12A: the bank accounts of a controlled company (in grid order) and the request's row
-- of their two sums, written only by the window.
CREATE TABLE "T_ANEXO_HIDE17A" (
  "ID_SOLICITUD"     VARCHAR(50) NOT NULL PRIMARY KEY,
  "SUMA_GRAVADO"     CURRENCY,
  "SUMA_IDE"         CURRENCY,
  "F_CAPTURA"        DATETIME DEFAULT @AHORA@
);
CREATE TABLE "T_ANEXO_HIDE17A_IMPUESTOS" (
  "ID_SOLICITUD"     VARCHAR(50) NOT NULL,
  "RFC_BANCO"        VARCHAR(13),
  "NOMBRE_BANCO"     VARCHAR(150),
  "CUENTA_CLABE"     VARCHAR(18),
  "IMPORTE_GRAVADO"  CURRENCY,
  "IMPORTE_IDE"      CURRENCY,
  "F_CAPTURA"        DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "RFC_BANCO", "CUENTA_CLABE")
);
CREATE INDEX "IX_T_ANEXO_HIDE17A_IMPUESTOS_SOLICITUD" ON "T_ANEXO_HIDE17A_IMPUESTOS" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HIDE17A', 'SELECT * FROM T_ANEXO_HIDE17A', 'SELECT * FROM T_ANEXO_HIDE17A_IMPUESTOS', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1707, 'DELETE FROM T_ANEXO_HIDE17A_IMPUESTOS WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1703, 'DELETE FROM T_ANEXO_HIDE17A WHERE ID_SOLICITUD =');

-- ANEXO 13: the consolidating company's row, laid out as ANEXO 12's (no field l).
CREATE TABLE "T_ANEXO_HIDE18" (
  "ID_SOLICITUD"                    VARCHAR(50) NOT NULL PRIMARY KEY,
  "CRITERIO_APLICADO"               VARCHAR(1),     -- 1
  "A_IDE"                           CURRENCY,       -- 2  consolidated IDE of ANEXO 13A
  "B_ACREDITAMIENTO_PP_ISR_CONS"    CURRENCY,       -- 3
  "C_DIFERENCIA_IDE"                CURRENCY,       -- 4
  "D_MONTO_GRAVADO_ESTIMADO"        CURRENCY,       -- 5
  "E_TASA_IMPUESTO"                 FLOAT,          -- 6
  "F_IDE_ESTIMADO"                  CURRENCY,       -- 7
  "G_ACREDITAMIENTO_PP_ISR_ANT"     CURRENCY,       -- 8
  "H_IDE_PAGADO"                    CURRENCY,       -- 9  consolidated IDE of ANEXO 13A
  "I_DIFERENCIA_PAGADO_ESTIMADO"    CURRENCY,       -- 10
  "J_SUMA_IMPORTE_ACREDITADO"       CURRENCY,       -- 11 sum of the 'AD' rows
  "K_REMANENTE_DIFERENCIA_IDE"      CURRENCY,       -- 12
  "M_SUMA_IMPORTE_COMPENSADO"       CURRENCY,       -- 13 sum of the 'CD' rows
  "N_DIFERENCIA_NO_CONSOLIDABLE"    CURRENCY,       -- 14
  "O_SUMA_ACREDITAMIENTOS"          CURRENCY,       -- 15
  "P_SUMA_COMPENSACIONES"           CURRENCY,       -- 16
  "Q_REMANENTE_SUJETO_DEVOLUCION"   CURRENCY,       -- 17
  "F_CAPTURA"                       DATETIME DEFAULT @AHORA@  -- 18
);
CREATE TABLE "T_ANEXO_HIDE18_IMPUESTOS" (
  "ID_SOLICITUD"        VARCHAR(50) NOT NULL,
  "CVE_TIPO_RETENCION"  VARCHAR(2),
  "CVE_CONCEPTO"        VARCHAR(150),
  "CONCEPTO_OTROS"      VARCHAR(100),
  "IMPORTE"             CURRENCY,
  "CVE_TIPODEC"         VARCHAR(5),
  "PERINI"              DATE,
  "PERFIN"              DATE,
  "NO_OPERACION"        VARCHAR(20),
  "ID_CONSECUTIVO"      @AUTONUMERO@,
  "F_CAPTURA"           DATETIME DEFAULT @AHORA@
);
-- The request's rows of one kind in the order they were stored, as each grid's sums read them.
CREATE INDEX "IX_T_ANEXO_HIDE18_IMPUESTOS_TIPO" ON "T_ANEXO_HIDE18_IMPUESTOS" ("ID_SOLICITUD", "CVE_TIPO_RETENCION");
-- The grids find a credit by its kind, concept, declaration type and period, a compensation
-- also by its operation number (the keys below cover one kind each, which a lookup by a bound
-- kind cannot use). The kind goes after the period, so that the sums of a kind never take
-- this index (its order is not the rows').
CREATE INDEX "IX_T_ANEXO_HIDE18_IMPUESTOS_CLAVE" ON "T_ANEXO_HIDE18_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN", "CVE_TIPO_RETENCION", "NO_OPERACION");
-- A credit is unique by concept, declaration type and period; a compensation also by its
-- operation number.
CREATE UNIQUE INDEX "UX_T_ANEXO_HIDE18_IMPUESTOS_AD" ON "T_ANEXO_HIDE18_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN") WHERE "CVE_TIPO_RETENCION" = 'AD';
CREATE UNIQUE INDEX "UX_T_ANEXO_HIDE18_IMPUESTOS_CD" ON "T_ANEXO_HIDE18_IMPUESTOS" ("ID_SOLICITUD", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN", "NO_OPERACION") WHERE "CVE_TIPO_RETENCION" = 'CD';
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HIDE18', 'SELECT * FROM T_ANEXO_HIDE18', 'SELECT * FROM T_ANEXO_HIDE18_IMPUESTOS', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1710, 'DELETE FROM T_ANEXO_HIDE18_IMPUESTOS WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1704, 'DELETE FROM T_ANEXO_HIDE18 WHERE ID_SOLICITUD =');

-- ANEXO 13A: the companies of a consolidated group by bank account (in grid order) and the
-- request's row of the nine sums by company type, written only by the window.
CREATE TABLE "T_ANEXO_HIDE18A" (
  "ID_SOLICITUD"                  VARCHAR(50) NOT NULL PRIMARY KEY,
  "GRAVADOS_CONTROLADAS"          CURRENCY,
  "IDE_CONTROLADAS"               CURRENCY,
  "IDE_CONSOLIDADO_CONTROLADAS"   CURRENCY,
  "GRAVADOS_CONTROLADORA"         CURRENCY,
  "IDE_CONTROLADORA"              CURRENCY,
  "IDE_CONSOLIDADO_CONTROLADORA"  CURRENCY,
  "GRAVADOS_TOTAL"                CURRENCY,
  "IDE_TOTAL"                     CURRENCY,
  "IDE_CONSOLIDADO_TOTAL"         CURRENCY,
  "F_CAPTURA"                     DATETIME DEFAULT @AHORA@
);
CREATE TABLE "T_ANEXO_HIDE18A_IMPUESTOS" (
  "ID_SOLICITUD"           VARCHAR(50) NOT NULL,
  "CVE_TIPO_SOCIEDAD"      VARCHAR(12),
  "RFC_SOCIEDAD"           VARCHAR(13),
  "NOMBRE_SOCIEDAD"        VARCHAR(150),
  "NOMBRE_BANCO"           VARCHAR(150),
  "CUENTA_CLABE"           VARCHAR(18),
  "MONTO_GRAVADOS"         CURRENCY,
  "MONTO_IDE"              CURRENCY,
  "MONTO_PP_ISR"           CURRENCY,
  "PART_ACCIONARIA"        FLOAT,
  "MONTO_IDE_CONSOLIDADO"  CURRENCY,
  "F_CAPTURA"              DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "RFC_SOCIEDAD", "CUENTA_CLABE")
);
CREATE INDEX "IX_T_ANEXO_HIDE18A_IMPUESTOS_SOLICITUD" ON "T_ANEXO_HIDE18A_IMPUESTOS" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HIDE18A', 'SELECT * FROM T_ANEXO_HIDE18A', 'SELECT * FROM T_ANEXO_HIDE18A_IMPUESTOS', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1708, 'DELETE FROM T_ANEXO_HIDE18A_IMPUESTOS WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1705, 'DELETE FROM T_ANEXO_HIDE18A WHERE ID_SOLICITUD =');
