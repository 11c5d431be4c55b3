// Fuzz target over the runtime readers and formatters. The input is split at its first
// zero byte into a text and a pattern (both read as Windows-1252). Invariants:
//   every byte string survives Windows-1252 decoding and encoding;
//   an amount read from a text reads back the same from its own text forms;
//   a date read from a text is shown and read back the same.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/Windows1252.h"
#include "session/Generales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (q7305::toWindows1252(q7305::fromWindows1252(bytes)) != bytes) std::abort();

  const qsizetype cut = bytes.indexOf('\0');
  const QString text = q7305::fromWindows1252(cut < 0 ? bytes : bytes.left(cut));
  const QString pattern = cut < 0 ? QString() : q7305::fromWindows1252(bytes.mid(cut + 1));

  (void)q7305::val(text);
  (void)q7305::fg_LimpiarCadena(text);
  (void)q7305::like(text, pattern);
  (void)q7305::like(text, pattern, Qt::CaseInsensitive);
  if (const auto d = q7305::parseNumber(text)) {
    (void)q7305::numberText(*d);
    (void)q7305::formatNumber(*d, pattern);
    (void)q7305::formatNumber(*d, q7305::kMoneyFormat);
  }
  if (const auto c = q7305::Currency::parse(text)) {
    if (q7305::Currency::parse(c->toString()) != c) std::abort();
    if (q7305::Currency::parse(q7305::formatNumber(*c, u"$#,##0.0000")) != c) std::abort();
    (void)q7305::formatNumber(*c, pattern);
    try {
      (void)(*c * *c);
      (void)(*c / *c);
      (void)c->round(0);
    } catch (const q7305::RuntimeError&) {
    }
  }
  if (const auto dt = q7305::parseDateTime(text)) {
    if (q7305::parseDateTime(q7305::dateTimeText(*dt)) != dt) std::abort();
    (void)q7305::formatDate(*dt, pattern);
  }
  return 0;
}
