#pragma once
// The closing question of the worksheet annexes when changes are pending: the question set
// apart from the warning by a blank line (the framework's default keeps them on adjacent lines).

#include "annexes/framework/AnnexMessage.h"

namespace q7305::annex {

inline QString pendingChangesSpaced() {
  return QStringLiteral(
             "Existen cambios que están pendientes de guardar, si no los guarda se perderán.") +
         kCrLf + kCrLf + kCloseModule;
}

}  // namespace q7305::annex
