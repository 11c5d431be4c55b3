/*
 * Ties two window names to the functions that open them, so that the annex registry can find them
 * by name.
 */
#include "annexes/iva/AnexosIVA.h"

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVAA.h"

namespace q7305 {

void registrarAnexosIVA() {
  registrarAnexo(QStringLiteral("wAnexoHTIVA"), &annex::openAnnexWindow<wAnexoHTIVA>);
  registrarAnexo(QStringLiteral("wAnexoHTIVAA"), &annex::openAnnexWindow<wAnexoHTIVAA>);
}

}  // namespace q7305
