#pragma once
// Registers the value-added-tax annex windows (ANEXO 1, 7, 7A, 7B, 7C, 7D) with the
// annex registry. Call once before the annex list opens a window; calling again is harmless.

namespace q7305 {
void registrarAnexosIVA();
}
