#include "annexes/carryforward/wAnexoHTISR10A.h"

#include <QPushButton>
#include <QTableView>

#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;
using W = wAnexoHTISR10A;

namespace {

const QString kMalla = QStringLiteral(
    "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES ANTERIORES A LA CONSOLIDACIÓN");
const QString kRemanente = QStringLiteral("EN CASO DE REMANENTE");

// Help text of each column (1 to 15), appended to the row-check messages that name it.
const QString kAyuda[] = {
    QString(),
    // 1 CVE_SOCIEDAD
    QStringLiteral("Tipo de Sociedad."),
    // 2 RFC_SOCIEDAD
    QStringLiteral("RFC de la empresa que generó la Pérdida Fiscal antes de la consolidación, que "
                   "se amortiza."),
    // 3 NOMBRE_SOCIEDAD
    QStringLiteral("Nombre de la empresa que generó la Pérdida Fiscal antes de la consolidación, "
                   "que se amortiza."),
    // 4 C_EJERCICIO
    QStringLiteral("Ejercicio fiscal al que corresponde la Pérdida Fiscal que se amortiza."),
    // 5 D_NOPERACION
    QStringLiteral("Número otorgado por el DGR mediante el cual se registró la declaración en la "
                   "que se manifiesta la Pérdida Fiscal que se amortiza y la relativa a la "
                   "declaración en la que se manifiesta la utilidad fiscal contra la que se "
                   "aplica la misma pérdida."),
    // 6 E_PERDIDAFD
    QStringLiteral("Monto de la Pérdida Fiscal declarada de ejercicios anteriores a la "
                   "consolidación, que se amortiza."),
    // 7 F_PERDIDAFAA
    QStringLiteral("Resultado de aplicar a la Pérdida Fiscal declarada, los factores de "
                   "actualización para determinar el monto a amortizar en el ejercicio en que se "
                   "declare la Utilidad Fiscal."),
    // 8 G_PARTCONSOL
    QStringLiteral("Porcentaje de participación accionaria que la sociedad controladora detenta "
                   "de la sociedad controlada."),
    // 9 H_IMPORTEA
    QStringLiteral("Monto aplicado de la Pérdida Fiscal a que se refiere la Perdida fiscal "
                   "actualizada amotizable."),
    // 10 I_REMANENTEPAR
    QStringLiteral("Remanente pendiente de amortizar."),
    // 11 J_EJERCICIOUAR
    QStringLiteral("Ejercicio fiscal en el que determinó el remanente pendiente de amortizar."),
    // 12 K_REMANENTEAR
    QStringLiteral("Remanente que se amortiza, debidamente actualizado."),
    // 13 L_IMPORTEAR
    QStringLiteral("Cantidad del remanente actualizado que se amortiza."),
    // 14 M_REMANENTEPAR
    QStringLiteral("Remanente pendiente de amortizar."),
    // 15 N_IMPORTETA
    QStringLiteral("Importe total amortizado."),
};

GridColumnDef importe(const char* field, const char* caption, int col, const QString& band) {
  return amountColumn(
      {.field = field, .caption = caption, .width = 105, .help = kAyuda[col], .group = band});
}

GridColumnDef ejercicio(const char* field, const char* caption, int col, const QString& band) {
  return {.field = field,
          .caption = caption,
          .kind = ColumnKind::Integer,
          .width = 85,
          .rule = KeyRule::Only,
          .chars = kDigits,
          .mask = "####",
          .help = kAyuda[col],
          .alignment = Qt::AlignCenter,
          .group = band};
}

// The amount of a cell as typed (an empty cell counts as 0).
Currency importeDe(const AnnexGrid& g, int col) {
  return Currency::parse(g.text(col)).value_or(Currency());
}

const QString kCampo = QStringLiteral("El campo ");

}  // namespace

