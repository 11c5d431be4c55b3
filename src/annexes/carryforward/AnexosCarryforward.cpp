/*
 * Makes the wAnexoHTSS window available by name, by registering the function that opens it.
 */
#include "annexes/carryforward/AnexosCarryforward.h"

#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/framework/AnnexRegistry.h"

namespace q7305 {

void registrarAnexosCarryforward() {
  registrarAnexo(QStringLiteral("wAnexoHTSS"), &annex::openAnnexWindow<wAnexoHTSS>);
}

}  // namespace q7305
