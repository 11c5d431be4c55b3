#pragma once
// Key filters of the edit controls and the grid. A filter receives the character
// code of a key by reference, as the windows' key-press handlers do: it may leave
// it, change it (upper case) or set it to 0 to drop it. Typed and pasted text pass
// through the same filter, character by character.

#include <QString>
#include <functional>

class QKeyEvent;

namespace q7305 {

using KeyFilter = std::function<void(int& key)>;

namespace keys {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
}  // namespace keys

// The character code a key event stands for: the typed character, or 8, 13 and 27
// for backspace, enter and escape; 0 for keys that carry no character (arrows...).
int keyCodeOf(const QKeyEvent& event);

// Runs every character of `text` through `filter`; dropped characters are left
// out. Line breaks are offered as 13, as the keyboard would send them.
QString filterText(const KeyFilter& filter, const QString& text);

// Ready-made filters the windows compose.
// Upper-cases every key but the control codes.
void upperCaseKey(int& key);
// True when `key` is a control code the filters let through untouched (8, 27).
bool isEditingKey(int key);

}  // namespace q7305
