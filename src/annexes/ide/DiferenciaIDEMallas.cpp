// The grids of the IDE difference worksheets: credits of the difference against income tax
// withheld from third parties (grid A, code 'AD') and its compensations (grid B, 'CD'), both
// on the worksheet's detail table.

#include <QPushButton>

#include "annexes/framework/Columns.h"
#include "annexes/ide/DiferenciaIDE.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"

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
const QString kTituloMalla = QStringLiteral("Verificación de datos de la malla!!!");

// A hidden column still takes a position, so the hidden code column at 1 is part of the reason
// both enums start the concept at 2. Adding or removing one ahead of a visible column shifts every
// handler that addresses cells by number.
GridColumnDef oculta(const char* field) {
  return {.field = QString::fromUtf8(field), .hidden = true};
}

// The width arrives in design units and ancho divides it by 20 in whole numbers, so 3598 becomes
// 179 and the remainder is dropped.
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

// Typing is limited to digits and the slash; whether the text is a real date, with a four-digit
// year and not in the future, is decided later by revisarFila.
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

// Builds grid A in full, copies it into grid B and then overrides what differs. The column order
// here must match ColumnaA and ColumnaB, because the drop-downs, the row checks and the colour
// step below use those positions.
std::vector<GridDef> mallasDiferencia(const MallasDef& m) {
  GridDef a;
  a.objectName = QStringLiteral("grdDataGridA");
  a.table = m.tabla;
  a.keyColumns = {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI",
                  "PERFIN"};
  // Both grids live on the same table and this code tells their rows apart: 'AD' here and 'CD' in
  // grid B. sumaDeMalla filters on the same two codes, so changing one here without the other
  // would make the sums miss the rows.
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
  a.texts.finalQuestion = {
      QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"), 292,
      QStringLiteral("Confirmar datos de la malla!!!")};
  a.texts.stored = {QStringLiteral("El registro se guardó correctamente."), 64, kTituloMalla};
  a.texts.duplicateRule = QStringLiteral(
      "La combinación de campos CONCEPTO + TIPO DECLARACIÓN + PERÍODO + NO. DE OPERACIÓN no "
      "puede duplicarse.");
  a.texts.otherError.text = QStringLiteral("Campo: %1") + kCrLf + QStringLiteral("%2") + kCrLf +
                            QStringLiteral("Código: %3") + kCrLf + QStringLiteral("%4");
  a.texts.deleteQuestion = {
      QStringLiteral("Se eliminará(n) %1 registro(s) de la malla. ¿ Esta seguro ?"), 36,
      QStringLiteral("Confirmar...")};
  a.texts.deletedRow = {
      QStringLiteral("El registro seleccionado de la malla se eliminó correctamente."), 48, kAviso};
  a.texts.listOnly = {QStringLiteral("Seleccione una opción de la lista."), 48, kAviso};

  // The copy carries over the table, row order, header and page settings and all message texts.
  // Anything set on grid A after this point does not reach grid B and has to be set on both.
  GridDef b = a;
  b.objectName = QStringLiteral("grdDataGridB");
  // The operation number joins the key in grid B only, so two compensations of the same concept,
  // declaration type and period have different keys when their operation numbers differ.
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
  // The hidden consecutive number comes after the operation number (position 8), so leaving it out
  // moves only the capture time column, from 10 to 9, and no position in ColumnaB changes.
  if (m.consecutivoEnB) b.columns.push_back(oculta("ID_CONSECUTIVO"));
  b.columns.push_back(captureTimeColumn());
  b.texts.stored.title = QStringLiteral("Confirmación de datos de la malla!!!");
  b.texts.listOnly.buttons = 64;
  // Every column in navy, but grid A's optional operation number.
  for (GridDef* g : {&a, &b})
    for (GridColumnDef& c : g->columns) c.foreColor = QColor(0, 0, 128);
  // This has to follow the loop above, which paints every column navy and would otherwise
  // overwrite the black.
  a.columns[kOperacionA].foreColor = Qt::black;
  return {a, b};
}

