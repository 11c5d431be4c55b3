#pragma once
// Reading a request file back: the version from the tag line, every further line
// checked as upper-case hexadecimal and deciphered on its own, then the sections.
// Nothing is shown to the user: a problem is reported with its kind and its line so
// that the caller can turn it into its own message.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "request/RequestFile.h"

namespace q7305 {

// The most lines a request file may have, the tag included. A longer file is refused
// before anything in it is deciphered.
inline constexpr qsizetype kMaxRequestFileLines = 1'000'000;

enum class RequestFileProblem {
  None,
  Unreadable,           // the file cannot be opened or read
  TooManyLines,         // more than kMaxRequestFileLines lines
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

// A section of a deciphered file: its table and the lines it spans.
struct RequestFileSectionLines {
  QString table;     // the section line after ">>>>>", trimmed
  int line = -1;     // the section line (the tag is line 0); its header is the next one
  int firstRow = 0;  // the row lines are firstRow .. endRow - 1
  int endRow = 0;
  int rowCount() const { return endRow - firstRow; }
};

// A deciphered request file held compactly: every deciphered line one after another in
// one text of the file's own Windows-1252 bytes, the sections as ranges of lines. A row's
// values are split only when it is read, and only the values that need it become text,
// so a large file costs about half its own size once deciphered.
class DecipheredRequestFile {
 public:
  const RequestFileVersion* version = nullptr;  // set whenever the tag was recognised
  RequestFileError error;
  std::vector<RequestFileSectionLines> sections;  // filled only when everything else worked
  bool ok() const { return error.problem == RequestFileProblem::None; }

  // The file's lines, the tag included (0 when it was not counted).
  int lineCount() const { return lineCount_; }
  // The lines deciphered after the tag: all of them, or those before a line problem.
  int decipheredCount() const { return int(ends_.size()); }
  // Deciphered line i (1 .. decipheredCount()) as its Windows-1252 bytes; empty for any
  // other index.
  QByteArrayView lineBytes(int i) const;
  // The same line as text.
  QString line(int i) const;
  // The values of line i split at the version's separator, empty ones kept, as views of
  // its bytes into `out` (whose storage is reused).
  void valueBytes(int i, std::vector<QByteArrayView>& out) const;
  // The same values as texts.
  QStringList values(int i) const;
  QStringList columns(const RequestFileSectionLines& section) const;

  // A file of already deciphered lines (index 0, the tag's place, is passed over), taken
  // as Windows-1252 text and split into its sections; for tests and fuzzing.
  static DecipheredRequestFile fromPlainLines(const RequestFileVersion* version,
                                              const QStringList& plainLines);

 private:
  friend DecipheredRequestFile decipherRequestFile(QByteArrayView, const PassPhraseFor&);
  // A deciphered line's Windows-1252 bytes, straight into the text.
  void appendPlain(QByteArrayView plain);
  void findSections();
  QByteArray text_;
  std::vector<qsizetype> ends_;  // end of deciphered line i + 1 in text_
  int lineCount_ = 0;
};

// Counts the lines of `bytes` and refuses (TooManyLines, TooFewLines) before anything else,
// then reads the tag, checks and deciphers every further line and finds the sections.
// Lines end with CR LF (a lone LF is taken as a line end too); a last line without its end
// still counts. Lines before the first section line are passed over.
DecipheredRequestFile decipherRequestFile(QByteArrayView bytes, const PassPhraseFor& passPhrase);

// The whole file at `path` into `bytes`, its lines counted into `lineCount` as the reader
// counts them. A file of more than kMaxRequestFileLines lines is refused and not kept (its
// lines are still counted). Problems: Unreadable, TooManyLines.
RequestFileError readRequestFileData(const QString& path, QByteArray& bytes,
                                     qsizetype* lineCount = nullptr);

// The number of lines of `bytes` as the reader counts them.
qsizetype requestFileLineCount(QByteArrayView bytes);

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
