#pragma once
// Brings an existing database (file or server) to the schema of db/ built into the program,
// keeping every row it holds. Used by `q7305db upgrade`; the start-up compares the schema
// fingerprint the database records with the program's own.
//
// In one transaction, nothing changed when any step fails:
//   - tables db/ has and the database lacks are created with db/'s rows;
//   - a table whose columns, keys or indexes differ from db/'s is rebuilt in db/'s shape with
//     its rows (columns db/ adds start empty). A row that breaks a new key, a column of
//     another kind and a column db/ no longer has refuse the upgrade, naming the object;
//   - db/'s views are dropped and created again, and the request tables' cascade triggers
//     rebuilt for every request-keyed table; the annex header tables' cascades to their
//     detail tables are dropped before any table changes and built again at the end from
//     CAT_CASCADAS as db/ declares it;
//   - the program's own catalogs (the annex tables' lists, the deletion list, the annex
//     rules, the cascades) are set to db/'s rows, one whose shape differs made again without
//     its own; every other row (users, accounts, catalogs an office has edited) stays as it
//     is;
//   - the fingerprint of the program is recorded.
// Tables that db/ does not know are left alone. A database that holds neither the schema
// record nor a request table (another program's), one that records a newer schema number
// than the program's, or the program's number with another digest of db/, is refused before
// anything is changed; where the digest is missing the upgrade records it.

#include <QString>
#include <QStringList>

#include "data/Connection.h"

namespace q7305 {

struct UpgradeReport {
  QStringList created;   // tables created
  QStringList rebuilt;   // tables rebuilt in db/'s shape
  QStringList catalogs;  // program catalogs set to db/'s rows
};

// What names the database `database` when it is another program's (isAnotherProgramsDatabase).
QString anotherProgramsDatabaseText(const QString& database);
// What names a database of a newer program (its recorded schema number `recorded`).
QString newerDatabaseText(int recorded);
// What names a database that records this program's schema number with another digest of
// db/ (`recordedDigest`).
QString otherSchemaDatabaseText(const QString& recordedDigest);

// Every upgrade builds db/'s schema aside, in a folder of the system's temporary folder (/tmp
// where a connection string cannot carry that folder's path) that starts with this text and
// its process number. An upgrade removes the folders of upgrades whose process is gone
// (killed before they could remove their own).
QString referenceFolderPrefix();
void removeLeftReferences();

class DatabaseUpgrade {
 public:
  // Upgrades the database open on `cn`; throws DbError (nothing changed) when it cannot.
  static UpgradeReport upgrade(Connection& cn);

  // What the database lacks of db/'s tables, views, their columns ("TABLA.COLUMNA"), its
  // indexes and the cascade triggers the builder makes (a view that no longer reads counts as
  // lacking); empty when it holds them all.
  static QStringList missingObjects(Connection& cn);

  // The schema fingerprint the database records; empty when it records none (a database
  // built before fingerprints were kept).
  static QString recordedFingerprint(Connection& cn);
  // The schema number the database records beside its fingerprint; 0 when it records none
  // (a database older than the numbers).
  static int recordedSchemaVersion(Connection& cn);
  // True when the database was built or upgraded by a newer program than this one: it is
  // neither used nor upgraded (an upgrade would take away what the newer program added).
  static bool isNewer(Connection& cn);
  // The digest of db/ the database records beside its schema number; empty when it records
  // none (recorded before digests were kept).
  static QString recordedSchemaDigest(Connection& cn);
  // True when the database records this program's schema number with another digest of db/:
  // a program built from another db/ under the same number wrote it, and neither program can
  // tell which of the two is newer, so it is neither used nor upgraded.
  static bool isOtherSchema(Connection& cn);
  // True when the database holds neither the schema record nor a request table, which only
  // this program makes and every version of db/ made: another program's (whatever other table
  // it shares a name with), or an empty one.
  static bool isAnotherProgramsDatabase(Connection& cn);
  // Throws DbError, changing nothing, when the database is another program's, a newer
  // program's or another schema's under this program's number.
  static void refuseForeign(Connection& cn);
  // Records `fingerprint`, this program's schema number and its digest of db/ as the
  // database's (inside the caller's transaction, if any).
  static void recordFingerprint(Connection& cn, const QString& fingerprint);
};

}  // namespace q7305
