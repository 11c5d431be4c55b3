-- Users, roles and areas of an office installation.
-- Column types are the metadata the program reads: VARCHAR(n) text of n characters,
-- SMALLINT/INTEGER whole numbers, FLOAT numbers, CURRENCY exact money, DATE, DATETIME,
-- BOOLEAN. Names are upper case and quoted so that PostgreSQL keeps them so.

CREATE TABLE "TBC_AREAS" (
  "CVE_AREA" INTEGER NOT NULL PRIMARY KEY,
  "DESCRIPCION" VARCHAR(100),
  "F_BAJA" DATE
);

CREATE TABLE "TBC_ROLES" (
  "CVE_MODULO" VARCHAR(20) NOT NULL PRIMARY KEY,
  "DESCRIPCION" VARCHAR(100)
);

-- PWD holds a libsodium Argon2id hash string (or, from older databases, the enciphered
-- hexadecimal form until the next login rewrites it).
CREATE TABLE "TBC_USUARIOS" (
  "UID" VARCHAR(20) NOT NULL PRIMARY KEY,
  "PWD" VARCHAR(255),
  "NOMBRE" VARCHAR(150),
  "CVE_AL" SMALLINT,
  "CVE_MODULO" VARCHAR(20),
  "CVE_AREA" INTEGER,
  "F_BAJA" DATE
);
