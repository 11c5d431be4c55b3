/*
 * Tells which characters below 32 are refused, and finds or strips them; both text functions share
 * one test, so they agree.
 */
#include "base/ControlCharacters.h"

namespace q7305 {

bool isRefusedControlCharacter(QChar c) { return c.unicode() < 32 && c != u'\t'; }

qsizetype firstRefusedControlCharacter(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (isRefusedControlCharacter(text[i])) return i;
  return -1;
}

QString withoutRefusedControlCharacters(QString text) {
  text.removeIf(isRefusedControlCharacter);
  return text;
}

}  // namespace q7305
