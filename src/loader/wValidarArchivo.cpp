/*
 * Lets the clerk choose a request file, checks it against the database and, after a yes, stores
 * it. Validation and load both pass through readFile, which deciphers the content and decides
 * whether its version may go on. The validation hands the load its deciphered content in kept_ and
 * the request's identifier in gsIdSolicitud, so it has to run first. ps_ErrorTail tells the
 * failures of both, and finishStoredLoad ends a load that was stored. Content of the first version
 * has a branch of its own, which only the load enters.
 */
#include "loader/wValidarArchivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "base/Windows1252.h"
#include "data/DatabaseBusy.h"
#include "data/DbError.h"
#include "data/UnitOfWork.h"
#include "loader/ArchivosPrimeraVersion.h"
#include "loader/CargaArchivo.h"
#include "loader/abrirValidarArchivo.h"
#include "reports/OrbeCrViewer.h"
#include "session/Generales.h"
#include "session/PassPhrases.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAviso = QStringLiteral("Aviso!!!");
const QString kConfirmar = QStringLiteral("Confirmar...");

// The folder a file was last chosen from in this session.
QString& lastOpenFolder() {
  // Lives as long as the program, not the window, so the next window opened in the same run starts
  // where the last choice was made.
  static QString folder;
  return folder;
}

// Where the open dialog starts: the last folder used, else the program folder's
// SOLICITUDES under the name it has on disk (the file system tells case apart), else the
// program folder. A folder that does not exist would be taken for a file name to type.
QString openDialogFolder() {
  // Tested at each use, since the folder may have been removed or its drive disconnected after it
  // was remembered.
  if (!lastOpenFolder().isEmpty() && QFileInfo(lastOpenFolder()).isDir()) return lastOpenFolder();
  const QDir program(programFolder());
  for (const QString& name : program.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name.compare(QLatin1String("SOLICITUDES"), Qt::CaseInsensitive) == 0)
      return program.filePath(name);
  return program.path();
}

MsgAnswer ask(const QString& text, MsgIcon icon, MsgDefault def) {
  return ui().message(text, kConfirmar, icon, MsgButtons::YesNo, def);
}

// A run-time failure as the error tail logs it.
LoaderFailure failureOf(const std::exception& e, const QString& detail) {
  LoaderFailure f;
  f.detail = detail;
  // The two error types that carry a number keep it with their description; any other exception
  // gets kInternal and its what() text. No refusal code is set here, so the failure is told by its
  // number.
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    f.number = db->number();
    f.description = db->description();
  } else if (const auto* rt = dynamic_cast<const RuntimeError*>(&e)) {
    f.number = rt->number();
    f.description = rt->description();
  } else {
    f.number = RuntimeError::kInternal;
    f.description = QString::fromLocal8Bit(e.what());
  }
  return f;
}

}  // namespace

