-- The program version the tax administration authorised for this database; the
-- database tool writes the version of the program it was built with.
CREATE TABLE "CAT_VERSION" (
  "VERSION" VARCHAR(20) NOT NULL PRIMARY KEY
);

-- The schema fingerprint of the program that built or last upgraded this database (one row):
-- the start-up compares it with its own and names the upgrade command when they differ.
-- VERSION_ESQUEMA is that program's schema number: a program that finds a higher one than
-- its own neither works on the database nor upgrades it (a row without one is older).
-- HUELLA_ESQUEMA is the digest of the scripts behind that number: a program that finds its
-- own number with another digest refuses the database the same way (empty in a database
-- recorded before digests were kept).
CREATE TABLE "CAT_ESQUEMA" (
  "HUELLA" VARCHAR(20) NOT NULL PRIMARY KEY,
  "VERSION_ESQUEMA" INTEGER,
  "HUELLA_ESQUEMA" VARCHAR(20)
);
