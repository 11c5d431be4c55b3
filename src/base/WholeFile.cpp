#include "base/WholeFile.h"

#include <QSaveFile>

namespace q7305 {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* why,
                    QFileDevice::Permissions permissions) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  // The flush tells a write the disk took only in part, which the commit alone does not: it
  // would put the part in the file's place.
  const bool whole = file.open(QIODevice::WriteOnly) &&
                     (!permissions || file.setPermissions(permissions)) &&
                     file.write(bytes) == bytes.size() && file.flush() && file.commit();
  if (!whole) {
    if (why) *why = file.errorString();
    file.cancelWriting();
  }
  return whole;
}

}  // namespace q7305
