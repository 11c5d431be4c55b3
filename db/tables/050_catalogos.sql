-- Catalogs: offices, request types, declaration types, origins of the balance, tax rates
-- and the rules that decide which annexes a request needs.

CREATE TABLE "CAT_ALS" (
  "CVE_AL"       SMALLINT NOT NULL PRIMARY KEY,
  "DESCRIPCION"  VARCHAR(150),
  "COMPETENCIA"  VARCHAR(100)
);
