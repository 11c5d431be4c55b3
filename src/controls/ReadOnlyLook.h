#pragma once
// How a field that only shows looks: its value in the normal text colour, also while it
// is disabled, on a background that tells it from the fields the user types in.

#include <QColor>

class QWidget;

namespace q7305 {

// A disabled field keeps the normal text colour (a consulted request stays readable).
void keepTextReadable(QWidget* field);
// The field's background in every state (active, inactive, disabled).
void setFieldBackground(QWidget* field, const QColor& color);
// The system's information (tooltip) colour: the background of fields whose values the
// program fills.
QColor informationBackground(const QWidget* field);
// The read-only look: readable text on the button-face colour.
void paintReadOnly(QWidget* field);

}  // namespace q7305
