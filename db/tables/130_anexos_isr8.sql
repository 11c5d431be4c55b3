-- Tables of ANEXO 8, 8 bis, 8A y 8A bis.
-- Every table holding a request's rows carries ID_SOLICITUD; the database tool gives it
-- the triggers that carry a change or deletion of the request on to its rows. Each annex
-- completes its own tables here (columns after ID_SOLICITUD in the order the window and
-- the request file use) and keeps its CAT_SQL_ANEXOS and CAT_ELIMINAR_SOLICITUDES rows
-- in step with them.

-- ANEXO 8: the balance in favour of ISR and IMPAC, one row per request. The window binds the
-- columns by position: column i is field i (1 to 63); F_CAPTURA is filled by the database.
-- The declarations frame names its columns by kind and row, NO_OPERACION_, MONTO_DECLARADO_
-- and F_PRESENTACION_ with NORMAL or COMP1 to COMP4; the other tables with the frame follow
-- the pattern. The balance page's columns begin SF_ (saldo a favor).
CREATE TABLE "T_ANEXO_HTRADIV" (
  "ID_SOLICITUD"                   VARCHAR(50) NOT NULL PRIMARY KEY,
  "NO_OPERACION_COMP1"             VARCHAR(30),     --  1 1a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP1"          CURRENCY,        --  2 1a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP1"           DATE,            --  3 1a. Complementaria: FECHA
  "NO_OPERACION_COMP2"             VARCHAR(30),     --  4 2a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP2"          CURRENCY,        --  5 2a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP2"           DATE,            --  6 2a. Complementaria: FECHA
  "NO_OPERACION_COMP3"             VARCHAR(30),     --  7 3a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP3"          CURRENCY,        --  8 3a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP3"           DATE,            --  9 3a. Complementaria: FECHA
  "NO_OPERACION_COMP4"             VARCHAR(30),     -- 10 4a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP4"          CURRENCY,        -- 11 4a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP4"           DATE,            -- 12 4a. Complementaria: FECHA
  "SUMA_PAGOS_PROV_ISR"            CURRENCY,        -- 13 a. SUMA PAGOS PROVISIONALES, I.S.R. (payments)
  "SUMA_PAGOS_PROV_IMPAC"          CURRENCY,        -- 14 a. SUMA PAGOS PROVISIONALES, IMPAC (payments)
  "RETENIDO_ISR"                   CURRENCY,        -- 15 b. RETENIDO, I.S.R.
  "RETENIDO_EXTRANJERO_ISR"        CURRENCY,        -- 16 c. RETENIDO DIRECTO EN EL EXTRANJERO, I.S.R.
  "SUMAS_ISR"                      CURRENCY,        -- 17 d. SUMAS ( a + b + c ), I.S.R.
  "IMPUESTO_ANUAL_ISR"             CURRENCY,        -- 18 e. IMPUESTO ANUAL, I.S.R.
  "TOTAL_IMPUESTO_PAGADO_ISR"      CURRENCY,        -- 19 TOTAL DE IMPUESTO PAGADO ( d + e ), I.S.R.
  "TOTAL_INGRESOS"                 CURRENCY,        -- 20 A. TOTAL DE INGRESOS
  "DEDUCCIONES_AUTORIZADAS"        CURRENCY,        -- 21 B. DEDUCCIONES AUTORIZADAS
  "UTILIDAD_PERDIDA_FISCAL"        CURRENCY,        -- 22 C. UTILIDAD (PERDIDA) FISCAL ( A - B )
  "AMORT_PERDIDAS_FISCALES"        CURRENCY,        -- 23 D. AMORTZN. PERDS. FISCALES DE EJ. ANTERIORES
  "RESULTADO_FISCAL"               CURRENCY,        -- 24 E. RESULTADO FISCAL ( C - D )
  "IMPUESTO_CAUSADO_ISR"           CURRENCY,        -- 25 F. IMPUESTO CAUSADO (rate of the year)
  "REDUCCIONES_ISR"                CURRENCY,        -- 26 H. REDUCCIONES
  "IMPUESTO_EJERCICIO_ISR"         CURRENCY,        -- 27 I. IMPUESTO DEL EJERCICIO ( F - H )
  "OTROS_ACREDITAMIENTOS_ISR"      CURRENCY,        -- 28 J. OTROS ACREDITAMIENTOS
  "ESTIMULOS_FISCALES_ISR"         CURRENCY,        -- 29 K. ESTIMULOS FISCALES
  "IMPUESTO_DETERMINADO_ISR"       CURRENCY,        -- 30 L. IMPUESTO DETERMINADO ( I - J - K )
  "VALOR_PROMEDIO_ACTIVOS"         CURRENCY,        -- 31 M. VALOR PROMEDIO DE ACTIVOS
  "VALOR_PROMEDIO_DEUDAS"          CURRENCY,        -- 32 N. VALOR PROMEDIO DE DEUDAS
  "VALOR_ACTIVO"                   CURRENCY,        -- 33 Ñ. VALOR DEL ACTIVO ( M - N )
  "INPC_O1"                        FLOAT,           -- 34 O. INPC ( O1 y O2 ): O1
  "INPC_O2"                        FLOAT,           -- 35 O. INPC ( O1 y O2 ): O2
  "EJERCICIO_BASE"                 FLOAT,           -- 36 EJERCICIO BASE (a year)
  "FACTOR_ACTUALIZACION"           FLOAT,           -- 37 P. FACTOR ( O1 / O2 )
  "FACTOR_ACTUALIZACION_COPIA"     FLOAT,           -- 38 copy of P (hidden box)
  "IMPUESTO_CAUSADO_IMPAC"         CURRENCY,        -- 39 Q. IMPUESTO CAUSADO (rate of the year)
  "IMPUESTO_ACTUALIZADO_IMPAC"     CURRENCY,        -- 40 R. IMPUESTO ACTUALIZADO 5-A ( P x Q )
  "REDUCCIONES_IMPAC"              CURRENCY,        -- 41 S. REDUCCIONES
  "IMPUESTO_EJERCICIO_IMPAC"       CURRENCY,        -- 42 T. IMPUESTO DEL EJERCICIO (Q o R) - S
  "ACREDITAMIENTOS_IMPAC"          CURRENCY,        -- 43 U. ACREDITAMIENTOS
  "ESTIMULOS_FISCALES_IMPAC"       CURRENCY,        -- 44 V. ESTIMULOS FISCALES
  "IMPUESTO_DETERMINADO_IMPAC"     CURRENCY,        -- 45 W. IMPUESTO DETERMINADO ( T - U - V )
  "SF_IMPUESTO_EJERCICIO_ISR"      CURRENCY,        -- 46 a. IMPUESTO DEL EJERCICIO, ISR
  "SF_TOTAL_IMPUESTO_PAGADO_ISR"   CURRENCY,        -- 47 b. TOTAL DE IMPUESTO PAGADO, ISR
  "SF_DIFERENCIA_ISR"              CURRENCY,        -- 48 c. DIFERENCIA ( a - b ), ISR
  "SF_EXCESO_CONTRA_IMPAC_ISR"     CURRENCY,        -- 49 d. EXCESO DE ISR CONTRA IMPAC, ISR
  "SF_CANTIDAD_DEVOLVER_ISR"       CURRENCY,        -- 50 e. CANTIDAD A DEVOLVER ( c - d ), ISR
  "SF_IMPUESTO_EJERCICIO_IMPAC"    CURRENCY,        -- 51 a. IMPUESTO DEL EJERCICIO, IMPAC
  "SF_TOTAL_IMPUESTO_PAGADO_IMPAC" CURRENCY,        -- 52 b. TOTAL DE IMPUESTO PAGADO, IMPAC
  "SF_DIFERENCIA_IMPAC"            CURRENCY,        -- 53 c. DIFERENCIA ( a - b ), IMPAC
  "SF_EXCESO_CONTRA_IMPAC_IMPAC"   CURRENCY,        -- 54 d. EXCESO DE ISR CONTRA IMPAC, IMPAC
  "SF_CANTIDAD_DEVOLVER_IMPAC"     CURRENCY,        -- 55 e. CANTIDAD A DEVOLVER ( c - d ), IMPAC
  "NO_OPERACION_NORMAL"            VARCHAR(30),     -- 56 Normal: NO. DE OPERACIÓN
  "MONTO_DECLARADO_NORMAL"         CURRENCY,        -- 57 Normal: IMPORTE DECLARADO
  "F_PRESENTACION_NORMAL"          DATE,            -- 58 Normal: FECHA
  "RETENIDO_IMPAC"                 CURRENCY,        -- 59 b. RETENIDO, IMPAC
  "RETENIDO_EXTRANJERO_IMPAC"      CURRENCY,        -- 60 c. RETENIDO DIRECTO EN EL EXTRANJERO, IMPAC
  "SUMAS_IMPAC"                    CURRENCY,        -- 61 d. SUMAS ( a + b + c ), IMPAC
  "IMPUESTO_ANUAL_IMPAC"           CURRENCY,        -- 62 e. IMPUESTO ANUAL, IMPAC
  "TOTAL_IMPUESTO_PAGADO_IMPAC"    CURRENCY,        -- 63 TOTAL DE IMPUESTO PAGADO ( d + e ), IMPAC
  "F_CAPTURA"                      DATETIME DEFAULT @AHORA@
);

