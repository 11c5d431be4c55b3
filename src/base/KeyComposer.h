#pragma once
// Accents typed as keys where no input method composes them: a dead key (´, `, ^, ~, ¨...)
// or the Compose key carries no text and changes the key after it. A box that takes typed
// keys one by one (a list that chooses by them) feeds it every key press, so that "´" then
// "e" is "é" and "´" then "r" is "ŕ", never the letter alone.

#include <QString>

class QKeyEvent;

namespace q7305 {

class KeyComposer {
 public:
  enum class Step {
    Passed,    // no composition: the key is itself (a composition it cut short is forgotten)
    Pending,   // taken; the composition waits for more keys
    Composed,  // the composition ended with this key; text() is what it gives
  };
  Step feed(const QKeyEvent& event);
  // What the last composition gave: one character, or empty when the keys compose nothing.
  const QString& text() const { return text_; }
  bool pending() const { return dead_ != 0 || compose_; }
  void reset();

 private:
  int dead_ = 0;
  bool compose_ = false;
  QString typed_;  // the Compose key's characters so far
  QString text_;
};

}  // namespace q7305