AnnexDef W::definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTISR10A");
  d.designCaption = QStringLiteral("ANEXO 10A");
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:")};
  d.tabCaption = QStringLiteral("ANEXO 10A - ") + kMalla;
  d.pagesName = QStringLiteral("SSTab");
  d.labels.load = QStringLiteral("ps_CargarAnexo10A...");
  d.labels.removeAll = QStringLiteral("ps_EliminarDatos...");

  GridDef g;
  g.objectName = QStringLiteral("grdDataGrid");
  g.table = QStringLiteral("T_ANEXO_HTISR10A");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_SOCIEDAD"),
                  QStringLiteral("RFC_SOCIEDAD"), QStringLiteral("C_EJERCICIO"),
                  QStringLiteral("D_NOPERACION")};
  g.caption = kMalla;
  // Three bands: the loss, the remainder, the total (only the second has a caption).
  const QString ninguna;
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_SOCIEDAD",
       .caption = "TIPO SOCIEDAD*",
       .width = 110,
       .rule = KeyRule::ListOnly,
       .valueList = {QStringLiteral("CONTROLADORA"), QStringLiteral("CONTROLADA")},
       .help = kAyuda[CVE_SOCIEDAD],
       .group = ninguna},
      rfcColumn({.field = "RFC_SOCIEDAD",
                 .caption = "RFC DE LA EMPRESA*",
                 .width = 115,
                 .help = kAyuda[RFC_SOCIEDAD],
                 .group = ninguna}),
      nameColumn({.field = "NOMBRE_SOCIEDAD",
                  .caption = "NOMBRE DE LA EMPRESA",
                  .width = 200,
                  .help = kAyuda[NOMBRE_SOCIEDAD],
                  .group = ninguna}),
      ejercicio("C_EJERCICIO", "EJERCICIO*", C_EJERCICIO, ninguna),
      {.field = "D_NOPERACION",
       .caption = "# DE OPERACIÓN*",
       .width = 100,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = kAyuda[D_NOPERACION],
       .group = ninguna},
      importe("E_PERDIDAFD", "PÉRDIDA FISCAL DECLARADA", E_PERDIDAFD, ninguna),
      importe("F_PERDIDAFAA", "PÉRDIDA FISCAL ACTUALIZADA AMORTIZABLE", F_PERDIDAFAA, ninguna),
      // The only column that takes a decimal point, and one only.
      {.field = "G_PARTCONSOL",
       .caption = "% PART. CONSOLIDABLE",
       .kind = ColumnKind::Number,
       .width = 100,
       .rule = KeyRule::OnePoint,
       .chars = kDigits + QStringLiteral("."),
       .help = kAyuda[G_PARTCONSOL],
       .group = ninguna},
      importe("H_IMPORTEA", "IMPORTE DE LA AMORTIZACIÓN", H_IMPORTEA, ninguna),
      importe("I_REMANENTEPAR", "REMANENTE PENDIENTE DE AMORTIZAR", I_REMANENTEPAR, kRemanente),
      ejercicio("J_EJERCICIOUAR", "EJERCICIO DE LA ULTIMA APLICACIÓN", J_EJERCICIOUAR, kRemanente),
      importe("K_REMANENTEAR", "REMANENTE ACTUALIZADO", K_REMANENTEAR, kRemanente),
      importe("L_IMPORTEAR", "IMPORTE DE LA AMORTIZACIÓN", L_IMPORTEAR, kRemanente),
      importe("M_REMANENTEPAR", "REMANENTE PENDIENTE DE AMORTIZAR", M_REMANENTEPAR, kRemanente),
      // N = H + L, computed by the row check: locked, on the information background.
      amountColumn({.field = "N_IMPORTETA",
                    .caption = "IMPORTE TOTAL AMORTIZADO",
                    .width = 105,
                    .locked = true,
                    .help = kAyuda[N_IMPORTETA],
                    .backColor = infoBackground(),
                    .group = ninguna}),
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("H_IMPORTEA"), QStringLiteral("L_IMPORTEAR"),
              QStringLiteral("N_IMPORTETA")};
  g.totalCaptions = {QStringLiteral("SUMA IMPORTE DE LA AMORTIZACIÓN:"),
                     QStringLiteral("SUMA IMPORTE DE LA AMORTIZACIÓN (REMANENTE):"),
                     QStringLiteral("SUMA IMPORTE TOTAL AMORTIZADO:")};
  g.totalsForEditorsOnly = true;
  g.notes = {
      QStringLiteral("* Debe ser única la combinación: Tipo Sociedad + RFC +  Ejercicio + "
                     "No. de Operación.")};
  // No error handler: a refused store shows the grid's own message.
  g.handlesErrors = false;
  g.rfcCheck = RfcCheckDef::numero();
  g.texts = GridTexts::rowUpdated();
  g.texts.deletedAll = {QStringLiteral("Se eliminaron correctamente todos los datos."), 64, kAviso};
  d.grids.push_back(g);
  return d;
}

