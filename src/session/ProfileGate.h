#pragma once
// The one test of a profile against the profiles a window admits: exact membership,
// case-sensitive. An empty profile or a fragment of an admitted one is refused.

#include <QString>
#include <QStringList>

namespace q7305 {

bool fg_PerfilAdmitido(const QString& perfil, const QStringList& admitidos);

}  // namespace q7305
