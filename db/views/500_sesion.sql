-- Saved queries of the start-up: the registered version (first column, first row).
CREATE VIEW "SQL_VALIDA_VERSION" AS
SELECT "VERSION" FROM "CAT_VERSION";
