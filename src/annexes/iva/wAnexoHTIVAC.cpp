/*
 * Keeps a list of suppliers, lessors and service providers in one grid, with one row per operation
 * type and RFC. The definition describes the table, columns and totals, and prepare fills the
 * fixed list of operation types that the first visible cell chooses from. The row check goes from
 * presence to format to range, and ends with the comparisons between cells, so the later tests can
 * count on values that are filled and well formed. The first test that fails shows its message and
 * refuses the row.
 */
#include "annexes/iva/wAnexoHTIVAC.h"

#include <QDate>

#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"

namespace q7305 {

using namespace annex;

namespace {
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVAC");
  d.designCaption = QStringLiteral("ANEXO 7C");
  d.subreports = false;
  d.periodByFormat = true;
  // Closing follows one of the framework's ready-made rules, so this window has no closing code of
  // its own.
  d.closeRule = CloseRule::EmptyGridWarning;
  d.labels.load = QStringLiteral("ps_CargaAnexo7C...");
  d.labels.unload = QStringLiteral("ps_DescargarAnexo7C...");
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_HTIVAC");
  // The same RFC may appear once under each operation type, for example as supplier (1) and as
  // lessor (2), but not twice under the same one.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_OPERACION"),
                  QStringLiteral("RFC")};
  g.orderBy = QStringLiteral("CVE_OPERACION, RFC");
  g.caption = QStringLiteral("RELACIÓN DE PROVEEDORES, ARRENDADORES Y PRESTADORES DE SERVICIOS");
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_OPERACION",
       .caption = "TIPO DE OPERACIÓN*",
       .width = 170,
       .rule = KeyRule::ListOnly,
       .help = "Tipo de operación."},
      rfcColumn({.field = "RFC",
                 .caption = "RFC*",
                 .rule = KeyRule::Refuse,
                 .chars = " -/*+",
                 .help = "Registro Federal de Contribuyentes del proveedor, arrendador o "
                         "prestador de servicios."}),
      nameColumn({.field = "NOMBRE",
                  .caption = "NOMBRE, DENOMINACIÓN O RAZÓN SOCIAL",
                  .help = "Nombre, denominación o razón social del proveedor, arrendador o "
                          "prestador de servicios."}),
      monthColumn({.field = "MES_UO",
                   .caption = "MES DE LA ULTIMA OPERACIÓN",
                   .help = "Mes de la ultima operación."}),
      yearColumn({.field = "AÑO_UO",
                  .caption = "AÑO DE LA ULTIMA OPERACIÓN",
                  .help = "Año de la ultima operación."}),
      {.field = "NUM_OR",
       .caption = "NÚMERO DE OPERACIONES",
       .kind = ColumnKind::Integer,
       .rule = KeyRule::Only,
       .chars = kDigits},
      amountColumn({.field = "IMPORTE_BS",
                    .caption = "IMPORTE DE LOS BIENES O SERVICIOS",
                    .width = 150,
                    .help = "Importe de los bienes o servicios."}),
      // An amount that takes any key.
      {.field = "IMPORTE_IA",
       .caption = "IMPORTE DEL I.V.A. ACREDITABLE",
       .kind = ColumnKind::Currency,
       .width = 150,
       .numberFormat = "CURRENCY",
       .help = "Importe del I.V.A acreditable."},
      captureTimeColumn(),
  };
  // The two totals and the captions in totalCaptions are matched by position, so they must be kept
  // in the same order.
  g.totals = {QStringLiteral("IMPORTE_BS"), QStringLiteral("IMPORTE_IA")};
  g.totalsCaption = QStringLiteral("TOTALES:");
  g.totalCaptions = {QStringLiteral("BIENES O SERVICIOS"), QStringLiteral("I.V.A. ACREDITABLE")};
  g.notes = {QStringLiteral("* Debe ser única la combinación: Tipo de operación +  RFC")};
  g.texts.duplicateRule = QStringLiteral(
      "Debe ser única la combinación: TIPO DE OPERACIÓN + RFC DEL PROVEEDOR, ARRENDADOR Y "
      "PROVEEDOR DE SERVICIOS, por favor corrija el dato.");
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTIVAC::wAnexoHTIVAC(QWidget* parent) : AnnexWindow(definition(), parent) {
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  // The month no later than this one in this year; the tax at most the amount.
  grid()->setRowCheckReads({{MES_UO, ANIO_UO}, {IMPORTE_BS, IMPORTE_IA}});
  // Only the pointer is handed over here; prepare gives the list its columns and entries.
  grid()->setDropDown(CVE_OPERACION, &SSDDCatalogos);
}

