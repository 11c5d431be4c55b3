/*
 * Reads one setting at a time, working out the file's path from programFolder() on every call, so
 * a folder changed with setProgramFolder counts from the next read.
 */
#include "session/Settings.h"

#include <QDir>

#include "base/IniFile.h"
#include "session/Session.h"

namespace q7305 {

QString settingsFilePath() {
  return QDir(programFolder()).filePath(QString::fromLatin1(kIniFileName));
}

QString setting(const QString& key, const QString& defaultValue) {
  QString v;
  fg_LeerINI(v, settingsFilePath(), QString::fromLatin1(kIniSection), key, defaultValue);
  return v;
}

}  // namespace q7305
