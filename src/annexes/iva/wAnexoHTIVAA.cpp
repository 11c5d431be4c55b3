/*
 * Runs an annex window with one grid of withheld tax, whose rows are either ordinary withholdings
 * or a single wildcard row saying that nothing was withheld. The definition supplies table,
 * columns, texts and totals to the framework, and the constructor hooks in the row check. That
 * check asks the database for a stored wildcard row before it accepts an ordinary one, so the two
 * kinds do not mix. On closing, the REGISTRO profile must have at least one row, and is reminded
 * to bring Annex 7 up to date when that annex already has data.
 */
#include "annexes/iva/wAnexoHTIVAA.h"

#include <QDate>

#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {
// Shown in two places: under the grid as a note, and in closeRule as the reason an empty grid
// cannot be closed.
const QString kNota = QStringLiteral(
    "Nota: Si no realizó retenciones, deberá capturar un registro donde el valor "
    "del  campo RFC DEL RETENEDOR se conforme de trece \"X\".");

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVAA");
  d.designCaption = QStringLiteral("ANEXO 7A");
  d.subreports = false;
  d.labels.load = QStringLiteral("ps_CargaAnexo7A...");
  d.labels.unload = QStringLiteral("ps_DescargarAnexo7A...");
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_HTIVAA");
  // The date is part of the key, so one withholding agent may appear many times, once per payment
  // date. The same agent with the same date is a duplicate and gets the duplicateRule text below.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_RET"),
                  QStringLiteral("FECHA_RET")};
  g.caption = QStringLiteral("INTEGRACIÓN DEL IMPUESTO RETENIDO");
  g.columns = {
      requestIdColumn(),
      rfcColumn({.field = "RFC_RET",
                 .caption = "RFC DEL RETENEDOR*",
                 .width = 150,
                 .rule = KeyRule::NoApostrophe,
                 .help = "Registro Federal de Contribuyentes del retenedor y que se obtiene de "
                         "la Constancia relativsa emitida por esa persona."}),
      nameColumn({.field = "NOMBRE_RET",
                  .caption = "NOMBRE O DENOMINACIÓN SOCIAL DEL RETENEDOR",
                  .width = 330,
                  .rule = KeyRule::NoApostrophe,
                  .help = "Nombre, denominación o razón social del contribuyente que retuvo el "
                          "impuesto al valor agregado que se acredita en el período."}),
      amountColumn({.field = "IMPORTE_RET",
                    .caption = "IMPORTE RETENIDO",
                    .help = "La cantidad retenida por el retenedor y que se obtiene de la "
                            "Constancia relativa emitida."}),
      dateColumn({.field = "FECHA_RET",
                  .caption = "FECHA DE LA ADQUISICIÓN*",
                  .width = 140,
                  .help = "La fecha de pago de la adquisión que ampara la constancia que se "
                          "relaciona."}),
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("IMPORTE_RET")};
  g.totalsCaption = QStringLiteral("TOTAL RETENIDO:");
  g.notes = {QStringLiteral("* Debe ser única la combinación: RFC del Retenedor  +  Fecha de Pago "
                            "de la Adquisición "),
             kNota};
  g.texts.duplicateRule = QStringLiteral(
      "Debe ser única la combinación: RFC DEL RETENEDOR + FECHA DE PAGO DE LA ADQUISICIÓN, por "
      "favor corrija el dato.");
  d.grids.push_back(g);
  return d;
}
}  // namespace

wAnexoHTIVAA::wAnexoHTIVAA(QWidget* parent) : AnnexWindow(definition(), parent) {
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  // The wildcard RFC fixes the other cells.
  grid()->setRowCheckReads({{RFC_RET, NOMBRE_RET, IMPORTE_RET, FECHA_RET}});
}

