#include "request/RequestFileReader.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <optional>

#include "base/ORBECriptoAPI.h"
#include "base/Windows1252.h"
#include "session/PassPhrases.h"

namespace q7305 {

QString RequestFileError::description() const {
  const QString at = line >= 0 ? QStringLiteral(" (línea %1)").arg(line) : QString();
  switch (problem) {
    case RequestFileProblem::None:
      return QString();
    case RequestFileProblem::Unreadable:
      return QStringLiteral("No se pudo leer el archivo.");
    case RequestFileProblem::TooManyLines:
      return QStringLiteral(
          "El archivo tiene demasiadas líneas: un archivo de solicitud tiene "
          "como máximo 1,000,000.");
    case RequestFileProblem::TooFewLines:
      return QStringLiteral("El archivo tiene menos de tres líneas.");
    case RequestFileProblem::FirstVersion:
      return QStringLiteral("El archivo se creó con la versión 1.0");
    case RequestFileProblem::UnknownVersion:
      return QStringLiteral("La primera línea no es la etiqueta de una versión conocida.");
    case RequestFileProblem::EmptyLine:
      return QStringLiteral("Línea vacía") + at;
    case RequestFileProblem::OddLength:
      return QStringLiteral("Número impar de dígitos hexadecimales") + at;
    case RequestFileProblem::LowerCaseHex:
      return QStringLiteral("Dígito hexadecimal en minúscula en la posición %1").arg(position + 1) +
             at;
    case RequestFileProblem::InvalidHexCharacter:
      return QStringLiteral("Carácter no hexadecimal en la posición %1").arg(position + 1) + at;
    case RequestFileProblem::Undecipherable:
      return QStringLiteral("La línea no se pudo desencriptar") + at;
    case RequestFileProblem::MissingPassPhrase:
      return QStringLiteral("Falta la llave de la versión del archivo en Q7305.INI.");
    case RequestFileProblem::CipherUnavailable:
      return QStringLiteral("No se pudo activar el cifrado.");
    case RequestFileProblem::MissingHeader:
      return QStringLiteral("Sección sin línea de encabezados") + at;
  }
  return QString();
}

RequestFileError checkHexLine(const QString& line, int lineNumber) {
  RequestFileError e;
  e.line = lineNumber;
  if (line.trimmed().isEmpty()) {
    e.problem = RequestFileProblem::EmptyLine;
    return e;
  }
  for (int i = 0; i < line.size(); ++i) {
    const char16_t c = line[i].unicode();
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) continue;
    e.position = i;
    e.problem = (c >= u'a' && c <= u'f') ? RequestFileProblem::LowerCaseHex
                                         : RequestFileProblem::InvalidHexCharacter;
    return e;
  }
  if (line.size() % 2 != 0) {
    e.problem = RequestFileProblem::OddLength;
    return e;
  }
  e.line = -1;
  return e;
}

std::vector<RequestFileSection> splitRequestFileSections(const QStringList& plainLines,
                                                         QChar separator, RequestFileError* error) {
  std::vector<RequestFileSection> sections;
  RequestFileSection* current = nullptr;
  for (int i = 1; i < plainLines.size(); ++i) {
    const QString& line = plainLines[i];
    if (line.startsWith(kSectionMarker)) {
      if (i + 1 >= plainLines.size() || plainLines[i + 1].startsWith(kSectionMarker)) {
        if (error) {
          error->problem = RequestFileProblem::MissingHeader;
          error->line = i;
        }
        return {};
      }
      RequestFileSection s;
      s.table = line.mid(kSectionMarker.size()).trimmed();
      s.line = i;
      s.columns = plainLines[i + 1].split(separator);
      sections.push_back(std::move(s));
      current = &sections.back();
      ++i;  // the header line
      continue;
    }
    if (current == nullptr) continue;  // before the first section: passed over
    current->rows.push_back(line.split(separator));
    current->rowLines.push_back(i);
  }
  return sections;
}

PassPhraseFor passPhrasesFromSettings() {
  return [](const RequestFileVersion& v) { return requestFilePassPhrase(v.number); };
}

