#pragma once
// Currency edit: an amount of money, exact to four decimals, or nothing. Empty is
// not zero: value() is then Null, which is what the windows store. Away from the
// focus the amount shows in the display format ("$##,##0.00" unless set); while
// the user edits it shows the plain number. Typing and pasting stop at the range of
// money; a number beyond it put in by the program (setText) stays as its text, is
// isTooLarge(), and reading its amount is an overflow, never a silent Null or zero.
// valueChanged() follows the value, not the text shown: entering and leaving the box,
// or writing the amount it already holds, is no change.

#include <QVariant>
#include <optional>

#include "base/Currency.h"
#include "controls/FilteredLineEdit.h"

namespace q7305 {

class CurrencyEdit : public FilteredLineEdit {
  Q_OBJECT
 public:
  explicit CurrencyEdit(QWidget* parent = nullptr);

  // A Format pattern ("$##,##0.00", "$#,##0;-$#,##0").
  void setDisplayFormat(const QString& pattern);
  const QString& displayFormat() const { return format_; }
  // Decimals the user may type (0 to 4; 2 unless set).
  void setDecimals(int decimals);
  int decimals() const { return decimals_; }
  void setAllowNegative(bool on) { allowNegative_ = on; }
  bool allowNegative() const { return allowNegative_; }

  bool isEmpty() const { return !amount_.has_value() && tooLarge_.isEmpty(); }
  // The amount, or nothing when empty; raises RuntimeError::overflow() when isTooLarge().
  std::optional<Currency> amount() const;
  // The text is a number beyond the range of money.
  bool isTooLarge() const { return !tooLarge_.isEmpty(); }
  void setAmount(std::optional<Currency> amount);
  // Null when empty, otherwise the amount (Currency).
  QVariant value() const;
  // Null, an empty text or a non-number empties the edit; numbers, Currency and
  // numeric texts ("$1,234.50", "01234.5") set the amount.
  void setValue(const QVariant& value);
  // The plain amount ("1234.5", as the runtime writes it) or "" when empty; hides
  // QLineEdit::text so that reading the text never meets the "$" and ",".
  QString text() const;
  void setText(const QString& text);
  // What the edit shows away from the focus.
  QString formattedText() const;

 signals:
  // The value changed (an amount, empty, or a number beyond the range), by whatever road:
  // typing, pasting, clearing, the program.
  void valueChanged();

 protected:
  QString acceptText(const QString& text) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showAmount();
  // Reads the value from the text the box holds (typed, pasted or cleared).
  void readText();
  // valueChanged() when the value differs from the one last announced.
  void announceValue();

  std::optional<Currency> amount_;
  QString tooLarge_;  // the text of a number beyond the range; empty otherwise
  QString format_;
  int decimals_ = 2;
  bool allowNegative_ = true;
  bool editing_ = false;
  bool showing_ = false;  // the box is rewriting its text for the same value
  std::optional<Currency> announcedAmount_;
  QString announcedTooLarge_;
};

}  // namespace q7305
