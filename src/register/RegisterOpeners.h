#pragma once
// The windows the registers open that live in other folders: the request forms, the
// request-file loader and the annex windows, wired in RegisterOpeners.cpp. An annex window
// no folder registers shows "Módulo no disponible todavía.". Tests replace the openers to
// stand in for the real windows.

#include <QString>
#include <functional>

class QWidget;

namespace q7305 {

struct RegisterOpeners {
  // The refund request form and the compensation notice form, modal over `parent`;
  // they read gbNuevaSolicitud and gsIdSolicitud. Return when the form has closed. Wired to
  // requests/formato32/abrirFormato32.h and requests/formato41/abrirFormato41.h
  // (int abrirFormato41(QWidget* parent)).
  std::function<void(QWidget* parent)> formato32;
  std::function<void(QWidget* parent)> formato41;
  // The request-file loader (wValidarArchivo), modal and without owner. Wired to
  // loader/abrirValidarArchivo.h: void abrirValidarArchivo(std::function<void()>
  // registrarFolioKOR), which gets the control-number entry to show after a stored request.
  std::function<void()> validarArchivo;
  // An annex window by its window name ("wAnexoHTIVAA"), modal over `parent`; false when
  // no window of that name exists yet. Wired to the annex registry; every annex folder's
  // registrar is called once (registrarTodosLosAnexos, AnnexFolders.h) before the first
  // window opens.
  std::function<bool(const QString& ventana, QWidget* parent)> anexo;
};

// The openers in force (the wired ones unless a test replaced them).
RegisterOpeners& registerOpeners();
// Puts back the wired openers.
void resetRegisterOpeners();

// The plain message of a window that is not in the program yet.
void moduloNoDisponible();

}  // namespace q7305
