/*
 * Turns columns and rows into bar-separated Windows-1252 text and saves it to a file, throwing
 * RuntimeError if that fails.
 */
#include <QSaveFile>

#include "common/Generales.h"
#include "common/Recordset.h"
#include "common/Runtime.h"
#include "common/Windows1252.h"

namespace q7305 {

// One pair of quotes encloses the whole header, and a bar follows each name; rows have neither.
// Columns A and B with values 1 and 2 give "A|B|" and then 1|2.
QByteArray listExportBytes(const QStringList& columns, const std::vector<QVariantList>& rows) {
  QString text;
  text += u'"';
  for (const QString& c : columns) text += c + u'|';
  text += QStringLiteral("\"\r\n");
  for (const QVariantList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) text += u'|';
      text += displayText(row[i]);
    }
    text += QStringLiteral("\r\n");
  }
  return toWindows1252(text);
}

void writeListExport(const QString& path, const QStringList& columns,
                     const std::vector<QVariantList>& rows) {
  const QByteArray bytes = listExportBytes(columns, rows);
  QSaveFile file(path);
  // The target is replaced only by commit, reached after a complete write.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw RuntimeError::pathFileAccess(path);
}

void writeListExport(const QString& path, const Recordset& rs) {
  writeListExport(path, rs.fieldNames(), rs.rows());
}

}  // namespace q7305
