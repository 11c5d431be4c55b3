-- The data of a Formato 32 request that ANEXO 1 takes while it has no row of its own, read
-- by position: 0 ID_SOLICITUD; 1-3 RFC, NOMBRE, CURP; 4-12 the address parts; 13 TELEFONO;
-- 14 CORREO_ELECTRONICO; 15 ACTIVIDAD; 16-17 the representative's RFC and CURP; 18 the
-- representative's full name (given names, surnames, blanks between the parts present).
CREATE VIEW "SQL_EXTRAEDATOS_ANEXO1_32" AS
SELECT "ID_SOLICITUD",
       "RFC",
       "NOMBRE",
       "CURP",
       "CALLE",
       "NO_EXTERIOR",
       "NO_INTERIOR",
       "ENTRE_CALLE",
       "Y_CALLE",
       "COLONIA",
       "CODIGO_POSTAL",
       "MUNICIPIO",
       "ENTIDAD_FEDERATIVA",
       "TELEFONO",
       "CORREO_ELECTRONICO",
       "ACTIVIDAD",
       "RFC_REPRESENTANTE",
       "CURP_REPRESENTANTE",
       TRIM(COALESCE("NOMBRE_REPRESENTANTE", '') || ' ' || COALESCE("APELLIDO_PATERNO", '') || ' ' ||
            COALESCE("APELLIDO_MATERNO", '')) AS "NOMBRE_REPRESENTANTE"
FROM "T_SOLICITUD_32";
