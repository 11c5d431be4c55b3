#pragma once
// The annex windows the annex list can open, by window name ("wAnexoHTIVAA").
// Each annex folder registers its windows with registrarAnexos_<folder>() (README.md);
// the register calls every folder's registrar once and opens a window with abrirAnexo.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace q7305 {

// Opens the annex window modally over `parent` and returns when it is closed.
using AnnexOpener = std::function<int(QWidget* parent)>;

// Registers (or replaces) the opener of a window name.
void registrarAnexo(const QString& ventana, AnnexOpener abrir);
// True when a window of that name is registered (case-insensitive).
bool anexoRegistrado(const QString& ventana);
// Opens the registered window modally; false when none of that name is registered.
bool abrirAnexo(const QString& ventana, QWidget* parent);
// The registered window names, sorted.
QStringList anexosRegistrados();

}  // namespace q7305
