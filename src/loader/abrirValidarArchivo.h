#pragma once
// How the office register reaches the request-file loader, and how the loader reaches
// the control-number window of the register (which it cannot name: the register stands
// on the loader).

#include <functional>

class QWidget;

namespace q7305 {

// Shows wValidarArchivo modally ("Ca&rgar archivo" of the office register).
void abrirValidarArchivo(QWidget* parent = nullptr);
// The same, with the control-number window to show after a stored request (in force
// while the window is open).
void abrirValidarArchivo(std::function<void()> registrarFolioKOR, QWidget* parent = nullptr);

// The control-number window for gsIdSolicitud, shown modally after a file is stored.
// The register installs it at start; until then the loader does not offer that step.
using RegistroFolioKOR = std::function<void()>;
void setRegistroFolioKOR(RegistroFolioKOR abrir);
const RegistroFolioKOR& registroFolioKOR();

}  // namespace q7305
