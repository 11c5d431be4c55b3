/*
 * Makes and checks the stored form of user passwords with libsodium, and still reads the older
 * enciphered form. The prefix tested by isPasswordHash decides which way checkPassword and
 * somePasswordMatches go. YesOldForm tells the caller that the password was right but the stored
 * value is not yet a hash.
 */
#include "shell/Passwords.h"

#include <sodium.h>

#include "data/DbError.h"
#include "base/ORBECriptoAPI.h"
#include "base/Windows1252.h"
#include "session/PassPhrases.h"

namespace q7305 {

namespace {
// sodium_init returns 0 the first time, 1 when already done and -1 on failure; the static keeps
// the first answer for the whole run.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}
}  // namespace

bool isPasswordHash(const QString& stored) {
  return stored.startsWith(QStringLiteral("$argon2id$"));
}

// Each call draws a new random salt, so hashing one password twice gives two different strings:
// compare through checkPassword, never by equality.
QString hashPassword(const QString& password) {
  if (!sodiumReady() || password.isEmpty()) return QString();
  const QByteArray plain = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return QString();
  return QString::fromLatin1(out);
}

PasswordMatch checkPassword(const QString& stored, const QString& password) {
  if (password.isEmpty() || stored.isEmpty()) return PasswordMatch::No;
  if (isPasswordHash(stored)) {
    if (!sodiumReady()) return PasswordMatch::No;
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0
               ? PasswordMatch::Yes
               : PasswordMatch::No;
  }
  // The old form is compared by enciphering the typed password again; the case of the hexadecimal
  // digits does not count, and a cipher error counts as no match.
  try {
    ORBECriptoAPI cipher;
    const QString old = cipher.Encriptar(password, userPasswordPassPhrase(), true, 1);
    if (!old.isEmpty() && old != ORBECriptoAPI::kError &&
        old.compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
      return PasswordMatch::YesOldForm;
  } catch (const DbError&) {
  }
  return PasswordMatch::No;
}

bool somePasswordMatches(const QString& stored, int longest) {
  if (stored.isEmpty()) return false;
  if (isPasswordHash(stored)) {
    // libsodium's own reading of the hash string, as verifying reads it, without hashing.
    if (!sodiumReady()) return false;
    const QByteArray hash = stored.toLatin1();
    // The result is -1 only for a string libsodium cannot read; 0 and 1 both mean a valid hash,
    // whatever its cost limits.
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
  }
  // The older form: the hexadecimal checkPassword compares deciphers to the shortest password
  // that can match it (another one differs only where the code page writes "?").
  const QString hex = stored.trimmed();
  // Two digits make one byte, so an odd length cannot be a cipher text.
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  for (const QChar c : hex)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
      return false;
  try {
    ORBECriptoAPI cipher;
    QByteArray plain;
    if (!cipher.DesencriptarLineaHex(hex.toLatin1().toUpper(), userPasswordPassPhrase(), plain))
      return false;
    const QString password = fromWindows1252(plain);
    return !password.isEmpty() && password.size() <= longest && password == password.trimmed() &&
           checkPassword(stored, password) == PasswordMatch::YesOldForm;
  } catch (const DbError&) {
  }
  return false;
}

}  // namespace q7305
