#pragma once
// The annex folders of the build, each with its registrar. src/CMakeLists.txt generates
// their definition (AnnexFolders.cpp in the build folder) from the folders it builds:
// every folder src/annexes/<folder> but the framework defines
// void q7305::registrarAnexos_<folder>(), so a missing or misnamed registrar fails the
// build instead of leaving the folder's windows "Módulo no disponible todavía.".

#include <vector>

namespace q7305 {

struct AnnexFolder {
  const char* name;  // "iva"
  void (*registrar)();
};

// The folders, in name order.
const std::vector<AnnexFolder>& carpetasDeAnexos();
// Calls every folder's registrar (once is enough; again is harmless).
void registrarTodosLosAnexos();

}  // namespace q7305