-- ANEXO 8: the provisional payments; MES holds the month's name, TIPO_DECLARACION "N" or "C".
CREATE TABLE "T_ANEXO_HTRADIV_PP" (
  "ID_SOLICITUD"      VARCHAR(50) NOT NULL,
  "MES"               VARCHAR(10),
  "TIPO_DECLARACION"  VARCHAR(1),
  "CVE_COMPUTO"       VARCHAR(30),
  "F_PRESENTACION"    DATE,
  "MONTO_ISR"             CURRENCY,
  "MONTO_IMPAC"       CURRENCY,
  "MONTO_EFECTIVO"    CURRENCY,
  "MONTO_ESTIMULO"    CURRENCY,
  "MONTO_COMPENSADO"  CURRENCY,
  "NUMERO_AVISO"      VARCHAR(30),
  "F_CAPTURA"         DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "MES", "TIPO_DECLARACION", "CVE_COMPUTO")
);
CREATE INDEX "IX_T_ANEXO_HTRADIV_PP_SOLICITUD" ON "T_ANEXO_HTRADIV_PP" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HTRADIV', 'SELECT * FROM T_ANEXO_HTRADIV', 'SELECT * FROM T_ANEXO_HTRADIV_PP', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1299, 'DELETE FROM T_ANEXO_HTRADIV_PP WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1300, 'DELETE FROM T_ANEXO_HTRADIV WHERE ID_SOLICITUD =');

