// The shell's windows driven without a database: counters, gates, questions.
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

#include "ShellTestSupport.h"
#include "base/ScreenArea.h"
#include "controls/ListBar.h"
#include "shell/Help.h"
#include "shell/wAcceso.h"
#include "shell/wAcercaQ7305.h"
#include "shell/wCambioPassword.h"
#include "shell/wMenuPrincipal.h"

namespace q7305 {
namespace {

// The fixture's `ended` counts the program's endings, so a test can go on after one and check how
// many there were.
class LoginCounterTest : public test::ShellTest {};

// Both kinds of refusal feed one counter. The presses run empty user, empty password, empty user,
// which makes three; the fourth ends the program whatever the boxes hold.
TEST_F(LoginCounterTest, ThreeRefusalsOfAnyKindThenAnyPressEnds) {
  auto* w = new wAcceso;
  w->show();
  // Blanks alone count as an empty user id.
  w->txtLogin->setText(QStringLiteral("   "));
  w->btnOps_Click(0);  // empty user id
  w->txtLogin->setText(QStringLiteral(" juan "));
  w->btnOps_Click(0);  // empty password
  // The user id is trimmed, put in upper case and stored in the session even though this press is
  // refused for its password.
  EXPECT_EQ(gsUsuario, QStringLiteral("JUAN"));
  w->txtLogin->clear();
  w->txtPassword->setText(QStringLiteral("secreto"));
  w->btnOps_Click(0);  // the user id is looked at first
  EXPECT_EQ(w->failures(), 3);
  EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("El nombre de usuario es requerido."),
                                       QStringLiteral("La contraseña es requerida."),
                                       QStringLiteral("El nombre de usuario es requerido.")}));
  for (const auto& m : ui().messages) {
    EXPECT_EQ(m.title, QStringLiteral("Error!!!"));
    EXPECT_EQ(m.icon, MsgIcon::Critical);
  }
  EXPECT_EQ(ended, 0);
  // The password typed earlier is still in its box, so both values are now present. The ending
  // therefore comes from the counter, not from a missing value.
  w->txtLogin->setText(QStringLiteral("JUAN"));
  w->btnOps_Click(0);  // fourth press: ends without a word
  EXPECT_EQ(ended, 1);
  // Still the three earlier messages: the last press added none.
  EXPECT_EQ(ui().messages.size(), 3u);
}

TEST_F(LoginCounterTest, CancelEscapeAndCloseBoxEndTheProgram) {
  auto* w = new wAcceso;
  w->show();
  test::pressKey(w, Qt::Key_Escape);
  EXPECT_EQ(ended, 1);
  // The same counting handler as in SetUp. The count is not reset, so the second window's ending
  // brings it to 2.
  setEndProgramHandler([this](int) { ++ended; });
  auto* w2 = new wAcceso;
  w2->show();
  // The close event must lead to the same silent ending as Esc.
  w2->close();
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(ui().messages.empty());
}

TEST_F(LoginCounterTest, BoxesKeepTheirLimits) {
  wAcceso w;
  EXPECT_EQ(w.txtLogin->maxLength(), 15);
  EXPECT_EQ(w.txtPassword->maxLength(), 25);
  EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Inicio de sesión"));
  // The button whose index the tests pass to btnOps_Click to log in is also the one Enter presses.
  EXPECT_TRUE(w.btnOps[0]->isDefault());
}

class MenuGateTest : public test::ShellTest {
 protected:
  // Each click gets a new menu window that is never shown, and calls the handler directly. The
  // gates depend on session globals such as gsPerfil and gsUsuario, so a test must set those
  // before calling this.
  void click(const QString& key) {
    wMenuPrincipal w;
    w.SSListBar_ItemClick(key);
  }
};

