// The grids of the IDE difference worksheets: credits of the difference against income tax
// withheld from third parties (grid A, code 'AD') and its compensations (grid B, 'CD'), both
// on the worksheet's detail table.

#include "annexes/framework/Columns.h"
#include "annexes/ide/DiferenciaIDE.h"

namespace q7305::ide {

using namespace annex;

namespace {

// The design widths keep their proportions on screen.
int ancho(int diseno) { return diseno / 20; }

const QString kAyudaImporte = QStringLiteral(
    "Cantidad que se acredita del IDE pagado  por cada aplicación de acuerdo al gravamen.");
const QString kAyudaDeclaracion = QStringLiteral(
    "Marcar si el acreditamiento, se manifiesta en una declaración normal, normal por corrección "
    "fiscal complementaria, complementaria por dictamen, complementaria por corrección fiscal.");
const QString kFechas = QStringLiteral("0123456789/");

GridColumnDef oculta(const char* field) {
  return {.field = QString::fromUtf8(field), .hidden = true};
}

GridColumnDef concepto(int width) {
  return {.field = "CVE_CONCEPTO",
          .caption = "CONCEPTO*",
          .width = ancho(width),
          .rule = KeyRule::ListOnly};
}

GridColumnDef declaracion(const char* caption) {
  return {.field = "CVE_TIPODEC",
          .caption = QString::fromUtf8(caption),
          .width = ancho(3200),
          .rule = KeyRule::ListOnly,
          .help = kAyudaDeclaracion};
}

GridColumnDef periodo(const char* field, const char* caption, int width, const QString& help) {
  return dateColumn({.field = QString::fromUtf8(field),
                     .caption = QString::fromUtf8(caption),
                     .width = ancho(width),
                     .rule = KeyRule::Only,
                     .chars = kFechas,
                     .help = help});
}

GridColumnDef operacion(const QString& caption, const QString& help) {
  return {.field = "NO_OPERACION",
          .caption = caption,
          .width = ancho(3200),
          .rule = KeyRule::Only,
          .chars = kDigits,
          .help = help};
}

}  // namespace

std::vector<GridDef> mallasDiferencia(const MallasDef& m) {
  GridDef a;
  a.objectName = QStringLiteral("grdDataGridA");
  a.table = m.tabla;
  a.keyColumns = {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI",
                  "PERFIN"};
  a.fixedValues = {{QStringLiteral("CVE_TIPO_RETENCION"), QStringLiteral("AD")}};
  a.orderBy = m.ordenFilas;
  a.caption = m.captionA;
  a.columns = {
      requestIdColumn(),
      oculta("CVE_TIPO_RETENCION"),
      concepto(3598),
      amountColumn({.field = "IMPORTE",
                    .caption = "IMPORTE ACREDITADO",
                    .width = ancho(3678),
                    .help = kAyudaImporte}),
      declaracion("TIPO DECLARACIÓN*"),
      periodo("PERINI", "INI - PERIODO*", 1984,
              QStringLiteral("Fecha inicial del periodo en el que se realizó el acreditamiento")),
      periodo("PERFIN", "FIN - PERIODO*", m.anchoFinA,
              QStringLiteral("Fecha final del período en el que se realizó el acreditamiento")),
      operacion(QStringLiteral("NO. DE OPERACIÓN"), m.ayudaOperacionA),
      oculta("CONCEPTO_OTROS"),
      oculta("ID_CONSECUTIVO"),
      captureTimeColumn(),
  };
  a.followsHeader = true;
  a.page = kOutsidePages;

  GridDef b = a;
  b.objectName = QStringLiteral("grdDataGridB");
  b.keyColumns << QStringLiteral("NO_OPERACION");
  b.fixedValues = {{QStringLiteral("CVE_TIPO_RETENCION"), QStringLiteral("CD")}};
  b.caption = QStringLiteral("COMPENSACIÓN DIFERENCIA DE IDE");
  b.columns = {
      requestIdColumn(),
      oculta("CVE_TIPO_RETENCION"),
      concepto(3200),
      {.field = "CONCEPTO_OTROS",
       .caption = "OTRO CONCEPTO",
       .width = ancho(3200),
       .help = "Señalar el nombre del gravamen contra el que se está aplicando el IDE pagado."},
      amountColumn({.field = "IMPORTE",
                    .caption = "IMPORTE COMPENSADO",
                    .width = ancho(3440),
                    .help = kAyudaImporte}),
      declaracion("TIPO DE DECLARACIÓN*"),
      periodo(
          "PERINI", "INI - PERIODO*", 2143,
          QStringLiteral("La fecha inicial del periodo en el que se realizó el acreditamiento")),
      periodo("PERFIN", "FIN - PERIODO*", 2143,
              QStringLiteral("La fecha final del período en el que se realizó el acreditamiento")),
      operacion(m.captionOperacionB,
                QStringLiteral("El número de la operación con que fue recibida y registrada en el "
                               "DGR, la declaración en la que se aplicó la diferencia del IDE no "
                               "consolidable.")),
  };
  if (m.consecutivoEnB) b.columns.push_back(oculta("ID_CONSECUTIVO"));
  b.columns.push_back(captureTimeColumn());
  return {a, b};
}

}  // namespace q7305::ide
