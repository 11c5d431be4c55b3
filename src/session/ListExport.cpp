/*
 * Turns a list into export bytes and writes them to a file. Each listExportBytes overload builds
 * the whole text in memory, header first and then one appendRow per row, and converts it to
 * Windows-1252 once at the end. The writeListExport overloads hand those bytes to writeBytes,
 * which turns a failed write into an exception.
 */
#include "session/Generales.h"
#include "data/Recordset.h"
#include "base/Runtime.h"
#include "base/WholeFile.h"
#include "base/Windows1252.h"

namespace q7305 {

namespace {

// Columns A and B give "A|B|" with the quotation marks included; an empty list gives just the two
// marks.
QString headerLine(const QStringList& columns) {
  QString text;
  text += u'"';
  for (const QString& c : columns) text += c + u'|';
  text += QStringLiteral("\"\r\n");
  return text;
}

template <class ValueAt>
void appendRow(QString& text, qsizetype count, ValueAt valueAt) {
  for (qsizetype i = 0; i < count; ++i) {
    // The bar goes before every value but the first, so three values take two bars and, unlike the
    // header, a row has no closing bar.
    if (i > 0) text += u'|';
    text += displayText(valueAt(i));
  }
  text += QStringLiteral("\r\n");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  if (!writeWholeFile(path, bytes)) throw RuntimeError::pathFileAccess(path);
}

}  // namespace

QByteArray listExportBytes(const QStringList& columns, const std::vector<QVariantList>& rows) {
  QString text = headerLine(columns);
  // Each row is written at its own length, which is not checked against the number of columns.
  for (const QVariantList& row : rows)
    appendRow(text, row.size(), [&](qsizetype i) -> const QVariant& { return row[i]; });
  return toWindows1252(text);
}

QByteArray listExportBytes(const Recordset& rs) {
  QString text = headerLine(rs.fieldNames());
  for (int r = 0; r < rs.recordCount(); ++r)
    appendRow(text, rs.fieldCount(),
              [&](qsizetype i) -> const QVariant& { return rs.value(r, static_cast<int>(i)); });
  return toWindows1252(text);
}

void writeListExport(const QString& path, const QStringList& columns,
                     const std::vector<QVariantList>& rows) {
  writeBytes(path, listExportBytes(columns, rows));
}

void writeListExport(const QString& path, const Recordset& rs) {
  writeBytes(path, listExportBytes(rs));
}

}  // namespace q7305
