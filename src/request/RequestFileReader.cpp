#include "request/RequestFileReader.h"

#include <QFile>
#include <optional>

#include "base/ORBECriptoAPI.h"
#include "session/PassPhrases.h"

namespace q7305 {

QString RequestFileError::description() const {
  const QString at = line >= 0 ? QStringLiteral(" (línea %1)").arg(line) : QString();
  switch (problem) {
    case RequestFileProblem::None:
      return QString();
    case RequestFileProblem::Unreadable:
      return QStringLiteral("No se pudo leer el archivo.");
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

QStringList splitLines(const QByteArray& bytes) {
  QStringList lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    const bool last = end < 0;
    if (last) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines << QString::fromLatin1(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

RequestFileContents readRequestFileBytes(const QByteArray& bytes, const PassPhraseFor& passPhrase) {
  RequestFileContents c;
  c.rawLines = splitLines(bytes);
  if (c.rawLines.size() < 3) {
    c.error.problem = RequestFileProblem::TooFewLines;
    return c;
  }
  c.version = requestFileVersionForTag(c.rawLines[0]);
  if (c.version == nullptr) {
    c.error.problem = RequestFileProblem::UnknownVersion;
    c.error.line = 0;
    return c;
  }
  if (c.version->status == RequestFileVersionStatus::Refused) {
    c.error.problem = RequestFileProblem::FirstVersion;
    c.error.line = 0;
    return c;
  }
  const QString phrase = passPhrase(*c.version);
  if (phrase.isEmpty()) {
    c.error.problem = RequestFileProblem::MissingPassPhrase;
    return c;
  }
  std::optional<ORBECriptoAPI> cipher;
  try {
    cipher.emplace();
  } catch (const std::exception&) {
    c.error.problem = RequestFileProblem::CipherUnavailable;
    return c;
  }
  c.plainLines.reserve(c.rawLines.size());
  c.plainLines << QString();
  for (int i = 1; i < c.rawLines.size(); ++i) {
    const QString& raw = c.rawLines[i];
    RequestFileError hex = checkHexLine(raw, i);
    if (hex.problem != RequestFileProblem::None) {
      c.error = hex;
      return c;
    }
    QString plain = cipher->Desencriptar(raw, phrase, true, ORBECriptoAPI::kRC2);
    if (plain == ORBECriptoAPI::kError) {
      c.error.problem = RequestFileProblem::Undecipherable;
      c.error.line = i;
      return c;
    }
    c.plainLines << plain;
  }
  c.sections = splitRequestFileSections(c.plainLines, c.version->separator, &c.error);
  return c;
}

RequestFileContents readRequestFile(const QString& path, const PassPhraseFor& passPhrase) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    RequestFileContents c;
    c.error.problem = RequestFileProblem::Unreadable;
    return c;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    RequestFileContents c;
    c.error.problem = RequestFileProblem::Unreadable;
    return c;
  }
  return readRequestFileBytes(bytes, passPhrase);
}

}  // namespace q7305
