#include "loader/abrirValidarArchivo.h"

#include "common/UiServices.h"
#include "loader/wValidarArchivo.h"

namespace q7305 {

namespace {
RegistroFolioKOR& hook() {
  static RegistroFolioKOR h;
  return h;
}
}  // namespace

void abrirValidarArchivo(QWidget* parent) {
  wValidarArchivo window(parent);
  ui().showModal(&window);
}

void setRegistroFolioKOR(RegistroFolioKOR abrir) { hook() = std::move(abrir); }

const RegistroFolioKOR& registroFolioKOR() { return hook(); }

}  // namespace q7305
