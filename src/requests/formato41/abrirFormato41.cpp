/*
 * Builds, loads and runs the notice window; the owning pointer frees it on return.
 */
#include "requests/formato41/abrirFormato41.h"

#include <memory>

#include "base/UiServices.h"
#include "requests/formato41/wFormato41.h"

namespace q7305 {

int abrirFormato41(QWidget* parent) {
  auto form = std::make_unique<wFormato41>(parent);
  form->load();
  return ui().showModal(form.get());
}

}  // namespace q7305
