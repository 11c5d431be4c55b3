// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/isr8/wAnexoHTRDIV.h"

namespace q7305 {

void registrarAnexos_isr8() {
  registrarAnexo(QStringLiteral("wAnexoHTRADIV"), &annex::openAnnexWindow<wAnexoHTRADIV>);
  registrarAnexo(QStringLiteral("wAnexoHTISR8BIS"), &annex::openAnnexWindow<wAnexoHTISR8BIS>);
  registrarAnexo(QStringLiteral("wAnexoHTRDIV"), &annex::openAnnexWindow<wAnexoHTRDIV>);
  registrarAnexo(QStringLiteral("wAnexoHTISR8ABIS"), &annex::openAnnexWindow<wAnexoHTISR8ABIS>);
}

}  // namespace q7305
