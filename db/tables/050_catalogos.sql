-- Catalogs: offices, request types, declaration types, origins of the balance, tax rates,
-- the rules that decide which annexes a request needs, and the SQL the program reads
-- from the database (tables of each annex, tables to empty when a request is deleted).

CREATE TABLE "CAT_ALS" (
  "CVE_AL"       SMALLINT NOT NULL PRIMARY KEY,
  "DESCRIPCION"  VARCHAR(150),
  "COMPETENCIA"  VARCHAR(100)
);

-- Types of refund (CVE_FORMATO '32') and compensation ('41'); 'AD' and 'CD' are the
-- concepts of the cash-deposit-tax grids. CVE_CONCEPTO is the tax concept.
CREATE TABLE "CAT_TIPO_DEVOLUCION" (
  "CVE_TIPODEV"   INTEGER NOT NULL PRIMARY KEY,
  "DESCRIPCION"   VARCHAR(150),
  "ADICIONAL"     VARCHAR(100),
  "CVE_FORMATO"   VARCHAR(2),
  "CVE_CONCEPTO"  VARCHAR(10),
  "F_BAJA"        DATE
);

CREATE TABLE "CAT_TIPO_DECLARACION" (
  "CVE_TIPO_DECLARACION"  SMALLINT NOT NULL PRIMARY KEY,
  "DESCRIPCION"           VARCHAR(100)
);

-- What a compensated balance was applied against; ADICIONAL is the caption of the datum
-- the target demands (empty: none).
CREATE TABLE "CAT_COMPENSACIONES" (
  "CVE_COMPENSACION"  VARCHAR(60) NOT NULL PRIMARY KEY,
  "DESCRIPCION"       VARCHAR(150),
  "ADICIONAL"         VARCHAR(100),
  "F_BAJA"            DATE
);

CREATE TABLE "CAT_ORIGEN_SALDO" (
  "CVE_ORIGEN_SALDO"  SMALLINT NOT NULL PRIMARY KEY,
  "DESCRIPCION"       VARCHAR(100),
  "ADICIONAL"         VARCHAR(100),
  "FORMATO"           VARCHAR(2)
);

CREATE TABLE "CAT_SUBORIGEN_SALDO" (
  "CLAVE"        VARCHAR(10) NOT NULL PRIMARY KEY,
  "IMPUESTO"     VARCHAR(10),
  "DESCRIPCION"  VARCHAR(150),
  "LEYENDA_REF"  VARCHAR(100),
  "F_BAJA"       DATE
);

CREATE TABLE "CAT_TIPO_RETENCION" (
  "CVE_TIPO_RETENCION"  VARCHAR(2) NOT NULL PRIMARY KEY,
  "DESCRIPCION"         VARCHAR(100)
);

-- Yearly tax rates in percent.
CREATE TABLE "CAT_TASA_IMPUESTO" (
  "CVE_IMPUESTO"  VARCHAR(10) NOT NULL,
  "EJERCICIO"     SMALLINT NOT NULL,
  "TASA"          FLOAT,
  PRIMARY KEY ("CVE_IMPUESTO", "EJERCICIO")
);

-- Rules of the annexes a request needs: the lists hold positions of the annex-mark columns
-- of the request table of CVE_FORMATO; LOCALES_APLICAN the office keys (",5," for one
-- digit, "90A"/"90B" for the controlling and controlled companies of office 90).
CREATE TABLE "CAT_CONCEPTOS_VS_ANEXOS" (
  "ID_REGLA"           INTEGER NOT NULL PRIMARY KEY,
  "CVE_CONCEPTO"       VARCHAR(10),
  "CVE_FORMATO"        VARCHAR(2),
  "LOCALES_APLICAN"    VARCHAR(500),
  "ANEXOS_APLICAN"     VARCHAR(255),
  "ANEXOS_NO_APLICAN"  VARCHAR(255)
);

-- The tables of each annex, exported into request files in ID_ANEXO order. Each SQL_n is
-- "SELECT * FROM " and a table name; N_TABLAS tells how many are used.
CREATE TABLE "CAT_SQL_ANEXOS" (
  "ID_ANEXO"  VARCHAR(20) NOT NULL PRIMARY KEY,
  "SQL_1"     VARCHAR(100),
  "SQL_2"     VARCHAR(100),
  "SQL_3"     VARCHAR(100),
  "SQL_4"     VARCHAR(100),
  "N_TABLAS"  SMALLINT
);

-- The tables emptied when a request is deleted, read through SQL_ELIMINAR_SOLICITUDES:
-- each SENTENCIA is "DELETE FROM <table> WHERE ID_SOLICITUD =", the program takes the
-- table from it and runs its own statement with the identifier bound.
CREATE TABLE "CAT_ELIMINAR_SOLICITUDES" (
  "ORDEN"      SMALLINT NOT NULL PRIMARY KEY,
  "SENTENCIA"  VARCHAR(255) NOT NULL
);
