#pragma once
// Registers the carry-forward annex windows (ANEXO A) with the annex registry. Call once
// before the annex list opens a window; calling again is harmless.

namespace q7305 {
void registrarAnexosCarryforward();
}
