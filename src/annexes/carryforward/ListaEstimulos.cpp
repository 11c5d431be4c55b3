#include "annexes/carryforward/ListaEstimulos.h"

#include "annexes/framework/Columns.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305 {

const QString ListaEstimulos::kDirecto = QStringLiteral("D");

annex::GridColumnDef ListaEstimulos::ejercicioOrigen(const char* field, const QString& help,
                                                     const QString& band) {
  return {.field = field,
          .caption = "EJERCICIO ORIGEN*",
          .kind = ColumnKind::Integer,
          .width = 75,
          .rule = annex::KeyRule::Only,
          .chars = annex::kDigits,
          .mask = "####",
          .help = help,
          .alignment = Qt::AlignCenter,
          .group = band};
}

ListaEstimulos::ListaEstimulos(QObject* parent) : GridDropDown(parent) {
  setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  setValueColumn(CLAVE);
  setDisplayColumn(DESCRIPCION);
  setColumnWidth(CLAVE, 70);
  setColumnWidth(DESCRIPCION, 130);
  // The descriptions are long: the list's own set-up makes their column three times as wide.
  initColumns = [this] { setColumnWidth(DESCRIPCION, columnWidth(DESCRIPCION) * 3); };
}

int ListaEstimulos::cargar(const QString& idSolicitud) {
  clear();
  const QString formato = idSolicitud.right(2);
  if (formato != QStringLiteral("32") && formato != QStringLiteral("41")) return 0;
  Recordset rs;
  rs.open(
      gcnConexion,
      QStringLiteral("SELECT CVE_ESTIMULO, DESCRIPCION FROM CAT_ESTIMULOS WHERE FORMATOS LIKE ? "
                     "AND F_BAJA IS NULL"),
      {QStringLiteral("%") + formato + QStringLiteral("%")}, QStringLiteral("CAT_ESTIMULOS"));
  for (; !rs.eof(); rs.moveNext())
    addRow({displayText(rs.field(CLAVE)), displayText(rs.field(DESCRIPCION))});
  return rows();
}

annex::Message ListaEstimulos::sinEstimulos() {
  return {QStringLiteral("No existen estímulos activos registrados en la base de datos."), 16,
          annex::kAviso};
}

bool ListaEstimulos::esOtro(const QString& descripcion) {
  return descripcion.contains(QStringLiteral("OTRO"));
}

}  // namespace q7305