-- ANEXO 8 bis: the balance in favour of ISR, one row per request. The window binds the
-- columns by position: column i is field i (1 to 46); F_CAPTURA is filled by the database.
-- Names as in ANEXO 8: the frame by kind and row (NORMAL, COMP1 to COMP4), the taxes caused
-- with _ISR or _IETU, the balance tab with SF_. The reference of the refunds and
-- compensations (42) holds several control numbers.
CREATE TABLE "T_ANEXO_HTISR8BIS" (
  "ID_SOLICITUD"                         VARCHAR(50) NOT NULL PRIMARY KEY,
  "NO_OPERACION_NORMAL"                  VARCHAR(30),     --  1 Normal: NO. DE OPERACIÓN
  "MONTO_DECLARADO_NORMAL"               CURRENCY,        --  2 Normal: IMPORTE DECLARADO
  "F_PRESENTACION_NORMAL"                DATE,            --  3 Normal: FECHA
  "NO_OPERACION_COMP1"                   VARCHAR(30),     --  4 1a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP1"                CURRENCY,        --  5 1a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP1"                 DATE,            --  6 1a. Complementaria: FECHA
  "NO_OPERACION_COMP2"                   VARCHAR(30),     --  7 2a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP2"                CURRENCY,        --  8 2a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP2"                 DATE,            --  9 2a. Complementaria: FECHA
  "NO_OPERACION_COMP3"                   VARCHAR(30),     -- 10 3a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP3"                CURRENCY,        -- 11 3a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP3"                 DATE,            -- 12 3a. Complementaria: FECHA
  "NO_OPERACION_COMP4"                   VARCHAR(30),     -- 13 4a. Complementaria: NO. DE OPERACIÓN
  "MONTO_DECLARADO_COMP4"                CURRENCY,        -- 14 4a. Complementaria: IMPORTE DECLARADO
  "F_PRESENTACION_COMP4"                 DATE,            -- 15 4a. Complementaria: FECHA
  "TOTAL_INGRESOS_ISR"                   CURRENCY,        -- 16 A. TOTAL DE INGRESOS
  "DEDUCCIONES_AUTORIZADAS_ISR"          CURRENCY,        -- 17 B. DEDUCCIONES AUTORIZADAS
  "UTILIDAD_PERDIDA_FISCAL"              CURRENCY,        -- 18 C. UTILIDAD (PERDIDA) FISCAL (A - B)
  "AMORT_PERDIDAS_FISCALES"              CURRENCY,        -- 19 D. AMORTIZACIÓN DE PERDIDAS FISCALES DE EJ. ANTERIORES
  "RESULTADO_FISCAL"                     CURRENCY,        -- 20 E. RESULTADO FISCAL (C - D)
  "IMPUESTO_EJERCICIO_ISR"               CURRENCY,        -- 21 F. IMPUESTO DEL EJERCICIO
  "REDUCCIONES_ISR"                      CURRENCY,        -- 22 G. REDUCCIONES ISR
  "OTROS_ACREDITAMIENTOS_ISR"            CURRENCY,        -- 23 H. OTROS ACREDITAMIENTOS
  "ESTIMULOS_FISCALES_ISR"               CURRENCY,        -- 24 I. ESTIMULOS FISCALES
  "IMPUESTO_DETERMINADO_ISR"             CURRENCY,        -- 25 J. IMPUESTO DETERMINADO ( F - G - H - I )
  "TOTAL_INGRESOS_IETU"                  CURRENCY,        -- 26 K. TOTAL DE INGRESOS
  "DEDUCCIONES_AUTORIZADAS_IETU"         CURRENCY,        -- 27 L. DEDUCCIONES AUTORIZADAS
  "BASE_GRAVABLE_IETU"                   CURRENCY,        -- 28 M. BASE GRAVABLE ( K - L )
  "IMPUESTO_DETERMINADO_IETU"            CURRENCY,        -- 29 N. IMPUESTO DETERMINADO
  "CREDITO_DEDUCCIONES_MAYORES"          CURRENCY,        -- 30 O. CRÉDITO POR DEDUCCIONES MAYORES
  "ACREDITAMIENTOS_AUTORIZADOS"          CURRENCY,        -- 31 P. ACREDITAMIENTOS AUTORIZADOS
  "IMPUESTO_A_CARGO_IETU"                CURRENCY,        -- 32 Q. IMPUESTO A CARGO ( N - O - P )
  "SUMA_PAGOS_PROV_ISR"                  CURRENCY,        -- 33 a. SUMA DE PAGOS PROVISIONALES (payments)
  "IMPUESTO_ANUAL_ISR"                   CURRENCY,        -- 34 b. IMPUESTO ANUAL
  "ISR_RETENIDO"                         CURRENCY,        -- 35 c. ISR RETENIDO
  "TOTAL_IMPUESTO_PAGADO_ISR"            CURRENCY,        -- 36 e. TOTAL DE IMPUESTO PAGADO ( a + b + c )
  "SF_IMPUESTO_EJERCICIO_ISR"            CURRENCY,        -- 37 a. IMPUESTO DEL EJERCICIO, I.S.R.
  "SF_TOTAL_IMPUESTO_PAGADO_ISR"         CURRENCY,        -- 38 b. TOTAL DE IMPUESTO PAGADO, I.S.R.
  "SF_IDE_ACREDITABLE"                   CURRENCY,        -- 39 c. IDE ACREDITABLE DEL EJERCICIO
  "SF_DIFERENCIA_ISR"                    CURRENCY,        -- 40 d. DIFERENCIA ( b + c - a ), absolute
  "SF_DEVOLUCIONES_COMPENSACIONES"       CURRENCY,        -- 41 e. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACION(ES)
  "SF_REF_DEVOLUCIONES_COMPENSACIONES"   VARCHAR(250),    -- 42 f. REFERENCIA: one or more control numbers
  "SF_REMANENTE_DEVOLUCION"              CURRENCY,        -- 43 g. REMANENTE SUSCEPTIBLE DE DEVOLUCIÓN ( d - e )
  "SF_IMPUESTO_A_CARGO_IETU"             CURRENCY,        -- 44 h. IMPUESTO A CARGO, I.E.T.U.
  "SF_PAGOS_PROVISIONALES_IETU"          CURRENCY,        -- 45 i. PAGOS PROVISIONALES, I.E.T.U.
  "SF_DIFERENCIA_IETU"                   CURRENCY,        -- 46 j. DIFERENCIA ( i - h ), absolute
  "F_CAPTURA"                            DATETIME DEFAULT @AHORA@
);

