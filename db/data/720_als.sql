-- Offices. Sample rows an office replaces with its own, except where marked otherwise.
INSERT INTO "CAT_ALS" ("CVE_AL", "DESCRIPCION", "COMPETENCIA") VALUES (1, 'ADMINISTRACIÓN LOCAL DE SERVICIOS AL CONTRIBUYENTE DEL CENTRO', 'ALSC');
