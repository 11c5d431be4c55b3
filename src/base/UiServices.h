#pragma once
// Everything modal or user-facing that windows need from the platform: message
// boxes, file dialogs, beep, hourglass pointer, modal showing. Windows call these
// and never Qt's dialogs directly, so tests can answer and record them.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QDialog;

class QFileDialog;

namespace q7305 {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
// Which button has the focus when the box opens, counted as the system does.
enum class MsgDefault { First, Second, Third };

struct MessageCall {
  QString text;
  QString title;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  MsgDefault defaultButton = MsgDefault::First;
  MsgAnswer answer = MsgAnswer::Ok;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual MsgAnswer message(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                            MsgButtons buttons = MsgButtons::Ok,
                            MsgDefault defaultButton = MsgDefault::First) = 0;
  // Empty result when the user cancels. `filter` is in Qt's form ("Archivos (*.ZPK)").
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& proposedPath,
                               const QString& filter) = 0;
  virtual void beep() = 0;
  // Reference-counted; use HourglassGuard rather than calling these.
  virtual void pushBusyCursor() = 0;
  virtual void popBusyCursor() = 0;
  // Resets the pointer whatever the depth (the standard error box does this).
  virtual void resetCursor() = 0;
  // Shows a window modally and returns its result code.
  virtual int showModal(QDialog* dialog) = 0;
};

// The services in force: the Qt ones in the program, the scripted ones in tests.
UiServices& ui();
void setUiServices(std::unique_ptr<UiServices> services);

// Hourglass pointer for the life of the guard; reset on every exit path.
class HourglassGuard {
 public:
  HourglassGuard() { ui().pushBusyCursor(); }
  ~HourglassGuard() { ui().popBusyCursor(); }
  HourglassGuard(const HourglassGuard&) = delete;
  HourglassGuard& operator=(const HourglassGuard&) = delete;
};

class QtUiServices : public UiServices {
 public:
  MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                    MsgDefault defaultButton) override;
  QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& title, const QString& proposedPath,
                       const QString& filter) override;
  void beep() override;
  void pushBusyCursor() override;
  void popBusyCursor() override;
  void resetCursor() override;
  int showModal(QDialog* dialog) override;

 private:
  int busyDepth_ = 0;
};

// Test double: answers questions in the order they were queued, records every call.
// A message with no queued answer gets its default button's answer.
class ScriptedUiServices : public UiServices {
 public:
  MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                    MsgDefault defaultButton) override;
  QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& title, const QString& proposedPath,
                       const QString& filter) override;
  void beep() override { ++beeps; }
  void pushBusyCursor() override {
    ++busyDepth;
    if (onBusy) onBusy();
  }
  void popBusyCursor() override {
    if (busyDepth > 0) --busyDepth;
  }
  void resetCursor() override { busyDepth = 0; }
  // Runs the next queued handler on the dialog (it may click, type, answer and
  // return a result); without one, records the dialog and returns Rejected.
  int showModal(QDialog* dialog) override;

  void reset();

  std::vector<MessageCall> messages;
  std::vector<MsgAnswer> answers;  // consumed front first
  // Run as each message is shown, before it is answered (what the user does meanwhile).
  std::function<void(const MessageCall&)> onMessage;
  // Run as the hourglass shows (what happens while the user waits).
  std::function<void()> onBusy;
  QStringList fileNames;  // consumed front first, for open and save
  // A queued file name that accepts what the save dialog proposes, as a user who
  // presses Guardar without touching the name.
  static inline const QString kAcceptProposal = QStringLiteral("<propuesta>");
  QStringList fileDialogCalls;  // "open|title|folder|filter" / "save|..."
  std::vector<std::function<int(QDialog*)>> modalHandlers;  // consumed front first
  QStringList modalShown;                                   // objectName of every dialog shown
  int beeps = 0;
  int busyDepth = 0;
};

// The scripted services if they are in force (tests), otherwise null.
ScriptedUiServices* scriptedUi();

// No box waits on the user while a database transaction is open. The owner of a transaction
// holds, for the life of this scope, the boxes the steps inside it would show (a failure's
// box: OK alone) and shows them once it has rolled back or committed and put the screen back
// (the row back in edit, the deleted rows back), each as it would have shown: text, title,
// icon, buttons, default button, and the pointer reset first where its step reset it. A box
// that asks (more than OK) is never held: questions come before the transaction.
// A transaction's owner gets it from its UnitOfWork (data/UnitOfWork.h), which makes it before
// the transaction begins and releases it after the transaction has ended. Scopes nest:
// the boxes of an inner owner pass to the outer one, and none shows until the outermost owner
// releases them.
class HeldMessages {
 public:
  HeldMessages();
  // Shows what is still held.
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // Ends the holding and shows the held boxes in their order (or hands them to the scope
  // around this one). Nothing more is held afterwards.
  void release();
  bool holding() const { return holding_; }

 private:
  friend class HoldingUiServices;
  struct Held {
    MessageCall call;
    bool resetCursorFirst = false;
  };
  bool holding_ = true;
  bool resetPending_ = false;  // the pointer was reset since the last held box
  std::vector<Held> held_;
};

// The open (`save` false) or save dialog as the program shows it: Qt's own dialog in the
// detail view, its types and dates in Spanish whatever the system's language, wide enough
// for a request file's name where the screen allows, inside the screen's available area and
// centred over the window of `parent` (fitOver). The caller owns it.
QFileDialog* newFileDialog(QWidget* parent, const QString& title, const QString& path,
                           const QString& filter, bool save);

// Loads Qt's Spanish texts (qtbase_es) so that standard buttons read "Sí", "No",
// "Cancelar"...; once per program, after the application object exists. False when the
// translation file is missing (buttons then keep Qt's English texts).
bool installSpanishTranslations();

}  // namespace q7305
