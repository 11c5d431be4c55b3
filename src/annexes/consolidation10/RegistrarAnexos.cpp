// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation10/wAnexoHTIRC.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/framework/AnnexRegistry.h"

namespace q7305 {

void registrarAnexos_consolidation10() {
  registrarAnexo(QStringLiteral("wAnexoHTRAC"), &annex::openAnnexWindow<wAnexoHTRAC>);
  registrarAnexo(QStringLiteral("wAnexoHTRC"), &annex::openAnnexWindow<wAnexoHTRC>);
  registrarAnexo(QStringLiteral("wAnexoHTISR10BIS"), &annex::openAnnexWindow<wAnexoHTISR10BIS>);
  registrarAnexo(QStringLiteral("wAnexoHTIRC"), &annex::openAnnexWindow<wAnexoHTIRC>);
  registrarAnexo(QStringLiteral("wAnexoHTAC"), &annex::openAnnexWindow<wAnexoHTAC>);
}

}  // namespace q7305