wValidarArchivo::wValidarArchivo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wValidarArchivo"));
  setWindowTitle(QStringLiteral("Validación y carga del contenido del archivo"));
  HourglassGuard busy;

  fraGenerales = new QGroupBox(QStringLiteral("Generales del trámite:"), this);
  fraGenerales->setObjectName(QStringLiteral("fraGenerales"));
  auto* grid = new QGridLayout(fraGenerales);
  // The position in this list is the index used everywhere else: showLabels writes by it, and the
  // summary of the validation reads 0 for the identifier, 2 for the RFC, 3 for the name, 4 for the
  // tax, 5 for the period and 6 for the last value. Reordering the captions means changing those
  // too. The accents are why these go through fromUtf8.
  const char* captions[] = {
      "ID Solicitud:", "XAQ:", "RFC:", "Nombre:", "Impuesto:", "Período:", "Impuesto a compensar:"};
  for (int i = 0; i < 7; ++i) {
    lblEtiqueta[i] = new QLabel(QString::fromUtf8(captions[i]), fraGenerales);
    lblEtiqueta[i]->setObjectName(QStringLiteral("lblEtiqueta_%1").arg(i));
    lblDatos[i] = new QLabel(QStringLiteral("xxxx"), fraGenerales);
    lblDatos[i]->setObjectName(QStringLiteral("lblDatos_%1").arg(i));
    lblDatos[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(lblEtiqueta[i], i, 0);
    grid->addWidget(lblDatos[i], i, 1);
  }
  grid->setColumnStretch(1, 1);

  lblEtiqueta10 = new QLabel(QStringLiteral("Nombre del archivo:"), this);
  lblEtiqueta10->setObjectName(QStringLiteral("lblEtiqueta_10"));
  lblEtiqueta20 = new QLabel(QStringLiteral("Nombre del archivo:"), this);
  lblEtiqueta20->setObjectName(QStringLiteral("lblEtiqueta_20"));
  lblEtiqueta20->hide();  // a second caption of the path box, kept for its index
  txtArchivo = new QLineEdit(QStringLiteral("Text1"), this);
  txtArchivo->setObjectName(QStringLiteral("txtArchivo"));
  lblEtiqueta10->setBuddy(txtArchivo);

  const char* buttons[] = {"...", "&Validar", "Cerrar"};
  // The index is captured by value and is the case that btnComandos_Click runs: 0 chooses a file,
  // 1 validates, 2 closes.
  for (int i = 0; i < 3; ++i) {
    btnComandos[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
    btnComandos[i]->setObjectName(QStringLiteral("btnComandos_%1").arg(i));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the path box
    // would then press one of them.
    btnComandos[i]->setAutoDefault(false);
    connect(btnComandos[i], &QPushButton::clicked, this, [this, i] { btnComandos_Click(i); });
  }
  btnComandos[0]->setFixedWidth(32);

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(txtArchivo, 1);
  pathRow->addWidget(btnComandos[0]);
  auto* commands = new QHBoxLayout;
  commands->addStretch();
  commands->addWidget(btnComandos[1]);
  commands->addWidget(btnComandos[2]);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblEtiqueta10);
  layout->addWidget(lblEtiqueta20);
  layout->addLayout(pathRow);
  layout->addWidget(fraGenerales);
  layout->addStretch();
  layout->addLayout(commands);
  resize(560, 330);

  sg_CentrarForma(this);
  // Has to come last: it touches the labels, the path box and the buttons, and it clears the
  // "xxxx" and "Text1" texts set above before the window is shown.
  ps_LimpiarFormulario();
}

void wValidarArchivo::ps_LimpiarFormulario() {
  for (QLabel* l : lblDatos) l->clear();
  txtArchivo->clear();
  // The deciphered content belongs to the path just cleared, so it is let go with it.
  kept_.reset();
  btnComandos[2]->setEnabled(true);
}

// Escape, the Cerrar button and the title bar all end here, because QDialog turns a close of a
// visible dialog into reject(). Returning without calling the base leaves the window open.
void wValidarArchivo::reject() {
  ui().resetCursor();
  if (ask(QStringLiteral("¿ Desea salir del módulo ?"), MsgIcon::Question, MsgDefault::First) !=
      MsgAnswer::Yes)
    return;
  QDialog::reject();
}

void wValidarArchivo::btnComandos_Click(int index) {
  switch (index) {
    case 0: {
      // Clearing comes before the dialog, so a choice given up leaves an empty form and not the
      // data of the file before.
      ps_LimpiarFormulario();
      const QString name =
          ui().openFileName(this, QStringLiteral("Abrir archivo..."), openDialogFolder(),
                            QStringLiteral("Archivos de Formatos 32 y 41 (*.ZPK)"));
      // Remembered before the extension is looked at, so a file refused below still sets where the
      // next dialog starts.
      if (!name.trimmed().isEmpty()) lastOpenFolder() = QFileInfo(name).absolutePath();
      // Only the last three characters count, in either case: "a.zpk" is taken, while "a.txt"
      // empties the path box and shows the message.
      if (name.trimmed().isEmpty()) {
        txtArchivo->clear();
      } else if (name.right(3).toUpper() != u"ZPK") {
        txtArchivo->clear();
        ui().message(QStringLiteral("El archivo seleccionado no tiene el formato correcto, por "
                                    "favor seleccione uno con extensión ZPK."),
                     kAviso, MsgIcon::Critical, MsgButtons::Ok);
      } else {
        txtArchivo->setText(name);
      }
      break;
    }
    case 1:
      ps_ValidarArchivo();
      break;
    case 2:
      close();
      break;
    default:
      break;
  }
}

