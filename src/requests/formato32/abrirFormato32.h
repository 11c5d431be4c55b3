#pragma once
// Opening the refund request form from a register: for a new request (gbNuevaSolicitud
// true) or for the stored request gsIdSolicitud. The form runs modally and has stored
// whatever the user saved when this returns; the caller then re-reads its list.

class QWidget;

namespace q7305 {

// Creates wFormato32, runs its load and shows it modally through the UI services;
// returns the dialog's result code. The window is released before returning.
int abrirFormato32(QWidget* parent);

}  // namespace q7305
