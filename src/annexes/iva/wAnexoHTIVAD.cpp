/*
 * Describes the grid that captures foreign-trade operations, fills its two drop-down lists and
 * decides whether a row may stand. definition() builds the description of the table, key, columns
 * and totals, and the constructor passes it to AnnexWindow before hooking the row check and the
 * lists to the grid. prepare() then gives those lists their entries, the customs offices coming
 * from the database. rowChecks() judges a row through the Col values of the header, so that enum
 * and the column list must stay in step.
 */
#include "annexes/iva/wAnexoHTIVAD.h"

#include <QDate>

#include "annexes/framework/Columns.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVAD");
  d.designCaption = QStringLiteral("ANEXO 7D");
  d.subreports = false;
  d.periodByFormat = true;
  d.closeRule = CloseRule::EmptyGridWarning;
  d.labels.load = QStringLiteral("ps_CargaAnexo7D...");
  d.labels.unload = QStringLiteral("ps_DescargarAnexo7D...");
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_HTIVAD");
  // The request id plus the four captured columns named in the note below; a change to this key
  // has to be carried into that note.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_OPERACION"),
                  QStringLiteral("NUM_AGENTE"), QStringLiteral("NUM_PEDIMENTO"),
                  QStringLiteral("CVE_ADUANA")};
  g.caption = QStringLiteral("RELACIÓN DE OPERACIONES DE COMERCIO EXTERIOR");
  // The order must be that of enum Col, whose values serve as column indexes: IMPORTE_OP is 7 and
  // so has to be the eighth entry here. A column added in one place only would shift the checks
  // and drop-downs onto the wrong fields.
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_OPERACION",
       .caption = "TIPO DE OPERACIÓN*",
       .width = 140,
       .rule = KeyRule::Only,
       .chars = "12",
       .help = "Tipo de operación."},
      {.field = "NUM_AGENTE",
       .caption = "NO. DE PATENTE*",
       .rule = KeyRule::Only,
       .chars = kDigits,
       .mask = "####",
       .help = "Número de patente."},
      {.field = "NUM_PEDIMENTO",
       .caption = "NO. DE DOCUMENTO*",
       .kind = ColumnKind::Integer,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .mask = "#######",
       .help = "Número de documento."},
      {.field = "CVE_ADUANA",
       .caption = "CLAVE DE LA ADUANA*",
       .kind = ColumnKind::Integer,
       .width = 150,
       .rule = KeyRule::ListOnly,
       .help = "Clave de la aduana."},
      dateColumn({.field = "F_PEDIMENTO",
                  .caption = "FECHA DE PEDIMENTO",
                  .help = "Fecha del pedimento."}),
      nameColumn({.field = "NOMBRE",
                  .caption = "NOMBRE, DENOMINACIÓN O RAZÓN SOCIAL",
                  .width = 240,
                  .help = "Nombre, denominación o razón social del proveedor o cliente."}),
      amountColumn({.field = "IMPORTE_OP",
                    .caption = "IMPORTE DE LA OPERACIÓN",
                    .help = "Importe de la operación."}),
      amountColumn({.field = "IMPORTE_IP",
                    .caption = "IMPORTE DE IVA PAGADO POR LA IMPORTACIÓN",
                    .width = 160,
                    .help = "Importe del IVA pagado por la importación."}),
  };
  g.totals = {QStringLiteral("IMPORTE_OP"), QStringLiteral("IMPORTE_IP")};
  g.totalsCaption = QStringLiteral("TOTALES:");
  // Paired by position with the two fields in g.totals.
  g.totalCaptions = {QStringLiteral("IMPORTE DE LA OPERACIÓN"),
                     QStringLiteral("I.V.A. POR IMPORTACIÓN")};
  g.notes = {
      QStringLiteral("* Debe ser única la combinación: Tipo de operación + No. de Patente + "
                     "No. de Documento + Clave de la Aduana")};
  g.texts.duplicate.text = QStringLiteral("Registro duplicado, por favor corrija los datos.");
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTIVAD::wAnexoHTIVAD(QWidget* parent) : AnnexWindow(definition(), parent) {
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  grid()->setRowCheckReads({{IMPORTE_OP, IMPORTE_IP}});  // the tax at most the amount
  // The grid gets the addresses of member lists that are still empty at this point; prepare()
  // fills the same objects later.
  grid()->setDropDown(CVE_OPERACION, &operaciones_);
  grid()->setDropDown(CVE_ADUANA, &aduanas_);
}

