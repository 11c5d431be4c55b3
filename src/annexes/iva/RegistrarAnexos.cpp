// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "annexes/iva/wAnexoHTIVAC.h"
#include "annexes/iva/wAnexoHTIVAD.h"

namespace q7305 {

void registrarAnexos_iva() {
  registrarAnexo(QStringLiteral("wAnexoHTIVA1"), &annex::openAnnexWindow<wAnexoHTIVA1>);
  registrarAnexo(QStringLiteral("wAnexoHTIVA"), &annex::openAnnexWindow<wAnexoHTIVA>);
  registrarAnexo(QStringLiteral("wAnexoHTIVAA"), &annex::openAnnexWindow<wAnexoHTIVAA>);
  registrarAnexo(QStringLiteral("wAnexoHTIVAB"), &annex::openAnnexWindow<wAnexoHTIVAB>);
  registrarAnexo(QStringLiteral("wAnexoHTIVAC"), &annex::openAnnexWindow<wAnexoHTIVAC>);
  registrarAnexo(QStringLiteral("wAnexoHTIVAD"), &annex::openAnnexWindow<wAnexoHTIVAD>);
}

}  // namespace q7305
