#include "register/RegisterOpeners.h"

#include "base/UiServices.h"
#include "register/wRegistroFolioKOR.h"

#if __has_include("requests/formato32/abrirFormato32.h")
#include "requests/formato32/abrirFormato32.h"
#define Q7305_HAS_FORMATO32 1
#endif
#if __has_include("requests/formato41/abrirFormato41.h")
#include "requests/formato41/abrirFormato41.h"
#define Q7305_HAS_FORMATO41 1
#endif
#if __has_include("loader/abrirValidarArchivo.h")
#include "loader/abrirValidarArchivo.h"
#define Q7305_HAS_LOADER 1
#endif
#if __has_include("annexes/framework/AnnexRegistry.h")
#include "annexes/framework/AnnexRegistry.h"
#define Q7305_HAS_ANNEX_REGISTRY 1
#endif
// Each annex folder registers its windows; the annex list asks the registry by name.
#if __has_include("annexes/iva/AnexosIVA.h")
#include "annexes/iva/AnexosIVA.h"
#define Q7305_HAS_ANEXOS_IVA 1
#endif
#if __has_include("annexes/carryforward/AnexosCarryforward.h")
#include "annexes/carryforward/AnexosCarryforward.h"
#define Q7305_HAS_ANEXOS_CARRYFORWARD 1
#endif
#if __has_include("annexes/isr8/AnexosISR8.h")
#include "annexes/isr8/AnexosISR8.h"
#define Q7305_HAS_ANEXOS_ISR8 1
#endif
#if __has_include("annexes/consolidation9/AnexosConsolidacion9.h")
#include "annexes/consolidation9/AnexosConsolidacion9.h"
#define Q7305_HAS_ANEXOS_CONS9 1
#endif
#if __has_include("annexes/consolidation10/AnexosConsolidacion10.h")
#include "annexes/consolidation10/AnexosConsolidacion10.h"
#define Q7305_HAS_ANEXOS_CONS10 1
#endif
#if __has_include("annexes/ia_ietu/AnexosIAIETU.h")
#include "annexes/ia_ietu/AnexosIAIETU.h"
#define Q7305_HAS_ANEXOS_IAIETU 1
#endif
#if __has_include("annexes/ide/AnexosIDE.h")
#include "annexes/ide/AnexosIDE.h"
#define Q7305_HAS_ANEXOS_IDE 1
#endif

namespace q7305 {

void moduloNoDisponible() {
  ui().message(QStringLiteral("Módulo no disponible todavía."), QStringLiteral("Aviso!!!"),
               MsgIcon::Information, MsgButtons::Ok);
}

namespace {

void registerAnnexWindows() {
#ifdef Q7305_HAS_ANEXOS_IVA
  registrarAnexosIVA();
#endif
#ifdef Q7305_HAS_ANEXOS_CARRYFORWARD
  registrarAnexosCarryforward();
#endif
#ifdef Q7305_HAS_ANEXOS_ISR8
  registrarAnexosISR8();
#endif
#ifdef Q7305_HAS_ANEXOS_CONS9
  registrarAnexosConsolidacion9();
#endif
#ifdef Q7305_HAS_ANEXOS_CONS10
  registrarAnexosConsolidacion10();
#endif
#ifdef Q7305_HAS_ANEXOS_IAIETU
  registrarAnexosIAIETU();
#endif
#ifdef Q7305_HAS_ANEXOS_IDE
  registrarAnexosIDE();
#endif
}

RegisterOpeners wiredOpeners() {
  RegisterOpeners o;
#ifdef Q7305_HAS_FORMATO32
  o.formato32 = [](QWidget* parent) { abrirFormato32(parent); };
#else
  o.formato32 = [](QWidget*) { moduloNoDisponible(); };
#endif
#ifdef Q7305_HAS_FORMATO41
  o.formato41 = [](QWidget* parent) { abrirFormato41(parent); };
#else
  o.formato41 = [](QWidget*) { moduloNoDisponible(); };
#endif
#ifdef Q7305_HAS_LOADER
  // The loader offers the control-number entry after a stored request.
  o.validarArchivo = [] { abrirValidarArchivo(&abrirRegistroFolioKOR); };
#else
  o.validarArchivo = [] { moduloNoDisponible(); };
#endif
#ifdef Q7305_HAS_ANNEX_REGISTRY
  o.anexo = [](const QString& ventana, QWidget* parent) {
    static const bool registered = (registerAnnexWindows(), true);
    (void)registered;
    return abrirAnexo(ventana, parent);
  };
#else
  o.anexo = [](const QString&, QWidget*) { return false; };
#endif
  return o;
}

}  // namespace

RegisterOpeners& registerOpeners() {
  static RegisterOpeners openers = wiredOpeners();
  return openers;
}

void resetRegisterOpeners() { registerOpeners() = wiredOpeners(); }

}  // namespace q7305