namespace {

// QChar::isSpace of a Latin-1 byte.
bool isBlank(unsigned char c) { return (c >= 9 && c <= 13) || c == ' ' || c == 0x85 || c == 0xA0; }

// checkHexLine() of a line's bytes.
RequestFileError checkHexBytes(QByteArrayView line, int lineNumber) {
  RequestFileError e;
  e.line = lineNumber;
  bool blank = true;
  for (const char c : line)
    if (!isBlank(static_cast<unsigned char>(c))) blank = false;
  if (blank) {
    e.problem = RequestFileProblem::EmptyLine;
    return e;
  }
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) continue;
    e.position = int(i);
    e.problem = (c >= 'a' && c <= 'f') ? RequestFileProblem::LowerCaseHex
                                       : RequestFileProblem::InvalidHexCharacter;
    return e;
  }
  if (line.size() % 2 != 0) {
    e.problem = RequestFileProblem::OddLength;
    return e;
  }
  e.line = -1;
  return e;
}

// Calls `each` with every line of `bytes`, its end (LF, or CR LF) removed, until it
// returns false.
template <typename F>
void forEachLine(QByteArrayView bytes, F&& each) {
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  while (start < n) {
    const char* base = bytes.data();
    const void* found = memchr(base + start, '\n', size_t(n - start));
    const qsizetype end = found ? static_cast<const char*>(found) - base : n;
    qsizetype last = end;
    if (last > start && base[last - 1] == '\r') --last;
    if (!each(bytes.sliced(start, last - start))) return;
    start = end + 1;
  }
}

}  // namespace

qsizetype requestFileLineCount(QByteArrayView bytes) {
  if (bytes.isEmpty()) return 0;
  qsizetype lines = 0;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (const void* found = memchr(p, '\n', size_t(end - p))) {
    ++lines;
    p = static_cast<const char*>(found) + 1;
  }
  return lines + (p < end ? 1 : 0);
}

QByteArrayView DecipheredRequestFile::lineBytes(int i) const {
  if (i < 1 || i > int(ends_.size())) return {};
  const qsizetype from = i == 1 ? 0 : ends_[size_t(i) - 2];
  return QByteArrayView(text_).sliced(from, ends_[size_t(i) - 1] - from);
}

QString DecipheredRequestFile::line(int i) const { return fromWindows1252(lineBytes(i)); }

void DecipheredRequestFile::valueBytes(int i, std::vector<QByteArrayView>& out) const {
  // The separators are ASCII, which Windows-1252 keeps as they are: a byte of the line is
  // one only where its text has one.
  const char sep = version ? char(version->separator.unicode()) : '|';
  out.clear();
  const QByteArrayView l = lineBytes(i);
  const char* p = l.data();
  const char* end = p + l.size();
  for (;;) {
    const void* found = memchr(p, sep, size_t(end - p));
    const char* stop = found ? static_cast<const char*>(found) : end;
    out.emplace_back(p, stop - p);
    if (!found) return;
    p = stop + 1;
  }
}

QStringList DecipheredRequestFile::values(int i) const {
  std::vector<QByteArrayView> parts;
  valueBytes(i, parts);
  QStringList out;
  out.reserve(qsizetype(parts.size()));
  for (QByteArrayView v : parts) out << fromWindows1252(v);
  return out;
}

QStringList DecipheredRequestFile::columns(const RequestFileSectionLines& section) const {
  return values(section.line + 1);
}

void DecipheredRequestFile::appendPlain(QByteArrayView plain) {
  text_.append(plain);
  ends_.push_back(text_.size());
}

void DecipheredRequestFile::findSections() {
  // The marker is ASCII: a line starts with it exactly when its bytes do.
  const QByteArray marker = kSectionMarker.toLatin1();
  RequestFileSectionLines* current = nullptr;
  const int last = decipheredCount();
  for (int i = 1; i <= last; ++i) {
    const QByteArrayView l = lineBytes(i);
    if (l.startsWith(marker)) {
      if (i + 1 > last || lineBytes(i + 1).startsWith(marker)) {
        error.problem = RequestFileProblem::MissingHeader;
        error.line = i;
        sections.clear();
        return;
      }
      if (current) current->endRow = i;
      RequestFileSectionLines s;
      s.table = fromWindows1252(l.sliced(marker.size())).trimmed();
      s.line = i;
      s.firstRow = i + 2;
      s.endRow = i + 2;
      sections.push_back(std::move(s));
      current = &sections.back();
      ++i;  // the header line
    }
  }
  if (current) current->endRow = last + 1;
}

