#pragma once
// The refusals of a request-file validation or load: codes 100 to 109 with their
// messages, the generic text of a run-time failure, the annex label of a table and the
// cut of a message before it is logged in T_ERRORES.

#include <QString>
#include <stdexcept>

namespace q7305 {

namespace codigo {
inline constexpr int kVersionIncorrecta = 100;
inline constexpr int kArchivoVacio = 101;
inline constexpr int kEncriptacion = 102;
inline constexpr int kDecodificacion = 103;
inline constexpr int kDatoIncorrecto = 104;
inline constexpr int kAnexoAbolido = 105;
inline constexpr int kFechaIncorrecta = 106;
inline constexpr int kSolicitudReutilizada = 107;
inline constexpr int kClaveAL = 108;
inline constexpr int kCaracteresInvalidos = 109;
}  // namespace codigo

// Why a run ended. `code` 100..109 is a refusal with its detail; any other code is a
// run-time failure, told by `number` and `description` (a number of 0 or below shows
// as "Error: 9999", but a failed connection and a failure of the database itself, which
// show their description).
struct LoaderFailure {
  int code = 0;
  QString detail;
  long number = 0;
  QString description;
  QString versionText;  // the file's version, for code 100
  // Another connection held the database busy: nothing was stored, and the user is told to
  // try again; the file is not at fault, so nothing is logged against it.
  bool busy = false;
};

// The message of a busy database.
QString busyDatabaseMessage();

// A refusal raised while a file is walked; the window turns it into its message.
class LoaderRefusal : public std::runtime_error {
 public:
  explicit LoaderRefusal(LoaderFailure failure)
      : std::runtime_error("request file refused"), failure_(std::move(failure)) {}
  static LoaderRefusal code(int code, QString detail = {}) {
    LoaderFailure f;
    f.code = code;
    f.detail = std::move(detail);
    return LoaderRefusal(std::move(f));
  }
  // A file that cannot be loaded for a reason of its own form (shown as "Error: 9999"
  // with the detail).
  static LoaderRefusal structure(QString detail) {
    LoaderFailure f;
    f.detail = std::move(detail);
    return LoaderRefusal(std::move(f));
  }
  const LoaderFailure& failure() const { return failure_; }

 private:
  LoaderFailure failure_;
};

// The annex label of a table name ("T_ANEXO_HTIVAA" -> "Anexo 7A"; "" -> "").
QString fp_NombreAnexo(const QString& sTabla);

// The whole message of a failure; `annexLabel` is the label of the table being walked.
QString loaderErrorMessage(const LoaderFailure& failure, const QString& annexLabel);

// A logged message is cut to 250 characters on a database file and to 500 on a server;
// it keeps no control character but tabs and line ends.
QString cutLoggedMessage(const QString& message, bool databaseFile);

}  // namespace q7305
