/*
 * Builds the refund request window, loads it before showing it modally, and destroys it on return.
 */
#include "requests/formato32/abrirFormato32.h"

#include <memory>

#include "base/UiServices.h"
#include "requests/formato32/wFormato32.h"

namespace q7305 {

int abrirFormato32(QWidget* parent) {
  auto form = std::make_unique<wFormato32>(parent);
  form->load();
  return ui().showModal(form.get());
}

}  // namespace q7305
