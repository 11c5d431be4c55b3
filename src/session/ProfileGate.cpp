/*
 * Decides by whole-string lookup whether a profile is admitted.
 */
#include "session/ProfileGate.h"

namespace q7305 {

bool fg_PerfilAdmitido(const QString& perfil, const QStringList& admitidos) {
  // Tested apart because contains() would accept an empty profile if the list held an empty entry.
  if (perfil.isEmpty()) return false;
  return admitidos.contains(perfil, Qt::CaseSensitive);
}

}  // namespace q7305
