-- Types of the portable schema that PostgreSQL lacks under these names.
-- CURRENCY: exact money, four decimals; DATETIME: a date and time to the second.
CREATE DOMAIN CURRENCY AS NUMERIC(19,4);
CREATE DOMAIN DATETIME AS TIMESTAMP(0) WITHOUT TIME ZONE;