W::wAnexoHTISR10A(QWidget* parent) : AnnexWindow(definition(), parent) {
  AnnexGrid* g = grid();
  g->rowChecks = [this](AnnexGrid& ag) { return rowChecks(ag); };
  // The remainder's cells go together (I and L at most K); N = H + L.
  g->setRowCheckReads({{I_REMANENTEPAR, J_EJERCICIOUAR, K_REMANENTEAR, L_IMPORTEAR, M_REMANENTEPAR},
                       {H_IMPORTEA, L_IMPORTEAR, N_IMPORTETA}});
  // Imprimir and Eliminar are not switched by the rows.
  g->stored = [] {};
  DataGrid* dg = g->grid();
  dg->gotFocus = [this] { totales(); };
  build();
  const QString ayuda[] = {
      QStringLiteral("La suma de las utilidades fiscales de las empresas controladas y que "
                     "coincide con el manifestado en la declaración en la que se determina el "
                     "saldo a favor solicitado."),
      QStringLiteral("La suma de las pérdidas fiscales de las empresas controladas y que coincide "
                     "con el manifestado en la declaración en la que se determina el saldo a "
                     "favor solicitado."),
      QStringLiteral("El importe manifestado  por la controladora en la declaración en que "
                     "determina el saldo a favor solicitado."),
  };
  for (int i = 0; i < int(g->totals().size()) && i < 3; ++i) g->totals()[i]->setToolTip(ayuda[i]);
}

void W::afterLoad(bool) {
  grid()->fitHeadings();
  btnImprimir->setEnabled(true);
  btnEliminar->setEnabled(true);
  // The panel under the grid takes nothing from a profile that only consults.
  if (!canEdit())
    for (CurrencyEdit* e : grid()->totals()) e->setEnabled(false);
}

void W::totales() {
  try {
    grid()->computeTotals();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_CamposCalculados..."));
  }
}

bool W::rowChecks(AnnexGrid& g) {
  // Columns 1 to 9 are required, each cleaned as the loop passes it; a text of nothing but
  // blanks and separators is no value.
  for (int i = CVE_SOCIEDAD; i <= H_IMPORTEA; ++i) {
    const QString t = g.text(i);
    const QString clean = fg_LimpiarCadena(t);
    if (clean.isEmpty())
      return g.refuseWith(kCampo + g.caption(i).toUpper() +
                          QStringLiteral(" es requerido, por favor registre el dato.") + kCrLf +
                          kCrLf + g.help(i));
    if (clean != t) g.set(i, clean);
  }
  if (!g.rfc(RFC_SOCIEDAD)) return false;

  // The years: the loss's from 1990, the last application's above 0, neither after this year.
  const double anio = today().year();
  const QString mayor =
      QStringLiteral(
          "El campo EJERCICIO no puede ser mayor al año actual, por favor corrija el "
          "dato.") +
      kCrLf + kCrLf;
  if (g.number(C_EJERCICIO) == 0 || g.number(C_EJERCICIO) < 1990)
    return g.refuseWith(
        QStringLiteral("El campo EJERCICIO es incorrecto, por favor corrija el dato.") + kCrLf +
        kCrLf + g.help(C_EJERCICIO));
  if (g.number(C_EJERCICIO) > anio) return g.refuseWith(mayor + g.help(C_EJERCICIO));

  if (g.number(E_PERDIDAFD) == 0)
    return g.refuseWith(kCampo + g.caption(E_PERDIDAFD) +
                        QStringLiteral(" debe ser mayor a cero, por favor corrijalo.") + kCrLf +
                        kCrLf + g.help(E_PERDIDAFD));

  // The percentage is cut after its sixth decimal, never rounded; a text that is no number
  // (a lone ".") counts as 0.
  const QString corte = percentageCut(g.text(G_PARTCONSOL));
  if (corte != g.text(G_PARTCONSOL)) g.set(G_PARTCONSOL, corte);
  const double porcentaje = parseNumber(corte).value_or(0);
  if (porcentaje > 100)
    return g.refuseWith(kCampo + g.caption(G_PARTCONSOL) +
                        QStringLiteral(" debe ser menor o igual a cien, por favor corrijalo.") +
                        kCrLf + kCrLf + g.help(G_PARTCONSOL));
  if (porcentaje <= 0)
    return g.refuseWith(kCampo + g.caption(G_PARTCONSOL) +
                        QStringLiteral(" debe ser mayor a cero, por favor corrijalo.") + kCrLf +
                        kCrLf + g.help(G_PARTCONSOL));

  if (!g.text(J_EJERCICIOUAR).isEmpty()) {
    if (g.number(J_EJERCICIOUAR) == 0)
      return g.refuseWith(QStringLiteral("El campo EJERCICIO es incorrecto, debe ser mayor a "
                                         "cero, por favor corrija el dato.") +
                          kCrLf + kCrLf + g.help(J_EJERCICIOUAR));
    if (g.number(J_EJERCICIOUAR) > anio) return g.refuseWith(mayor + g.help(J_EJERCICIOUAR));
  }
  if (!remanente(g)) return false;

  // N = H + L; a row without a remainder has L empty, which counts as 0.
  g.set(N_IMPORTETA, (importeDe(g, H_IMPORTEA) + importeDe(g, L_IMPORTEAR)).toVariant());
  return true;
}

