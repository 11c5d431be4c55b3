#pragma once
// The checks of a request file of version 2.0 or later against the database, and the
// storing of what they accepted. Nothing here shows a window; the one question of the
// walk (the office-key rule for the profiles that may omit it) goes through ui().
//
// Every value is checked against its column's kind and size and comes back as the value
// to store: text as read, currency exact, numbers, dates as dates. Only the request
// table and the tables that CAT_SQL_ANEXOS lists may appear as sections; table and
// column names are checked against the database's own lists before any use.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

#include "data/Connection.h"
#include "data/DbError.h"
#include "loader/ErroresCarga.h"
#include "request/RequestFileReader.h"

namespace q7305 {

// Tables of the office itself (control numbers, stored files, the error log, users and
// catalogs): never loaded from a file, whatever the catalog lists.
bool isOfficeTable(const QString& table);
// The refusals of a file whose rows are not all of its one request, whose row comes first: the
// loads of every version tell them alike.
LoaderRefusal firstSectionNotTheRequest(const QString& table);
LoaderRefusal moreThanOneRequest();
LoaderRefusal requestSectionWithoutItsRow(const QString& table);
LoaderRefusal noRequestSection();
LoaderRefusal sectionWithoutRequestColumn(const QString& table);
// A section naming a table that no file may fill.
LoaderRefusal tableNotLoadable(const QString& table);
// A row whose identifier is empty or not the request's (109).
LoaderRefusal rowOfAnotherRequest();
// Deciphered copies of request files are readable and writable by their owner only.
inline constexpr QFileDevice::Permissions kPrivateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Profiles that keep the deciphered copy ".DEC" in ArchivosDBA.
bool keepsDecipheredCopy(const QString& perfil);
// Profiles that may read a file of an older version (after a question).
bool readsOlderVersions(const QString& perfil);
// The deciphered copy of `path`: program folder, "ArchivosDBA", the file's name without
// folder and last extension, ".DEC".
QString decipheredCopyPath(const QString& path);
// Writes the deciphered lines (all those deciphered before any line problem) as the copy
// of `path`, creating the folder when it is missing; nothing when it cannot be made. The
// copy is its owner's only.
void writeDecipheredCopy(const QString& path, const DecipheredRequestFile& file);

// What the walk set of the request's data: lblDatos(0..6) and the caption of
// lblEtiqueta(6); a label the walk did not reach keeps what the window shows.
struct RequestLabels {
  std::array<std::optional<QString>, 7> datos;
  std::optional<QString> etiqueta6;
};

struct ValidatedSection {
  QString table;                    // as the database spells it
  std::vector<ColumnInfo> columns;  // the columns stored (never the ones the database fills)
  std::vector<QVariantList> rows;   // one value per stored column
};

// Receives what the walk accepts, section by section, row by row, as it goes: a load
// stores the rows as they come instead of holding the whole file's values.
class ValidatedRows {
 public:
  virtual ~ValidatedRows() = default;
  // A section whose header was accepted (its rows come next; `rows` is empty).
  virtual void beginSection(const ValidatedSection& section) = 0;
  // One accepted row: one value per column of the section.
  virtual void row(QVariantList values) = 0;
};

struct ValidatedFile;

// Keeps every accepted row in the sections of `file` (for storeValidatedFile()).
class KeptRows : public ValidatedRows {
 public:
  explicit KeptRows(ValidatedFile& file) : file_(file) {}
  void beginSection(const ValidatedSection& section) override;
  void row(QVariantList values) override;

 private:
  ValidatedFile& file_;
};

struct ValidationOptions {
  bool olderVersion = false;  // the user agreed to go on with an older version
  // Validation only: the office-key rule, the stored-request check and the labels.
  bool requestChecks = true;
  // The load: the request the validation found; the file's request must be this one.
  QString expectedId;
  // Receives the accepted rows; without it they are checked and let go.
  ValidatedRows* rows = nullptr;
};

struct ValidatedFile {
  QString requestTable;
  QString idSolicitud;
  RequestLabels labels;
  std::vector<ValidatedSection> sections;  // filled by KeptRows only
  qsizetype rowCount = 0;
  // While walking: the table of the current section and the detail the last step left.
  QString currentTable;
  QString detail;
};

// Walks the sections of a deciphered file (file.ok() and a version with a separator).
// Fills `out` as it goes, hands every accepted row to options.rows, sets gsIdSolicitud at
// the request row (validation only), and throws LoaderRefusal for a refusal, DbError or
// RuntimeError for a run-time failure.
void validateSections(Connection& cn, const DecipheredRequestFile& file,
                      const ValidationOptions& options, ValidatedFile& out);

// Inserts every row of `file` in file order (inside the caller's transaction), many rows
// per statement as the store of a load does. Throws DbError; `failedDetail` receives
// "Entidad: ... Campo: ... Valor del archivo: ..." of the row the database refused.
void storeValidatedFile(Connection& cn, const ValidatedFile& file, QString* failedDetail = nullptr);

// The detail of a row the database refused: "Entidad: <table>", and when the database's
// reason names one of the row's columns, "  ---   Campo: <column>  ---  Valor del
// archivo: <value>" of that column.
QString storeFailureDetail(const ValidatedSection& section, const QVariantList& row,
                           const DbError& error);

// A failed validation or load that the database's failure tells more about than its
// number: the database held busy by another connection (LoaderFailure::busy); a duplicate
// key because another clerk stored the same request meanwhile (107 with the stored
// request's data, as a validation run after it gives); a duplicate key of the file's own
// rows (named by `detail`, described without the engine's words). Empty for any other
// failure. `file` is what the walk left (its request table and identifier).
std::optional<LoaderFailure> storeFailureOf(Connection& cn, const std::exception& e,
                                            ValidatedFile& file, const QString& detail);

}  // namespace q7305
