#pragma once
// Reading a request file back: the version from the tag line, every further line
// checked as upper-case hexadecimal and deciphered on its own, then the sections.
// Nothing is shown to the user: a problem is reported with its kind and its line so
// that the caller can turn it into its own message.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "request/RequestFile.h"

namespace q7305 {

enum class RequestFileProblem {
  None,
  Unreadable,           // the file cannot be opened or read
  TooFewLines,          // fewer than three lines: no tag, section and header
  FirstVersion,         // the tag of the first version, which has no sections
  UnknownVersion,       // the first line is no known tag
  EmptyLine,            // a line after the tag is empty or only blanks
  OddLength,            // an odd number of hexadecimal digits
  LowerCaseHex,         // a digit "a" to "f" (only "A" to "F" are written)
  InvalidHexCharacter,  // a character that is no hexadecimal digit
  Undecipherable,       // the cipher refused the line (wrong pass phrase, damaged data)
  MissingPassPhrase,    // Q7305.INI holds no pass phrase for the file's version
  CipherUnavailable,    // the cipher library could not be made ready
  MissingHeader         // a section line with no header line after it
};

struct RequestFileError {
  RequestFileProblem problem = RequestFileProblem::None;
  int line = -1;                // file line, the tag being line 0; -1 for the whole file
  int position = -1;            // 0-based character of the line, for the hexadecimal problems
  QString description() const;  // a short Spanish description, for logs
};

struct RequestFileContents {
  const RequestFileVersion* version = nullptr;  // set whenever the tag was recognised
  QStringList rawLines;  // the file's lines without their line ends; [0] is the tag
  // The deciphered lines, same indexes; [0] stays empty. On a line problem, the
  // lines before it are here (a caller may still keep its copy of them).
  QStringList plainLines;
  std::vector<RequestFileSection> sections;  // filled only when everything else worked
  RequestFileError error;
  bool ok() const { return error.problem == RequestFileProblem::None; }
};

// Reads, checks and deciphers the file at `path` and splits it into sections. Lines
// end with CR LF (a lone LF is taken as a line end too); a last line without its end
// still counts. Lines before the first section line are passed over.
RequestFileContents readRequestFile(const QString& path, const PassPhraseFor& passPhrase);
RequestFileContents readRequestFileBytes(const QByteArray& bytes, const PassPhraseFor& passPhrase);

// The pass phrases of Q7305.INI, one per version.
PassPhraseFor passPhrasesFromSettings();

// Checks a line as upper-case hexadecimal of even length; None when it is.
RequestFileError checkHexLine(const QString& line, int lineNumber);

// The sections of deciphered lines (index 0, the tag's place, is skipped). A section
// line starts with ">>>>>"; its table is the rest of the line, trimmed. Values are
// split at every separator, empty ones kept.
std::vector<RequestFileSection> splitRequestFileSections(const QStringList& plainLines,
                                                         QChar separator, RequestFileError* error);

}  // namespace q7305
