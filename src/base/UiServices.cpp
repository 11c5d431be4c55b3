/*
 * Gives the program one way in, ui(), to message boxes, file dialogs, pointer changes and modal
 * windows. Calls reach the installed services: real Qt windows by default, or scripted ones that
 * play back queued answers and record what was asked. While a HeldMessages scope is open, ui()
 * returns a wrapper that stores boxes with OK alone in the innermost scope; release() later passes
 * them to the enclosing scope or, when there is none, shows them. The installed services and the
 * stack of scopes are shared static state, so what a call does depends on the scopes open at that
 * moment.
 */
#include "base/UiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>

#include "base/WindowFit.h"

namespace q7305 {

namespace {
// Built on first use with the Qt services, so ui() works before anyone calls setUiServices().
std::unique_ptr<UiServices>& current() {
  static std::unique_ptr<UiServices> services = std::make_unique<QtUiServices>();
  return services;
}

// The type and date columns of the file dialogs, which Qt writes in the system's language
// (and its shipped Spanish texts lack the file types): in Spanish always.
class SpanishFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the displayed text of columns 2 (type) and 3 (date) is replaced; other roles and columns
  // pass through. The cast guards against a source model that is not Qt's file model, in which
  // case the cell also passes through.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == 2 || index.column() == 3)) {
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == 3)
          return QLocale(QLocale::Spanish, QLocale::Mexico)
              .toString(files->lastModified(source), QStringLiteral("dd/MM/yyyy HH:mm"));
        const QFileInfo info = files->fileInfo(source);
        // Folders are tested before the suffix, so a folder named "datos.old" still reads
        // "Carpeta". For files only the last suffix counts: "a.ZPK.DEC" gives "Archivo DEC".
        if (info.isDir()) return QStringLiteral("Carpeta");
        return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                       : QStringLiteral("Archivo ") + info.suffix().toUpper();
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// The file dialogs' words as a Mexican clerk says them: Qt's Spanish texts say "fichero"
// and call the date column "Última modificación". Installed after Qt's Spanish texts, so
// these take precedence for the two contexts and everything else falls through to them.
class FileDialogWords : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // A QTranslator that has loaded no file reports itself empty; this one answers from its own
  // table, so it must say otherwise.
  bool isEmpty() const override { return false; }
  // Returning a null string tells Qt to ask the next translator, which is how unknown texts and
  // other contexts fall through. The keys must match Qt's English source texts exactly, including
  // "&" and line breaks.
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (!context || !sourceText) return {};
    static const QHash<QByteArray, QString> words = {
        {"File &name:", QStringLiteral("&Nombre de archivo:")},
        {"Files of type:", QStringLiteral("Tipo de archivo:")},
        {"Look in:", QStringLiteral("Buscar en:")},
        {"All Files (*)", QStringLiteral("Todos los archivos (*)")},
        {"%1 already exists.\nDo you want to replace it?",
         QStringLiteral("%1 ya existe.\n¿Desea reemplazarlo?")},
        {"%1\nFile not found.\nPlease verify the correct file name was given.",
         QStringLiteral("%1\nArchivo no encontrado.\nVerifique que el nombre del archivo sea "
                        "correcto.")},
        {"Show &hidden files", QStringLiteral("Mostrar los arc&hivos ocultos")},
        {"Go to the parent directory", QStringLiteral("Ir a la carpeta superior")},
        {"File Folder", QStringLiteral("Carpeta de archivos")},
        {"Invalid filename", QStringLiteral("Nombre de archivo no válido")},
        {"Date Modified", QStringLiteral("Fecha de modificación")},
    };
    if (qstrcmp(context, "QFileDialog") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
      return {};
    return words.value(QByteArray(sourceText));
  }
};

// The answer a box gives when its default button is taken. The order of each list must match the
// one in QtUiServices::message, since `def` is an index into it: index 1 of YesNo is No, and an
// index past the end falls back to the first button.
MsgAnswer defaultAnswer(MsgButtons buttons, MsgDefault def) {
  std::vector<MsgAnswer> order;
  switch (buttons) {
    case MsgButtons::Ok:
      order = {MsgAnswer::Ok};
      break;
    case MsgButtons::OkCancel:
      order = {MsgAnswer::Ok, MsgAnswer::Cancel};
      break;
    case MsgButtons::YesNo:
      order = {MsgAnswer::Yes, MsgAnswer::No};
      break;
    case MsgButtons::YesNoCancel:
      order = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
      break;
    case MsgButtons::RetryCancel:
      order = {MsgAnswer::Retry, MsgAnswer::Cancel};
      break;
    case MsgButtons::AbortRetryIgnore:
      order = {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
      break;
  }
  size_t i = static_cast<size_t>(def);
  return i < order.size() ? order[i] : order.front();
}

// The owners' scopes that hold boxes now, innermost last.
std::vector<HeldMessages*>& holdingScopes() {
  static std::vector<HeldMessages*> scopes;
  return scopes;
}
}  // namespace

