#include "base/KeyComposer.h"

#include <QKeyEvent>

#include "base/KeyFilter.h"

namespace q7305 {

namespace {

struct Accent {
  int deadKey;
  char16_t mark;     // the combining mark
  char16_t spacing;  // the accent alone (the dead key then a blank, or twice)
  char16_t typed;    // the character that stands for it after the Compose key
  char16_t typed2;
};
constexpr Accent kAccents[] = {
    {Qt::Key_Dead_Grave, 0x0300, u'`', u'`', 0},
    {Qt::Key_Dead_Acute, 0x0301, 0x00B4, u'\'', 0x00B4},
    {Qt::Key_Dead_Circumflex, 0x0302, u'^', u'^', 0},
    {Qt::Key_Dead_Tilde, 0x0303, u'~', u'~', 0},
    {Qt::Key_Dead_Macron, 0x0304, 0x00AF, u'_', 0x00AF},
    {Qt::Key_Dead_Breve, 0x0306, 0x02D8, 0, 0},
    {Qt::Key_Dead_Abovedot, 0x0307, 0x02D9, u'.', 0},
    {Qt::Key_Dead_Diaeresis, 0x0308, 0x00A8, u'"', 0x00A8},
    {Qt::Key_Dead_Abovering, 0x030A, 0x02DA, 0, 0},
    {Qt::Key_Dead_Doubleacute, 0x030B, 0x02DD, 0, 0},
    {Qt::Key_Dead_Caron, 0x030C, 0x02C7, u'<', 0},
    {Qt::Key_Dead_Cedilla, 0x0327, 0x00B8, u',', 0x00B8},
    {Qt::Key_Dead_Ogonek, 0x0328, 0x02DB, u';', 0},
    {Qt::Key_Dead_Belowdot, 0x0323, 0, 0, 0},
};

QStringList characters(const QString& text) {
  QStringList out;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    out << text.sliced(i, n);
    i += n;
  }
  return out;
}

const Accent* accentOf(int deadKey) {
  for (const Accent& a : kAccents)
    if (a.deadKey == deadKey) return &a;
  return nullptr;
}

const Accent* accentTyped(QStringView c) {
  if (c.size() != 1) return nullptr;
  for (const Accent& a : kAccents)
    if (c[0] != 0 && (c[0] == a.typed || c[0] == a.typed2)) return &a;
  return nullptr;
}

bool isDeadKey(int key) {
  return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
}

// Keys that only change the next one (Shift for a capital after the accent).
bool isModifierKey(int key) {
  return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr ||
         key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L ||
         key == Qt::Key_Hyper_R || key == Qt::Key_Mode_switch || key == Qt::Key_Menu;
}

// `letter` with the accent: the one character they make, or empty.
QString accented(const Accent* accent, QStringView letter) {
  if (!accent) return {};
  if (letter == u" ") return accent->spacing ? QString(QChar(accent->spacing)) : QString();
  if (letter.isEmpty()) return {};
  const QString joined =
      (letter.toString() + QChar(accent->mark)).normalized(QString::NormalizationForm_C);
  return characters(joined).size() == 1 ? joined : QString();
}

}  // namespace

void KeyComposer::reset() {
  dead_ = 0;
  compose_ = false;
  typed_.clear();
}

KeyComposer::Step KeyComposer::feed(const QKeyEvent& event) {
  const int key = event.key();
  if (isModifierKey(key) && event.text().isEmpty()) return pending() ? Step::Pending : Step::Passed;
  if (isDeadKey(key) && event.text().isEmpty()) {
    if (dead_ != 0) {
      // The same dead key twice gives its accent alone; two different ones compose nothing.
      const Accent* a = key == dead_ ? accentOf(key) : nullptr;
      text_ = a && a->spacing ? QString(QChar(a->spacing)) : QString();
      reset();
      return Step::Composed;
    }
    reset();
    dead_ = key;
    return Step::Pending;
  }
  if (key == Qt::Key_Multi_key) {
    reset();
    compose_ = true;
    return Step::Pending;
  }
  if (!pending()) return Step::Passed;
  if (!keyInsertsText(event)) {
    reset();  // Escape, an arrow...: the composition goes, the key is itself
    return Step::Passed;
  }
  const QString t = event.text();
  if (dead_ != 0) {
    text_ = accented(accentOf(dead_), t);
    reset();
    return Step::Composed;
  }
  typed_ += t;
  const QStringList chars = characters(typed_);
  if (chars.size() < 2) return Step::Pending;
  // The accent's character before or after the letter, as the Compose key takes them.
  text_.clear();
  if (chars.size() == 2) {
    text_ = accented(accentTyped(chars[0]), chars[1]);
    if (text_.isEmpty()) text_ = accented(accentTyped(chars[1]), chars[0]);
  }
  reset();
  return Step::Composed;
}

}  // namespace q7305
