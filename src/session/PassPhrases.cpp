/*
 * Fetches each pass phrase or password through read() at the moment it is asked for, keeping no
 * copy in this code.
 */
#include "session/PassPhrases.h"

#include "session/Settings.h"

namespace q7305 {

namespace {
QString read(const char* key) { return setting(QString::fromLatin1(key)); }
}  // namespace

QString userPasswordPassPhrase() { return read(keys::kClaveUsuarios); }

QString requestFilePassPhrase(const QString& versionText) {
  // Whole-text comparisons, so their order does not matter; "2.6.10" or "2.6" with a trailing
  // blank matches none and takes the last return.
  if (versionText == u"2.6.1") return read(keys::kLlaveArchivo261);
  if (versionText == u"2.6") return read(keys::kLlaveArchivo26);
  if (versionText == u"2.5.1") return read(keys::kLlaveArchivo251);
  if (versionText == u"2.5") return read(keys::kLlaveArchivo25);
  return read(keys::kLlaveArchivo);
}

QString firstVersionPassPhrase() { return read(keys::kLlaveArchivo10); }
QString databaseFilePassword() { return read(keys::kPasswordBD); }
QString databaseServerPassword() { return read(keys::kPasswordServerSQLF); }

}  // namespace q7305
