-- The program version the tax administration authorised for this database; the
-- database tool writes the version of the program it was built with.
CREATE TABLE "CAT_VERSION" (
  "VERSION" VARCHAR(20) NOT NULL PRIMARY KEY
);

-- The schema fingerprint of the program that built or last upgraded this database (one row):
-- the start-up compares it with its own and names the upgrade command when they differ.
CREATE TABLE "CAT_ESQUEMA" (
  "HUELLA" VARCHAR(20) NOT NULL PRIMARY KEY
);
