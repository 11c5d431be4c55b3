#pragma once
// User passwords: stored as Argon2id hash strings. An account still holding the
// older enciphered form (upper-case hexadecimal under the string cipher with the
// pass phrase "ClaveUsuarios" of Q7305.INI) is accepted and then rewritten.

#include <QString>

namespace q7305 {

// The hash string to store, or an empty text when hashing failed.
QString hashPassword(const QString& password);

enum class PasswordMatch { No, Yes, YesOldForm };
PasswordMatch checkPassword(const QString& stored, const QString& password);

// True when the stored value is a hash of ours (not the older form).
bool isPasswordHash(const QString& stored);

// True when some password of 1 to `longest` characters with no blank at either end (what the
// login's box takes) matches the stored value by checkPassword.
bool somePasswordMatches(const QString& stored, int longest);

}  // namespace q7305