// Reads and deciphers `path` into `reading`. Go means the sections can be walked; Refused means
// `failure` holds what ps_ErrorTail needs; FirstVersion is returned to the load only. A file that
// cannot be found or read, or that has too many lines, is thrown instead, so callers need both the
// result and their handlers.
wValidarArchivo::Gate wValidarArchivo::readFile(const QString& path, Reading& reading,
                                                LoaderFailure& failure, bool asLoad) {
  // Opened and closed at once only to tell a missing file from one that cannot be opened; the
  // content is read further down.
  QFile file(path);
  if (!file.exists()) throw RuntimeError(53, QStringLiteral("No se encontró el archivo"));
  if (!file.open(QIODevice::ReadOnly)) throw RuntimeError::pathFileAccess();
  file.close();
  // The lines are counted as the file is read, before any is deciphered; a file with too
  // many is not kept in memory.
  qsizetype lines = 0;
  const RequestFileError read = readRequestFileData(path, reading.bytes, &lines);
  if (read.problem == RequestFileProblem::TooManyLines)
    throw LoaderRefusal::structure(
        QStringLiteral("El archivo tiene demasiadas líneas: %1 (el máximo es %2).")
            .arg(lines)
            .arg(kMaxRequestFileLines));
  if (read.problem != RequestFileProblem::None) throw RuntimeError::pathFileAccess();
  const PassPhraseFor passPhrase = passPhrasesFromSettings();
  // A file whose version could not be read has no phrase to look up and counts as having an empty
  // one.
  const auto keptPhrase = [&](const DecipheredRequestFile& f) {
    return f.version ? passPhrase(*f.version) : QString();
  };
  // Deciphering is skipped only when the bytes just read equal the validated ones and the settings
  // still give the same phrase. The bytes are compared and not the path, so a file replaced on
  // disk between validation and load is deciphered anew.
  if (kept_ && kept_->bytes == reading.bytes && keptPhrase(kept_->file) == kept_->passPhrase)
    reading.file = std::move(kept_->file);
  else
    reading.file = decipherRequestFile(reading.bytes, passPhrase);
  // Dropped in both cases: after the move above its lines are gone, and otherwise it belongs to
  // other content or another phrase.
  kept_.reset();
  const DecipheredRequestFile& c = reading.file;
  const RequestFileVersion* version = c.version;
  gsLlaveArchivo = requestFilePassPhrase(version ? version->number : QString());
  // Returns before any copy is written, so a file with too few lines gets no ".DEC" from this run.
  if (c.error.problem == RequestFileProblem::TooFewLines) {
    failure.code = codigo::kArchivoVacio;
    return Gate::Refused;
  }
  const bool copy = keepsDecipheredCopy(gsPerfil);
  // A copy without lines is written while the version is still undecided. The deciphered lines
  // follow in the second call, once the version is accepted, so a file refused for its version
  // does not have them written here.
  if (copy) writeDecipheredCopy(path, DecipheredRequestFile());

  // Filled in advance for the refusals of the version below, which simply return. For a file
  // without a readable version the text stays empty.
  failure.code = codigo::kVersionIncorrecta;
  failure.versionText = version ? version->number : QString();
  if (c.error.problem == RequestFileProblem::FirstVersion ||
      (version && version->status == RequestFileVersionStatus::Refused)) {
    // The validation tells the clerk and refuses; the load leaves the question and the storing to
    // firstVersionBranch.
    if (asLoad) return Gate::FirstVersion;
    ui().message(QStringLiteral("El archivo se creó con la versión 1.0"), kConfirmar,
                 MsgIcon::Critical, MsgButtons::Ok);
    return Gate::Refused;
  }
  if (!version) return Gate::Refused;
  if (version->status == RequestFileVersionStatus::Older) {
    // The profile is tested before the question, so a clerk who may not read older versions is
    // refused without being asked.
    if (!readsOlderVersions(gsPerfil)) return Gate::Refused;
    if (ask(QStringLiteral("El archivo se creó con la versión ") + version->number + kCrLf + kCrLf +
                QStringLiteral("¿Desea continuar con la validación del archivo?"),
            MsgIcon::Question, MsgDefault::First) != MsgAnswer::Yes)
      return Gate::Refused;
    reading.olderVersion = true;
  }
  // The version is accepted, so the advance refusal is cleared; otherwise a bad line found below
  // would be told as a wrong version.
  failure = LoaderFailure();

  // Written before the line problems are judged, so the copy also exists for a file refused at one
  // of its lines and holds what was deciphered up to there.
  if (copy) writeDecipheredCopy(path, c);
  switch (c.error.problem) {
    case RequestFileProblem::None:
      return Gate::Go;
    case RequestFileProblem::EmptyLine:
    case RequestFileProblem::OddLength:
    case RequestFileProblem::LowerCaseHex:
    case RequestFileProblem::InvalidHexCharacter:
    case RequestFileProblem::Undecipherable:
      failure.code = codigo::kDecodificacion;
      failure.detail = QStringLiteral("Linea: %1 --- ").arg(c.error.line);
      return Gate::Refused;
    case RequestFileProblem::MissingHeader:
      failure.detail = QStringLiteral("Linea: %1 --- ").arg(c.error.line) + c.error.description();
      return Gate::Refused;
    default:
      throw RuntimeError(RuntimeError::kInvalidArgument, c.error.description());
  }
}

