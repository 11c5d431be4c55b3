#pragma once
// A label of plain text that shows on one line where its layout gives it the room, and wraps
// (at word boundaries, within a word only when one word alone is too wide) where it gives it
// less: a long text then takes more lines instead of widening the window. Its least width is
// its longest word, and never more than about 24 characters. Where the window asks the label
// for QLabel's own wrapping (setWordWrap(true)), it is a QLabel.

#include <QLabel>

class QTextLayout;

namespace q7305 {

class FittingLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FittingLabel(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // True when the label fits its text itself (not QLabel's own wrapping) and can be narrower
  // than its one line.
  bool fits() const;
  // The text's width and height on one line, without the label's margins.
  QSize oneLine() const;
  // The room around the text: contents margins and margin(), both ways.
  QSize extra() const;
  // The text laid out in lines of `width` pixels; the height it takes.
  int layOut(QTextLayout& layout, int width) const;
};

}  // namespace q7305
