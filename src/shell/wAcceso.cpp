/*
 * Asks for a user id and password, checks them against the accounts in the database, fills the
 * session and hands over to the main menu. Both buttons and Escape go through btnOps_Click, which
 * either ends the program or runs accept_. There each row read for the id passes admission first
 * and checkPassword second, and the session fields are then copied from the row that matched.
 * loggedIn_ tells closeEvent whether closing the window means success or the end of the program,
 * while failures_ counts the refused attempts. gcnConexion has to be open before the window is
 * used.
 */
#include "shell/wAcceso.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <vector>

#include "data/DbError.h"
#include "session/Generales.h"
#include "session/ProgramEnd.h"
#include "data/Recordset.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Passwords.h"
#include "shell/wMenuPrincipal.h"

namespace q7305 {

namespace {

const QString kSource = QStringLiteral("InicioSesion");

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The server's date as the program writes dates: day/month/year.
QString serverDate(const QVariant& v) {
  // Null gives an empty text. A value that is no date-time is read as text, first its leading 19
  // characters (date and time, without fraction or zone), then its leading 10 as a date alone:
  // "2024-03-05" gives "05/03/2024". Text that fits neither form comes back as its first 10
  // characters.
  if (v.isNull()) return QString();
  QDateTime dt = v.toDateTime();
  if (!dt.isValid()) {
    const QString s = v.toString();
    dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!dt.isValid()) {
      const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
      if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
      return s.left(10);
    }
  }
  return dt.date().toString(QStringLiteral("dd/MM/yyyy")).left(10);
}

// The upper cases longer than their character (ß → SS, ﬆ → ST), each with the length of the
// shortest character that has it, and the longest of them.
struct LongerUpperCases {
  QHash<QString, int> shortest;
  int longest = 0;
};

const LongerUpperCases& longerUpperCases() {
  // Built at the first call by walking the whole Unicode range, then kept for the life of the
  // program. Lengths are in UTF-16 units, the same units QString::size and the boxes' maximum
  // length count in.
  static const LongerUpperCases table = [] {
    LongerUpperCases t;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
      if (QChar::isSurrogate(c) || QChar::category(c) == QChar::Other_NotAssigned) continue;
      const QString one = QString::fromUcs4(&c, 1);
      const QString upper = one.toUpper();
      if (upper.size() <= one.size()) continue;
      const auto it = t.shortest.constFind(upper);
      if (it == t.shortest.constEnd() || *it > one.size()) t.shortest.insert(upper, one.size());
      t.longest = std::max(t.longest, int(upper.size()));
    }
    return t;
  }();
  return table;
}

// The length of the shortest text whose upper case is `id`, itself upper case.
int shortestTextFor(const QString& id) {
  const LongerUpperCases& longer = longerUpperCases();
  // shortest[i] is the least number of units whose upper case gives the first i units of `id`.
  // Each step adds one unit as it stands, or one shorter character that expands to the next n
  // units. "STRASSE" gives 5, not 7: ST and SS each cost 1, and R, A and E cost 1 apiece. An empty
  // id gives 0.
  std::vector<int> shortest(id.size() + 1, std::numeric_limits<int>::max());
  shortest[0] = 0;
  for (qsizetype i = 0; i < id.size(); ++i) {
    if (shortest[i] == std::numeric_limits<int>::max()) continue;
    shortest[i + 1] = std::min(shortest[i + 1], shortest[i] + 1);
    for (qsizetype n = 2; n <= longer.longest && i + n <= id.size(); ++n) {
      const auto it = longer.shortest.constFind(id.mid(i, n));
      if (it != longer.shortest.constEnd())
        shortest[i + n] = std::min(shortest[i + n], shortest[i] + *it);
    }
  }
  return shortest[id.size()];
}

}  // namespace

