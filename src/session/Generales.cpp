/*
 * Helpers shared by the windows. The sg_MostrarError overloads funnel into one another: the
 * current exception becomes an exception_ptr, that is rethrown to reach the object, its dynamic
 * type decides the number, source and text, and the four-argument form alone shows the box. Window
 * set-up attaches a KeyPreview child that filters the application's events and then fits the
 * window. The text, name, type and month conversions keep no state, while sg_CrearRecordsetFecha
 * and sessionUsesDatabaseFile work on the session's globals.
 */
#include "session/Generales.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "base/Runtime.h"
#include "base/UiServices.h"
#include "base/WindowFit.h"
#include "session/Session.h"

namespace q7305 {

// ---- Standard error box ----

void sg_MostrarError(const QString& sEtiqueta, long number, const QString& source,
                     const QString& description) {
  // Comes before the box so that a busy pointer is not left showing while the box waits for an
  // answer.
  ui().resetCursor();
  const QString text = QStringLiteral("Error: ") + QString::number(number) +
                       QStringLiteral("\r\n") + source + QStringLiteral("\r\n") + description;
  ui().message(text, sEtiqueta + QStringLiteral("..."), MsgIcon::Critical, MsgButtons::Ok);
}

void sg_MostrarError(const QString& sEtiqueta, const std::exception& failure) {
  // The casts test the dynamic type, so a DbError or RuntimeError caught as plain std::exception
  // still shows its own number and source.
  if (const auto* db = dynamic_cast<const DbError*>(&failure)) {
    sg_MostrarError(sEtiqueta, db->number(), db->source(), db->description());
  } else if (const auto* rt = dynamic_cast<const RuntimeError*>(&failure)) {
    sg_MostrarError(sEtiqueta, rt->number(), rt->source(), rt->description());
  } else {
    sg_MostrarError(sEtiqueta, RuntimeError::kInternal, kProgramSource,
                    QString::fromUtf8(failure.what()));
  }
}

void sg_MostrarError(const QString& sEtiqueta, std::exception_ptr failure) {
  // std::rethrow_exception requires a non-null pointer. The pointer is null when the one-argument
  // form runs outside a catch block; the box then shows number 0 and no description.
  if (!failure) {
    sg_MostrarError(sEtiqueta, 0, kProgramSource, QString());
    return;
  }
  try {
    // An exception_ptr gives no direct access to its object, so it is thrown again here and caught
    // by type. Both handlers end in the box, so nothing escapes from this rethrow itself.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    sg_MostrarError(sEtiqueta, e);
  } catch (...) {
    sg_MostrarError(sEtiqueta, RuntimeError::kInternal, kProgramSource,
                    QStringLiteral("Error interno"));
  }
}

void sg_MostrarError(const QString& sEtiqueta) {
  sg_MostrarError(sEtiqueta, std::current_exception());
}

// ---- Form set-up ----

KeyPreview::KeyPreview(QWidget* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("KeyPreview"));
  // The filter sits on the application because one on the window would not see keys delivered to
  // its child controls. The window is the parent, so the preview dies with it and Qt then drops
  // the filter.
  QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview* KeyPreview::of(const QWidget* window) {
  return window ? window->findChild<KeyPreview*>(QStringLiteral("KeyPreview"),
                                                 Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  // Qt also delivers the key to the QWindow behind the widgets; letting non-widgets pass avoids a
  // second preview of the same key.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  // isAncestorOf stops at window boundaries, so keys typed in a separate dialog opened from this
  // window are not previewed here.
  if (target != window_ && !window_->isAncestorOf(target)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A key the focused control ignores travels up to its parents: preview it only where it
  // first arrives (the focus widget, or the target of a key sent to a control directly).
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != target && (focus == window_ || window_->isAncestorOf(focus))) return false;
  const bool wasAccepted = key->isAccepted();
  // Key events arrive accepted. Clearing the flag first makes a handler's accept() detectable;
  // without it every key would look handled and be swallowed.
  key->ignore();
  emit keyPressed(key);
  if (key->isAccepted()) return true;
  // No handler took the key, so the control receives the event with the flag it came with.
  key->setAccepted(wasAccepted);
  return false;
}

void sg_CentrarForma(QWidget* frm) {
  if (!frm) return;
  // A repeated call keeps the existing preview, and with it the connections already made to
  // keyPressed(); only the fitting is done again.
  if (!KeyPreview::of(frm)) new KeyPreview(frm);
  fitToScreen(frm);
}

// ---- The stored Null ----

void sg_CrearRecordsetFecha() { grsFecha.create(); }

// ---- Texts ----

QString fg_LimpiarCadena(const QString& s) {
  // The range [b, e) shrinks from both ends; a text of blanks alone ends with b == e and gives an
  // empty result. For example "  a| b " narrows to "a| b" and comes out as "a b".
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  QString out;
  out.reserve(e - b);
  for (qsizetype i = b; i < e; ++i) {
    const QChar c = s[i];
    if (c != u'|' && c != u';' && c != u'\r' && c != u'\n') out.append(c);
  }
  return out;
}

// ---- Database mode ----

bool sessionUsesDatabaseFile() { return fg_EsArchivoMDB(gsConexion); }

// ---- Files and names ----

QString fg_ObtenerNombreArchivo(const QString& sRuta) {
  // lastIndexOf gives -1 for a separator that is absent, so the maximum is the last separator of
  // either kind. In "C:\dir/a.txt" the positions are 2 and 6, and the text from 7 on is "a.txt". A
  // path ending in a separator gives an empty name.
  const qsizetype cut = std::max(sRuta.lastIndexOf(u'\\'), sRuta.lastIndexOf(u'/'));
  if (cut < 0) return sRuta;
  return sRuta.mid(cut + 1, 9999);
}

QString fg_QuitarExtension(const QString& sNombre) {
  const qsizetype dot = sNombre.lastIndexOf(u'.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and a name such as ".ini" gives an
  // empty text.
  return dot < 0 ? sNombre : sNombre.left(dot);
}

QString fg_TipoDato(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
      return QStringLiteral("C");
    case ColumnKind::Integer:
    case ColumnKind::Number:
      return QStringLiteral("N");
    case ColumnKind::Currency:
      return QStringLiteral("M");
    case ColumnKind::Date:
    case ColumnKind::DateTime:
      return QStringLiteral("F");
    case ColumnKind::Boolean:
      return QStringLiteral("B");
  }
  return QString();
}

QString fg_TipoDato(qint16 iTipo) {
  switch (iTipo) {
    case 129:
    case 200:
    case 201:
      return QStringLiteral("C");
    case 2:
    case 3:
    case 4:
    case 5:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 131:
    case 139:
      return QStringLiteral("N");
    case 6:
      return QStringLiteral("M");
    case 7:
    case 133:
    case 135:
      return QStringLiteral("F");
    case 11:
      return QStringLiteral("B");
    default:
      return QString();
  }
}

QString fg_NombreMes(qint16 iMes, bool bMayusculas) {
  QString name = monthName(iMes);
  // Set before the choice of case, so the fallback text follows bMayusculas just as a month name
  // does.
  if (name.isEmpty()) name = QStringLiteral("mes incorrecto");
  return bMayusculas ? name.toUpper() : name;
}

}  // namespace q7305