// The services while a scope holds boxes: a box with OK alone goes to the innermost scope;
// everything else reaches the services in force at once.
class HoldingUiServices : public UiServices {
 public:
  // A held box answers Ok at once, before the user has seen it, so the caller goes on. Boxes that
  // offer a choice cannot wait, because the caller needs the real answer. Forwarding goes to
  // current() and not to ui(), which would return this same object while a scope is open.
  MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                    MsgDefault defaultButton) override {
    if (buttons != MsgButtons::Ok || holdingScopes().empty())
      return current()->message(text, title, icon, buttons, defaultButton);
    HeldMessages& scope = *holdingScopes().back();
    // The box remembers whether the cursor was reset since the previous held box; the mark is then
    // cleared so that the reset is replayed once, before this box alone.
    scope.held_.push_back({MessageCall{text, title, icon, buttons, defaultButton, MsgAnswer::Ok},
                           scope.resetPending_});
    scope.resetPending_ = false;
    return MsgAnswer::Ok;
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override {
    return current()->openFileName(parent, title, folder, filter);
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& proposedPath,
                       const QString& filter) override {
    return current()->saveFileName(parent, title, proposedPath, filter);
  }
  void beep() override { current()->beep(); }
  void pushBusyCursor() override { current()->pushBusyCursor(); }
  void popBusyCursor() override { current()->popBusyCursor(); }
  // The reset takes effect now and is also noted for the next held box, because the pointer may be
  // busy again by the time that box is shown.
  void resetCursor() override {
    current()->resetCursor();
    if (!holdingScopes().empty()) holdingScopes().back()->resetPending_ = true;
  }
  int showModal(QDialog* dialog) override { return current()->showModal(dialog); }
};

namespace {
// The wrapper has no state of its own, since the held boxes live in the scopes, so one instance
// serves them all.
HoldingUiServices& holdingUi() {
  static HoldingUiServices services;
  return services;
}
}  // namespace

// The choice is made on each call. Do not keep the reference: it may bypass a scope opened later,
// or dangle after setUiServices() replaces the services.
UiServices& ui() { return holdingScopes().empty() ? *current() : holdingUi(); }

// The stack keeps this object's address, so the scope must stay where it is until release() takes
// it off.
HeldMessages::HeldMessages() { holdingScopes().push_back(this); }

// Shows whatever was not released explicitly. A destructor must not let an exception out, since
// that would end the program.
HeldMessages::~HeldMessages() {
  try {
    release();
  } catch (...) {
    // A box that fails to show leaves nothing to undo.
  }
}

// Ends the holding and delivers the boxes in the order they were asked for. A second call, such as
// the destructor's after an explicit release, does nothing.
void HeldMessages::release() {
  if (!holding_) return;
  holding_ = false;
  auto& scopes = holdingScopes();
  const auto at = std::find(scopes.begin(), scopes.end(), this);
  // The enclosing scope is looked up before the erase, which invalidates the iterators. The first
  // entry has no scope outside it.
  HeldMessages* outer = at != scopes.begin() && at != scopes.end() ? *(at - 1) : nullptr;
  // This scope must leave the stack before any box is shown; otherwise ui() would still return the
  // wrapper and put the box back into held_.
  if (at != scopes.end()) scopes.erase(at);
  // The boxes move to a local list first, so the loop below does not depend on held_ while a box
  // runs its own event loop.
  std::vector<Held> boxes = std::move(held_);
  held_.clear();
  if (outer) {
    // Still inside another owner's transaction: that owner shows them.
    outer->held_.insert(outer->held_.end(), boxes.begin(), boxes.end());
    return;
  }
  for (const Held& box : boxes) {
    // Replays the cursor reset that came before this box, so that it appears with the ordinary
    // pointer as it would have without holding.
    if (box.resetCursorFirst) ui().resetCursor();
    ui().message(box.call.text, box.call.title, box.call.icon, box.call.buttons,
                 box.call.defaultButton);
  }
}

// Needs the application object to exist, as it becomes the owner of both translators. Returns true
// when the texts are in force, including on repeated calls; when Qt's Spanish file cannot be
// loaded it installs neither translator and returns false.
bool installSpanishTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  // Last installed, first asked.
  QCoreApplication::installTranslator(new FileDialogWords(QCoreApplication::instance()));
  // Remembered only after success, so a failed call can be tried again and a successful one never
  // installs the translators twice.
  translator = t;
  return true;
}
// The previous services are destroyed here, so references and pointers to them end. The new ones
// must not be null, because ui() dereferences them without a check.
void setUiServices(std::unique_ptr<UiServices> services) { current() = std::move(services); }
// Null unless the installed services are scripted. It looks at current() and not at ui(), so it
// finds them even while a scope is holding boxes.
ScriptedUiServices* scriptedUi() { return dynamic_cast<ScriptedUiServices*>(current().get()); }

