// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/framework/AnnexRegistry.h"

namespace q7305 {

void registrarAnexos_carryforward() {
  registrarAnexo(QStringLiteral("wAnexoHTSS"), &annex::openAnnexWindow<wAnexoHTSS>);
}

}  // namespace q7305