-- ANEXO 8 bis: the provisional payments; MES_PAGO holds the month's name,
-- CVE_TIPODECLARACION "N" or "C", REF_COMPENSADO one or more control numbers.
CREATE TABLE "T_ANEXO_HTISR8BIS_PP" (
  "ID_SOLICITUD"         VARCHAR(50) NOT NULL,
  "MES_PAGO"             VARCHAR(10),
  "CVE_TIPODECLARACION"  VARCHAR(1),
  "N_OPERACION"          VARCHAR(30),
  "F_PRESENTACION"       DATE,
  "MONTO_ISR"             CURRENCY,
  "MONTO_EFECTIVO"       CURRENCY,
  "MONTO_ACREDITADO"     CURRENCY,
  "MONTO_IDE"             CURRENCY,
  "MONTO_COMPENSADO"     CURRENCY,
  "REF_COMPENSADO"       VARCHAR(250),
  "F_CAPTURA"            DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "MES_PAGO", "CVE_TIPODECLARACION", "N_OPERACION")
);
CREATE INDEX "IX_T_ANEXO_HTISR8BIS_PP_SOLICITUD" ON "T_ANEXO_HTISR8BIS_PP" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HTISR8BIS', 'SELECT * FROM T_ANEXO_HTISR8BIS', 'SELECT * FROM T_ANEXO_HTISR8BIS_PP', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1298, 'DELETE FROM T_ANEXO_HTISR8BIS_PP WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1301, 'DELETE FROM T_ANEXO_HTISR8BIS WHERE ID_SOLICITUD =');

