#pragma once
// Date combo: a text box for a date in the form DD/MM/AAAA with a calendar that
// drops down from its button. It can be empty, and it keeps whatever the user
// typed, a date or not: the window judges the text (value() is Null unless the
// text is a date). The calendar offers only the dates between the earliest and
// the latest selectable date.

#include <QDate>
#include <QVariant>
#include <QWidget>

#include "controls/FilteredLineEdit.h"

class QCalendarWidget;
class QToolButton;
class QFrame;

namespace q7305 {

class DateCombo : public QWidget {
  Q_OBJECT
 public:
  explicit DateCombo(QWidget* parent = nullptr);

  static constexpr const char* kFormat = "dd/MM/yyyy";

  QString text() const;
  void setText(const QString& text);
  bool isEmpty() const { return text().trimmed().isEmpty(); }
  // The date the text stands for (day/month/four-digit year), else an invalid date.
  QDate date() const;
  void setDate(const QDate& date);
  // The date when the text is a date, otherwise Null (empty or not a date).
  QVariant value() const;
  void setValue(const QVariant& value);
  // Parses "DD/MM/AAAA" (one- or two-digit day and month, four-digit year).
  static QDate parse(const QString& text);

  void setMinDate(const QDate& date);
  void setMaxDate(const QDate& date);
  QDate minDate() const { return min_; }
  QDate maxDate() const { return max_; }

  // The window's key-press handler for the text part.
  KeyFilter& keyPress() { return edit_->keyPress; }
  FilteredLineEdit* lineEdit() const { return edit_; }
  QCalendarWidget* calendar() const { return calendar_; }

  // Opens and closes the calendar (the button, F4 or Alt+Down do the same).
  void showCalendar();
  void hideCalendar();
  bool isCalendarShown() const;

 signals:
  // The user typed or chose a date.
  void changed();
  void gotFocus();
  void lostFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void chooseDate(const QDate& date);

  FilteredLineEdit* edit_;
  QToolButton* button_;
  QFrame* popup_;
  QCalendarWidget* calendar_;
  QDate min_{1900, 1, 1};
  QDate max_{9999, 12, 31};
};

}  // namespace q7305
