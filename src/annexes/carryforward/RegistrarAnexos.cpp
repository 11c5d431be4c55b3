// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/carryforward/wAnexoEstimulos.h"
#include "annexes/carryforward/wAnexoHTISR10A.h"
#include "annexes/carryforward/wAnexoHTISR10F.h"
#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/carryforward/wAnexoPerdidasINPC.h"
#include "annexes/framework/AnnexRegistry.h"
#include "base/UiServices.h"

namespace q7305 {

namespace {
// ANEXO 8B, 9B and 10B: one window class, told apart by its declaration.
AnnexOpener perdidas(wAnexoPerdidasINPC::Anexo anexo) {
  return [anexo](QWidget* parent) {
    wAnexoPerdidasINPC window(anexo, parent);
    window.load();
    return ui().showModal(&window);
  };
}
// ANEXO 8C and 9C: one window class, told apart by its declaration.
AnnexOpener estimulos(wAnexoEstimulos::Anexo anexo) {
  return [anexo](QWidget* parent) {
    wAnexoEstimulos window(anexo, parent);
    window.load();
    return ui().showModal(&window);
  };
}
}  // namespace

void registrarAnexos_carryforward() {
  registrarAnexo(QStringLiteral("wAnexoHTSS"), &annex::openAnnexWindow<wAnexoHTSS>);
  registrarAnexo(QStringLiteral("wAnexoHTISR10A"), &annex::openAnnexWindow<wAnexoHTISR10A>);
  using A = wAnexoPerdidasINPC::Anexo;
  registrarAnexo(QStringLiteral("wAnexoHTISR8B"), perdidas(A::HTISR8B));
  registrarAnexo(QStringLiteral("wAnexoHTISR9B"), perdidas(A::HTISR9B));
  registrarAnexo(QStringLiteral("wAnexoHTISR10B"), perdidas(A::HTISR10B));
  using E = wAnexoEstimulos::Anexo;
  registrarAnexo(QStringLiteral("wAnexoHTISR8C"), estimulos(E::HTISR8C));
  registrarAnexo(QStringLiteral("wAnexoHTISR9C"), estimulos(E::HTISR9C));
  registrarAnexo(QStringLiteral("wAnexoHTISR10F"), &annex::openAnnexWindow<wAnexoHTISR10F>);
}

}  // namespace q7305
