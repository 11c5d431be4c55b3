/*
 * Builds the three-row password form and runs the change from it. The constructor fills in the
 * session's user name and reopens the shared connection gcnConexion, which the later update uses.
 * "Aceptar" then checks the two typed passwords, hashes the new one, asks for confirmation and
 * writes the hash to TBC_USUARIOS. Each failed check shows one box and leaves the form open for
 * another try. The form also stays open after the update, until it is closed.
 */
#include "shell/wCambioPassword.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include "data/DbError.h"
#include "session/Generales.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Passwords.h"

namespace q7305 {

namespace {
const QString kTitle = QStringLiteral("Cambiar contraseña");

// Returns nothing, so the checks below can show a box and leave the handler in one statement.
void warn(const QString& text, MsgIcon icon = MsgIcon::Exclamation) {
  ui().message(text, kTitle, icon, MsgButtons::Ok);
}
}  // namespace

wCambioPassword::wCambioPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wCambioPassword"));
  setWindowTitle(kTitle);
  HourglassGuard busy;

  const char* labels[] = {
      "Nombre de usuario: ", "Nueva contraseña:", "Confirmar nueva contraseña:"};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    lblEtiquetas[i] = new QLabel(QString::fromUtf8(labels[i]), this);
    lblEtiquetas[i]->setObjectName(QStringLiteral("lblEtiquetas_%1").arg(i));
    txtContrasena[i] = new QLineEdit(this);
    txtContrasena[i]->setObjectName(QStringLiteral("txtContraseña_%1").arg(i));
    // The limit of 25 is kept only here; btnOpciones_Click tests just the minimum, though its
    // message names both.
    txtContrasena[i]->setMaxLength(i == 0 ? 15 : 25);
    if (i > 0) {
      txtContrasena[i]->setEchoMode(QLineEdit::Password);
      // 42 is the character code of the asterisk shown for each typed letter.
      txtContrasena[i]->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    lblEtiquetas[i]->setBuddy(txtContrasena[i]);
    grid->addWidget(lblEtiquetas[i], i, 0);
    grid->addWidget(txtContrasena[i], i, 1);
  }
  // Only the session's own account: the name is shown, not chosen.
  txtContrasena[0]->setReadOnly(true);
  // Read-only alone would still let Tab or a click put the cursor in the name.
  txtContrasena[0]->setFocusPolicy(Qt::NoFocus);
  QPalette shown = txtContrasena[0]->palette();
  shown.setColor(QPalette::Base, shown.color(QPalette::Window));
  txtContrasena[0]->setPalette(shown);

  const char* captions[] = {"Aceptar", "Cancelar"};
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (int i = 0; i < 2; ++i) {
    btnOpciones[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    btnOpciones[i]->setObjectName(QStringLiteral("btnOpciones_%1").arg(i));
    btnOpciones[i]->setAutoDefault(false);
    // The index is captured by value, because the loop variable is gone when the click comes.
    connect(btnOpciones[i], &QPushButton::clicked, this, [this, i] { btnOpciones_Click(i); });
    buttons->addWidget(btnOpciones[i]);
  }
  // With autoDefault off on both buttons, Enter means "Aceptar" even while "Cancelar" has the
  // focus.
  btnOpciones[0]->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setTabOrder(txtContrasena[1], txtContrasena[2]);
  setTabOrder(txtContrasena[2], btnOpciones[0]);
  setTabOrder(btnOpciones[0], btnOpciones[1]);
  resize(420, 160);
  sg_CentrarForma(this);

  txtContrasena[0]->setText(gsUsuario);
  // A failed opening is only reported: the window still appears, with its fields enabled.
  try {
    if (gcnConexion.isOpen()) gcnConexion.close();
    gcnConexion.open(gsConexion);
  } catch (const DbError& e) {
    // Why, at once: the clerk would otherwise learn it only once the change is confirmed.
    ui().message(QStringLiteral("Falló la conexión a la Base de datos.\r\n\r\n") + e.description(),
                 QStringLiteral("Error!!!"), MsgIcon::Critical, MsgButtons::Ok);
  }
  txtContrasena[1]->setFocus();
}

void wCambioPassword::btnOpciones_Click(int index) {
  if (index != 0) {
    close();
    return;
  }
  HourglassGuard busy;
  // All three texts are trimmed before any check, and the trimmed password is what gets hashed: "
  // abcdefgh " and "abcdefgh" agree and count as 8 characters.
  const QString name = txtContrasena[0]->text().trimmed();
  const QString password = txtContrasena[1]->text().trimmed();
  const QString confirmation = txtContrasena[2]->text().trimmed();
  if (name.isEmpty()) return warn(QStringLiteral("Se requiere el nombre del usuario."));
  if (password.isEmpty()) return warn(QStringLiteral("Se requiere la nueva contraseña."));
  if (confirmation.isEmpty())
    return warn(QStringLiteral("Es necesario confirmar la nueva contraseña."));
  if (confirmation != password)
    return warn(
        QStringLiteral("La nueva contraseña escrita no corresponde. Escriba la contraseña "
                       "en ambos cuadros de texto."));
  // Both texts are equal by now, so one length decides: 7 characters are refused, 8 pass.
  if (password.size() < 8 || confirmation.size() < 8)
    return warn(QStringLiteral("La nueva contraseña debe tener mínimo 8 caracteres y máximo 25."));
  // Hashing comes before the question, so the user is not asked to confirm a change that cannot be
  // made. An empty hash means failure and must not reach PWD.
  const QString hash = hashPassword(password);
  if (hash.isEmpty()) return warn(QStringLiteral("Falló la encriptación de la clave de acceso."));
  // The second button is the default, and any answer but Yes leaves the stored password as it was.
  if (ui().message(QStringLiteral("¿ Esta seguro de que desea modificar su clave de acceso ?"),
                   QStringLiteral("Confirmar"), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::Second) != MsgAnswer::Yes)
    return;
  try {
    // The values bind in the order of the question marks, hash first. No row changed means that no
    // account has this UID, which is reported as a failure although nothing was thrown.
    const int rows =
        gcnConexion.execute(QStringLiteral("UPDATE TBC_USUARIOS SET PWD = ? WHERE UID = ?"),
                            {hash, name}, QStringLiteral("Cambio contraseña"));
    if (rows < 1)
      warn(QStringLiteral("Falló la actualización de la clave de acceso."), MsgIcon::Critical);
    else
      warn(QStringLiteral("Se actualizó correctamente la clave de acceso."), MsgIcon::Information);
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("Cambio contraseña"), e);
  }
}

void wCambioPassword::closeEvent(QCloseEvent* event) {
  ui().resetCursor();
  QDialog::closeEvent(event);
}

}  // namespace q7305
