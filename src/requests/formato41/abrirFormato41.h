#pragma once
// Opening the compensation notice form from a register: for a new notice (gbNuevaSolicitud
// true) or for the stored notice gsIdSolicitud. The form runs modally and has stored
// whatever the user saved when this returns; the caller then re-reads its list.

class QWidget;

namespace q7305 {

// Creates wFormato41, runs its load and shows it modally through the UI services;
// returns the dialog's result code. The window is released before returning.
int abrirFormato41(QWidget* parent);

}  // namespace q7305