-- ANEXO 8A: the withheld tax per kind, one row per request. The window binds the columns by
-- position: column i is field i (1 to 9), three per kind in page order (MN withheld by banks
-- in national currency, ME by banks in foreign currency, EA abroad): the sum of the kind's
-- year totals, the amount declared, their difference. F_CAPTURA is filled by the database.
CREATE TABLE "T_ANEXO_HTRDIV" (
  "ID_SOLICITUD"            VARCHAR(50) NOT NULL PRIMARY KEY,
  "SUMA_RETENCIONES_MN"     CURRENCY,        --  1 SUMA DE RETENCIONES (moneda nacional)
  "IMPORTE_DECLARACION_MN"  CURRENCY,        --  2 IMPORTE SEGÚN DECLARACIÓN (moneda nacional)
  "DIFERENCIA_MN"           CURRENCY,        --  3 DIFERENCIA (moneda nacional)
  "SUMA_RETENCIONES_ME"     CURRENCY,        --  4 SUMA DE RETENCIONES (moneda extranjera)
  "IMPORTE_DECLARACION_ME"  CURRENCY,        --  5 IMPORTE SEGÚN DECLARACIÓN (moneda extranjera)
  "DIFERENCIA_ME"           CURRENCY,        --  6 DIFERENCIA (moneda extranjera)
  "SUMA_RETENCIONES_EA"     CURRENCY,        --  7 SUMA DE RETENCIONES (en el extranjero)
  "IMPORTE_DECLARACION_EA"  CURRENCY,        --  8 IMPORTE SEGUN DECLARACIÓN (en el extranjero)
  "DIFERENCIA_EA"           CURRENCY,        --  9 DIFERENCIA (en el extranjero)
  "F_CAPTURA"               DATETIME DEFAULT @AHORA@
);

