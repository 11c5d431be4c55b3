#pragma once
// Where the shell hands over to the request registers (src/register).

class QWidget;

namespace q7305 {

// First window of a taxpayer installation (the session lasts while it is open).
void openTaxpayerRegister();
// The office register, modal above the main window.
void openOfficeRegister(QWidget* parent);

}  // namespace q7305
