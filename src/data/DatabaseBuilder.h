#pragma once
// Builds the database the program expects from the SQL files of db/ (compiled into the
// program): a fresh SQLite database file, or a PostgreSQL database on a server. Used by
// the database tool q7305db and by the tests' fixtures.
//
// db/ layout: every *.sql file of db/tables, db/views and db/data runs on both engines;
// db/sqlite and db/postgres hold the few files one engine needs. All files run in the
// order of their file names' number prefix (000 types, 010-499 tables, 500-699 views,
// 700-899 catalog rows), whatever their folder. Tokens the engines write differently:
//   @AHORA@       the current date and time (a column default)
//   @HOY@         the current date
//   @AUTONUMERO@  a whole-number key numbered by the database
// After the files, every table holding ID_SOLICITUD (and T_ARCHIVOS.ID_ARCHIVO) gets
// triggers that carry a change or deletion of a request's identifier from the request
// tables on to its rows, so a new table needs nothing more than that column; the header and
// totals tables CAT_CASCADAS names carry theirs on to their detail tables. The database
// records the fingerprint of the scripts it was built with, the schema number and the digest
// of db/ (CAT_ESQUEMA).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Connection.h"

namespace q7305 {

enum class DatabaseKind { Contribuyente, Oficina };

// The first password of one office account (read from the user, never built in).
struct FirstPassword {
  QString uid;
  QString password;
};

class DatabaseBuilder {
 public:
  // The accounts of an office database that receive a first password.
  static QStringList officeAccounts();

  // Runs every script on an open, empty database, in one transaction.
  static void loadSchema(Connection& cn, DatabaseKind kind,
                         const QList<FirstPassword>& passwords = {});

  // Creates a fresh SQLite database file at `path` (refuses to overwrite an existing one, and
  // a path, or the whole path it is built under, that checkFilePath refuses).
  static void createFile(const QString& path, DatabaseKind kind,
                         const QList<FirstPassword>& passwords = {});
  // What createFile refuses of `path` before it builds anything (the tool asks for the
  // first passwords only after it).
  static void checkNewFile(const QString& path);

  // Creates the database `database` on the server of `server` (its Initial Catalog names
  // the database to connect to for CREATE DATABASE, usually "postgres") and loads it.
  static void createPostgres(const ConnectionSpec& server, const QString& database,
                             DatabaseKind kind, const QList<FirstPassword>& passwords = {});

  // Connection strings in the form the start-up writes them, each value whole
  // (connectionStringValue); a file's names it a file whatever the file's name, and refuses a
  // path it cannot carry (checkFilePath).
  static QString fileConnectionString(const QString& path);
  static QString serverConnectionString(const QString& host, int port, const QString& database,
                                        const QString& user, const QString& password);
  // Refuses by name a database file's path that a connection string would carry to another
  // file: one holding ';' (which ends a pair) or '\' (read as '/'), or starting or ending
  // with a blank (trimmed).
  static void checkFilePath(const QString& path);
  // Why checkFilePath refuses `path` ("no puede contener ';'", ...); empty when it does not.
  static QString filePathRefusal(const QString& path);

  // Gives the request tables the triggers that carry a change or deletion of a request's
  // identifier on to every table holding its rows (again after a table was added).
  static void createCascadeTriggers(Connection& cn);

  // An annex header or totals table and the detail tables its row takes along (CAT_CASCADAS).
  struct AnnexCascade {
    QString table;
    QStringList details;
  };
  // The cascades CAT_CASCADAS of the database open on `cn` declares (none without the table).
  static QList<AnnexCascade> annexCascades(Connection& cn);
  // Gives each table of `cascades` the triggers that delete the request's rows of its detail
  // tables with its row and carry a change of its ID_SOLICITUD on to them. A table the
  // database lacks, or one without ID_SOLICITUD, refuses the build.
  static void createAnnexCascades(Connection& cn, const QList<AnnexCascade>& cascades);
  // Drops those triggers of the header tables named (what they have of them).
  static void dropAnnexCascades(Connection& cn, const QStringList& tables);
  // The names of the cascade triggers (and, on the server, their functions) this builder gives
  // each of `tables` that the database lacks.
  static QStringList missingCascades(Connection& cn, const QStringList& tables);

  // A short digest of every script: changes whenever the schema or catalog changes.
  static QString fingerprint();
  // The schema number of this program, recorded beside the fingerprint. Raised by one with
  // every change of db/ (and entered in schemaHistory()), so that an older program can tell
  // a newer database from an older one.
  static int schemaVersion();
  // A digest of db/ alone (every script's path under db/ and its bytes): unlike the
  // fingerprint, the same for every program version built from the same db/.
  static QString schemaDigest();
  // Every schema number given so far with the digest of the db/ it stands for, oldest first.
  struct SchemaEntry {
    int number;
    QString digest;
  };
  static QList<SchemaEntry> schemaHistory();
  // The scripts for one engine, in running order, as resource paths.
  static QStringList scriptPaths(Engine engine);
  // A script's text with the engine's tokens written in.
  static QString scriptText(const QString& path, Engine engine);
  // The statements of db/ that build each table (its CREATE TABLE, then its indexes), by the
  // table's name in upper case, for one engine.
  static const QHash<QString, QStringList>& tableStatements(Engine engine);

  // A libsodium Argon2id hash string of a password.
  static QString hashPassword(const QString& password);

  // The program version registered in a fresh database.
  static QString programVersion();
};

}  // namespace q7305
