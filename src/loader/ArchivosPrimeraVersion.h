#pragma once
// Request files of the first version: the whole file is one envelope of the
// first-version codec (OrbeCodificaArchivos). fp_LeerArchivoDeTexto reads and decodes
// a file; fg_CargarArchivoVersionUNO keeps a decoded copy (".DV1" in ArchivosDBA), cuts
// the text into sections and rows and stores them.
//
// Decoded text: lines ended by CR LF (a "|" ends a line too). A line starting with
// ">>>>>" names a table; the next line holds its column names separated by ";"; every
// further line up to the next section line is a row, values separated by ";" in header
// order, an empty value standing for Null.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace q7305 {

class Connection;

// Result codes of the reader and the loader (the codec's 102 to 104 pass through).
namespace primeraversion {
inline constexpr int16_t kCorrecto = 0;
inline constexpr int16_t kArchivoVacio = 101;
inline constexpr int16_t kSeccionRechazada = 105;
inline constexpr int16_t kSolicitudRegistrada = 107;
inline constexpr int16_t kErrorEjecucion = 9999;
// The decoded text may hold at most this many characters, each CR LF counted as one.
inline constexpr qsizetype kLongitudMaxima = 32767;
}  // namespace primeraversion

// Reads the whole file at `path` and decodes it with the first-version pass phrase of
// the settings. `texto` receives the decoded text (empty when the envelope was refused).
// Returns 0, 101 (the file holds no text; the codec is not called), the codec's 102 to
// 104, or 9999 after the standard error box (the file cannot be read).
int16_t fp_LeerArchivoDeTexto(QString& texto, const QString& path);

// One section of a decoded text.
struct FirstVersionSection {
  QString table;        // the section line after ">>>>>", trimmed
  int line = 0;         // 1-based number of the section line
  QStringList columns;  // the header's column names, in order
  // One list per row, one value per column: Null for an empty or missing value, else
  // the text, amounts with "$" already plain ("$1,234.00" -> "1234").
  std::vector<QVariantList> rows;
};

struct FirstVersionText {
  QStringList lines;  // the lines of the text, without their ends
  // The sections in order up to the first problem.
  std::vector<FirstVersionSection> sections;
  // 0; 105 when a refused section was met (it is not in `sections`); 9999 when the text
  // or a section cannot be read, with `failure` telling why. Sections (and rows of the
  // last section) before the problem are kept, so that they are stored before it is
  // reported, in file order.
  int16_t code = primeraversion::kCorrecto;
  QString failure;
  QString refusedTable;
};

// Cuts a decoded text into lines and sections (no database needed).
FirstVersionText splitFirstVersionText(const QString& text);

// The sections of the abolished IDE annexes, named in any letters: refused with 105 in
// first-version files and in files of versions 2.0 to 2.3.
bool isAbolishedAnnexSection(const QString& table);
// Columns that the loader never writes (the database fills them).
bool isNeverWrittenColumn(const QString& column);
// A value of a row as stored: Null for an empty text; an amount written with "$"
// without its "$", thousands separators and a final ".00"; any other text unchanged.
QVariant firstVersionValue(const QString& text);

// The path of the decoded copy of `path`: the program folder, "ArchivosDBA", the
// file's name without folder and extension, ".DV1".
QString firstVersionCopyPath(const QString& path);

// Loads a first-version request file into the session's database: reads it, writes the
// decoded copy, and stores every row of every section. Returns 0 (every row stored;
// gsIdSolicitud holds the request of the file's request row), 101, 102 to 104, 105 (a
// refused section), 107 (the request is already stored; after its message) or 9999
// (after the standard error box). A file whose rows are not all of one request, whose row
// comes first, throws LoaderRefusal as the load of a later version refuses it, with no box;
// `currentTable` then names the section it was storing (none for a file without sections).
// Rows stored before a failure are not removed here: the caller runs the load in one
// transaction.
int16_t fg_CargarArchivoVersionUNO(const QString& path, QString* currentTable = nullptr);

}  // namespace q7305