DecipheredRequestFile DecipheredRequestFile::fromPlainLines(const RequestFileVersion* version,
                                                            const QStringList& plainLines) {
  DecipheredRequestFile f;
  f.version = version;
  f.lineCount_ = int(plainLines.size());
  for (qsizetype i = 1; i < plainLines.size(); ++i) f.appendPlain(toWindows1252(plainLines[i]));
  f.findSections();
  return f;
}

DecipheredRequestFile decipherRequestFile(QByteArrayView bytes, const PassPhraseFor& passPhrase) {
  DecipheredRequestFile f;
  // Counted before anything is read: a file past the limit is refused whole.
  const qsizetype count = requestFileLineCount(bytes);
  if (count > kMaxRequestFileLines) {
    f.error.problem = RequestFileProblem::TooManyLines;
    return f;
  }
  f.lineCount_ = int(count);
  if (count < 3) {
    f.error.problem = RequestFileProblem::TooFewLines;
    return f;
  }
  QByteArrayView tag;
  forEachLine(bytes, [&](QByteArrayView l) {
    tag = l;
    return false;
  });
  f.version = requestFileVersionForTag(QString::fromLatin1(tag));
  if (f.version == nullptr) {
    f.error.problem = RequestFileProblem::UnknownVersion;
    f.error.line = 0;
    return f;
  }
  if (f.version->status == RequestFileVersionStatus::Refused) {
    f.error.problem = RequestFileProblem::FirstVersion;
    f.error.line = 0;
    return f;
  }
  const QString phrase = passPhrase(*f.version);
  if (phrase.isEmpty()) {
    f.error.problem = RequestFileProblem::MissingPassPhrase;
    return f;
  }
  std::optional<ORBECriptoAPI> cipher;
  try {
    cipher.emplace();
  } catch (const std::exception&) {
    f.error.problem = RequestFileProblem::CipherUnavailable;
    return f;
  }
  // The plain bytes are at most half the hexadecimal digits: one allocation for all of them.
  f.text_.reserve(bytes.size() / 2);
  f.ends_.reserve(size_t(count));
  QByteArray plain;
  int index = 0;
  forEachLine(bytes, [&](QByteArrayView raw) {
    if (index++ == 0) return true;  // the tag
    const int i = index - 1;
    // The digits are checked as they are decoded; only a line that fails is looked at
    // again, to say what is wrong with it.
    if (!cipher->DesencriptarLineaHex(raw, phrase, plain)) {
      const RequestFileError hex = checkHexBytes(raw, i);
      if (hex.problem != RequestFileProblem::None) {
        f.error = hex;
      } else {
        f.error.problem = RequestFileProblem::Undecipherable;
        f.error.line = i;
      }
      return false;
    }
    f.appendPlain(plain);
    return true;
  });
  if (!f.ok()) return f;
  f.findSections();
  return f;
}

namespace {

// The lines of the open file `f` from its start, counted a piece at a time in a buffer of
// fixed size; -1 when it cannot be read.
qsizetype countFileLines(QFile& f) {
  static constexpr qint64 kPiece = 1 << 16;
  std::vector<char> piece(kPiece);
  qsizetype lines = 0;
  char last = '\n';
  for (;;) {
    const qint64 n = f.read(piece.data(), kPiece);
    if (n < 0) return -1;
    if (n == 0) break;
    const char* end = piece.data() + n;
    for (const char* p = piece.data();
         (p = static_cast<const char*>(memchr(p, '\n', size_t(end - p)))); ++p)
      ++lines;
    last = end[-1];
  }
  return lines + (last != '\n' ? 1 : 0);  // a last line without its end
}

}  // namespace

