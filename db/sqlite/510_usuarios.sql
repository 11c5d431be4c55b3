-- Accounts that may log in, with what the session takes from them (names upper case:
-- the program reads fields without regard to case).
-- F_SERVIDOR stays text: a CAST to DATETIME would keep only the year (numeric affinity).
CREATE VIEW "SQL_VALIDA_USUARIO" AS
SELECT U."UID" AS "UID", U."PWD" AS "PWD", U."CVE_MODULO" AS "CVE_MODULO",
       U."CVE_AL" AS "CVE_AL", A."DESCRIPCION" AS "NOMBRE_LOCAL", U."NOMBRE" AS "NOMBRE",
       datetime('now','localtime') AS "F_SERVIDOR"
FROM "TBC_USUARIOS" U LEFT JOIN "CAT_ALS" A ON A."CVE_AL" = U."CVE_AL"
WHERE U."F_BAJA" IS NULL;