void wValidarArchivo::showLabels(const RequestLabels& labels) {
  for (int i = 0; i < 7; ++i)
    if (labels.datos[i]) lblDatos[i]->setText(*labels.datos[i]);
  if (labels.etiqueta6) lblEtiqueta[6]->setText(*labels.etiqueta6);
}

void wValidarArchivo::ps_ValidarArchivo() {
  HourglassGuard busy;
  const QString path = txtArchivo->text();
  if (path.trimmed().isEmpty()) {
    ui().resetCursor();
    ui().message(QStringLiteral("Se requiere la ruta y nombre del archivo encriptado."), kAviso,
                 MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  // Declared outside the try because the code after it needs what the walk left when it threw: the
  // labels, the current table and the detail.
  LoaderFailure failure;
  ValidatedFile file;
  Reading reading;
  bool failed = false;
  try {
    if (readFile(path, reading, failure, false) != Gate::Go) {
      failed = true;
    } else {
      // `rows` stays null, so accepted rows are checked and let go. `requestChecks` stays true,
      // and with it the walk sets gsIdSolicitud, which the load later passes as the request it
      // expects.
      ValidationOptions options;
      options.olderVersion = reading.olderVersion;
      validateSections(gcnConexion, reading.file, options, file);
    }
  } catch (const LoaderRefusal& r) {
    failure = r.failure();
    failed = true;
  } catch (const std::exception& e) {
    // storeFailureOf is asked first because it recognizes a busy database and duplicate keys; for
    // anything else it is empty and the plain number and description are used.
    failure = storeFailureOf(gcnConexion, e, file, file.detail).value_or(failureOf(e, file.detail));
    failed = true;
  }
  // Done for a failure too, so the clerk sees the request's data as far as the walk got. The
  // summary below reads its values back from these labels and has to come after.
  showLabels(file.labels);
  if (failed) {
    ps_ErrorTail(failure, file.currentTable);
    return;
  }

  // Looked up before the next statement moves reading.file away, since the version is needed for
  // it.
  const QString phrase =
      reading.file.version ? passPhrasesFromSettings()(*reading.file.version) : QString();
  // Saves the load from deciphering the same bytes a second time if the clerk says yes.
  kept_ = Kept{std::move(reading.bytes), phrase, std::move(reading.file)};

  // The last two characters of the identifier choose the wording: one ending in "32" is shown as
  // DEVOLUCIÓN with an amount requested, any other as COMPENSACIÓN with the tax to compensate.
  const bool f32 = lblDatos[0]->text().right(2) == u"32";
  const QString summary =
      QStringLiteral("El contenido del archivo es valido.") + kCrLf + kCrLf +
      QStringLiteral("Tipo de Solicitud: ") +
      (f32 ? QStringLiteral("DEVOLUCIÓN") : QStringLiteral("COMPENSACIÓN")) + kCrLf +
      QStringLiteral("RFC: ") + lblDatos[2]->text() + kCrLf + QStringLiteral("Nombre: ") +
      lblDatos[3]->text() + kCrLf + QStringLiteral("Clave Impuesto: ") + lblDatos[4]->text() +
      QStringLiteral("   Período: ") + lblDatos[5]->text() + kCrLf +
      (f32 ? QStringLiteral("Importe solicitado: ") : QStringLiteral("Impuesto a compensar: ")) +
      lblDatos[6]->text() + kCrLf + kCrLf +
      QStringLiteral("¿Desea que el contenido del archivo se guarde en la Base de Datos?");
  // No is the default button, so pressing Enter by reflex does not store the file.
  if (ask(summary, MsgIcon::Question, MsgDefault::Second) == MsgAnswer::Yes) ps_CargarArchivo();
  // The deciphered content is not held after the question is settled, whatever the answer was.
  kept_.reset();
}

// Reads the file again from the path box instead of relying on the earlier reading, then walks and
// stores it. A refusal can therefore still happen here after a good validation.
void wValidarArchivo::ps_CargarArchivo() {
  HourglassGuard busy;
  const QString path = txtArchivo->text();
  if (path.trimmed().isEmpty()) {
    ui().resetCursor();
    ui().message(QStringLiteral("Se requiere la ruta y nombre del archivo encriptado."), kAviso,
                 MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  LoaderFailure failure;
  ValidatedFile file;
  // Receives the detail of a row refused while storing. It stands outside the try because the
  // handler prefers it to the detail of the walk.
  QString storing;
  bool failed = false;
  try {
    Reading reading;
    const Gate gate = readFile(path, reading, failure, true);
    // The first version is handled completely in its branch, with its own messages and ending, so
    // nothing more is done here.
    if (gate == Gate::FirstVersion) {
      firstVersionBranch(path);
      return;
    }
    if (gate == Gate::Refused) {
      failed = true;
    } else {
      ValidationOptions options;
      options.olderVersion = reading.olderVersion;
      // The checks and labels of the request belong to the validation and are not repeated. The
      // expected identifier set next ties the load to the request the clerk was shown, should the
      // file have changed since.
      options.requestChecks = false;
      options.expectedId = gsIdSolicitud;
      // The rows, stored as the walk accepts them, the file's text and the control-number
      // row commit together or not at all.
      storeRequestFile(gcnConexion, reading.bytes, std::move(reading.file), options, file,
                       &storing);
    }
  } catch (const LoaderRefusal& r) {
    failure = r.failure();
    failed = true;
  } catch (const std::exception& e) {
    const QString detail = storing.isEmpty() ? file.detail : storing;
    failure = storeFailureOf(gcnConexion, e, file, detail).value_or(failureOf(e, detail));
    failed = true;
  }
  if (failed) {
    // Only for this refusal are the labels rewritten after a failed load; otherwise the window
    // keeps what the validation showed.
    if (failure.code == codigo::kSolicitudReutilizada) showLabels(file.labels);
    ps_ErrorTail(failure, file.currentTable);
    return;
  }
  // finishStoredLoad takes the name and the filter of its report from gsIdSolicitud, so it must
  // not be empty by then.
  if (gsIdSolicitud.isEmpty()) gsIdSolicitud = file.idSolicitud;
  finishStoredLoad(false);
}

// Asks for consent, then stores the rows, the file's text and the control-number row in a single
// transaction. Without a permitted profile and a yes, the refusal for the version is told and
// nothing is read.
void wValidarArchivo::firstVersionBranch(const QString& path) {
  LoaderFailure failure;
  failure.code = codigo::kVersionIncorrecta;
  failure.versionText = QStringLiteral("1.0");
  if (!readsOlderVersions(gsPerfil) ||
      ask(QStringLiteral("El archivo se creó con la versión 1.0") + kCrLf + kCrLf +
              QStringLiteral("¿Desea continuar con la validación del archivo?"),
          MsgIcon::Question, MsgDefault::First) != MsgAnswer::Yes) {
    ps_ErrorTail(failure, QString());
    return;
  }
  int16_t code = primeraversion::kCorrecto;
  QString table;
  try {
    BusyDeadline wait(gcnConexion);
    // The load's boxes (the request registered already, a failure) show once the transaction
    // has ended.
    UnitOfWork transaction(gcnConexion);
    code = fg_CargarArchivoVersionUNO(path, &table);
    if (code != primeraversion::kCorrecto) {
      transaction.rollback();
    } else {
      // The raw bytes are read once more for storing beside the rows, under gsIdSolicitud. A throw
      // from any step up to the commit leaves the block uncommitted.
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw RuntimeError::pathFileAccess(path);
      storeFileText(gcnConexion, gsIdSolicitud, file.readAll());
      ensureControlNumberRow(gcnConexion, gsIdSolicitud);
      transaction.commit();
    }
  } catch (const LoaderRefusal& r) {
    // Refused as a file of a later version is, nothing of it stored.
    ps_ErrorTail(r.failure(), table);
    return;
  } catch (const std::exception& e) {
    // Nothing of the file stays; no log row for a failure after the rows were read, but for a
    // lost connection, which is told and logged as any load's.
    if (const auto* db = dynamic_cast<const DbError*>(&e); db && isDatabaseBusy(*db)) {
      // Only the flag is needed: ps_ErrorTail looks at it first, shows the busy message and skips
      // the log.
      LoaderFailure busy;
      busy.busy = true;
      ps_ErrorTail(busy, QString());
      return;
    } else if (db && db->number() == DbError::kConnectionFailure) {
      ps_ErrorTail(failureOf(e, QString()), QString());
      return;
    }
    const LoaderFailure f = failureOf(e, QString());
    ui().resetCursor();
    ui().message(f.detail + kCrLf + kCrLf + QStringLiteral("Error crítico desencadenado: ") +
                     QString::number(f.number) + QStringLiteral(" - ") + f.description,
                 QStringLiteral("Error crítico..."), MsgIcon::Critical, MsgButtons::Ok);
    return;
  }
  if (code != primeraversion::kCorrecto) {
    failure = LoaderFailure();
    // kErrorEjecucion is not passed on as a refusal code; any other result is, and
    // loaderErrorMessage words it.
    if (code != primeraversion::kErrorEjecucion) failure.code = code;
    // The codec told its failure in its own box; a connection it lost is logged as such.
    if (code == primeraversion::kErrorEjecucion && !gcnConexion.isOpen()) {
      // With this number ps_ErrorTail can recognize a lost connection and decide whether trying to
      // log is worthwhile.
      failure.number = DbError::kConnectionFailure;
      failure.description = QStringLiteral("La conexión con la base de datos no está abierta.");
    }
    ps_ErrorTail(failure, QString());
    return;
  }
  finishStoredLoad(true);
}

void wValidarArchivo::finishStoredLoad(bool firstVersion) {
  ui().resetCursor();
  const QString stored =
      QStringLiteral("Se registró correctamente el contenido del archivo seleccionado.");
  const auto& controlNumber = registroFolioKOR();
  // Only the first version asks before opening the control-number window; later versions inform
  // and open it directly. With no callback installed, both just show the message.
  if (firstVersion && controlNumber) {
    if (ask(stored + kCrLf + kCrLf +
                QStringLiteral("¿Desea registrar el número de control del KOR?"),
            MsgIcon::Question, MsgDefault::First) == MsgAnswer::Yes)
      controlNumber();
  } else {
    ui().message(stored, kAviso, MsgIcon::Information, MsgButtons::Ok);
    if (controlNumber) controlNumber();
  }
  // The last two characters of the identifier pick the report: one ending in "32" opens
  // rAcuseC32.RPT, one ending in "41" rAcuseC41.RPT.
  sg_AbrirReporte(
      reportPath(QStringLiteral("rAcuseC") + gsIdSolicitud.right(2) + QStringLiteral(".RPT")),
      {QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), gsIdSolicitud}, false);
}

// Tells a failure, logs it in T_ERRORES and offers the report of the logged row. Trouble with the
// log is caught here, so the clerk still gets the original message.
void wValidarArchivo::ps_ErrorTail(const LoaderFailure& failure, const QString& table) {
  if (failure.busy) {
    // Not a fault of the file, and logging it would wait on the busy database again.
    ui().resetCursor();
    ui().message(busyDatabaseMessage(), kAviso, MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  HourglassGuard busy;
  // The log row holds as much as its column takes; the clerk reads the whole message.
  const QString message = loaderErrorMessage(failure, fp_NombreAnexo(table));
  // Serves both as ID_ARCHIVO of the log row and as the filter of the report, so the two must stay
  // the same value.
  const QString fileName = fg_ObtenerNombreArchivo(txtArchivo->text());
  // Used when no log row can be written: the file's problem is shown together with the number and
  // description of what prevented the logging.
  const auto notLogged = [&](long number, const QString& description) {
    ui().resetCursor();
    ui().message(message + kCrLf + kCrLf + QStringLiteral("Error crítico desencadenado: ") +
                     QString::number(number) + QStringLiteral(" - ") + description,
                 QStringLiteral("Error crítico..."), MsgIcon::Critical, MsgButtons::Ok);
  };
  // The connection could not be opened just now: the log's statement would only try again,
  // and keep the clerk waiting on a server that does not answer as long once more.
  if (failure.number == DbError::kConnectionFailure && gcnConexion.openingFailed()) {
    notLogged(failure.number, failure.description);
    return;
  }
  try {
    const int rows = gcnConexion.execute(
        QStringLiteral("INSERT INTO T_ERRORES (ID_ARCHIVO, ERROR) VALUES (?, ?)"),
        {fileName, cutLoggedMessage(message, sessionUsesDatabaseFile())},
        QStringLiteral("ps_ValidarArchivo"));
    ui().resetCursor();
    // Without a row the report would have nothing to show, so it is not offered.
    if (rows < 1) {
      ui().message(QStringLiteral("Falló el registro del error en la base de datos, por lo que no "
                                  "podrá visualizar el reporte."),
                   kAviso, MsgIcon::Information, MsgButtons::Ok);
      return;
    }
    if (ask(message + kCrLf + kCrLf +
                QStringLiteral("¿Desea generar el reporte con el problema detectado?"),
            MsgIcon::Exclamation, MsgDefault::First) == MsgAnswer::Yes)
      sg_AbrirReporte(reportPath(QStringLiteral("rNotificaError.RPT")),
                      {QStringLiteral("ID_ARCHIVO"), fileName}, false);
  } catch (const std::exception& e) {
    const LoaderFailure f = failureOf(e, QString());
    notLogged(f.number, f.description);
  }
}

}  // namespace q7305
