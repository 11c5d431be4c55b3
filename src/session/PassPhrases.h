#pragma once
// The pass phrases and passwords the program needs, read from Q7305.INI (one key per
// purpose); none of them is written in the code. An absent key gives an empty text.

#include <QString>

namespace q7305 {

namespace keys {
inline constexpr auto kClaveUsuarios = "ClaveUsuarios";            // stored user passwords
inline constexpr auto kPasswordBD = "PasswordBD";                  // the database file
inline constexpr auto kPasswordServerSQLF = "PasswordServerSQLF";  // the database server
inline constexpr auto kLlaveArchivo = "LlaveArchivo";        // request files 2.0 to 2.4, unknown
inline constexpr auto kLlaveArchivo25 = "LlaveArchivo25";    // request files 2.5
inline constexpr auto kLlaveArchivo251 = "LlaveArchivo251";  // request files 2.5.1
inline constexpr auto kLlaveArchivo26 = "LlaveArchivo26";    // request files 2.6
inline constexpr auto kLlaveArchivo261 = "LlaveArchivo261";  // request files 2.6.1 (written)
inline constexpr auto kLlaveArchivo10 = "LlaveArchivo10";    // first-version request-file codec
}  // namespace keys

// The pass phrase with which user passwords were enciphered for TBC_USUARIOS.
QString userPasswordPassPhrase();
// The pass phrase of a request file by its version text: "2.6.1", "2.6", "2.5.1" and
// "2.5" have their own; every other text, the empty one included, the older one.
QString requestFilePassPhrase(const QString& versionText);
// The pass phrase of the first-version request-file codec.
QString firstVersionPassPhrase();
// Passwords of the two kinds of database, for the connection strings.
QString databaseFilePassword();
QString databaseServerPassword();

}  // namespace q7305