// The window deletes itself when closed, so it must be created with new and not touched after
// close() has taken effect.
wAcceso::wAcceso(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wAcceso"));
  setWindowTitle(QStringLiteral("Inicio de sesión"));
  setAttribute(Qt::WA_DeleteOnClose);
  HourglassGuard busy;

  pnlLogo = new QLabel(QStringLiteral("DEVOLUCIONES Y COMPENSACIONES"), this);
  pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
  pnlLogo->setAlignment(Qt::AlignCenter);
  pnlLogo->setMinimumHeight(56);
  pnlLogo->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; font-size: 13pt; border: 1px solid #0b2d55;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #103a6e, stop:1 #2f6db5); }"));

  txtLogin = new QLineEdit(this);
  txtLogin->setObjectName(QStringLiteral("txtLogin"));
  // The limits are the constants admission judges stored accounts by; a box with another limit
  // would make the two disagree about who can log in.
  txtLogin->setMaxLength(kUserIdLength);
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName(QStringLiteral("txtPassword"));
  txtPassword->setMaxLength(kPasswordLength);
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  for (QLineEdit* e : {txtLogin, txtPassword}) e->installEventFilter(this);

  auto* userLabel = new QLabel(QStringLiteral("&Usuario:"), this);
  userLabel->setBuddy(txtLogin);
  auto* pwdLabel = new QLabel(QStringLiteral("&Contraseña:"), this);
  pwdLabel->setBuddy(txtPassword);

  btnOps[0] = new QPushButton(QStringLiteral("Aceptar"), this);
  btnOps[1] = new QPushButton(QStringLiteral("Cancelar"), this);
  for (int i = 0; i < 2; ++i) {
    btnOps[i]->setObjectName(QStringLiteral("btnOps_%1").arg(i));
    // Without auto-default, Enter keeps pressing "Aceptar" even when the focus is on "Cancelar".
    btnOps[i]->setAutoDefault(false);
    connect(btnOps[i], &QPushButton::clicked, this, [this, i] { btnOps_Click(i); });
  }
  btnOps[0]->setDefault(true);

  auto* form = new QFormLayout;
  form->addRow(userLabel, txtLogin);
  form->addRow(pwdLabel, txtPassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOps[0]);
  buttons->addWidget(btnOps[1]);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlLogo);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setTabOrder(txtLogin, txtPassword);
  setTabOrder(txtPassword, btnOps[0]);
  setTabOrder(btnOps[0], btnOps[1]);
  resize(380, 200);
  sg_CentrarForma(this);
  txtLogin->setFocus();
}

bool wAcceso::eventFilter(QObject* obj, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The selection waits for the next turn of the event loop, because the mouse click that brings
    // the focus would otherwise clear it. With the box as context, the call is dropped if the box
    // is destroyed first.
    if (auto* e = qobject_cast<QLineEdit*>(obj)) QTimer::singleShot(0, e, [e] { e->selectAll(); });
  }
  return QDialog::eventFilter(obj, event);
}

QString wAcceso::userId(const QString& typed) { return typed.trimmed().toUpper(); }

// The order of the tests matters: whatever makes the account impossible to find is settled before
// its AL is looked at. An id with lower case or outer blanks is NotFound because the login
// searches for userId() of the typed text, which never has them. `sessionAl` is written just for
// Admitted, and a null pointer asks for the verdict alone.
wAcceso::Admission wAcceso::admission(const QVariant& uid, const QVariant& pwd,
                                      const QVariant& fBaja, const QVariant& al,
                                      qint16* sessionAl) {
  const QString id = uid.isNull() ? QString() : uid.toString();
  if (!fBaja.isNull() || pwd.isNull() || id.isEmpty() || id != userId(id) ||
      shortestTextFor(id) > kUserIdLength || !somePasswordMatches(pwd.toString(), kPasswordLength))
    return Admission::NotFound;
  if (al.isNull()) return Admission::NullAl;
  bool ok = false;
  const double value = al.toDouble(&ok);
  // The range is tested before rounding, since the cast to 16 bits would silently wrap a larger
  // number: 32767.4 rounds to 32767 and is admitted, 32767.5 is refused.
  if (!ok || value < -32768.5 || value >= 32767.5) return Admission::AlPastRange;
  if (sessionAl) *sessionAl = static_cast<qint16>(qRound(value));
  return Admission::Admitted;
}

// Escape arrives here, so it counts as "Cancelar" and ends the program instead of merely hiding
// the dialog.
void wAcceso::reject() { btnOps_Click(1); }

void wAcceso::btnOps_Click(int index) {
  // The third refusal still shows its message and leaves the window open; it is the next press,
  // even of "Aceptar", that ends the program.
  if (failures_ >= 3 || index != 0) {
    loggedIn_ = false;
    endProgram(0);
    return;
  }
  accept_();
}

