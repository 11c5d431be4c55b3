-- Catalogs read by the carry-forward annexes.

-- Tax stimuli (ANEXO 8C, 9C and 10F). FORMATOS names the request formats in which a
-- stimulus may be used ("32", "41" or both); F_BAJA is empty while the stimulus is in force.
-- The windows list the stimuli in the order the catalog gives them.
CREATE TABLE "CAT_ESTIMULOS" (
  "CVE_ESTIMULO"  VARCHAR(10) NOT NULL PRIMARY KEY,
  "DESCRIPCION"   VARCHAR(150) NOT NULL,
  "FORMATOS"      VARCHAR(10) NOT NULL,
  "F_BAJA"        DATE
);