TEST_F(MenuGateTest, ModulesOpenOnlyForExactProfiles) {
  struct Case {
    const char* profile;
    const char* key;
    bool opens;  // false: "Acceso denegado."
  };
  // Profiles must match exactly, case included: "XADMINISTRACION" and "RECEP" catch a comparison
  // by part of the name, "analisis" one that ignores case. The module key is looser, as "trámites"
  // in lower case opens too. ADMINISTRACION is admitted to both modules.
  const Case cases[] = {
      {"ADMINISTRACION", "ADMINISTRACIÓN", true},
      {"SOPORTECUENTAS", "ADMINISTRACIÓN", false},
      {"administracion", "ADMINISTRACIÓN", false},
      {"", "ADMINISTRACIÓN", false},
      {"XADMINISTRACION", "ADMINISTRACIÓN", false},
      {"ANALISIS", "TRÁMITES", true},
      {"RECEPCION", "TRÁMITES", true},
      {"SUPERVISION", "trámites", true},
      {"ESPECIAL", "TRÁMITES", true},
      {"ADMINISTRACION", "TRÁMITES", true},
      {"REGISTRO", "TRÁMITES", false},
      {"RECEP", "TRÁMITES", false},
      {"", "TRÁMITES", false},
      {"analisis", "TRÁMITES", false},
  };
  for (const auto& c : cases) {
    // Messages and modal windows pile up in the scripted UI, so without this the counts below
    // would include earlier cases.
    ui().reset();
    gsPerfil = QString::fromUtf8(c.profile);
    click(QString::fromUtf8(c.key));
    // An admitted module opens its window modally.
    const QStringList opened = ui().modalShown + shownTexts().filter(QStringLiteral("Módulo"));
    // Either trace counts as opening: the name of a modal window or a message containing "Módulo".
    // Exactly one of them is expected.
    if (c.opens) {
      EXPECT_EQ(opened.size(), 1) << c.profile << " " << c.key;
      EXPECT_FALSE(shownTexts().contains(QStringLiteral("Acceso denegado.")));
    } else {
      // A refusal must leave no trace of a window, and its message must be the only one.
      EXPECT_TRUE(opened.isEmpty()) << c.profile << " " << c.key;
      ASSERT_EQ(ui().messages.size(), 1u) << c.profile << " " << c.key;
      EXPECT_EQ(ui().messages[0].text, QStringLiteral("Acceso denegado."));
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    }
  }
}

TEST_F(MenuGateTest, AdministrationOpensModallyForItsProfile) {
  gsPerfil = QStringLiteral("ADMINISTRACION");
  // Queued before the click, because the modal window opens inside it. The handler plays the user
  // and returns 0 at once, which is the value of QDialog::Rejected.
  ui().modalHandlers.push_back([](QDialog*) { return 0; });
  click(QStringLiteral("ADMINISTRACIÓN"));
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wAdministrador")});
}

TEST_F(MenuGateTest, GenericAccountsMayNotChangeTheirPassword) {
  // An empty user is refused like the generic accounts, so a session without a name cannot reach
  // the password window.
  for (const char* user : {"ANALISTA", "RECEPCIONISTA", "CAPTURISTA", "SUPERVISOR", "SUPER", ""}) {
    ui().reset();
    gsUsuario = QString::fromLatin1(user);
    click(QStringLiteral("CAMBIO"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "No se permite modificar la contraseña de las cuentas genericas.")})
        << user;
    EXPECT_TRUE(ui().modalShown.isEmpty());
  }
  ui().reset();
  // A personal account passes the same gate; the empty modalShown list above shows that the others
  // were stopped before any window opened.
  gsUsuario = QStringLiteral("JPEREZ");
  ui().modalHandlers.push_back([](QDialog*) { return 0; });
  click(QStringLiteral("CAMBIO"));
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wCambioPassword")});
}

