// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/AnnexRegistry.h"

namespace q7305 {

void registrarAnexos_consolidation9() {
  registrarAnexo(QStringLiteral("wAnexoHTRRC1"), &annex::openAnnexWindow<wAnexoHTRRC1>);
  registrarAnexo(QStringLiteral("wAnexoHTISR9BIS"), &annex::openAnnexWindow<wAnexoHTISR9BIS>);
  registrarAnexo(QStringLiteral("wAnexoHTIRC1"), &annex::openAnnexWindow<wAnexoHTIRC1>);
}

}  // namespace q7305