-- ANEXO 8A: the withholdings of the three grids, told apart by CVE_TIPO_RETENCION ("MN",
-- "ME", "EA"); a row is its institution and account within its kind (the grids' identity).
-- The "ME" and "EA" grids write the day the row was stored (DD/MM/AAAA) as its account.
-- Rates and month totals are exact amounts of four decimals, as the request file keeps them.
CREATE TABLE "T_ANEXO_HTRDIV_RETENCIONES" (
  "ID_SOLICITUD"          VARCHAR(50) NOT NULL,
  "CVE_TIPO_RETENCION"    VARCHAR(2),
  "NOMBRE_BANCO"          VARCHAR(150),
  "NO_CUENTA"             VARCHAR(20),
  "MONTO_ENE"             CURRENCY,
  "MONTO_FEB"             CURRENCY,
  "MONTO_MAR"             CURRENCY,
  "MONTO_ABR"             CURRENCY,
  "MONTO_MAY"             CURRENCY,
  "MONTO_JUN"             CURRENCY,
  "MONTO_JUL"             CURRENCY,
  "MONTO_AGO"             CURRENCY,
  "MONTO_SEP"             CURRENCY,
  "MONTO_OCT"             CURRENCY,
  "MONTO_NOV"             CURRENCY,
  "MONTO_DIC"             CURRENCY,
  "TCAMBIO_ENE"           CURRENCY,
  "TCAMBIO_FEB"           CURRENCY,
  "TCAMBIO_MAR"           CURRENCY,
  "TCAMBIO_ABR"           CURRENCY,
  "TCAMBIO_MAY"           CURRENCY,
  "TCAMBIO_JUN"           CURRENCY,
  "TCAMBIO_JUL"           CURRENCY,
  "TCAMBIO_AGO"           CURRENCY,
  "TCAMBIO_SEP"           CURRENCY,
  "TCAMBIO_OCT"           CURRENCY,
  "TCAMBIO_NOV"           CURRENCY,
  "TCAMBIO_DIC"           CURRENCY,
  "TOTAL_ENE"             CURRENCY,
  "TOTAL_FEB"             CURRENCY,
  "TOTAL_MAR"             CURRENCY,
  "TOTAL_ABR"             CURRENCY,
  "TOTAL_MAY"             CURRENCY,
  "TOTAL_JUN"             CURRENCY,
  "TOTAL_JUL"             CURRENCY,
  "TOTAL_AGO"             CURRENCY,
  "TOTAL_SEP"             CURRENCY,
  "TOTAL_OCT"             CURRENCY,
  "TOTAL_NOV"             CURRENCY,
  "TOTAL_DIC"             CURRENCY,
  "TOTAL_AÑO"             CURRENCY,
  "F_CAPTURA"             DATETIME DEFAULT @AHORA@,
  UNIQUE ("ID_SOLICITUD", "CVE_TIPO_RETENCION", "NOMBRE_BANCO", "NO_CUENTA")
);
CREATE INDEX "IX_T_ANEXO_HTRDIV_RETENCIONES_SOLICITUD" ON "T_ANEXO_HTRDIV_RETENCIONES" ("ID_SOLICITUD");
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HTRDIV', 'SELECT * FROM T_ANEXO_HTRDIV', 'SELECT * FROM T_ANEXO_HTRDIV_RETENCIONES', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1297, 'DELETE FROM T_ANEXO_HTRDIV_RETENCIONES WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1302, 'DELETE FROM T_ANEXO_HTRDIV WHERE ID_SOLICITUD =');

