// Fuzz target over the request-file reader and the validation of its sections against an
// office database (and the storing of what passed, rolled back). The first input byte
// picks the form of the rest:
//   bit 0 clear  the rest is the deciphered text (lines), so sections, headers and values
//                reach the validation directly; bit 1 picks ";" (version 2.2) or "|"
//                (2.6.1); bit 2 sets the older-version flag; bit 3 puts a valid request
//                section before the text, so that annex sections are reached
//   bit 0 set    the rest is the whole file, read with the reader first
// Refusals and run-time failures are expected; a crash, hang or leak is not. Every
// refusal's message is composed as the window would.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "data/DbError.h"
#include "data/UnitOfWork.h"
#include "loader/ErroresCarga.h"
#include "loader/ValidacionArchivo.h"
#include "request/RequestFile.h"
#include "request/RequestFileReader.h"
#include "session/Session.h"

namespace {

const q7305::PassPhraseFor kPhrase = [](const q7305::RequestFileVersion& v) {
  return QStringLiteral("FUZZ_") + v.number;
};

struct Setup {
  Setup() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
    q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
    const QString path = dir.path() + QStringLiteral("/BDQ73.MDB");
    q7305::DatabaseBuilder::createFile(path, q7305::DatabaseKind::Oficina);
    gsConexion = q7305::DatabaseBuilder::fileConnectionString(path);
    gcnConexion.open(gsConexion);
    gsVersion = QStringLiteral("2.6.1");
    for (const QChar sep : {QChar(u'|'), QChar(u';')}) {
      QStringList names, row;
      for (const q7305::ColumnInfo& c : gcnConexion.columns(QStringLiteral("T_SOLICITUD_32"))) {
        names << c.name;
        row << (c.name == u"ID_SOLICITUD"                 ? QStringLiteral("F-32")
                : c.name == u"CVE_UZOT"                   ? QStringLiteral("15")
                : c.name == u"CVE_TIPODEV"                ? QStringLiteral("101")
                : c.name == u"MONTO_SOL_DEV"              ? QStringLiteral("$1.00")
                : c.name == u"RFC" || c.name == u"NOMBRE" ? QStringLiteral("X")
                                                          : QString());
      }
      request.push_back(
          QStringList{QStringLiteral(">>>>> T_SOLICITUD_32"), names.join(sep), row.join(sep)});
    }
  }
  // The session connection is closed while Qt's database registry still exists.
  ~Setup() { gcnConexion.close(); }
  std::unique_ptr<QCoreApplication> app;
  QTemporaryDir dir;
  std::vector<QStringList> request;  // by separator: "|", ";"
};

// Built before the first input (see LLVMFuzzerInitialize), so that the per-input time limit
// judges inputs only: making the office database takes seconds on a busy machine. A local
// static, so that it ends before the session's connection does.
const Setup& setup() {
  static const Setup built;
  return built;
}

const q7305::RequestFileVersion* versionNumbered(const char* number) {
  for (const auto& v : q7305::requestFileVersions())
    if (v.number == QLatin1String(number)) return &v;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

  q7305::DecipheredRequestFile contents;
  if (mode & 1) {
    contents = q7305::decipherRequestFile(rest, kPhrase);
    if (!contents.ok()) return 0;
  } else {
    QStringList plainLines{QString()};
    if (mode & 8) plainLines += setup().request[mode & 2 ? 1 : 0];
    plainLines += QString::fromUtf8(rest).split(u'\n');
    contents = q7305::DecipheredRequestFile::fromPlainLines(
        versionNumbered(mode & 2 ? "2.2" : "2.6.1"), plainLines);
    if (!contents.ok()) return 0;
  }

  q7305::ValidationOptions options;
  options.olderVersion = (mode & 4) != 0;
  q7305::ValidatedFile file;
  q7305::KeptRows rows(file);
  options.rows = &rows;
  q7305::LoaderFailure failure;
  try {
    q7305::validateSections(gcnConexion, contents, options, file);
    q7305::UnitOfWork transaction(gcnConexion);
    q7305::storeValidatedFile(gcnConexion, file);
    transaction.rollback();
  } catch (const q7305::LoaderRefusal& r) {
    failure = r.failure();
  } catch (const q7305::DbError& e) {
    failure.number = e.number();
    failure.description = e.description();
  } catch (const q7305::RuntimeError& e) {
    failure.number = e.number();
    failure.description = e.description();
  }
  const QString message =
      q7305::loaderErrorMessage(failure, q7305::fp_NombreAnexo(file.currentTable));
  (void)q7305::cutLoggedMessage(message, true);
  return 0;
}
