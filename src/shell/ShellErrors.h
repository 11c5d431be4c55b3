#pragma once
// The standard error box for a failure caught by a window of the shell.

#include <QString>

#include "common/DbError.h"

namespace q7305 {

void showFailure(const QString& label, const DbError& error);

}  // namespace q7305

class QWidget;
namespace q7305 {
// Centres a window on its screen (the standard form set-up).
void centerForm(QWidget* window);
}  // namespace q7305