-- ANEXO 8A bis: the summary of the withheld tax, one row per request. The window binds the
-- columns by position: column i is field i (1 to 17): per kind (MN in national currency, ME in
-- foreign currency, EA paid abroad) the total of its rows, the amount declared and the
-- difference; the creditable percentage (10, a number) and tax (11) of the tax paid abroad; the
-- sums of the three kinds; the monthly sums under each grid. F_CAPTURA is filled by the database.
CREATE TABLE "T_ANEXO_HTISR8ABIS" (
  "ID_SOLICITUD"              VARCHAR(50) NOT NULL PRIMARY KEY,
  "IMPORTE_TOTAL_MN"          CURRENCY,        --  1 A. IMPORTE TOTAL
  "IMPORTE_DECLARACION_MN"    CURRENCY,        --  2 A. IMPORTE SEGÚN DECLARACIÓN
  "DIFERENCIA_MN"             CURRENCY,        --  3 A. DIFERENCIA
  "IMPORTE_TOTAL_ME"          CURRENCY,        --  4 B. IMPORTE TOTAL
  "IMPORTE_DECLARACION_ME"    CURRENCY,        --  5 B. IMPORTE SEGÚN DECLARACIÓN
  "DIFERENCIA_ME"             CURRENCY,        --  6 B. DIFERENCIA
  "IMPORTE_TOTAL_EA"          CURRENCY,        --  7 C. IMPORTE TOTAL
  "IMPORTE_DECLARACION_EA"    CURRENCY,        --  8 C. IMPORTE SEGÚN DECLARACIÓN
  "DIFERENCIA_EA"             CURRENCY,        --  9 C. DIFERENCIA (IMPUESTO ACREDITABLE - DECLARADO)
  "PORCENTAJE_ACREDITABLE"    FLOAT,           -- 10 C. % ACREDITABLE
  "IMPUESTO_ACREDITABLE"      CURRENCY,        -- 11 C. IMPUESTO ACREDITABLE
  "SUMA_IMPORTE_TOTAL"        CURRENCY,        -- 12 SUMA: IMPORTE TOTAL
  "SUMA_IMPORTE_DECLARACION"  CURRENCY,        -- 13 SUMA: IMPORTE SEGÚN DECLARACIÓN
  "SUMA_DIFERENCIA"           CURRENCY,        -- 14 SUMA: DIFERENCIA
  "SUMAS_MENSUALES_MN"        CURRENCY,        -- 15 SUMAS MENSUALES (moneda nacional)
  "SUMAS_MENSUALES_ME"        CURRENCY,        -- 16 SUMAS MENSUALES (moneda extranjera)
  "SUMAS_MENSUALES_EA"        CURRENCY,        -- 17 SUMAS MENSUALES (en el extranjero)
  "F_CAPTURA"                 DATETIME DEFAULT @AHORA@
);

