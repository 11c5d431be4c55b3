#pragma once
// Replacing a file only once its new content is whole.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace q7305 {

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over `path`
// only once every byte is on disk, with `permissions` where given. False when any of it could
// not be written (a folder that cannot be written, a full disk): the file at `path` is then as
// it was, no temporary file is left, and `why` gets the system's reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* why = nullptr,
                    QFileDevice::Permissions permissions = {});

}  // namespace q7305
