/*
 * Keeps one map from window name to opener for the whole program; lookups ignore case, while
 * listing gives back the spelling registered last.
 */
#include "annexes/framework/AnnexRegistry.h"

#include <map>

namespace q7305 {

namespace {
// Keyed by the upper-case name, so "wAnexoHTIVAA" and "WANEXOHTIVAA" meet.
std::map<QString, std::pair<QString, AnnexOpener>>& registry() {
  static std::map<QString, std::pair<QString, AnnexOpener>> openers;
  return openers;
}
}  // namespace

void registrarAnexo(const QString& ventana, AnnexOpener abrir) {
  registry()[ventana.toUpper()] = {ventana, std::move(abrir)};
}

bool anexoRegistrado(const QString& ventana) {
  auto it = registry().find(ventana.toUpper());
  return it != registry().end() && it->second.second;
}

bool abrirAnexo(const QString& ventana, QWidget* parent) {
  auto it = registry().find(ventana.toUpper());
  // An empty std::function counts as not registered, since calling it would throw. The opener's
  // own result is dropped, so true says only that it ran.
  if (it == registry().end() || !it->second.second) return false;
  it->second.second(parent);
  return true;
}

QStringList anexosRegistrados() {
  QStringList names;
  for (const auto& [key, entry] : registry()) names << entry.first;
  return names;
}

}  // namespace q7305