void wAnexoHTIVAD::prepare() {
  // Emptied first, so that a repeated call does not list the entries twice.
  operaciones_.clear();
  operaciones_.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  // The tab parts the code from its description. The codes 1 and 2 are the same ones the column's
  // allowed characters and rowChecks() admit.
  operaciones_.addItem(QStringLiteral("1\tIMPORTACIÓN"));
  operaciones_.addItem(QStringLiteral("2\tEXPORTACIÓN"));
  operaciones_.setColumnWidth(1, 2 * 120);
  aduanas_.clear();
  aduanas_.setColumns(
      {QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN"), QStringLiteral("ENTIDAD")});
  Recordset rs;
  rs.open(gcnConexion, QStringLiteral("SELECT * FROM CAT_ADUANAS ORDER BY CVE_ADUANA"), {},
          QStringLiteral("ps_CargaAnexo7D"));
  // Both ends true at once means that the query returned no rows.
  if (rs.bof() && rs.eof()) {
    showMessage(
        Message{QStringLiteral("No existen aduanas registradas en base de datos."), 16, kAviso});
    // Without customs offices no row is bound, so none can be stored.
    stopLoad();
  }
  // Fields are taken by position from a SELECT *, so the table's column order matters: code,
  // description, then entity. A table with only two columns still loads, with the entity left
  // blank.
  for (; !rs.eof(); rs.moveNext())
    aduanas_.addRow({displayText(rs.field(0)).toUpper(), displayText(rs.field(1)).toUpper(),
                     rs.fieldCount() > 2 ? displayText(rs.field(2)).toUpper() : QString()});
  aduanas_.setColumnWidth(1, 240);
  aduanas_.setColumnWidth(2, 180);
}

bool wAnexoHTIVAD::rowChecks(AnnexGrid& g) {
  // Starts after ID_SOLICITUD, which the user does not capture, and relies on the enum having no
  // gaps. Each column is trimmed before it is tested, and the first one that required() turns down
  // ends the check.
  for (int c = CVE_OPERACION; c <= IMPORTE_IP; ++c) {
    g.trimmed(c);
    if (!g.required(c)) return false;
  }
  // The column lets only the characters 1 and 2 through, but they can still be combined: 12 is
  // above 2 and is refused here.
  if (g.number(CVE_OPERACION) == 0 || g.number(CVE_OPERACION) > 2)
    return g.refuse(CVE_OPERACION,
                    QStringLiteral(" debe ser uno o dos, por favor corrija el dato: "));
  const QString zero = QStringLiteral(" debe ser mayor a cero, por favor corrija el dato: ");
  // Zero is tested apart from the length because 0000 has its four digits and would pass the next
  // check.
  if (g.number(NUM_AGENTE) == 0) return g.refuse(NUM_AGENTE, zero);
  if (!g.digits(NUM_AGENTE, 4))
    return g.refuse(NUM_AGENTE,
                    QStringLiteral(" debe ser de cuatro digitos, por favor corrija el dato: "));
  if (g.number(NUM_PEDIMENTO) == 0) return g.refuse(NUM_PEDIMENTO, zero);
  // Seven matches the column's mask, as four does for NUM_AGENTE; mask and check have to change
  // together.
  if (!g.digits(NUM_PEDIMENTO, 7))
    return g.refuse(NUM_PEDIMENTO,
                    QStringLiteral(" debe ser de siete digitos, por favor corrija el dato: "));
  // Evaluated left to right and stopped at the first failure, so the comparison with today is
  // reached only by a date that passed the other two tests.
  if (!g.fourDigitYear(F_PEDIMENTO, false, kAviso) || !g.validDate(F_PEDIMENTO, false) ||
      !g.notFuture(F_PEDIMENTO, false))
    return false;
  if (g.number(IMPORTE_OP) <= 0)
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(IMPORTE_OP) +
                        QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
  // Equal amounts pass: with an operation of 100, a tax of 100 is accepted and one of 100.01 is
  // refused.
  if (g.number(IMPORTE_OP) < g.number(IMPORTE_IP))
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(IMPORTE_IP) +
                        QStringLiteral(" debe ser menor al campo ") + g.caption(IMPORTE_OP) +
                        QStringLiteral(" , por favor corrija el dato."));
  return true;
}

}  // namespace q7305
