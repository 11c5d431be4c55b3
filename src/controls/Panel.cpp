/*
 * Builds a group box with or without a caption; QGroupBox does the rest.
 */
#include "controls/Panel.h"

namespace q7305 {

Panel::Panel(QWidget* parent) : QGroupBox(parent) { setFlat(false); }

Panel::Panel(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

}  // namespace q7305
