#include "annexes/iva/AnexosIVA.h"

#include "annexes/framework/AnnexRegistry.h"

namespace q7305 {

void registrarAnexosIVA() {
  // The windows register here as they are added.
}

}  // namespace q7305