// Connects each grid to its lists, its row check and the worksheet's calculation. The grids must
// already exist, and the lambdas capture k by value because they run long after the loop has
// ended.
void DiferenciaIDE::prepararMallas() {
  for (int k = 0; k < 2; ++k) {
    AnnexGrid* g = grid(k);
    SSDDConceptos[k].setColumns({QStringLiteral("Descripción")});
    // The declaration type shows its key and description and stores the key.
    SSDDDeclaraciones[k].setColumns({QStringLiteral("Clave"), QStringLiteral("Descripción")});
    // kConceptoA serves both grids because the concept is column 2 in each. The declaration type
    // is column 4 in grid A but 5 in grid B, where the other concept comes before the amount, so
    // the next line has to choose.
    g->setDropDown(kConceptoA, &SSDDConceptos[k]);
    g->setDropDown(k == 0 ? int(kDeclaracionA) : int(kDeclaracionB), &SSDDDeclaraciones[k]);
    g->shareErrorFlag(&mbErrorMalla);
    g->rowChecks = [this, k](AnnexGrid& fila) { return revisarFila(fila, k == 1); };
    // The period's start no later than its end; grid B's other concept needs its name.
    if (k == 0)
      g->setRowCheckReads({{kInicioA, kFinA}});
    else
      g->setRowCheckReads({{kInicioB, kFinB}, {kConceptoB, kOtroB}});
    g->changed = [this] { gridEdited(false); };
    g->stored = [this] { btnImprimir->setEnabled(true); };
    // The sum is described again on each call through the same sumaDeMalla that calculate uses, so
    // the check of a row store and the field shown work on the same rows and column.
    g->shownSums = [this, k] { return std::vector<ShownSums>{sumaDeMalla(k)}; };
  }
  // Grid A reports before the header follows it, grid B after.
  grid(0)->afterStore = [this] {
    showMessage(grid(0)->def().texts.stored);
    headerStep();
  };
  grid(1)->afterStore = [this] {
    headerStep();
    showMessage(grid(1)->def().texts.stored);
  };
  // Deleting in grid A reloads both grids, while deleting in grid B reloads only itself. In both
  // cases the header step comes last, after the grids have been read again.
  grid(0)->deleted = [this] {
    grid(0)->grid()->requery();
    grid(1)->grid()->requery();
    headerStep();
  };
  grid(1)->deleted = [this] {
    grid(1)->grid()->requery();
    headerStep();
  };
}

// Walks the cells from left to right and stops at the first failure, which shows its message and
// returns false. Cells already passed may have been rewritten by then: the check cleans texts as
// it goes, so a rejected row can still come back with changed cells.
bool DiferenciaIDE::revisarFila(AnnexGrid& g, bool esB) {
  auto falla = [](const QString& texto) {
    showMessage(Message{texto, 16, kTituloMalla});
    return false;
  };
  auto campo = [&g](int c) { return QStringLiteral("El campo ") + g.caption(c).toUpper(); };
  auto ayuda = [&g](int c) { return kCrLf + kCrLf + g.help(c); };
  const QString corrija = QStringLiteral("por favor registre correctamente el dato:");
  if (!esB && recortaOperacionA()) g.trimmed(kOperacionA);
  const int inicio = esB ? int(kInicioB) : int(kInicioA);
  // Grid A stops at the end of its period, which leaves its operation number optional. Grid B goes
  // one column further and so requires it.
  const int ultima = esB ? int(kOperacionB) : int(kFinA);
  for (int c = kConceptoA; c <= ultima; ++c) {
    const QString texto = g.text(c);
    // The test is case sensitive and looks anywhere in the text: "OTROS IMPUESTOS" demands a name
    // here, while "Otros" does not and has the cell emptied. This branch precedes the general
    // empty check because a blank cell is valid for the other concepts.
    if (esB && c == kOtroB) {
      // Named only for a concept of "OTROS" (as written, upper case); emptied otherwise.
      if (!g.text(kConceptoB).contains(QStringLiteral("OTROS"))) {
        g.set(c, QStringLiteral(""));
        continue;
      }
      if (texto.isEmpty())
        return falla(campo(c) + QStringLiteral(" es requerido, por favor registre el dato:") +
                     ayuda(c));
      g.set(c, fg_LimpiarCadena(texto));
      continue;
    }
    if (texto.trimmed().isEmpty())
      return falla(campo(c) + QStringLiteral(" es requerido, por favor registre el dato:") +
                   ayuda(c));
    const QString limpio = fg_LimpiarCadena(texto);
    // The cell is written only when cleaning changed it. The date checks below read the cell
    // again, so they judge the cleaned text and not the one typed.
    if (limpio != texto) g.set(c, limpio);
    // Only the two period columns go on to the date checks. This relies on the end standing right
    // after the start in both enums: 5 and 6 in grid A, 6 and 7 in grid B.
    if (c != inicio && c != inicio + 1) continue;
    const QString fecha = g.text(c);
    if (!isDate(fecha))
      return falla(campo(c) + QStringLiteral(" es incorrecto, ") + corrija + ayuda(c));
    // The last four characters must all be digits. "01/02/2024" gives "2024" and passes;
    // "01/02/24" gives "2/24" and is refused, although isDate may accept a two-digit year.
    bool anio = fecha.size() >= 4;
    for (QChar ch : fecha.right(4)) anio = anio && ch >= u'0' && ch <= u'9';
    if (!anio)
      return falla(campo(c) +
                   QStringLiteral(" es incorrecto. El año debe ser de cuatro dígitos, ") + corrija +
                   ayuda(c));
    // Today's date itself is accepted; only later days fail.
    if (parseDate(fecha).value_or(QDate()) > today())
      return falla(QStringLiteral("La fecha no puede ser mayor a la fecha actual, ") + corrija +
                   ayuda(c));
  }
  // The order of the two dates can be judged only after the loop has accepted each one. Equal
  // dates pass, so a period of a single day is valid.
  const auto desde = parseDate(g.text(inicio));
  const auto hasta = parseDate(g.text(inicio + 1));
  if (desde && hasta && *hasta < *desde)
    return falla(
        QStringLiteral("La fecha inicial del periodo no puede ser mayor a la fecha final. "
                       "Por favor registre correctamente el dato:"));
  return true;
}

}  // namespace q7305::ide