void wAcceso::accept_() {
  const auto refuse = [this](const QString& message, QLineEdit* focus) {
    ++failures_;
    ui().message(message, QStringLiteral("Error!!!"), MsgIcon::Critical, MsgButtons::Ok);
    focus->setFocus();
  };
  // Both session values are set before the check because the query and checkPassword read them.
  // Blanks around the password are dropped, so a password of blanks alone counts as missing.
  gsUsuario = userId(txtLogin->text());
  gsPassword = txtPassword->text().trimmed();
  if (gsUsuario.isEmpty())
    return refuse(QStringLiteral("El nombre de usuario es requerido."), txtLogin);
  if (gsPassword.isEmpty())
    return refuse(QStringLiteral("La contraseña es requerida."), txtPassword);

  try {
    Recordset rs;
    rs.open(gcnConexion, QStringLiteral("SELECT * FROM SQL_VALIDA_USUARIO WHERE UID = ?"),
            {gsUsuario}, kSource);
    bool found = false;
    PasswordMatch match = PasswordMatch::No;
    QString stored;
    // The view holds only the accounts without F_BAJA.
    const auto admitted = [&rs](qint16* al) {
      return admission(rs.field(QStringLiteral("UID")), rs.field(QStringLiteral("PWD")), QVariant(),
                       rs.field(QStringLiteral("Cve_AL")), al);
    };
    // The first row whose password matches wins, and the break leaves the recordset on it for the
    // reads below. Rows with a bad AL are still compared, so their error is reported only to
    // someone who gave the right password.
    for (; !rs.eof(); rs.moveNext()) {
      if (admitted(nullptr) == Admission::NotFound) continue;
      stored = text(rs.field(QStringLiteral("PWD")));
      match = checkPassword(stored, gsPassword);
      if (match != PasswordMatch::No) {
        found = true;
        break;
      }
    }
    // One message serves both an unknown id and a wrong password, so it does not tell which of the
    // two failed.
    if (!found) return refuse(QStringLiteral("Usuario invalido o contraseña invalida."), txtLogin);

    gsPerfil = text(rs.field(QStringLiteral("CVE_MODULO")));
    // This second call, on the matched row, is the one that stores the AL in giClaveAL. NotFound
    // cannot come up here, as the loop skipped such rows.
    switch (admitted(&giClaveAL)) {
      case Admission::NullAl:
        throw DbError(94, kSource, QStringLiteral("Uso no válido de Null"));
      case Admission::AlPastRange:
        throw DbError(6, kSource, QStringLiteral("Desbordamiento"));
      default:
        break;
    }
    gsNombreLocal = text(rs.field(QStringLiteral("NOMBRE_LOCAL")));
    gsNombreUsuario = text(rs.field(QStringLiteral("Nombre")));
    gsFechaServidor = serverDate(rs.field(QStringLiteral("F_SERVIDOR")));

    if (match == PasswordMatch::YesOldForm) {
      // The older enciphered form is accepted once and replaced by a hash.
      const QString hash = hashPassword(gsPassword);
      // An empty hash leaves the stored password as it was. The update also asks for the old PWD,
      // so a password changed since the row was read is not overwritten. A database error here is
      // logged and the login goes on.
      if (!hash.isEmpty()) {
        try {
          gcnConexion.execute(QStringLiteral("UPDATE TBC_USUARIOS SET PWD = ? WHERE UID = ? AND "
                                             "PWD = ?"),
                              {hash, gsUsuario, stored}, kSource);
        } catch (const DbError& e) {
          qWarning("La contraseña de %s queda en su forma anterior: %s", qPrintable(gsUsuario),
                   qPrintable(e.description()));
        }
      }
    }
  } catch (const std::exception& e) {
    // Errors caught here do not add to failures_; the window stays open for another try.
    sg_MostrarError(QStringLiteral("InicioSesion..."), e);
    return;
  }

  // Must be set before close(), or closeEvent would take the closing for a cancelled login and end
  // the program.
  loggedIn_ = true;
  auto* menu = new wMenuPrincipal;
  menu->show();  // shown first, so that the program never has no window
  close();
  ui().resetCursor();
}

void wAcceso::closeEvent(QCloseEvent* event) {
  ui().resetCursor();
  event->accept();  // not QDialog's: that would press "Cancelar"
  // The programEnding test keeps a close that is itself part of ending the program from asking for
  // the end a second time.
  if (!loggedIn_ && !programEnding()) endProgram(0);
}

}  // namespace q7305
