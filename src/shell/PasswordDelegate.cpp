/*
 * Lets the user grid set a password without revealing the stored one. createEditor builds a masked
 * box, setEditorData empties it, and setModelData passes the typed text through hashPassword
 * before the model receives it.
 */
#include "shell/PasswordDelegate.h"

#include <QLineEdit>

#include "base/UiServices.h"
#include "shell/Passwords.h"

namespace q7305 {

QString PasswordDelegate::displayText(const QVariant& value, const QLocale&) const {
  // The mask has the same length for every value, so it tells nothing of the stored text; a blank
  // cell means no password.
  return value.isNull() || value.toString().isEmpty() ? QString() : QStringLiteral("********");
}

QWidget* PasswordDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QStringLiteral("txtPasswordCell"));
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  e->setMaxLength(25);
  return e;
}

void PasswordDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
  static_cast<QLineEdit*>(editor)->clear();
}

void PasswordDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  // Trimmed first, so an entry of blanks alone counts as empty.
  const QString typed = static_cast<QLineEdit*>(editor)->text().trimmed();
  if (typed.isEmpty()) return;
  const QString hash = hashPassword(typed);
  if (hash.isEmpty()) {
    // The model is untouched here: the old password stays valid.
    ui().message(QStringLiteral("Falló la encriptación de la clave de acceso."),
                 QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
    return;
  }
  model->setData(index, hash, Qt::EditRole);
}

}  // namespace q7305
