#include <QDialog>

#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class UiServicesTest : public test::AppTest {};

TEST_F(UiServicesTest, ScriptedBoxRecordsTextAndAnswersByDefaultButton) {
  const auto answer = q7305::ui().message(QStringLiteral("¿ Desea finalizar su sesión ?"),
                                          QStringLiteral("Confirmar"), MsgIcon::Question,
                                          MsgButtons::YesNo, MsgDefault::Second);
  EXPECT_EQ(answer, MsgAnswer::No);
  ui().answers.push_back(MsgAnswer::Yes);
  EXPECT_EQ(q7305::ui().message(QStringLiteral("x"), QStringLiteral("t"), MsgIcon::Question,
                                MsgButtons::YesNo, MsgDefault::Second),
            MsgAnswer::Yes);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Desea finalizar su sesión ?"));
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
}

TEST_F(UiServicesTest, HourglassIsResetOnEveryExitPath) {
  try {
    HourglassGuard busy;
    EXPECT_EQ(ui().busyDepth, 1);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_F(UiServicesTest, ModalWindowsRunTheQueuedHandler) {
  QDialog dlg;
  dlg.setObjectName(QStringLiteral("wPrueba"));
  ui().modalHandlers.push_back([](QDialog* d) {
    d->setWindowTitle(QStringLiteral("visto"));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(q7305::ui().showModal(&dlg), QDialog::Accepted);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("visto"));
  EXPECT_EQ(q7305::ui().showModal(&dlg), QDialog::Rejected);
  EXPECT_EQ(ui().modalShown, QStringList({"wPrueba", "wPrueba"}));
}

}  // namespace
}  // namespace q7305
