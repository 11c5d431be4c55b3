/*
 * Restyles a field by copying its palette, editing the copy and setting it back; the enabled state
 * is not touched.
 */
#include "controls/ReadOnlyLook.h"

#include <QPalette>
#include <QWidget>

namespace q7305 {

void keepTextReadable(QWidget* field) {
  if (!field) return;
  QPalette p = field->palette();
  for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
  field->setPalette(p);
}

void setFieldBackground(QWidget* field, const QColor& color) {
  if (!field) return;
  QPalette p = field->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, color);
    p.setColor(group, QPalette::Button, color);  // a list-only combo paints this one
  }
  field->setPalette(p);
}

QColor informationBackground(const QWidget* field) {
  // Unlike the other functions, this one needs a field that is not null.
  return field->palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void paintReadOnly(QWidget* field) {
  if (!field) return;
  keepTextReadable(field);
  // The colour comes from the field's current palette, so one set earlier through
  // setFieldBackground is the one used here.
  setFieldBackground(field, field->palette().color(QPalette::Active, QPalette::Button));
}

}  // namespace q7305
