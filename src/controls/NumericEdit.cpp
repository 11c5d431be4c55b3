/*
 * Filters entered characters down to those a number can hold, and judges whole texts against the
 * limits as a separate step. Text that is not yet a number passes that judgement, and a box
 * without a value counts as in range. Values cross the boundary as QVariant: whole numbers when
 * there are no decimals, doubles otherwise, null for nothing usable.
 */
#include "controls/NumericEdit.h"

#include <QLocale>

namespace q7305 {

NumericEdit::NumericEdit(QWidget* parent) : FilteredLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMaxLength(20);
}

// Held to 0 to 10; text already in the box is not reformatted.
void NumericEdit::setDecimals(int decimals) { decimals_ = qBound(0, decimals, 10); }

void NumericEdit::setRange(double minimum, double maximum) {
  min_ = minimum;
  max_ = maximum;
}

QString NumericEdit::acceptText(const QString& text) {
  // Digits; one decimal point when decimals are allowed; a leading minus when the
  // range admits negatives. Anything else is dropped. Typed over a selection, what stays is
  // judged.
  const QString current = textWithoutSelection();
  const int cursor = inputPosition();
  bool hasPoint = current.contains(QLatin1Char('.'));
  QString out;
  for (QChar c : text) {
    // isDigit() also accepts digits of other scripts; the bound leaves 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
      out += c;
    } else if (c == QLatin1Char('.') && decimals_ > 0 && !hasPoint) {
      out += c;
      // Remembered within the same text too: "1.2.3" pasted into an empty box that allows decimals
      // comes out as "1.23".
      hasPoint = true;
    } else if (c == QLatin1Char('-') && min_ < 0 && cursor == 0 && out.isEmpty() &&
               !current.startsWith(QLatin1Char('-'))) {
      out += c;
    }
  }
  return out;
}

bool NumericEdit::admits(const QString& next) const {
  // A sign or a point alone is no value yet.
  bool ok = false;
  const double d = next.trimmed().toDouble(&ok);
  // With a minimum of -5, "-" passes so that typing can go on, while "-9" is refused.
  return !ok || (d >= min_ && d <= max_);
}

bool NumericEdit::isInRange() const {
  const QVariant v = value();
  if (v.isNull()) return true;
  const double d = v.toDouble();
  return d >= min_ && d <= max_;
}

QVariant NumericEdit::value() const {
  const QString t = text().trimmed();
  if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".")) return {};
  bool ok = false;
  // setText can leave a point in a box without decimals; such text is read as a double, since
  // toLongLong would fail on it.
  if (decimals_ == 0 && !t.contains(QLatin1Char('.'))) {
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
  }
  const double d = t.toDouble(&ok);
  return ok ? QVariant(d) : QVariant();
}

void NumericEdit::setValue(const QVariant& value) {
  if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty()) {
    clear();
    return;
  }
  bool ok = false;
  const double d = value.toString().trimmed().toDouble(&ok);
  if (!ok) {
    clear();
    return;
  }
  // With 2 decimals, 2.5 is written "2.50", in fixed notation and never with an exponent.
  if (decimals_ == 0)
    setText(QString::number(static_cast<qlonglong>(d)));
  else
    setText(QString::number(d, 'f', decimals_));
}

}  // namespace q7305
