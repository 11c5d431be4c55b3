#pragma once
// Masked edit: text typed into a fixed pattern, "#" standing for a digit and any
// other character for itself ("##/##/####" for dates, "####" for years). Empty
// when no position has been typed; the value is the entered text or Null.

#include <QVariant>

#include "controls/FilteredLineEdit.h"

namespace q7305 {

class MaskedEdit : public FilteredLineEdit {
  Q_OBJECT
 public:
  explicit MaskedEdit(QWidget* parent = nullptr);
  explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

  void setMask(const QString& mask);
  const QString& mask() const { return mask_; }

  // The entered text with the pattern's literals ("01/02/2020"); empty when
  // nothing was typed. Hides QLineEdit::text so that an empty mask reads "".
  QString text() const;
  void setText(const QString& text);
  // Only the typed characters, without literals ("01022020").
  QString clipText() const;
  bool isEmpty() const { return clipText().isEmpty(); }
  // Null when empty, otherwise text().
  QVariant value() const;
  void setValue(const QVariant& value);

  // Converts a pattern in "#" form to Qt's input-mask form.
  static QString qtInputMask(const QString& mask);

 private:
  QString mask_;
};

}  // namespace q7305