bool W::remanente(AnnexGrid& g) {
  // The five cells are all empty or all filled: the first filled one is checked on its own,
  // then each of the others, with the two comparisons after each of them.
  const int bloque[] = {I_REMANENTEPAR, J_EJERCICIOUAR, K_REMANENTEAR, L_IMPORTEAR, M_REMANENTEPAR};
  int f = -1;
  for (int c : bloque)
    if (!g.text(c).isEmpty()) {
      f = c;
      break;
    }
  if (f < 0) return true;
  const auto mayorACero = [&](int c) {
    return g.refuseWith(kCampo + g.caption(c) +
                        QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
  };
  const auto importe = [](int c) {
    return c == I_REMANENTEPAR || c == K_REMANENTEAR || c == L_IMPORTEAR;
  };
  if (importe(f) && g.number(f) <= 0) return mayorACero(f);
  // The year's mask and key filter cannot give this pattern: a block that starts at the year
  // is always refused here (its remainder pending is then empty and required anyway).
  if (f == J_EJERCICIOUAR && !like(g.text(f), u"####-####"))
    return g.refuseWith(kCampo + g.caption(f) +
                        QStringLiteral(" debe tener el formato MMAA-MMAA, por favor corrija el "
                                       "dato."));
  for (int i : bloque) {
    if (i == f) continue;
    if (g.text(i).isEmpty())
      return g.refuseWith(kCampo + g.caption(i) +
                          QStringLiteral(" es requerido, por favor proporcione el dato: ") + kCrLf +
                          kCrLf + g.help(i));
    if (importe(i) && g.number(i) == 0) return mayorACero(i);
    if (g.number(I_REMANENTEPAR) > g.number(K_REMANENTEAR))
      return g.refuseWith(kCampo + g.caption(K_REMANENTEAR) +
                          QStringLiteral(" debe ser mayor o igual al Remanente Pendiente de "
                                         "Amortizar, por favor corrija el dato."));
    if (g.number(K_REMANENTEAR) < g.number(L_IMPORTEAR))
      return g.refuseWith(kCampo + g.caption(L_IMPORTEAR) +
                          QStringLiteral(" debe ser menor o igual al Remanente Actualizado, por "
                                         "favor corrija el dato."));
  }
  return true;
}

void W::btnEliminar_Click() {
  HourglassGuard busy;
  try {
    if (grid()->rows() == 0) {
      showMessage(
          Message{QStringLiteral("No existen datos registrados en la base de datos."), 16, kAviso});
      return;
    }
    grid()->deleteAll();
  } catch (...) {
    sg_MostrarError(def().labels.removeAll);
  }
}

bool W::closeRule() {
  // The capturing profile is told when it leaves the annex without rows.
  if (gsPerfil == QStringLiteral("REGISTRO") && grid()->rows() == 0)
    return yes(showMessage(def().texts.closeQuestion,
                           QStringLiteral("No existen datos en la(s) siguiente(s) sección(es): ") +
                               kMalla + kCrLf + kCrLf + def().texts.closeQuestion.text));
  return yes(showMessage(def().texts.closeQuestion));
}

}  // namespace q7305
