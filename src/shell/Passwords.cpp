#include "shell/Passwords.h"

#include <sodium.h>

#include "data/DbError.h"
#include "base/ORBECriptoAPI.h"
#include "session/PassPhrases.h"

namespace q7305 {

namespace {
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}
}  // namespace

bool isPasswordHash(const QString& stored) {
  return stored.startsWith(QStringLiteral("$argon2id$"));
}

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

}  // namespace q7305