-- ANEXO 8A bis: the withholdings of the three grids, told apart by CVE_TIPO_RETENCION ("MN",
-- "ME", "EA"); a row is its withholder (or country) and account within its kind (the grids'
-- identity). The "EA" grid writes its own account, "N/A-" and the date and time of the store
-- (DDMMAAAAHHMMSS); name and account are unique within the kinds whose accounts are typed.
CREATE TABLE "T_ANEXO_HTISR8ABIS_RETENCIONES" (
  "ID_SOLICITUD"          VARCHAR(50) NOT NULL,
  "CVE_TIPO_RETENCION"    VARCHAR(2),
  "NOMBRE_BANCO"          VARCHAR(150),
  "NO_CUENTA"             VARCHAR(20),
  "MONTO_ENE"             CURRENCY,
  "MONTO_FEB"             CURRENCY,
  "MONTO_MAR"             CURRENCY,
  "MONTO_ABR"             CURRENCY,
  "MONTO_MAY"             CURRENCY,
  "MONTO_JUN"             CURRENCY,
  "MONTO_JUL"             CURRENCY,
  "MONTO_AGO"             CURRENCY,
  "MONTO_SEP"             CURRENCY,
  "MONTO_OCT"             CURRENCY,
  "MONTO_NOV"             CURRENCY,
  "MONTO_DIC"             CURRENCY,
  "TCAMBIO_ENE"           CURRENCY,
  "TCAMBIO_FEB"           CURRENCY,
  "TCAMBIO_MAR"           CURRENCY,
  "TCAMBIO_ABR"           CURRENCY,
  "TCAMBIO_MAY"           CURRENCY,
  "TCAMBIO_JUN"           CURRENCY,
  "TCAMBIO_JUL"           CURRENCY,
  "TCAMBIO_AGO"           CURRENCY,
  "TCAMBIO_SEP"           CURRENCY,
  "TCAMBIO_OCT"           CURRENCY,
  "TCAMBIO_NOV"           CURRENCY,
  "TCAMBIO_DIC"           CURRENCY,
  "TOTAL_ENE"             CURRENCY,
  "TOTAL_FEB"             CURRENCY,
  "TOTAL_MAR"             CURRENCY,
  "TOTAL_ABR"             CURRENCY,
  "TOTAL_MAY"             CURRENCY,
  "TOTAL_JUN"             CURRENCY,
  "TOTAL_JUL"             CURRENCY,
  "TOTAL_AGO"             CURRENCY,
  "TOTAL_SEP"             CURRENCY,
  "TOTAL_OCT"             CURRENCY,
  "TOTAL_NOV"             CURRENCY,
  "TOTAL_DIC"             CURRENCY,
  "TOTAL_AÑO"             CURRENCY,
  "F_CAPTURA"             DATETIME DEFAULT @AHORA@
);
-- The request's rows of one kind in the order they were stored, as each grid's sums read them.
CREATE INDEX "IX_T_ANEXO_HTISR8ABIS_RETENCIONES_TIPO" ON "T_ANEXO_HTISR8ABIS_RETENCIONES" ("ID_SOLICITUD", "CVE_TIPO_RETENCION");
-- The grids find a row by kind, bank and account, whatever its kind (the key below covers
-- only some kinds, and a lookup by a bound kind cannot use it). The kind goes last, so that
-- the sums of a kind never take this index (its order is not the rows').
CREATE INDEX "IX_T_ANEXO_HTISR8ABIS_RETENCIONES_CLAVE" ON "T_ANEXO_HTISR8ABIS_RETENCIONES" ("ID_SOLICITUD", "NOMBRE_BANCO", "NO_CUENTA", "CVE_TIPO_RETENCION");
CREATE UNIQUE INDEX "UX_T_ANEXO_HTISR8ABIS_RETENCIONES" ON "T_ANEXO_HTISR8ABIS_RETENCIONES" ("ID_SOLICITUD", "CVE_TIPO_RETENCION", "NOMBRE_BANCO", "NO_CUENTA") WHERE "CVE_TIPO_RETENCION" IN ('MN', 'ME');
INSERT INTO "CAT_SQL_ANEXOS" ("ID_ANEXO", "SQL_1", "SQL_2", "N_TABLAS") VALUES ('HTISR8ABIS', 'SELECT * FROM T_ANEXO_HTISR8ABIS', 'SELECT * FROM T_ANEXO_HTISR8ABIS_RETENCIONES', 2);
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1296, 'DELETE FROM T_ANEXO_HTISR8ABIS_RETENCIONES WHERE ID_SOLICITUD =');
INSERT INTO "CAT_ELIMINAR_SOLICITUDES" ("ORDEN", "SENTENCIA") VALUES (1303, 'DELETE FROM T_ANEXO_HTISR8ABIS WHERE ID_SOLICITUD =');
