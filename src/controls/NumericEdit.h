#pragma once
// Numeric edit: a number with a fixed count of decimals and optional limits. It
// can be empty, which is not zero: value() is then Null.

#include <QVariant>
#include <optional>

#include "controls/FilteredLineEdit.h"

namespace q7305 {

class NumericEdit : public FilteredLineEdit {
  Q_OBJECT
 public:
  explicit NumericEdit(QWidget* parent = nullptr);

  void setDecimals(int decimals);
  int decimals() const { return decimals_; }
  // Limits of the value: a key or a paste that would take it outside them is refused with a
  // beep (a range that holds 0 lets every beginning of a value within it be typed), and so is
  // any other edit of the clerk's that would (whatever key the platform binds to it, the box's
  // menu, an input method), judged on the text it leaves. A value the program puts in
  // (setValue, setText) is kept as it is, in range or not, and takes every deletion, so that
  // the clerk can put it right key by key.
  void setRange(double minimum, double maximum);
  double minimum() const { return min_; }
  double maximum() const { return max_; }
  bool isInRange() const;

  bool isEmpty() const { return text().trimmed().isEmpty(); }
  // Null when empty; otherwise a whole number (qlonglong) with no decimals, or a
  // double with decimals.
  QVariant value() const;
  void setValue(const QVariant& value);

 protected:
  QString acceptText(const QString& text) override;
  bool admits(const QString& next) const override;
  bool holdsRange() const override { return true; }

 private:
  int decimals_ = 0;
  double min_ = -1e15;
  double max_ = 1e15;
};

}  // namespace q7305
