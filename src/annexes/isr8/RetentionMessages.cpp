/*
 * Settles whether a retention window may close: grids without rows lead to one question that
 * decides alone, otherwise two questions come in turn and both need a Yes.
 */
#include "annexes/isr8/RetentionMessages.h"

#include <QTabWidget>

namespace q7305 {

using namespace annex;

bool retentionCloseQuestions(const AnnexWindow& window, const RetentionGrids& grids) {
  // The captions of the grids without rows go into the message one to a line.
  const QStringList empty = grids.emptyCaptions();
  if (!empty.isEmpty())
    return yes(showMessage(Message{QStringLiteral("No ha capturado datos de: ") + kCrLf +
                                       empty.join(kCrLf) + kCrLf + kCrLf + kCloseModule,
                                   36, QStringLiteral("Confirmar")}));
  if (!yes(showMessage(Message{QStringLiteral("Todos los cambios realizados se perderan si no los "
                                              "ha guardado.") +
                                   kCrLf + kCrLf + kCloseModule,
                               36, QStringLiteral("Confirmar")})))
    return false;
  return yes(showMessage(window.def().texts.closeQuestion));
}

}  // namespace q7305
