-- The program version the tax administration authorised for this database; the
-- database tool writes the version of the program it was built with.
CREATE TABLE "CAT_VERSION" (
  "VERSION" VARCHAR(20) NOT NULL PRIMARY KEY
);