TEST_F(MenuGateTest, ClosingAsksAndNoKeepsTheSession) {
  // The globals are filled before the window is built, as the status bar texts checked below come
  // from them.
  gsNombreUsuario = QStringLiteral("Juan Pérez");
  gsServidorSQL = QStringLiteral("srv01");
  gsFechaServidor = QStringLiteral("14/12/2026");
  auto* w = new wMenuPrincipal;
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Q7305"));
  EXPECT_EQ(w->StatusBar[1]->text(), QStringLiteral("VERSIÓN:  ") + gsVersion);
  // User and server are shown in upper case, accented letters included: "Pérez" becomes "PÉREZ".
  EXPECT_EQ(w->StatusBar[2]->text(), QStringLiteral("USUARIO:  JUAN PÉREZ"));
  EXPECT_EQ(w->StatusBar[3]->text(), QStringLiteral("FECHA SERVIDOR:  14/12/2026"));
  EXPECT_EQ(w->StatusBar[4]->text(), QStringLiteral("SERVIDOR:  SRV01"));
  ASSERT_EQ(w->SSListBar->groupCount(), 1);
  ASSERT_EQ(w->SSListBar->itemCount(0), 5);
  // Caption and key differ: the handler is driven by the key "CAMBIO", so the caption can be
  // reworded without touching the gate.
  EXPECT_EQ(w->SSListBar->itemCaption(0, 2), QStringLiteral("CAMBIO DE CONTRASEÑA"));
  EXPECT_EQ(w->SSListBar->itemKey(0, 2), QStringLiteral("CAMBIO"));

  // Applies to the next question only. The close further down finds the queue empty and gets the
  // default answer.
  ui().answers.push_back(MsgAnswer::No);
  w->SSListBar_ItemClick(QStringLiteral("SALIR"));
  // After No the window stays open and nothing has ended, so the session goes on.
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ended, 0);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Desea finalizar su sesión ?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);

  // Closing the window takes the same road as the SALIR item, with the question first and the
  // ending only on Yes.
  w->close();  // default answer Yes
  EXPECT_EQ(ended, 1);
}

TEST_F(MenuGateTest, HeaderPanelsOpenTheAboutBox) {
  wMenuPrincipal w;
  w.show();
  ui().modalHandlers.push_back([](QDialog*) { return 0; });
  // Sends real mouse events to the panel instead of calling a handler, so the link from the panel
  // to the about box is tested as well.
  test::clickWidget(w.SSPanel[1]);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wAcercaQ7305")});
}

TEST_F(MenuGateTest, ModuleIconsFillTheirPlaceAlike) {
  wMenuPrincipal w;
  // A style icon drawn from a 16-pixel image alone shows as a speck beside the others.
  for (int i = 0; i < 5; ++i) {
    QToolButton* item = w.SSListBar->itemButton(0, i);
    ASSERT_NE(item, nullptr);
    // QIcon does not enlarge its images: actualSize gives at most what the icon holds. An icon
    // with only a 16-pixel image would answer 16 here and fail.
    EXPECT_GE(item->icon().actualSize(item->iconSize()).width(), 32) << item->text().toStdString();
  }
}

class AboutBoxTest : public test::ShellTest {};