RequestFileError readRequestFileData(const QString& path, QByteArray& bytes, qsizetype* lineCount) {
  RequestFileError e;
  bytes.clear();
  if (lineCount) *lineCount = 0;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    e.problem = RequestFileProblem::Unreadable;
    return e;
  }
  // A file has at most as many lines as bytes, so only a larger file can pass the limit:
  // its lines are counted first, in one pass with a small buffer, and a file past the
  // limit is refused without a byte of it kept.
  const qint64 size = f.size();
  if (size > qint64(kMaxRequestFileLines)) {
    const qsizetype lines = countFileLines(f);
    if (lines < 0 || !f.seek(0)) {
      e.problem = RequestFileProblem::Unreadable;
      return e;
    }
    if (lines > kMaxRequestFileLines) {
      if (lineCount) *lineCount = lines;
      e.problem = RequestFileProblem::TooManyLines;
      return e;
    }
  }
  // Read a piece at a time into one buffer of the file's size, each piece's lines counted
  // while it is fresh in the cache: no second pass over the bytes.
  static constexpr qint64 kPiece = 1 << 20;
  qsizetype lines = 0;
  qint64 got = 0;
  const auto countFrom = [&](qint64 from) {
    const char* p = bytes.constData() + from;
    const char* end = bytes.constData() + got;
    while ((p = static_cast<const char*>(memchr(p, '\n', size_t(end - p))))) {
      ++lines;
      ++p;
    }
  };
  bytes.resize(qsizetype(size));
  while (got < size) {
    const qint64 n = f.read(bytes.data() + got, std::min<qint64>(kPiece, size - got));
    if (n < 0) {
      e.problem = RequestFileProblem::Unreadable;
      bytes.clear();
      return e;
    }
    if (n == 0) break;  // the file shrank
    const qint64 from = got;
    got += n;
    countFrom(from);
  }
  bytes.resize(qsizetype(got));
  // What the file grew by after its size was taken.
  if (const QByteArray more = f.readAll(); !more.isEmpty()) {
    bytes += more;
    const qint64 from = got;
    got = bytes.size();
    countFrom(from);
  }
  if (f.error() != QFileDevice::NoError) {
    e.problem = RequestFileProblem::Unreadable;
    bytes.clear();
    return e;
  }
  if (got > 0 && bytes.back() != '\n') ++lines;  // a last line without its end
  if (lineCount) *lineCount = lines;
  // A file that grew after it was counted is refused all the same.
  if (lines > kMaxRequestFileLines) {
    e.problem = RequestFileProblem::TooManyLines;
    bytes.clear();
    bytes.squeeze();
  }
  return e;
}

RequestFileContents readRequestFileBytes(const QByteArray& bytes, const PassPhraseFor& passPhrase) {
  const DecipheredRequestFile f = decipherRequestFile(bytes, passPhrase);
  RequestFileContents c;
  c.version = f.version;
  c.error = f.error;
  if (f.error.problem == RequestFileProblem::TooManyLines) return c;
  forEachLine(bytes, [&](QByteArrayView l) {
    c.rawLines << QString::fromLatin1(l);
    return true;
  });
  // Deciphered lines only once deciphering began: the lines before a line problem.
  if (c.error.problem != RequestFileProblem::None && c.error.line < 1) return c;
  c.plainLines.reserve(f.decipheredCount() + 1);
  c.plainLines << QString();
  for (int i = 1; i <= f.decipheredCount(); ++i) c.plainLines << f.line(i);
  for (const RequestFileSectionLines& s : f.sections) {
    RequestFileSection section;
    section.table = s.table;
    section.line = s.line;
    section.columns = f.columns(s);
    for (int i = s.firstRow; i < s.endRow; ++i) {
      section.rows.push_back(f.values(i));
      section.rowLines.push_back(i);
    }
    c.sections.push_back(std::move(section));
  }
  return c;
}

RequestFileContents readRequestFile(const QString& path, const PassPhraseFor& passPhrase) {
  QByteArray bytes;
  const RequestFileError e = readRequestFileData(path, bytes);
  if (e.problem != RequestFileProblem::None) {
    RequestFileContents c;
    c.error = e;
    return c;
  }
  return readRequestFileBytes(bytes, passPhrase);
}

}  // namespace q7305
