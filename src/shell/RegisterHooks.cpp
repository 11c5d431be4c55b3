#include "shell/RegisterHooks.h"

#include "common/ProgramEnd.h"
#include "common/UiServices.h"

namespace q7305 {

namespace {
void notYetAvailable() {
  ui().message(QStringLiteral("Módulo no disponible todavía."), QStringLiteral("Aviso!!!"),
               MsgIcon::Information, MsgButtons::Ok);
}
}  // namespace

void openTaxpayerRegister() {
  notYetAvailable();
  endProgram(0);
}

void openOfficeRegister(QWidget*) { notYetAvailable(); }

}  // namespace q7305
