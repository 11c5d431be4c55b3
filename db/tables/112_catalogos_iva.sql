-- Catalogs read by the value-added-tax annexes. The windows read them by position:
-- key first, description second (and, for customs offices, the federal entity third).

-- Federal entities (ANEXO 1, field "23. ESTADO").
CREATE TABLE "CAT_ENTIDADES" (
  "CVE_ENTIDAD"  SMALLINT NOT NULL PRIMARY KEY,
  "DESCRIPCION"  VARCHAR(60) NOT NULL
);

-- Supplier operation types (ANEXO 1, main suppliers grid).
CREATE TABLE "CAT_OPERACIONES" (
  "CVE_OPERACION"  VARCHAR(2) NOT NULL PRIMARY KEY,
  "DESCRIPCION"    VARCHAR(60) NOT NULL
);

-- Income (TIPO "I") and expense (TIPO "E") concepts of ANEXO 7B. The expense keys TOC and
-- TOP add up to "D. TOTAL PASAJE Y CARGA", TOM to "E. TOTAL MIXTO".
CREATE TABLE "CAT_CONCEPTOS7B" (
  "CVE_CONCEPTO"  VARCHAR(10) NOT NULL,
  "DESCRIPCION"   VARCHAR(100) NOT NULL,
  "TIPO"          VARCHAR(1) NOT NULL,
  PRIMARY KEY ("CVE_CONCEPTO", "TIPO")
);

-- Customs offices (ANEXO 7D).
CREATE TABLE "CAT_ADUANAS" (
  "CVE_ADUANA"   INTEGER NOT NULL PRIMARY KEY,
  "DESCRIPCION"  VARCHAR(100) NOT NULL,
  "ENTIDAD"      VARCHAR(60)
);