// ---- Qt ----

MsgAnswer QtUiServices::message(const QString& text, const QString& title, MsgIcon icon,
                                MsgButtons buttons, MsgDefault defaultButton) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(title);
  box.setText(text);
  switch (icon) {
    case MsgIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  // Pairs each Qt button with the answer it stands for. One list then serves to build the box, to
  // pick the default and to translate the pressed button back.
  struct B {
    QMessageBox::StandardButton qt;
    MsgAnswer answer;
  };
  std::vector<B> list;
  switch (buttons) {
    case MsgButtons::Ok:
      list = {{QMessageBox::Ok, MsgAnswer::Ok}};
      break;
    case MsgButtons::OkCancel:
      list = {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
      break;
    case MsgButtons::YesNo:
      list = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
      break;
    case MsgButtons::YesNoCancel:
      list = {{QMessageBox::Yes, MsgAnswer::Yes},
              {QMessageBox::No, MsgAnswer::No},
              {QMessageBox::Cancel, MsgAnswer::Cancel}};
      break;
    case MsgButtons::RetryCancel:
      list = {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
      break;
    case MsgButtons::AbortRetryIgnore:
      list = {{QMessageBox::Abort, MsgAnswer::Abort},
              {QMessageBox::Retry, MsgAnswer::Retry},
              {QMessageBox::Ignore, MsgAnswer::Ignore}};
      break;
  }
  QMessageBox::StandardButtons set;
  // The set carries no order, and Qt places the buttons as the platform's style wants; the list's
  // order matters only for the default index.
  for (const auto& b : list) set |= b.qt;
  box.setStandardButtons(set);
  size_t d = static_cast<size_t>(defaultButton);
  // An index past the last button means the first one, as in defaultAnswer().
  if (d >= list.size()) d = 0;
  box.setDefaultButton(list[d].qt);
  // Windows' boxes have no close button; Escape answers Cancel or, without one, the default.
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& b : list)
    if (b.qt == pressed) return b.answer;
  // Reached when the box closes with a button that is not in the list: the default answer stands
  // in.
  return list[d].answer;
}

// Builds the dialog without running it; the caller owns the result and must delete it or give it a
// parent that does.
QFileDialog* newFileDialog(QWidget* parent, const QString& title, const QString& path,
                           const QString& filter, bool save) {
  auto* dialog = new QFileDialog(parent, title, QString(), filter);
  dialog->setObjectName(save ? QStringLiteral("dlgGuardar") : QStringLiteral("dlgAbrir"));
  // Qt's own dialog: a desktop's dialog would not take the texts and sizes below.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The proxy sits between the file model and the view, so it changes only what the columns show;
  // the dialog owns it.
  dialog->setProxyModel(new SpanishFileColumns(dialog));
  dialog->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
  dialog->setViewMode(QFileDialog::Detail);
  if (save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  // The dialog's own parts, whatever translation is installed.
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nombre de archivo:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
  dialog->setLabelText(QFileDialog::Accept,
                       save ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
  // An existing folder is opened as it is. Anything else is split into folder and name:
  // "/datos/x.zpk" opens "/datos" with "x.zpk" proposed. An empty path leaves Qt's own choice of
  // folder.
  const QFileInfo where(path);
  if (!path.isEmpty() && where.isDir()) {
    dialog->setDirectory(path);
  } else if (!path.isEmpty()) {
    dialog->setDirectory(where.absolutePath());
    dialog->selectFile(where.fileName());
  }
  // The longest name a request file gets proposed shows whole in the name column: a
  // Formato 32 name with every part at its widest (RFC, refund type, periods, declaration
  // and its date, a 30-digit operation number, time digits), with the deciphered
  // copy's ".ZPK.DEC"; a Formato 41 name is shorter.
  const QFontMetrics metrics(dialog->font());
  // Widths are measured in the dialog's own font, so they follow the desktop's font size. "W"
  // stands in for letters because it is among the widest.
  const int nameWidth =
      metrics.horizontalAdvance(QStringLiteral("WWWW991231WW9313129912995311299"
                                               "999999999999999999999999999999H23595932.ZPK.DEC")) +
      48;
  const int typeWidth = metrics.horizontalAdvance(QStringLiteral("Archivo ZPK")) + 32;
  // The column must fit both its heading and a full date, whichever is wider in this font.
  const int dateWidth = std::max(metrics.horizontalAdvance(QStringLiteral("Fecha de modificación")),
                                 metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00"))) +
                        32;
  // The list is found by the object name Qt gives it inside its own dialog; if it is not found,
  // the columns keep their default widths.
  if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    files->header()->resizeSection(0, nameWidth);
    files->header()->resizeSection(2, typeWidth);
    files->header()->resizeSection(3, dateWidth);
  }
  dialog->resize(std::max(900, nameWidth + typeWidth + dateWidth + 260), 540);
  // No wider than the screen takes (the file list then scrolls sideways), over its window.
  fitOver(dialog, parent);
  return dialog;
}

namespace {
QString runFileDialog(QWidget* parent, const QString& title, const QString& path,
                      const QString& filter, bool save) {
  // Deleted on return even though it may have a parent, so repeated dialogs do not pile up under
  // the window.
  std::unique_ptr<QFileDialog> dialog(newFileDialog(parent, title, path, filter, save));
  // The clerk picks a file with the ordinary pointer, whatever hourglass the command that
  // asks shows; the hourglass comes back when the dialog closes.
  int lifted = 0;
  // Qt keeps override cursors as a stack, so each one is removed and counted until none is left.
  for (; QApplication::overrideCursor(); ++lifted) QApplication::restoreOverrideCursor();
  const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
  // As many wait cursors go back as were lifted, so later restore calls still find one each.
  // busyDepth_ is not touched and stays in step.
  for (int i = 0; i < lifted; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
  // An empty string tells the caller that no file was chosen.
  return chosen ? dialog->selectedFiles().constFirst() : QString();
}
}  // namespace

QString QtUiServices::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) {
  return runFileDialog(parent, title, folder, filter, false);
}

QString QtUiServices::saveFileName(QWidget* parent, const QString& title,
                                   const QString& proposedPath, const QString& filter) {
  return runFileDialog(parent, title, proposedPath, filter, true);
}

void QtUiServices::beep() { QApplication::beep(); }

// Calls nest: only the first sets the cursor and only the matching last pop removes it. Push,
// push, pop leaves the depth at 1 and the hourglass showing.
void QtUiServices::pushBusyCursor() {
  if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

// A pop at depth 0 is ignored, so pops still to come after resetCursor() do not remove a cursor
// set by someone else.
void QtUiServices::popBusyCursor() {
  if (busyDepth_ > 0 && --busyDepth_ == 0) QApplication::restoreOverrideCursor();
}

// Clears the whole stack, including cursors not set through pushBusyCursor(), and returns the
// depth to 0 to match.
void QtUiServices::resetCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  busyDepth_ = 0;
}

int QtUiServices::showModal(QDialog* dialog) { return dialog->exec(); }

// ---- Scripted ----

MsgAnswer ScriptedUiServices::message(const QString& text, const QString& title, MsgIcon icon,
                                      MsgButtons buttons, MsgDefault defaultButton) {
  // The default button's answer is filled in first and a queued one replaces it, so a test need
  // only queue answers that differ from the default until the last such box.
  MessageCall call{text,    title,         icon,
                   buttons, defaultButton, defaultAnswer(buttons, defaultButton)};
  if (!answers.empty()) {
    call.answer = answers.front();
    answers.erase(answers.begin());
  }
  // Recorded before the callback runs, so the callback already finds this box at the end of
  // messages.
  messages.push_back(call);
  if (onMessage) onMessage(call);
  return call.answer;
}

QString ScriptedUiServices::openFileName(QWidget*, const QString& title, const QString& folder,
                                         const QString& filter) {
  // The three-text form of arg() fills all places in one pass, so a "%1" inside a title or path
  // stays as it is.
  fileDialogCalls << QStringLiteral("open|%1|%2|%3").arg(title, folder, filter);
  // Names are used up in order, and an empty queue acts as a cancelled dialog.
  return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedUiServices::saveFileName(QWidget*, const QString& title,
                                         const QString& proposedPath, const QString& filter) {
  fileDialogCalls << QStringLiteral("save|%1|%2|%3").arg(title, proposedPath, filter);
  if (fileNames.isEmpty()) return QString();
  const QString name = fileNames.takeFirst();
  // kAcceptProposal plays a user who saves under the proposed name, so a test need not work that
  // name out.
  return name == kAcceptProposal ? proposedPath : name;
}

// Nothing is shown: the next handler plays the user on the dialog and its result is returned.
// Without a handler the dialog counts as cancelled.
int ScriptedUiServices::showModal(QDialog* dialog) {
  modalShown << dialog->objectName();
  if (modalHandlers.empty()) return QDialog::Rejected;
  auto handler = std::move(modalHandlers.front());
  // The handler leaves the queue before it runs, so a modal window opened from within it takes the
  // next handler.
  modalHandlers.erase(modalHandlers.begin());
  return handler(dialog);
}

// Assigning a fresh object empties the queues, records and callback while the address stays the
// same, so pointers from scriptedUi() remain valid.
void ScriptedUiServices::reset() { *this = ScriptedUiServices(); }

}  // namespace q7305
