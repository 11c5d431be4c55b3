#include "annexes/carryforward/wAnexoEstimulos.h"

#include <QPushButton>

#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;
using W = wAnexoEstimulos;

namespace {

// Help text of each column (1 to 11): the grid's tooltip, and the end of the "es requerido"
// message.
const QString kAyuda[] = {
    QString(),
    // 1 A_CVEESTIMULO
    QStringLiteral("Estímulo aplicado."),
    // 2 B_EJERCICIO
    QStringLiteral("Ejercicio en el cual se origina el estímulo aplicado."),
    // 3 A_OTROESTIMULO
    QStringLiteral("Descripción del concepto aplicado."),
    // 4 A_FUNDAMENTO
    QStringLiteral("Se anotará el Artículo y Ley que lo regula o en su caso la Fecha del DOF que "
                   "lo autoriza."),
    // 5 C_IMPORTET
    QStringLiteral("Monto total autorizado que se determina de acuerdo a la mecánica establecida "
                   "para cada estímulo."),
    // 6 D_IMPORTEA
    QStringLiteral("Monto del estímulo aplicado por concepto por la Controladora para determinar "
                   "el saldo a favor que se solicita en devolución o se compensa."),
    // 7 E_RPERIODOA
    QStringLiteral("Péríodo en el que se aplica el estímulo parcialmente(MMAA-MMAA)."),
    // 8 F_RNOPERACION
    QStringLiteral(
        "El número de operación que le otorgó el DGR a la declaración en la que se aplica "
        "parcialmente el estímulo y que corresponde al período citado en el punto anterior."),
    // 9 G_RREMANENTE
    QStringLiteral("Diferencia entre el importe total y el importe aplicado del estímulo. "
                   "Diferencia entre el importe total e importe que se aplica."),
    // 10 H_RIMPORTEA
    QStringLiteral(
        "Cantidad que aplica contra el impuesto sobre la renta causado en el ejercicio al que "
        "corresponde el saldo a favor que se solicita en devolución o se compensa."),
    // 11 I_ESTIMULOA
    QStringLiteral("Cantidad que aplica contra el impuesto sobre la renta causado en el ejercicio "
                   "al que corresponde el saldo a favor que se solicita en devolución o se "
                   "compensa y que debe coincidir con el importe acreditado en la declaración "
                   "anual definitiva en la que se manifieste el saldo a favor que se solicita en "
                   "devolución o se compensa así como con el renglón k del Anexo 9 o 9 bis."),
};

const QString kRemanente = QStringLiteral("EN CASO DE REMANENTE EN APLICACIÓN DEL ESTÍMULO");

// An amount the user types (digits only).
GridColumnDef importe(const char* field, const char* caption, int col, const QString& band) {
  return amountColumn(
      {.field = field, .caption = caption, .width = 95, .help = kAyuda[col], .group = band});
}

// What tells the two annexes apart.
GridFamilyWindow::Names diferencias(W::Anexo anexo) {
  if (anexo == W::Anexo::HTISR9C)
    return {"wAnexoHTISR9C",
            "ANEXO 9C",
            "T_ANEXO_HTISR9C",
            "ANEXO 9C  -  INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS. CONTROLADA",
            "ps_CargaAnexo9C...",
            "ps_DescargarAnexo9C..."};
  return {"wAnexoHTISR8C",         "ANEXO 8C", "T_ANEXO_HTISR8C", "", "ps_CargaAnexo8C...",
          "ps_DescargarAnexo8C..."};
}

// The columns the row check requires.
bool requerida(int col) {
  switch (col) {
    case W::A_CVEESTIMULO:
    case W::B_EJERCICIO:
    case W::A_FUNDAMENTO:
    case W::C_IMPORTET:
    case W::D_IMPORTEA:
      return true;
    default:
      return false;
  }
}

bool mayorACero(AnnexGrid& g, int col) {
  return g.refuseWith(QStringLiteral("El campo ") + g.caption(col) +
                      QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
}

}  // namespace

AnnexDef W::definition(Anexo anexo) {
  const Names x = diferencias(anexo);
  AnnexDef d = familyDefinition(x);

  GridDef g;
  g.table = QString::fromUtf8(x.tabla);
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("A_CVEESTIMULO"),
                  QStringLiteral("B_EJERCICIO")};
  g.caption = QStringLiteral("INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS");
  // Three bands: the stimulus, the remainder, the stimulus applied (only the second has a
  // caption).
  const QString ninguna;
  g.columns = {
      requestIdColumn(),
      {.field = "A_CVEESTIMULO",
       .caption = "CONCEPTO*",
       .width = 170,
       .rule = KeyRule::ListOnly,
       .help = kAyuda[A_CVEESTIMULO],
       .group = ninguna},
      ListaEstimulos::ejercicioOrigen("B_EJERCICIO", kAyuda[B_EJERCICIO], ninguna),
      {.field = "A_OTROESTIMULO",
       .caption = "DESCRIPCIÓN OTRO CONCEPTO",
       .width = 130,
       .rule = KeyRule::NoApostrophe,
       .help = kAyuda[A_OTROESTIMULO],
       .group = ninguna},
      {.field = "A_FUNDAMENTO",
       .caption = "FUNDAMENTO LEGAL QUE LO ORIGINA",
       .width = 145,
       .rule = KeyRule::NoApostrophe,
       .help = kAyuda[A_FUNDAMENTO],
       .group = ninguna},
      importe("C_IMPORTET", "IMPORTE TOTAL", C_IMPORTET, ninguna),
      importe("D_IMPORTEA", "IMPORTE QUE SE APLICA", D_IMPORTEA, ninguna),
      {.field = "E_RPERIODOA",
       .caption = "PERÍODO DE LA APLICACIÓN ANTERIOR",
       .width = 95,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .mask = "####-####",
       .help = kAyuda[E_RPERIODOA],
       .alignment = Qt::AlignCenter,
       .group = kRemanente},
      {.field = "F_RNOPERACION",
       .caption = "# DE OPERACIÓN**",
       .width = 95,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = kAyuda[F_RNOPERACION],
       .group = kRemanente},
      importe("G_RREMANENTE", "REMANENTE", G_RREMANENTE, kRemanente),
      importe("H_RIMPORTEA", "IMPORTE QUE SE APLICA", H_RIMPORTEA, kRemanente),
      // Computed by the row check: locked, on the information background.
      amountColumn({.field = "I_ESTIMULOA",
                    .caption = "ESTÍMULO APLICADO",
                    .width = 105,
                    .locked = true,
                    .help = kAyuda[I_ESTIMULOA],
                    .backColor = infoBackground(),
                    .group = ninguna}),
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("D_IMPORTEA"), QStringLiteral("H_RIMPORTEA"),
              QStringLiteral("I_ESTIMULOA")};
  g.totalsCaption = QStringLiteral("SUMA TOTAL:");
  g.totalCaptions = {QStringLiteral("IMPORTE QUE SE APLICA"),
                     QStringLiteral("REMANENTE - IMPORTE QUE SE APLICA"),
                     QStringLiteral("ESTÍMULO APLICADO")};
  g.notes = {QStringLiteral("* Debe ser única la combinación: Concepto +  Ejercicio Origen"),
             notaNumeroOperacion()};
  g.texts = familyTexts();
  d.grids.push_back(g);
  return d;
}

