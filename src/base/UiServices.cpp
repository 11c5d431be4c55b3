#include "base/UiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace q7305 {

namespace {
std::unique_ptr<UiServices>& current() {
  static std::unique_ptr<UiServices> services = std::make_unique<QtUiServices>();
  return services;
}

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

QString QtUiServices::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtUiServices::saveFileName(QWidget* parent, const QString& title,
                                   const QString& proposedPath, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, proposedPath, filter);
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
