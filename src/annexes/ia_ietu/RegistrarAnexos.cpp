// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "annexes/ia_ietu/wAnexoHIETU19A.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"

namespace q7305 {

void registrarAnexos_ia_ietu() {
  registrarAnexo(QStringLiteral("wAnexoHIETU19A"), &annex::openAnnexWindow<wAnexoHIETU19A>);
  registrarAnexo(QStringLiteral("wAnexoHTIA2"), &annex::openAnnexWindow<wAnexoHTIA2>);
  registrarAnexo(QStringLiteral("wAnexoHTIA2BIS"), &annex::openAnnexWindow<wAnexoHTIA2BIS>);
  registrarAnexo(QStringLiteral("wAnexoHIETU19"), &annex::openAnnexWindow<wAnexoHIETU19>);
}

}  // namespace q7305