W::wAnexoEstimulos(Anexo anexo, QWidget* parent) : GridFamilyWindow(definition(anexo), parent) {
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  // Another stimulus needs its description; the amount applied is at most the total; the
  // remainder's cells go together; I = D + H.
  grid()->setRowCheckReads({{A_CVEESTIMULO, A_OTROESTIMULO},
                            {C_IMPORTET, D_IMPORTEA},
                            {E_RPERIODOA, F_RNOPERACION, G_RREMANENTE, H_RIMPORTEA},
                            {D_IMPORTEA, H_RIMPORTEA, I_ESTIMULOA}});
  grid()->setDropDown(A_CVEESTIMULO, &SSDDEstimulos);
}

void W::prepare() {
  btnGuardar->setVisible(false);
  btnRestaurar->setVisible(false);
  btnImprimir->setEnabled(false);
  btnEliminar->setVisible(canEdit());
  if (SSDDEstimulos.cargar(gsIdSolicitud) > 0) return;
  // Without a stimulus in force no row can be captured: the grid stays unbound.
  showMessage(ListaEstimulos::sinEstimulos());
  stopLoad();
}

bool W::rowChecks(AnnexGrid& g) {
  // Every cell trimmed in order; the required ones checked and cleaned as the loop passes.
  for (int i = A_CVEESTIMULO; i < F_CAPTURA; ++i) {
    const QString t = g.trimmed(i);
    if (!requerida(i)) continue;
    if (t.isEmpty()) return g.required(i);
    const QString clean = fg_LimpiarCadena(t);
    if (clean != t) g.set(i, clean.isEmpty() ? QVariant() : QVariant(clean));
  }
  // A stimulus of another concept needs its description; any other loses it. The test
  // reads the description the cell shows.
  const QString concepto = SSDDEstimulos.displayText(g.grid()->cellValue(A_CVEESTIMULO));
  if (ListaEstimulos::esOtro(concepto)) {
    const QString otro = fg_LimpiarCadena(g.text(A_OTROESTIMULO));
    if (otro != g.text(A_OTROESTIMULO)) g.set(A_OTROESTIMULO, otro.isEmpty() ? QVariant() : otro);
    if (otro.isEmpty()) return g.required(A_OTROESTIMULO);
  } else if (!g.text(A_OTROESTIMULO).isEmpty()) {
    g.set(A_OTROESTIMULO, QVariant());
  }

  const QString campo = QStringLiteral("El campo ");
  if (!g.digits(B_EJERCICIO, 4))
    return g.refuseWith(campo + g.caption(B_EJERCICIO) +
                        QStringLiteral(" es incorrecto. El año debe ser de cuatro dígitos, por "
                                       "favor corrija el dato."));
  // The wording says "menor" but the current year itself passes.
  if (g.number(B_EJERCICIO) > today().year())
    return g.refuseWith(campo + g.caption(B_EJERCICIO) +
                        QStringLiteral(" es incorrecto. El año debe ser menor al año actual, por "
                                       "favor corrija el dato."));
  if (g.number(C_IMPORTET) <= 0) return mayorACero(g, C_IMPORTET);
  if (g.number(D_IMPORTEA) == 0 || g.number(C_IMPORTET) < g.number(D_IMPORTEA))
    return g.refuseWith(campo + g.caption(D_IMPORTEA) +
                        QStringLiteral(" debe ser mayor a cero y menor o igual al Importe Total, "
                                       "por favor corrija el dato."));
  if (!remanente(g)) return false;

  // The stimulus applied: the amount applied plus the remainder applied (empty: 0).
  Currency aplicado = Currency::fromText(g.text(D_IMPORTEA));
  if (!g.text(H_RIMPORTEA).isEmpty()) aplicado += Currency::fromText(g.text(H_RIMPORTEA));
  g.set(I_ESTIMULOA, aplicado.toVariant());
  return true;
}

