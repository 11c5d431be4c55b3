#pragma once
// The request file that carries one request from a taxpayer installation to an office.
//
// Line 1 is a plain version tag; every further line is one line of the plain text,
// enciphered on its own (RC2, the version's pass phrase) and written as upper-case
// hexadecimal; every line ends with CR LF. The plain text is a run of sections:
//   ">>>>> " and the table name
//   the table's column names, joined by the version's separator
//   one line per row, the values in the same order joined by the separator
// The writer (RequestFileWriter.h) and the reader (RequestFileReader.h) share what is here.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "data/Connection.h"

namespace q7305 {

enum class RequestFileVersionStatus {
  Current,  // read without a question; the only version written
  Older,    // read by some profiles after a question
  Refused   // the first version: never read as a sectioned file
};

struct RequestFileVersion {
  QString number;   // "2.6.1"
  QString tag;      // the whole first line of a file of this version
  QChar separator;  // '|' or ';'; null for the first version
  RequestFileVersionStatus status;
};

// Every version the reader knows, oldest first.
const std::vector<RequestFileVersion>& requestFileVersions();
// The version whose tag equals the whole first line exactly, or null.
const RequestFileVersion* requestFileVersionForTag(const QString& firstLine);
const RequestFileVersion& currentRequestFileVersion();

// The pass phrase of a version. Pass phrases live in Q7305.INI; the caller reads them.
using PassPhraseFor = std::function<QString(const RequestFileVersion&)>;

inline const QString kSectionMarker = QStringLiteral(">>>>>");

struct RequestFileSection {
  QString table;
  QStringList columns;
  std::vector<QStringList> rows;
  // Reader only: file line (the tag is line 0) of the section line and of each row.
  int line = -1;
  std::vector<int> rowLines;
};

// The plain lines of the sections, in order: section line, header line, data lines.
QStringList requestFilePlainLines(const std::vector<RequestFileSection>& sections, QChar separator);

// ---- Value forms, the same for writer and reader ----
// Text: the stored characters. Date: "DD/MM/AAAA". Date and time: "DD/MM/AAAA HH:MM:SS"
// (24 hours). Currency: "$1,234.50", "-$1,234.50" (two decimals; a value stored with
// finer decimals keeps them). Other numbers: digits, "-" in front when negative, "."
// and the decimals when there are any, no grouping. Boolean: "1" or "0". Null: empty.

// A currency value given in ten-thousandths, in the file's form.
QString requestFileMoney(qint64 tenThousandths);
// A plain decimal text ("-1234.5000", "12", "0.125") in the file's number form, or an
// empty optional when it is not a plain decimal.
std::optional<QString> requestFileNumber(const QString& decimalText);
// A stored value of a column of the given kind, in the file's form. A text value loses
// the characters that would break a line apart (the separator, CR and LF).
QString requestFileValue(const QVariant& value, ColumnKind kind);

// A value read from a file, back to a stored value: an invalid QVariant for the empty
// text (Null), an empty optional when the text is not in the form of its kind.
// Currency comes back as ten-thousandths (qlonglong), numbers as their plain decimal
// text, dates as QDate, date and time as QDateTime, Booleans as bool.
std::optional<QVariant> parseRequestFileValue(const QString& text, ColumnKind kind);
std::optional<qint64> parseRequestFileMoney(const QString& text);
// The same of the text's Windows-1252 bytes.
std::optional<qint64> parseRequestFileMoney(QByteArrayView windows1252);

// The bytes of the file: the tag of the current version, then every plain line that is
// not only blanks, enciphered and in hexadecimal; CR LF after every line. Throws DbError
// when the cipher fails on a line.
QByteArray encipherRequestFile(const QStringList& plainLines, const QString& passPhrase);

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over
// `path` at the end. Throws DbError (75, or 76 when the folder does not exist).
void writeFileReplacing(const QString& path, const QByteArray& bytes);

}  // namespace q7305