// Each entry holds the code and the description, split by a tab into the two columns. Clearing
// first keeps the three entries from piling up if this runs again.
void wAnexoHTIVAC::prepare() {
  SSDDCatalogos.clear();
  SSDDCatalogos.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  SSDDCatalogos.addItem(QStringLiteral("1\tPROVEEDOR"));
  SSDDCatalogos.addItem(QStringLiteral("2\tARRENDADOR"));
  SSDDCatalogos.addItem(QStringLiteral("3\tPRESTADOR DE SERVICIOS"));
  SSDDCatalogos.setColumnWidth(1, 2 * 160);
}

bool wAnexoHTIVAC::rowChecks(AnnexGrid& g) {
  if (!g.required(CVE_OPERACION)) return false;
  // Walks the columns by number, so every column from CVE_OPERACION to IMPORTE_IA is mandatory,
  // and one inserted between them becomes mandatory too.
  for (int c = CVE_OPERACION; c <= IMPORTE_IA; ++c) {
    g.trimmed(c);
    if (!g.required(c)) return false;
  }
  if (!g.rfc(RFC)) return false;
  // The month is written with two digits, so March is 03 and a lone 3 is refused. The next two
  // tests turn away 00 and anything above 12, which leaves 01 to 12.
  if (!g.digits(MES_UO, 2))
    return g.refuse(
        MES_UO,
        QStringLiteral(" es incorrecto, debe ser de dos digitos. Por favor corrija el dato: "));
  if (g.number(MES_UO) == 0)
    return g.refuse(MES_UO, QStringLiteral(" es un mes incorrecto, por favor corrija el dato: "));
  if (g.number(MES_UO) > 12)
    return g.refuse(
        MES_UO, QStringLiteral(
                    " es incorrecto, debe ser menor o igual a doce. Por favor corrija el dato: "));
  const QString anio = g.text(ANIO_UO);
  if (!g.digits(ANIO_UO, 4))
    return g.refuse(
        ANIO_UO,
        QStringLiteral(" es incorrecto, debe ser de cuatro digitos. Por favor corrija el dato: "));
  // The date is read once, so the year and month tests below agree even if midnight passes between
  // them. The qualified name is needed because the local variable hides the function.
  const QDate today = q7305::today();
  // The conversion cannot fail here, since the text has just been checked to be four digits.
  const int year = anio.toInt();
  // Both limits are allowed: 1997 and the current year pass, 1996 and next year do not.
  if (year > today.year() || year < 1997)
    return g.refuseWith(
        QStringLiteral("El campo ") + g.caption(ANIO_UO) +
        QStringLiteral(" es incorrecto, debe ser igual o mayor a 1997 y menor o igual a ") +
        QString::number(today.year()) + QStringLiteral(". Por favor corrija el dato: ") + kCrLf +
        kCrLf + g.help(ANIO_UO));
  // The month is compared with today's only within the current year. If today is in May, month 06
  // is refused for this year but accepted for last year.
  if (year == today.year() && g.number(MES_UO) > today.month())
    return g.refuse(
        MES_UO,
        QStringLiteral(
            " es incorrecto, debe ser menor o igual al mes actual. Por favor corrija el dato: "));
  // Accepts 1 to 999 operations; 0 and 1000 are refused.
  if (g.number(NUM_OR) == 0 || g.number(NUM_OR) > 999)
    return g.refuse(
        NUM_OR,
        QStringLiteral(
            " es incorrecto, debe ser mayor a cero y menor a 1000. Por favor corrija el dato: "));
  const QString zero =
      QStringLiteral(" es incorrecto, debe ser mayor a cero. Por favor corrija el dato: ");
  if (g.number(IMPORTE_BS) == 0) return g.refuse(IMPORTE_BS, zero);
  if (g.number(IMPORTE_IA) == 0) return g.refuse(IMPORTE_IA, zero);
  // The amounts are compared as Currency and not as floating-point numbers, so cents are compared
  // exactly. Text that cannot be read as an amount counts as zero.
  const Currency bs = Currency::parse(g.text(IMPORTE_BS)).value_or(Currency());
  const Currency ia = Currency::parse(g.text(IMPORTE_IA)).value_or(Currency());
  // Equal amounts pass: with 500.00 of goods, a tax of 500.00 is accepted and 500.01 is refused.
  if (ia > bs)
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(IMPORTE_IA) +
                        QStringLiteral(" es incorrecto, debe ser menor al campo ") +
                        g.caption(IMPORTE_BS) + QStringLiteral(". Por favor corrija el dato: ") +
                        kCrLf + kCrLf + g.help(IMPORTE_IA));
  return true;
}

}  // namespace q7305
