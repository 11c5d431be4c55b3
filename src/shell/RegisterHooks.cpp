#include "shell/RegisterHooks.h"

#include "base/UiServices.h"
#include "register/wSolicitudBase.h"

namespace q7305 {

void openTaxpayerRegister() {
  // The only main window of a taxpayer installation: closing it ends the program.
  auto* w = new wSolicitudA;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
}

void openOfficeRegister(QWidget* parent) {
  wSolicitud w(parent);
  ui().showModal(&w);
}

}  // namespace q7305
