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

// True when a text box (QLineEdit) would insert the event's text: the key is none of the box's
// own editing keys and shortcuts (its standard keys, matched without the keypad and group-switch
// bits as QKeyEvent::matches does; Backspace, Enter, Ctrl+Up and Ctrl+Down), and its text starts
// with a printable, private-use or format character, typed without exactly Ctrl or Ctrl+Shift
// (a format character goes in whatever the modifiers). Every other key carrying text is a
// shortcut, or nothing. So Ctrl with a keypad key, Ctrl+Alt (AltGr on Windows) and Alt keys
// carry text, and every road of typed text filters them.
bool keyInsertsText(const QKeyEvent& event);

// Runs every character of `text` through `filter`; dropped characters are left
// out. Line breaks are offered as 13, as the keyboard would send them.
QString filterText(const KeyFilter& filter, const QString& text);

// Ready-made filters the windows compose.
// Upper-cases every key but the control codes.
void upperCaseKey(int& key);
// True when `key` is a control code the filters let through untouched (8, 27).
bool isEditingKey(int key);

}  // namespace q7305
