/*
 * Edits a money amount that shows as a plain number while being edited and in a display pattern
 * otherwise. The state is either an amount, nothing, or the text of a number beyond the currency
 * range, kept in tooLarge_. User edits arrive through textChanged and readText, program values
 * through setAmount or setText, and both ways end in announceValue. showAmount rewrites the box
 * from that state without reading it back.
 */
#include "controls/CurrencyEdit.h"

#include <QScopedValueRollback>

#include "base/Runtime.h"

namespace q7305 {

CurrencyEdit::CurrencyEdit(QWidget* parent) : FilteredLineEdit(parent), format_(kMoneyFormat) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMaxLength(24);
  setAmountLimit(true);
  // Every change of the text but the box's own rewriting is read: typing, pasting, undo,
  // clear() and QLineEdit::setText through a base pointer alike.
  connect(this, &QLineEdit::textChanged, this, [this] {
    // Reading back the formatted text could replace the exact amount with its rounded display.
    if (showing_) return;
    readText();
    announceValue();
  });
}

void CurrencyEdit::setDisplayFormat(const QString& pattern) {
  format_ = pattern.isEmpty() ? kMoneyFormat : pattern;
  showAmount();
}

// Clamped to 0 through 4, so 7 becomes 4. It limits later input and does not round the current
// amount.
void CurrencyEdit::setDecimals(int decimals) { decimals_ = qBound(0, decimals, 4); }

void CurrencyEdit::setAmount(std::optional<Currency> amount) {
  amount_ = amount;
  tooLarge_.clear();
  showAmount();
  announceValue();
}

// Throws for an oversized number so that callers cannot mistake it for an empty box; value()
// throws likewise.
std::optional<Currency> CurrencyEdit::amount() const {
  if (isTooLarge()) throw RuntimeError::overflow();
  return amount_;
}

QVariant CurrencyEdit::value() const {
  const auto a = amount();
  return a ? a->toVariant() : QVariant();
}

void CurrencyEdit::setValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) {
    setAmount(std::nullopt);
    return;
  }
  // Strings go through setText, which can keep an oversized number; other types that fail to
  // convert leave the box empty.
  if (value.typeId() == QMetaType::QString) {
    setText(value.toString());
    return;
  }
  try {
    setAmount(Currency::fromVariant(value));
  } catch (...) {
    setAmount(std::nullopt);
  }
}

QString CurrencyEdit::text() const {
  if (isTooLarge()) return tooLarge_;
  return amount_ ? amount_->toString() : QString();
}

void CurrencyEdit::setText(const QString& text) {
  const QString trimmed = text.trimmed();
  amount_.reset();
  tooLarge_.clear();
  if (!trimmed.isEmpty()) {
    amount_ = Currency::parse(text);
    // Text that is neither an amount nor an oversized number leaves both members empty, which
    // clears the box.
    if (!amount_ && Currency::beyondRange(trimmed)) tooLarge_ = trimmed;
  }
  showAmount();
  announceValue();
}

QString CurrencyEdit::formattedText() const {
  if (isTooLarge()) return tooLarge_;
  return amount_ ? formatNumber(*amount_, format_) : QString();
}

void CurrencyEdit::showAmount() {
  const QScopedValueRollback<bool> showing(showing_, true);
  QLineEdit::setText(editing_ ? text() : formattedText());
}

void CurrencyEdit::announceValue() {
  // Both parts are compared because going from one oversized number to another leaves amount_
  // empty each time. The new state is recorded before the signal, so a slot that sets the same
  // value again causes no second one.
  if (amount_ == announcedAmount_ && tooLarge_ == announcedTooLarge_) return;
  announcedAmount_ = amount_;
  announcedTooLarge_ = tooLarge_;
  emit valueChanged();
}

void CurrencyEdit::readText() {
  const QString t = QLineEdit::text().trimmed();
  tooLarge_.clear();
  // The beginnings of a number count as empty while typing; the box keeps them until showAmount
  // next rewrites it.
  if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") ||
      t == QLatin1String("-.")) {
    amount_.reset();
    return;
  }
  amount_ = Currency::parse(t);
  if (!amount_ && Currency::beyondRange(t)) tooLarge_ = t;
}

QString CurrencyEdit::acceptText(const QString& text) {
  // Digits; one decimal point and at most `decimals` digits after it; a minus at
  // the start when negatives are allowed. Anything else is dropped.
  if (!editing_) {  // typed without the focus (programmatic input): edit the plain number
    editing_ = true;
    showAmount();
    end(false);
  }
  const QString current = textWithoutSelection();
  const int cursor = inputPosition();
  QString out;
  for (QChar c : text) {
    // Each character is tried where it would land, after those already accepted. With decimals_ at
    // 2, pasting 456 at the end of 12.3 keeps only the 4.
    const QString next = current.left(cursor) + out + c + current.mid(cursor);
    const int point = next.indexOf(QLatin1Char('.'));
    bool ok = false;
    // isDigit also accepts digits of other scripts, hence the ASCII bound.
    if (c.isDigit() && c.unicode() < 128) {
      ok = point < 0 || next.size() - point - 1 <= decimals_;
    } else if (c == QLatin1Char('.')) {
      // A point put inside existing digits must also fit: at 2 decimals, 1234 cannot become 1.234.
      ok = decimals_ > 0 && next.count(QLatin1Char('.')) == 1 &&
           next.size() - point - 1 <= decimals_;
    } else if (c == QLatin1Char('-')) {
      ok = allowNegative_ && next.indexOf(QLatin1Char('-')) == 0 &&
           next.count(QLatin1Char('-')) == 1;
    }
    if (ok) out += c;
  }
  return out;
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
  // An amount the user cannot change keeps its display format.
  editing_ = !isReadOnly();
  // The text is swapped before the base class handles the focus, since setting it later would undo
  // a selection made there.
  showAmount();
  FilteredLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
  editing_ = false;
  showAmount();
  FilteredLineEdit::focusOutEvent(event);
}

}  // namespace q7305
