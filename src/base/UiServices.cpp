#include "base/UiServices.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>

namespace q7305 {

namespace {
std::unique_ptr<UiServices>& current() {
  static std::unique_ptr<UiServices> services = std::make_unique<QtUiServices>();
  return services;
}

// The type and date columns of the file dialogs, which Qt writes in the system's language
// (and its shipped Spanish texts lack the file types): in Spanish always.
class SpanishFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == 2 || index.column() == 3)) {
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == 3)
          return QLocale(QLocale::Spanish, QLocale::Mexico)
              .toString(files->lastModified(source), QStringLiteral("dd/MM/yyyy HH:mm"));
        const QFileInfo info = files->fileInfo(source);
        if (info.isDir()) return QStringLiteral("Carpeta");
        return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                       : QStringLiteral("Archivo ") + info.suffix().toUpper();
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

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
}  // namespace

UiServices& ui() { return *current(); }

bool installSpanishTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}
void setUiServices(std::unique_ptr<UiServices> services) { current() = std::move(services); }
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
  for (const auto& b : list) set |= b.qt;
  box.setStandardButtons(set);
  size_t d = static_cast<size_t>(defaultButton);
  if (d >= list.size()) d = 0;
  box.setDefaultButton(list[d].qt);
  // Windows' boxes have no close button; Escape answers Cancel or, without one, the default.
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& b : list)
    if (b.qt == pressed) return b.answer;
  return list[d].answer;
}

QFileDialog* newFileDialog(QWidget* parent, const QString& title, const QString& path,
                           const QString& filter, bool save) {
  auto* dialog = new QFileDialog(parent, title, QString(), filter);
  dialog->setObjectName(save ? QStringLiteral("dlgGuardar") : QStringLiteral("dlgAbrir"));
  // Qt's own dialog: a desktop's dialog would not take the texts and sizes below.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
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
  const QFileInfo where(path);
  if (!path.isEmpty() && where.isDir()) {
    dialog->setDirectory(path);
  } else if (!path.isEmpty()) {
    dialog->setDirectory(where.absolutePath());
    dialog->selectFile(where.fileName());
  }
  // A request file's name (RFC, date and time, format) shows whole in the name column.
  const QFontMetrics metrics(dialog->font());
  const int nameWidth =
      metrics.horizontalAdvance(QStringLiteral("XAXX010101AB1202412311200000032.ZPK.DEC")) + 48;
  if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
    files->header()->resizeSection(0, nameWidth);
  dialog->resize(std::max(900, nameWidth + 520), 540);
  return dialog;
}

namespace {
QString runFileDialog(QWidget* parent, const QString& title, const QString& path,
                      const QString& filter, bool save) {
  std::unique_ptr<QFileDialog> dialog(newFileDialog(parent, title, path, filter, save));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().constFirst();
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

void QtUiServices::pushBusyCursor() {
  if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUiServices::popBusyCursor() {
  if (busyDepth_ > 0 && --busyDepth_ == 0) QApplication::restoreOverrideCursor();
}

void QtUiServices::resetCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  busyDepth_ = 0;
}

int QtUiServices::showModal(QDialog* dialog) { return dialog->exec(); }

// ---- Scripted ----

MsgAnswer ScriptedUiServices::message(const QString& text, const QString& title, MsgIcon icon,
                                      MsgButtons buttons, MsgDefault defaultButton) {
  MessageCall call{text,    title,         icon,
                   buttons, defaultButton, defaultAnswer(buttons, defaultButton)};
  if (!answers.empty()) {
    call.answer = answers.front();
    answers.erase(answers.begin());
  }
  messages.push_back(call);
  if (onMessage) onMessage(call);
  return call.answer;
}

QString ScriptedUiServices::openFileName(QWidget*, const QString& title, const QString& folder,
                                         const QString& filter) {
  fileDialogCalls << QStringLiteral("open|%1|%2|%3").arg(title, folder, filter);
  return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedUiServices::saveFileName(QWidget*, const QString& title,
                                         const QString& proposedPath, const QString& filter) {
  fileDialogCalls << QStringLiteral("save|%1|%2|%3").arg(title, proposedPath, filter);
  if (fileNames.isEmpty()) return QString();
  const QString name = fileNames.takeFirst();
  return name == kAcceptProposal ? proposedPath : name;
}

int ScriptedUiServices::showModal(QDialog* dialog) {
  modalShown << dialog->objectName();
  if (modalHandlers.empty()) return QDialog::Rejected;
  auto handler = std::move(modalHandlers.front());
  modalHandlers.erase(modalHandlers.begin());
  return handler(dialog);
}

void ScriptedUiServices::reset() { *this = ScriptedUiServices(); }

}  // namespace q7305
