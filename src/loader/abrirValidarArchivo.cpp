/*
 * Shows the loader window and keeps the control-number callback in one static slot, which the
 * setter, the getter and the scoped overload share.
 */
#include "loader/abrirValidarArchivo.h"

#include <utility>

#include "base/UiServices.h"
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

void abrirValidarArchivo(std::function<void()> registrarFolioKOR, QWidget* parent) {
  RegistroFolioKOR previous = std::exchange(hook(), std::move(registrarFolioKOR));
  // The destructor puts the earlier callback back even when showing the window throws.
  struct Restore {
    RegistroFolioKOR& slot;
    RegistroFolioKOR saved;
    ~Restore() { slot = std::move(saved); }
  } restore{hook(), std::move(previous)};
  abrirValidarArchivo(parent);
}

void setRegistroFolioKOR(RegistroFolioKOR abrir) { hook() = std::move(abrir); }

const RegistroFolioKOR& registroFolioKOR() { return hook(); }

}  // namespace q7305
