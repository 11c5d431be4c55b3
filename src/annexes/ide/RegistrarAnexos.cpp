// The folder's registrar: the build calls registrarAnexos_<folder>() of every annex folder
// once, before the annex list opens a window.

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/ide/wAnexoHIDE16.h"
#include "annexes/ide/wAnexoHIDE16A.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE17A.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "annexes/ide/wAnexoHIDE18A.h"

namespace q7305 {

void registrarAnexos_ide() {
  registrarAnexo(QStringLiteral("wAnexoHIDE16"), &annex::openAnnexWindow<wAnexoHIDE16>);
  registrarAnexo(QStringLiteral("wAnexoHIDE16A"), &annex::openAnnexWindow<wAnexoHIDE16A>);
  registrarAnexo(QStringLiteral("wAnexoHIDE17"), &annex::openAnnexWindow<wAnexoHIDE17>);
  registrarAnexo(QStringLiteral("wAnexoHIDE17A"), &annex::openAnnexWindow<wAnexoHIDE17A>);
  registrarAnexo(QStringLiteral("wAnexoHIDE18"), &annex::openAnnexWindow<wAnexoHIDE18>);
  registrarAnexo(QStringLiteral("wAnexoHIDE18A"), &annex::openAnnexWindow<wAnexoHIDE18A>);
}

}  // namespace q7305
