#pragma once
// A text box whose typed and pasted characters pass the window's key filter
// (upper-casing, refused keys, dropped keys), with focus notifications and the
// optional select-all on entry the windows use so that typing replaces the text.
// Whatever road text takes in, a character a request file cannot carry
// (base/StorableText.h) is dropped with a beep, before the filter and after it. A key
// is text exactly when a plain QLineEdit would insert it (base/KeyFilter.h); any other
// key is the box's shortcut, or nothing.
// Base of the currency, masked and numeric edits.

#include <QLineEdit>
#include <functional>

#include "base/KeyFilter.h"

namespace q7305 {

class FilteredLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FilteredLineEdit(QWidget* parent = nullptr);

  // The window's key-press handler; runs before the control's own input rules.
  KeyFilter keyPress;

  void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
  bool selectAllOnFocus() const { return selectAllOnFocus_; }

  // An amount box: typed or pasted input that would make the text a number beyond the
  // range of money is refused whole, with a beep, so the box never holds more digits
  // than an amount can (currency edits and the grids' amount cells).
  void setAmountLimit(bool on) { amountLimit_ = on; }
  bool amountLimit() const { return amountLimit_; }

  // An amount in whole pesos (base/WholePesos.h): a typed decimal point is refused with
  // the message that says why, after the window's filter has seen it; pasted text keeps
  // its pesos when its decimals are zeros and is refused whole otherwise.
  void setWholePesos(bool on) { wholePesos_ = on; }
  bool wholePesos() const { return wholePesos_; }

  // A box whose typed keys do more than insert themselves (a date's slashes, a key filter
  // that reads the text typed so far) takes pasted and committed text key by key, so that
  // it ends as typing its characters one by one ends.
  void setTypesPastedText(bool on) { typesPastedText_ = on; }
  bool typesPastedText() const { return typesPastedText_; }

  // Pastes the clipboard through the key filter (also Ctrl+V, Shift+Insert, the
  // context menu and the middle button).
  void pasteFiltered();
  // Inserts `text` at the cursor as if it had been typed or pasted.
  void insertFiltered(const QString& text);
  // Text that arrives as typed (an input method's commit, a key carrying several
  // characters or typed with Ctrl held): made storable as all text arriving at once is
  // (base/StorableText.h, storableInput); one character then takes the typed key's road, more
  // (or a drop) the pasted text's.
  void typeText(const QString& text);

 signals:
  // The user changed the text (typing, pasting, deleting): the Change event.
  void changed();
  void gotFocus();
  void lostFocus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Lets a subclass refuse or reshape text after the window's filter ran.
  virtual QString acceptText(const QString& text) { return text; }
  // True when the subclass handled the (already filtered) character itself.
  virtual bool handleKey(int /*key*/) { return false; }
  // False when `next`, the whole text that typed or pasted input would leave, holds a value
  // the box may not take: the input is then refused whole, with a beep, as past the amount limit.
  virtual bool admits(const QString& /*next*/) const { return true; }
  // True when admits() refuses some texts: the clerk's deletions, cuts, Undo and Redo are then
  // held to it too (a numeric box's range).
  virtual bool holdsRange() const { return false; }
  // What typed or pasted input meets: the shown text with the selection it replaces taken out,
  // and the place in it where the input goes.
  QString textWithoutSelection() const;
  int inputPosition() const;

 private:
  // False (after a beep) when inserting `text` at the cursor breaks the amount limit or leaves
  // a text the box does not admit.
  bool withinLimits(const QString& text) const;
  // True when the clerk's edit that would leave `next` takes a text the box admits to one it does
  // not (holdsRange()); a text already past it takes every edit, so that it can be put right key
  // by key. `next` is worked out only where it can matter.
  bool refusesEdit(const std::function<QString()>& next);
  // Hands a key that inserts no text to the line edit, or refuses it (with a beep, accepting it)
  // when the edit it makes would be refused.
  void passKey(QKeyEvent* event);
  // What a key that inserts no text would leave, worked out before the key reaches the box.
  QString textAfterKey(const QKeyEvent& event);
  // What Undo (or Redo) would leave: tried on the box unseen, and stepped back.
  QString textAfterStep(bool redo);
  // A selection is stray where it reaches outside the shown text: after Redo this Qt can report
  // one that starts before it (−1, one character), and an input method's range past its end is
  // left selected. No selection of the clerk's, and one the next edit takes out elsewhere than it
  // is judged: it is dropped once the key, the menu's edit or the input method's is done, the
  // cursor left where it is. (A mask's unfilled places are shown text: a selection over them is
  // the clerk's.)
  void dropStraySelection();
  // An input method's commit that replaces text, typed over what a plain box would take out for
  // it; refused, the box is as it was.
  void typeOverReplaced(const QString& commit, int replacementStart, int replacementLength);
  void typeEachCharacter(const QString& text);
  // Inserts text already made storable (`dropped`: something went, told by a beep).
  void insertStorable(const QString& text, bool dropped);
  // Where an input method's composition started: its selection, put back when the
  // composition ends without inserting anything.
  bool composing_ = false;
  int compositionSelectionStart_ = -1;
  int compositionSelectionLength_ = 0;
  bool selectAllOnFocus_ = false;
  bool amountLimit_ = false;
  bool wholePesos_ = false;
  bool typesPastedText_ = false;
};

}  // namespace q7305
