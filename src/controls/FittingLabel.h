#pragma once
// A label of plain text that shows on one line where its layout gives it the room, and wraps
// at blanks where it gives it less: a long text then takes more lines instead of widening the
// window. Its least width is its widest word, and never less than an amount nor more than
// about 24 characters, so a word is broken only when it is wider than that alone. Where the
// window asks the label for QLabel's own wrapping (setWordWrap(true)), it is a QLabel.

#include <QFont>
#include <QLabel>
#include <vector>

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
  // than its one line: its widest word, or its least width, is narrower than the text.
  bool fits() const;
  // The text's width and height on one line, without the label's margins.
  QSize oneLine() const;
  // The room around the text: contents margins and margin(), both ways.
  QSize extra() const;
  // The most width a word may take before it is broken.
  int widestWhole() const;
  // Measures the text laid out on one line, once for each text and font: the x of every
  // place between its characters.
  void measure() const;
  // The width characters `from` to `to` (exclusive) take on a line of their own.
  qreal span(int from, int to) const;
  // The text laid out in lines of `width` pixels; the height it takes.
  int layOut(QTextLayout& layout, int width) const;

  mutable QString measuredText_;
  mutable QFont measuredFont_;
  mutable std::vector<qreal> places_;
  mutable std::vector<bool> between_;    // a line may end there (not inside a cluster)
  mutable std::vector<qreal> overhang_;  // how far the character before reaches past its place
};

}  // namespace q7305
