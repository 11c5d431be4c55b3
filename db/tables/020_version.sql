-- The program version the tax administration authorised for this database; the
-- database tool writes the version of the program it was built with.
CREATE TABLE "CAT_VERSION" (
  "VERSION" VARCHAR(20) NOT NULL PRIMARY KEY
);

-- The schema fingerprint of the program that built or last upgraded this database (one row):
-- the start-up compares it with its own and names the upgrade command when they differ.
-- VERSION_ESQUEMA is that program's schema number: a program that finds a higher one than
-- its own neither works on the database nor upgrades it (a row without one is older).
CREATE TABLE "CAT_ESQUEMA" (
  "HUELLA" VARCHAR(20) NOT NULL PRIMARY KEY,
  "VERSION_ESQUEMA" INTEGER
);
