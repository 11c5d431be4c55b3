// Fuzz target over the request-file reader. The first input byte picks the form:
//   even  the input is the whole file
//   odd   the input follows the current version's tag line, so the hexadecimal checks,
//         the cipher and the section split are reached directly
// Every line that passes the checks is also enciphered and read back: it must come
// back the same.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "request/RequestFile.h"
#include "request/RequestFileReader.h"

namespace {

const q7305::PassPhraseFor kPhrase = [](const q7305::RequestFileVersion& v) {
  return QStringLiteral("FUZZ_") + v.number;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  QByteArray file;
  if (data[0] & 1) {
    file = q7305::currentRequestFileVersion().tag.toLatin1() + "\r\n" + rest;
  } else {
    file = rest;
  }
  const q7305::RequestFileContents c = q7305::readRequestFileBytes(file, kPhrase);
  if (c.ok()) {
    QStringList plain = c.plainLines.mid(1);
    QStringList kept;
    for (const QString& line : plain)
      if (!line.trimmed().isEmpty()) kept << line;
    const QByteArray again = q7305::encipherRequestFile(kept, kPhrase(*c.version));
    if (c.version->status == q7305::RequestFileVersionStatus::Current) {
      const q7305::RequestFileContents d = q7305::readRequestFileBytes(again, kPhrase);
      if (!d.ok() || d.plainLines.mid(1) != kept) std::abort();
    }
  }
  return 0;
}
