/*
 * Joins a filtered text box to a drop-down calendar, with the box's text as the one place the
 * value is kept. Reading a date parses that text anew, and a day picked in the calendar is written
 * back as text, so half-typed or impossible dates can stay in the box. Typing reports its change
 * through the box's own signal; text set by the program is silent, so a calendar pick reports its
 * own.
 */
#include "controls/DateCombo.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Clock.h"

namespace q7305 {

namespace {
// The date part accepts digits and "/" only; the window's filter runs first.
class DateLineEdit : public FilteredLineEdit {
 public:
  using FilteredLineEdit::FilteredLineEdit;

 protected:
  QString acceptText(const QString& text) override {
    QString out;
    for (QChar c : text)
      if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('/')) out += c;
    return out;
  }
  // Typing just the digits puts in the slashes: "15032026" reads 15/03/2026.
  bool handleKey(int key) override {
    // Slashes come in just when a digit is typed at the end with nothing selected; a correction in
    // the middle takes the normal road.
    if (key < '0' || key > '9' || hasSelectedText() || cursorPosition() != text().size())
      return false;
    static const QRegularExpression dayOrMonthDone(QStringLiteral("^(\\d{2}|\\d{1,2}/\\d{2})$"));
    // The slash and the digit must both fit. "15" plus "0" becomes "15/0", and "15/03" plus "2"
    // becomes "15/03/2"; after a single "5" the user types the slash.
    if (!dayOrMonthDone.match(text()).hasMatch() || text().size() + 2 > maxLength()) return false;
    insert(QStringLiteral("/") + QChar(key));
    return true;
  }
};
}  // namespace

DateCombo::DateCombo(QWidget* parent) : QWidget(parent) {
  edit_ = new DateLineEdit(this);
  edit_->setMaxLength(10);
  edit_->setTypesPastedText(true);  // a pasted "15032026" gets its slashes as typed
  edit_->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
  edit_->installEventFilter(this);
  button_ = new QToolButton(this);
  button_->setArrowType(Qt::DownArrow);
  // Clicking the button leaves the focus in the text box.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  setFocusProxy(edit_);
  setFocusPolicy(Qt::StrongFocus);

  popup_ = new QFrame(this, Qt::Popup);
  popup_->setFrameShape(QFrame::Box);
  auto* popupLayout = new QVBoxLayout(popup_);
  popupLayout->setContentsMargins(1, 1, 1, 1);
  calendar_ = new QCalendarWidget(popup_);
  calendar_->setGridVisible(true);
  calendar_->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setDateRange(min_, max_);
  popupLayout->addWidget(calendar_);

  connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
  connect(calendar_, &QCalendarWidget::clicked, this, &DateCombo::chooseDate);
  connect(calendar_, &QCalendarWidget::activated, this, &DateCombo::chooseDate);
  connect(edit_, &FilteredLineEdit::changed, this, &DateCombo::changed);
  connect(edit_, &FilteredLineEdit::gotFocus, this, &DateCombo::gotFocus);
  // Opening the calendar takes the focus from the text box, but the user is still within this
  // control, so the window hears nothing.
  connect(edit_, &FilteredLineEdit::lostFocus, this, [this] {
    if (!isCalendarShown()) emit lostFocus();
  });
}

QString DateCombo::text() const { return edit_->text(); }
void DateCombo::setText(const QString& text) { edit_->setText(text); }

QDate DateCombo::parse(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return {};
  // "31/02/2026" fits the pattern, yet QDate makes it invalid, so it counts as no date.
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QDate DateCombo::date() const { return parse(text()); }

void DateCombo::setDate(const QDate& date) {
  setText(date.isValid() ? date.toString(QString::fromLatin1(kFormat)) : QString());
}

QVariant DateCombo::value() const {
  const QDate d = date();
  return d.isValid() ? QVariant(d) : QVariant();
}

void DateCombo::setValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) {
    setText(QString());
  } else if (value.canConvert<QDate>() && value.toDate().isValid()) {
    // A text in ISO form also lands here: "2026-03-15" shows as 15/03/2026.
    setDate(value.toDate());
  } else {
    setText(value.toString());
  }
}

void DateCombo::setMinDate(const QDate& date) {
  min_ = date;
  // If the bounds cross, the calendar shrinks to the one day just set while the other bound stays
  // stored, so moving both works in either order.
  calendar_->setDateRange(min_, max_.isValid() && max_ >= min_ ? max_ : min_);
}

void DateCombo::setMaxDate(const QDate& date) {
  max_ = date;
  calendar_->setDateRange(min_.isValid() && min_ <= max_ ? min_ : max_, max_);
}

void DateCombo::showCalendar() {
  if (!isEnabled() || edit_->isReadOnly()) return;
  QDate d = date();
  if (!d.isValid()) d = today();
  if (max_.isValid() && d > max_) d = max_;
  // Checked last, so the earliest date wins if the bounds cross.
  if (min_.isValid() && d < min_) d = min_;
  calendar_->setSelectedDate(d);
  popup_->adjustSize();
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
  calendar_->setFocus();
}

void DateCombo::hideCalendar() { popup_->hide(); }
bool DateCombo::isCalendarShown() const { return popup_->isVisible(); }

void DateCombo::chooseDate(const QDate& date) {
  // Closes before the range check, so a refused day still shuts the calendar.
  hideCalendar();
  if ((min_.isValid() && date < min_) || (max_.isValid() && date > max_)) return;
  const QString before = text();
  setDate(date);
  edit_->setFocus();
  // Picking the same day again reports nothing, but "5/3/2026" rewritten as "05/03/2026" counts as
  // a change.
  if (text() != before) emit changed();
}

bool DateCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F4 ||
        (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
      // Runs before the box sees the key, so the window's key filter never gets F4 or Alt+Down.
      showCalendar();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DateCombo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) hideCalendar();
  QWidget::changeEvent(event);
}

}  // namespace q7305