bool W::remanente(AnnexGrid& g) {
  // The four cells of the remainder are all empty or all filled and consistent; the first
  // filled one is checked on its own, then the others in order.
  const int grupo[] = {E_RPERIODOA, F_RNOPERACION, G_RREMANENTE, H_RIMPORTEA};
  int k = -1;
  for (int c : grupo)
    if (!g.text(c).isEmpty()) {
      k = c;
      break;
    }
  if (k < 0) return true;
  if (k == E_RPERIODOA && !like(g.text(k), u"####-####"))
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(k) +
                        QStringLiteral(" debe tener el formato ####-####, por favor corrija el "
                                       "dato."));
  if ((k == G_RREMANENTE || k == H_RIMPORTEA) && g.number(k) <= 0) return mayorACero(g, k);
  for (int m : grupo) {
    if (m == k) continue;
    if (g.text(m).isEmpty()) return g.required(m);
    if ((m == G_RREMANENTE || m == H_RIMPORTEA) && g.number(m) == 0) return mayorACero(g, m);
    // Runs at every cell that passed, so with REMANENTE still empty a positive remainder
    // applied is refused here before REMANENTE's own required message.
    if (g.number(G_RREMANENTE) < g.number(H_RIMPORTEA))
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(H_RIMPORTEA) +
                          QStringLiteral(" debe ser menor o igual al Remanente, por favor "
                                         "corrija el dato."));
  }
  return true;
}

}  // namespace q7305
