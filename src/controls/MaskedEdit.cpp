/*
 * Turns a simple pattern into a Qt input mask, and finds the typed characters again by comparing
 * the displayed text with the pattern, position by position. This works because each pattern
 * character takes exactly one displayed place, escapes included. Whether the field counts as empty
 * rests on that comparison, not on the line edit's text.
 */
#include "controls/MaskedEdit.h"

namespace q7305 {

MaskedEdit::MaskedEdit(QWidget* parent) : FilteredLineEdit(parent) {}

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : FilteredLineEdit(parent) {
  setMask(mask);
}

QString MaskedEdit::qtInputMask(const QString& mask) {
  if (mask.isEmpty()) return {};
  static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
  QString out;
  for (QChar c : mask) {
    if (c == QLatin1Char('#')) {
      out += QLatin1Char('0');  // a digit, not required: the window judges half-typed text
    } else if (c == QLatin1Char('?')) {
      out += QLatin1Char('a');
    } else if (c == QLatin1Char('&')) {
      out += QLatin1Char('x');
    } else {
      // A literal that Qt would read as a mask code is escaped: "0#" becomes "\00;_", a fixed 0
      // and then an optional digit.
      if (meta.contains(c)) out += QLatin1Char('\\');
      out += c;
    }
  }
  // The blank character set here must stay the one clipText() skips.
  return out + QStringLiteral(";_");
}

void MaskedEdit::setMask(const QString& mask) {
  mask_ = mask;
  setInputMask(qtInputMask(mask));
}

QString MaskedEdit::clipText() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  const QString shown = displayText();
  QString out;
  // With "##/##" showing "1_/__", only the 1 is kept.
  for (int i = 0; i < shown.size() && i < mask_.size(); ++i) {
    const QChar m = mask_.at(i);
    if ((m == QLatin1Char('#') || m == QLatin1Char('?') || m == QLatin1Char('&')) &&
        shown.at(i) != QLatin1Char('_'))
      out += shown.at(i);
  }
  return out;
}

QString MaskedEdit::text() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  // Under a mask the line edit returns the literals even when nothing was typed, such as "//" for
  // "##/##/####".
  if (clipText().isEmpty()) return {};
  return QLineEdit::text();
}

void MaskedEdit::setText(const QString& text) {
  if (text.isEmpty()) {
    QLineEdit::clear();
    return;
  }
  QLineEdit::setText(text);
}

QVariant MaskedEdit::value() const {
  const QString t = text();
  return t.isEmpty() ? QVariant() : QVariant(t);
}

void MaskedEdit::setValue(const QVariant& value) {
  setText(value.isNull() ? QString() : value.toString());
}

}  // namespace q7305
