/*
 * Builds the set of callbacks through which the registers open other windows and keeps it in one
 * function-local static. registerOpeners() hands out a reference to it, so a replacement made by
 * one caller is seen by later ones until resetRegisterOpeners() assigns a new wired set.
 */
#include "register/RegisterOpeners.h"

#include "annexes/framework/AnnexRegistry.h"
#include "base/UiServices.h"
#include "loader/abrirValidarArchivo.h"
#include "register/AnnexFolders.h"
#include "register/wRegistroFolioKOR.h"
#include "requests/formato32/abrirFormato32.h"
#include "requests/formato41/abrirFormato41.h"

namespace q7305 {

void moduloNoDisponible() {
  ui().message(QStringLiteral("Módulo no disponible todavía."), QStringLiteral("Aviso!!!"),
               MsgIcon::Information, MsgButtons::Ok);
}

namespace {

RegisterOpeners wiredOpeners() {
  RegisterOpeners o;
  o.formato32 = [](QWidget* parent) { abrirFormato32(parent); };
  o.formato41 = [](QWidget* parent) { abrirFormato41(parent); };
  // The loader offers the control-number entry after a stored request, on which its clerk
  // has seen no number.
  o.validarArchivo = [] { abrirValidarArchivo([] { abrirRegistroFolioKOR(QString()); }); };
  o.anexo = [](const QString& ventana, QWidget* parent) {
    // The function-local static makes registration run on the first annex opened; later calls skip
    // it, even through a set rebuilt by resetRegisterOpeners().
    static const bool registered = (registrarTodosLosAnexos(), true);
    (void)registered;
    return abrirAnexo(ventana, parent);
  };
  return o;
}

}  // namespace

RegisterOpeners& registerOpeners() {
  static RegisterOpeners openers = wiredOpeners();
  return openers;
}

void resetRegisterOpeners() { registerOpeners() = wiredOpeners(); }

}  // namespace q7305
