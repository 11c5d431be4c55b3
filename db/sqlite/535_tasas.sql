-- The rate of each tax for the year of a request's period (Formato 32: the period's end;
-- Formato 41: the end of the fiscal year), as the annexes' captions show it and their
-- reports print it.
CREATE VIEW "SQL_TASAS_SOLICITUD" AS
SELECT S."ID_SOLICITUD" AS "ID_SOLICITUD", T."CVE_IMPUESTO" AS "CVE_IMPUESTO", T."TASA" AS "TASA"
FROM "T_SOLICITUD_32" S
INNER JOIN "CAT_TASA_IMPUESTO" T ON T."EJERCICIO" = CAST(strftime('%Y', S."PERIODO_B") AS INTEGER)
UNION ALL
SELECT S."ID_SOLICITUD" AS "ID_SOLICITUD", T."CVE_IMPUESTO" AS "CVE_IMPUESTO", T."TASA" AS "TASA"
FROM "T_SOLICITUD_41" S
INNER JOIN "CAT_TASA_IMPUESTO" T ON T."EJERCICIO" = CAST(strftime('%Y', S."EJERCICIO_AL") AS INTEGER);