std::optional<bool> wAnexoHTIVAA::fp_VerificaRFCComodin() {
  try {
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT RFC_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ? AND "
                           "ID_SOLICITUD = ?"),
            {kComodin, gsIdSolicitud}, QStringLiteral("fp_VerificaRFCComodin"));
    // A recordset that is at its beginning and its end at once holds no rows, so this gives true
    // when no wildcard is stored.
    return rs.bof() && rs.eof();
  } catch (...) {
    sg_MostrarError(QStringLiteral("fp_VerificaRFCComodin..."));
    return std::nullopt;
  }
}

// The RFC is tested first because it decides which rules apply. In an ordinary row the name,
// amount and date must be filled; in a wildcard row they may be empty, since they are overwritten
// further down.
bool wAnexoHTIVAA::rowChecks(AnnexGrid& g) {
  if (!g.required(RFC_RET)) return false;
  const bool comodin = g.text(RFC_RET) == kComodin;
  for (int c : {NOMBRE_RET, IMPORTE_RET, FECHA_RET}) {
    g.trimmed(c);
    if (!comodin && !g.required(c)) return false;
  }
  if (!comodin) {
    // A failed read has given its own box: it says nothing of a wildcard row.
    const std::optional<bool> withoutComodin = fp_VerificaRFCComodin();
    if (!withoutComodin) return false;
    // Ordinary rows stay refused until the user deletes the wildcard row, as the message explains.
    if (!*withoutComodin)
      return g.refuseWith(
          QStringLiteral("No se permite la captura de datos después de haber indicado que no "
                         "realizó retenciones.") +
          kCrLf +
          QStringLiteral("La captura podrá realizarla después de que elimine el registro que "
                         "contiene el RFC comodin: XXXXXXXXXXXXX."));
    // The checks of RFC form, amount and date belong to ordinary rows; the wildcard branch sets
    // its own values instead.
    if (!g.rfc(RFC_RET)) return false;
    if (!g.greaterThanZero(IMPORTE_RET)) return false;
    if (!g.fourDigitYear(FECHA_RET) || !g.validDate(FECHA_RET) || !g.notFuture(FECHA_RET))
      return false;
  } else {
    if (g.currentRow() > 0)
      return g.refuseWith(
          QStringLiteral("El RFC indicado únicamente debe registrarse una vez y "
                         "sólo cuando no se realizaron retenciones."));
    // Whatever was typed in these cells is replaced. The date cannot stay blank because it belongs
    // to the key, so the wildcard row takes today's date, with an amount of zero.
    g.set(NOMBRE_RET, QStringLiteral("NO SE REALIZARON RETENCIONES."));
    g.set(IMPORTE_RET, Currency().toVariant());
    g.set(FECHA_RET, today());
  }
  return true;
}

// Profiles other than REGISTRO just get the closing question, whether or not there are rows.
// REGISTRO has to leave at least one row behind.
bool wAnexoHTIVAA::closeRule() {
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(def().texts.closeQuestion));
  if (grid()->rows() > 0) {
    if (!yes(showMessage(def().texts.closeQuestion))) return false;
    Recordset rs;
    rs.open(gcnConexion, QStringLiteral("SELECT * FROM T_ANEXO_HTIVA WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud}, QStringLiteral("ps_DescargarAnexo7A"));
    // A reminder only: the window closes whether or not Annex 7 has a row, and nothing is
    // recalculated here.
    if (!(rs.bof() && rs.eof()))
      showMessage(
          Message{QStringLiteral("Si agregó, eliminó o actualizó algún importe, es necesario "
                                 "que actualice los datos del Anexo 7, porque sus campos "
                                 "dependen del importe total de este anexo."),
                  64, kAviso});
    return true;
  }
  // The wildcard row counts as a row, so a taxpayer without withholdings gets past this point by
  // capturing it.
  showMessage(Message{
      kNota + kCrLf + kCrLf + QStringLiteral("Es necesario que capture al menos un registro."), 64,
      kAviso});
  return false;
}

}  // namespace q7305
