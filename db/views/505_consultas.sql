-- Saved queries that read the same on both engines.

-- The annex marks of a request in the order of the annex list's buttons: ID_SOLICITUD,
-- then 34 marks, "X" when the annex applies.
CREATE VIEW "SQL_ANEXOS_32" AS
SELECT "ID_SOLICITUD",
       "ANEXO_HTSS",
       "ANEXO_HTIVA",
       "ANEXO_HTIVAA",
       "ANEXO_HTRADIV",
       "ANEXO_HTISR8BIS",
       "ANEXO_HTRDIV",
       "ANEXO_HTISR8B",
       "ANEXO_HTISR8C",
       "ANEXO_HTRRC1",
       "ANEXO_HTISR9BIS",
       "ANEXO_HTIRC1",
       "ANEXO_HTISR9B",
       "ANEXO_HTISR9C",
       "ANEXO_HTRAC",
       "ANEXO_HTISR10BIS",
       "ANEXO_HTISR10A",
       "ANEXO_HTISR10B",
       "ANEXO_HTRC",
       "ANEXO_HTIRC",
       "ANEXO_HTAC",
       "ANEXO_HTISR10F",
       "ANEXO_HIDE16",
       "ANEXO_HIDE16A",
       "ANEXO_HIDE17",
       "ANEXO_HIDE17A",
       "ANEXO_HIDE18",
       "ANEXO_HIDE18A",
       "ANEXO_HIETU19",
       "ANEXO_HIETU19A",
       "ANEXO_HTISR8ABIS",
       "ANEXO_HTIVA1",
       "ANEXO_HTIA2",
       "ANEXO_HTIA2BIS",
       "ANEXO_HTIVAB"
FROM "T_SOLICITUD_32";

CREATE VIEW "SQL_ANEXOS_41" AS
SELECT "ID_SOLICITUD",
       "ANEXO_HTSS",
       "ANEXO_HTIVA",
       "ANEXO_HTIVAA",
       "ANEXO_HTRADIV",
       "ANEXO_HTISR8BIS",
       "ANEXO_HTRDIV",
       "ANEXO_HTISR8B",
       "ANEXO_HTISR8C",
       "ANEXO_HTRRC1",
       "ANEXO_HTISR9BIS",
       "ANEXO_HTIRC1",
       "ANEXO_HTISR9B",
       "ANEXO_HTISR9C",
       "ANEXO_HTRAC",
       "ANEXO_HTISR10BIS",
       "ANEXO_HTISR10A",
       "ANEXO_HTISR10B",
       "ANEXO_HTRC",
       "ANEXO_HTIRC",
       "ANEXO_HTAC",
       "ANEXO_HTISR10F",
       "ANEXO_HIDE16",
       "ANEXO_HIDE16A",
       "ANEXO_HIDE17",
       "ANEXO_HIDE17A",
       "ANEXO_HIDE18",
       "ANEXO_HIDE18A",
       "ANEXO_HIETU19",
       "ANEXO_HIETU19A",
       "ANEXO_HTISR8ABIS",
       "ANEXO_HTIVA1",
       "ANEXO_HTIA2",
       "ANEXO_HTIA2BIS",
       "ANEXO_HTIVAB"
FROM "T_SOLICITUD_41";

-- The tables emptied when a request is deleted, one statement a row, in order.
CREATE VIEW "SQL_ELIMINAR_SOLICITUDES" AS
SELECT "SENTENCIA" FROM "CAT_ELIMINAR_SOLICITUDES" ORDER BY "ORDEN";

-- Sub-origins of a balance in force.
CREATE VIEW "SQL_CAT_SUBORIGEN" AS
SELECT "CLAVE", "IMPUESTO", "DESCRIPCION", "LEYENDA_REF"
FROM "CAT_SUBORIGEN_SALDO" WHERE "F_BAJA" IS NULL;