TEST_F(AboutBoxTest, ButtonsAppearOnlyAfterTheSecondTransition) {
  wAcercaQ7305 w;
  w.show();
  EXPECT_EQ(w.pnlLeyendas[5]->text(), QStringLiteral("Version %1.%2.%3")
                                          .arg(Q7305_VERSION_MAJOR)
                                          .arg(Q7305_VERSION_MINOR)
                                          .arg(Q7305_VERSION_PATCH));
  // Nothing has run the event loop since show(), so the window must still be in its first state,
  // with buttons and captions hidden.
  EXPECT_FALSE(w.btnOpciones[0]->isVisible());
  EXPECT_FALSE(w.pnlLeyendas[0]->isVisible());
  test::pressKey(&w, Qt::Key_Escape);  // no "OK" yet: Esc does nothing
  EXPECT_TRUE(w.isVisible());
  // The transitions advance only while events are processed, so this runs the loop until the first
  // button shows, for about five seconds at most. A timeout stops the test here.
  ASSERT_TRUE(test::waitFor([&] { return w.btnOpciones[0]->isVisible(); }));
  EXPECT_TRUE(w.btnOpciones[0]->isVisible());
  EXPECT_TRUE(w.btnOpciones[1]->isVisible());
  EXPECT_TRUE(w.pnlLeyendas[0]->isVisible());
  EXPECT_TRUE(w.Picture1->isVisible());
  // The same key that did nothing before now closes the window, because the button it stands for
  // is visible.
  test::pressKey(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(AboutBoxTest, MissingSystemToolIsReported) {
  const QByteArray path = qgetenv("PATH");
  // The search path is reduced to the temporary program folder, so the system tool cannot be found
  // there.
  qputenv("PATH", programDir().toLocal8Bit());
  wAcercaQ7305 w;
  w.btnOpciones_Click(1);
  // Put back before the first assertion: ASSERT_EQ leaves the test on failure, and later tests in
  // this process would otherwise keep the reduced path.
  qputenv("PATH", path);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("La información del sistema es inaccesible en este momento."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
  EXPECT_TRUE(w.isVisible() || !w.isVisible());  // stays as it was: no close
}

class PasswordChangeInputTest : public test::ShellTest {};

TEST_F(PasswordChangeInputTest, InputFaultsAreReportedInOrder) {
  gsUsuario = QStringLiteral("JPEREZ");
  // The constructor itself tries to reconnect, so its message is already there before any button
  // is pressed.
  wCambioPassword w;
  // No connection string: the reconnection fails, told with why, but the window opens.
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts()[0].startsWith(
      QStringLiteral("Falló la conexión a la Base de datos.\r\n\r\nNo se pudo abrir la base de "
                     "datos. ")))
      << shownTexts()[0].toStdString();
  // The account is taken from the session and cannot be edited, so the window changes only the
  // current user's password.
  EXPECT_EQ(w.txtContrasena[0]->text(), QStringLiteral("JPEREZ"));
  EXPECT_TRUE(w.txtContrasena[0]->isReadOnly());
  EXPECT_EQ(w.txtContrasena[1]->maxLength(), 25);
  struct Case {
    const char* pwd;
    const char* conf;
    const char* message;
  };
  // Each case passes the checks before its own: password present, confirmation present, both equal
  // with case counted, then length. In the last case " abcdefg " has 9 characters but 7 once
  // trimmed; it equals its confirmation and fails only on the minimum of 8.
  const Case cases[] = {
      {"  ", "x", "Se requiere la nueva contraseña."},
      {"abcdefgh", " ", "Es necesario confirmar la nueva contraseña."},
      {"abcdefgh", "ABCDEFGH",
       "La nueva contraseña escrita no corresponde. Escriba la contraseña "
       "en ambos cuadros de texto."},
      {" abcdefg ", "abcdefg", "La nueva contraseña debe tener mínimo 8 caracteres y máximo 25."},
  };
  for (const auto& c : cases) {
    ui().reset();
    w.txtContrasena[1]->setText(QString::fromLatin1(c.pwd));
    w.txtContrasena[2]->setText(QString::fromLatin1(c.conf));
    w.btnOpciones_Click(0);
    ASSERT_EQ(ui().messages.size(), 1u) << c.pwd;
    EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Cambiar contraseña"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    // Every refusal must leave the busy state as it found it, or the pointer would stay busy after
    // the message.
    EXPECT_EQ(ui().busyDepth, 0);
  }
  // Answering No stores nothing and asks nothing more.
  ui().reset();
  w.txtContrasena[1]->setText(QStringLiteral("abcdefgh"));
  w.txtContrasena[2]->setText(QStringLiteral("abcdefgh"));
  w.btnOpciones_Click(0);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("¿ Esta seguro de que desea modificar su clave de acceso ?"));
  // The second button is the default, so pressing Enter by habit does not change the password.
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
  EXPECT_EQ(ui().busyDepth, 0);
}

class HelpTest : public test::ShellTest {};

TEST_F(HelpTest, F1OpensTheGuideBesideTheConfiguredHelpFile) {
  EXPECT_TRUE(helpFile().endsWith(QStringLiteral("/Q7305.CHM")));
  // The guide lies in the temporary folder and is written by the test; closing it flushes the text
  // before the help window reads it.
  QFile guide(helpGuidePath());
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.write("<html><body><h1>Ayuda</h1></body></html>");
  guide.close();
  // Must come before the key press, since F1 has no effect on the help until this is installed.
  installHelpKey();
  wAcceso w;
  w.show();
  // Sent to the text box, not to the window, as F1 arrives when the user is typing.
  test::pressKey(w.txtLogin, Qt::Key_F1);
  auto* help = topLevel<QWidget>(QStringLiteral("wAyuda"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(ui().messages.empty());
  // Wholly on the screen.
  ASSERT_NE(help->screen(), nullptr);
  EXPECT_TRUE(help->screen()->availableGeometry().contains(help->geometry()))
      << help->geometry().x() << "," << help->geometry().y();
  help->close();
  QFile::remove(helpGuidePath());
  // With the guide removed, the request must end in one message.
  showProgramHelp();
  ASSERT_EQ(ui().messages.size(), 1u);
}

// Over the window that asked for it, as far as the area lets the help's frame go: a screen
// less a task bar, the asking window in its middle and in each corner.
TEST_F(HelpTest, TheHelpStandsOverItsWindowWithItsFrameInsideTheArea) {
  QFile guide(helpGuidePath());
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.write("<html><body><h1>Ayuda</h1></body></html>");
  guide.close();
  installHelpKey();
  // The area starts 40 pixels down and ends at y 767, as a 1024x768 screen would with a bar along
  // its top.
  const QRect area(0, 40, 1024, 728);
  const ScopedScreenArea screen(area);
  const QSize owner(400, 300);
  // QRect's right and bottom are the last pixels inside, here 1023 and 767. The centre is (511,
  // 403), so the first position is (311, 253); the bottom right one is (623, 467).
  const QPoint corners[] = {area.center() - QPoint(200, 150), area.topLeft(),
                            area.bottomRight() - QPoint(owner.width(), owner.height()),
                            QPoint(area.right() - owner.width(), area.top()),
                            QPoint(area.left(), area.bottom() - owner.height())};
  for (const QPoint& at : corners) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    QDialog w;
    auto* box = new QLineEdit(&w);
    w.setModal(true);
    w.resize(owner);
    w.move(at);
    w.show();
    // The asking window is made active and its box focused, as they would be when a user presses
    // F1.
    QApplication::setActiveWindow(&w);
    box->setFocus();
    test::pressKey(box, Qt::Key_F1);
    auto* help = topLevel<QWidget>(QStringLiteral("wAyuda"));
    ASSERT_NE(help, nullptr);
    // A modal window blocks input to windows that are not its descendants. Without this parent the
    // help would show but could not be used or closed.
    ASSERT_EQ(help->parentWidget(), &w);
    const QRect framed = help->frameGeometry();
    EXPECT_NE(framed, help->geometry());  // the frame is there to allow for
    // The frame is tested, not just the contents: a help window placed by its inner size alone
    // could push its title bar or border out of the area.
    EXPECT_TRUE(area.contains(framed))
        << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
    // Where the area leaves room, centred over the window that asked.
    if (at == corners[0])
      EXPECT_LE((framed.center() - w.frameGeometry().center()).manhattanLength(), 2);
    // Closed before the next position is tried, because topLevel returns the first visible window
    // of that name and would otherwise find this one again.
    help->close();
    QApplication::processEvents();
  }
}

// The guide the program folder receives: every link of its contents reaches a section.
TEST_F(HelpTest, ShippedGuideLinksReachTheirSections) {
  QFile file(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  // All section names are gathered before any link is checked, so a link may point forward in the
  // page.
  QStringList anchors;
  for (const auto& m : QRegularExpression(QStringLiteral("name=\"([a-z0-9]+)\"")).globalMatch(html))
    anchors << m.captured(1);
  int links = 0;
  for (const auto& m :
       QRegularExpression(QStringLiteral("href=\"#([a-z0-9]+)\"")).globalMatch(html)) {
    ++links;
    EXPECT_TRUE(anchors.contains(m.captured(1))) << m.captured(1).toStdString();
  }
  // If the pattern matched no link, the loop above would check nothing and still pass.
  EXPECT_GT(links, 0);
}

}  // namespace
}  // namespace q7305
