#pragma once
// The catalog rows the taxpayer register adds at its start to a database installed by an
// earlier version: tax rates, four refund and compensation types and office 40. A row is
// added only when its key is missing; rows present are never changed.

#include <QString>
#include <vector>

namespace q7305 {

struct CatalogoInicial {
  QString consulta;  // one count: 0 when the row is missing
  QString alta;      // adds the row
};

// The seventeen pairs, in the order they are visited.
const std::vector<CatalogoInicial>& catalogosIniciales();

// Adds the missing rows on gcnConexion; "Catálogos actualizados correctamente." once when
// any was added. A failure shows the error box "Actualización de catálogo..." and stops.
void ps_ActualizarCatalogos();

}  // namespace q7305
