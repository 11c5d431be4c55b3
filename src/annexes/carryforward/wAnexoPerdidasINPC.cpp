/*
 * Builds the grid window that three loss-amortisation annexes share, and computes the update
 * factors and amounts of a row. definition() turns the chosen Anexo into an AnnexDef: the names,
 * table, grid caption and year note come from diferencias(), while the columns are the same for
 * the three. The constructor hands the result to GridFamilyWindow and hooks rowChecks() to the
 * grid. rowChecks() first validates the typed cells and then fills the locked ones, so the row
 * itself carries the intermediate results from one formula to the next. The Col enum, the column
 * list and kAyuda share one numbering and have to change together.
 */
#include "annexes/carryforward/wAnexoPerdidasINPC.h"

#include <QPushButton>

#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/DecimalProduct.h"
#include "base/Runtime.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;
using W = wAnexoPerdidasINPC;

namespace {

// Help text of each column (1 to 21): the grid's tooltip, and the end of several messages.
const QString kAyuda[] = {
    QString(),
    // 1 EJERCICIO_FISCAL
    QStringLiteral(
        "Se anotará el ejercicio fiscal que corresponda de acuerdo a la Utilidad o Pérdida Fiscal "
        "declarada. Teniéndose dos posibilidades: 1. ejercicio fiscal en el que se declara la "
        "Pérdida Fiscal que se amortiza y 2.l ejercicio fiscal en el que se obtiene utilidad "
        "fiscal contra la que se aplica la pérdida fiscal del punto 1 de esta misma instrucción."),
    // 2 N_OPERACION
    QStringLiteral(
        "Número otorgado  por el DGR mediante el cual se registró  la declaración en la que se "
        "manifiesta la pérdida fiscal que se amortiza y la relativa a la declaración en la que se "
        "manifiesta la utilidad fiscal contra la que se aplica la misma pérdida, ambas  "
        "corresponden al ejercicio citado en el concepto anterior."),
    // 3 F_PRESENTACION
    QStringLiteral(
        "Fecha en que se presentó  la declaración a que se alude en los puntos anteriores."),
    // 4 A_PERDIDA_FISCAL
    QStringLiteral("Monto de la Pérdida Fiscal de ejercicios anteriores que se amortiza."),
    // 5 B_UTILIDAD_FISCAL
    QStringLiteral("Monto de la utilidad fiscal contra la que se amortiza la Pérdida Fiscal de "
                   "ejercicios anteriores a que se refiere el punto A."),
    // 6 C_FACTOR_A
    QStringLiteral("Factor de actualización determinado conforme al procedimiento establecido en "
                   "el cuarto párrafo del articulo 61 de LISR y que corresponde a la primera "
                   "actualización de la Pérdida al fin de su ejercicio; determinado con los INPC's "
                   "citados en los dos puntos siguientes."),
    // 7 C_INPC_MR
    QStringLiteral("Índice Nacional de Precios al Consumidor del último mes del ejercicio en que "
                   "ocurrió la Pérdida Fiscal que se amortiza."),
    // 8 C_INPC_MA
    QStringLiteral("Índice Nacional de Precios al Consumidor del primer mes de la segunda mitad "
                   "del ejercicio en que ocurrió la Pérdida Fiscal que se amortiza."),
    // 9 D_PERDIDA_FAD
    QStringLiteral("Resultado de multiplicar la Pérdida Fiscal que se amortiza citada en el punto "
                   "A, por el factor de actualización a que se refiere el punto C."),
    // 10 E_FACTOR_A
    QStringLiteral("Factor de actualización determinado con los INPC's citados en los dos puntos "
                   "siguientes; conforme al procedimiento establecido en el cuarto párrafo del "
                   "articulo 61 de LISR. Corresponde a la segunda actualización de la Pérdida con "
                   "el que se determina el importe por amortizar."),
    // 11 E_INPC_MR
    QStringLiteral("Índice Nacional de Precios al Consumidor del último mes de la primera mitad "
                   "del ejercicio en el que se aplicará la Pérdida Fiscal"),
    // 12 E_INPC_MA
    QStringLiteral("Índice Nacional de Precios al Consumidor del mes que se consideró para la "
                   "última actualización."),
    // 13 F_PERDIDA_FAA
    QStringLiteral("Resultado de aplicar a la Pérdida Fiscal actualizada a diciembre del año en "
                   "que ocurrió, el factor de actualización para determinar el monto a amortizar "
                   "en el ejercicio en que se declare Utilidad Fiscal."),
    // 14 G_AMORTIZACION_PFA
    QStringLiteral("Monto aplicado de la Pérdida Fiscal actualizada a que se refiere el punto F, "
                   "su límite es la Utilidad Fiscal contra la que se aplica."),
    // 15 H_REMANENTE_PFA
    QStringLiteral(
        "En el supuesto de que el monto del punto F sea mayor al importe aplicado del punto G, se "
        "anotará el resultado en este renglón, representando el importe del remanente de la "
        "Pérdida Fiscal actualizada es decir, la pendiente de amortizar."),
    // 16 I_FACTOR_A
    QStringLiteral("Factor de actualización determinado con los INPC's citados en los dos puntos "
                   "siguientes; conforme al procedimiento establecido en el cuarto párrafo del "
                   "articulo 61 de LISR. Corresponde a la Actualización del Remanente de la "
                   "Pérdida con el que se determina el importe por amortizar."),
    // 17 I_INPC_MR
    QStringLiteral("Índice Nacional de Precios al Consumidor del último mes de la primera mitad "
                   "del ejercicio en el que aplicará."),
    // 18 I_INPC_MA
    QStringLiteral("Índice Nacional de Precios al Consumidor del mes que se consideró para la "
                   "última actualización."),
    // 19 J_PERDIDA_FAS
    QStringLiteral("Resultado de aplicar al Remanente de la Pérdida Fiscal determinado en el punto "
                   "H, el factor de actualización con lo cual se determina el monto a amortizar en "
                   "el ejercicio en que se declare Utilidad Fiscal."),
    // 20 K_AMORTIZACION_RSA
    QStringLiteral("Monto aplicado del Remanente actualizado de  la Pérdida Fiscal determinado en "
                   "el  punto J."),
    // 21 L_REMANENTE_PFA
    QStringLiteral(
        "En el supuesto de que el monto del punto J sea mayor al importe aplicado del punto K, se "
        "anotará el resultado en este renglón, representando el importe del segundo remanente de "
        "la Pérdida Fiscal actualizada es decir, la pendiente de amortizar."),
};

// Three whole digits and four decimals at most. The factors are shown with the same mask, which
// matches the four decimals factorActualizacion() keeps.
const QString kMascara = QStringLiteral("###.####");

// An index typed with the mask: digits only, centred.
GridColumnDef indice(const char* field, const char* caption, int col) {
  // The help text is picked by column number, so col has to be the Col value of the same field.
  // Entry 0 of kAyuda stands for ID_SOLICITUD and keeps the other entries aligned with the enum.
  return {.field = field,
          .caption = caption,
          .kind = ColumnKind::Number,
          .rule = KeyRule::Only,
          .chars = kDigits,
          .mask = kMascara,
          .help = kAyuda[col],
          .alignment = Qt::AlignCenter};
}

// A factor the row check computes: locked, on the information background.
GridColumnDef factor(const char* field, const char* caption, int col) {
  // Starting from the index column keeps mask, key rule and alignment identical; the lines below
  // override just width, lock and colour.
  GridColumnDef c = indice(field, caption, col);
  c.width = 130;  // the longest captions
  // The lock is for the user; rowChecks() still fills the cell through g.set().
  c.locked = true;
  c.backColor = infoBackground();
  return c;
}

// An amount the user types: A, B, G and K. It sets neither a lock nor a background.
GridColumnDef importe(const char* field, const char* caption, int col) {
  return amountColumn({.field = field, .caption = caption, .help = kAyuda[col]});
}

// An amount the row check computes: locked, on the information background.
GridColumnDef calculado(const char* field, const char* caption, int col) {
  // Used for D, F, H, J and L. rowChecks() overwrites these cells whenever a row passes its
  // validation, so a value put there by other means does not last.
  return amountColumn({.field = field,
                       .caption = caption,
                       .locked = true,
                       .help = kAyuda[col],
                       .backColor = infoBackground()});
}

// What tells the three annexes apart.
struct Diferencias {
  // Handed on to familyDefinition(); its tabla member also names the table of the grid.
  GridFamilyWindow::Names nombres;
  // Caption of the grid. This and notaEjercicio are UTF-8 literals that definition() converts with
  // fromUtf8().
  const char* malla;
  const char* notaEjercicio;
};

// HTISR10B breaks out of the switch and is answered by the final return, which gives the function
// a result on every path. There is no default label, so a compiler that checks enum switches can
// point at an Anexo added without its own case.
Diferencias diferencias(W::Anexo anexo) {
  switch (anexo) {
    case W::Anexo::HTISR8B:
      return {{"wAnexoHTISR8B", "ANEXO 8B", "T_ANEXO_HTISR8B",
               "ANEXO 8B - DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS "
               "ANTERIORES",
               "ps_CargaAnexo8B...", "ps_DescargarAnexo8B..."},
              "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES",
              "* Debe ser único y menor al año actual."};
    case W::Anexo::HTISR9B:
      return {{"wAnexoHTISR9B", "ANEXO 9B", "T_ANEXO_HTISR9B",
               "ANEXO 9B  -  DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES  DE EJERCICIOS "
               "ANTERIORES",
               "ps_CargaAnexo9B...", "ps_DescargarAnexo9B..."},
              "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES",
              "* El ejercicio debe ser único y menor al año actual."};
    case W::Anexo::HTISR10B:
      break;
  }
  return {{"wAnexoHTISR10B", "ANEXO10B", "T_ANEXO_HTISR10B", "", "ps_CargaAnexo10B...",
           "ps_DescargarAnexo10B..."},
          "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES CONSOLIDADAS DE EJERCICIOS "
          "ANTERIORES",
          "* El Ejercicio debe ser único y menor al año actual."};
}

// The columns the row check requires.
bool requerida(int col) {
  // The typed cells left out are those of the second application, I_INPC_MR, I_INPC_MA and K,
  // since a loss may be used up or applied just once. The computed columns are left out too: the
  // test runs before they are filled, so listing one would refuse a new row for a cell the user
  // cannot type in.
  switch (col) {
    case W::EJERCICIO_FISCAL:
    case W::N_OPERACION:
    case W::F_PRESENTACION:
    case W::A_PERDIDA_FISCAL:
    case W::B_UTILIDAD_FISCAL:
    case W::C_INPC_MR:
    case W::C_INPC_MA:
    case W::E_INPC_MR:
    case W::E_INPC_MA:
    case W::G_AMORTIZACION_PFA:
      return true;
    default:
      return false;
  }
}

// The amount of a cell; an empty cell counts as 0.
Currency importeDe(const AnnexGrid& g, int col) {
  // The empty case is settled here, so fromText() is called only with a text to read.
  const QString t = g.text(col);
  return t.isEmpty() ? Currency() : Currency::fromText(t);
}

}  // namespace

// Static because the constructor calls it to build the argument of its base class, before the
// object itself exists.
AnnexDef W::definition(Anexo anexo) {
  const Diferencias x = diferencias(anexo);
  AnnexDef d = familyDefinition(x.nombres);

  GridDef g;
  g.table = QString::fromUtf8(x.nombres.tabla);
  // One row per request and fiscal year, which is the uniqueness the year note tells the user
  // about.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("EJERCICIO_FISCAL")};
  g.caption = QString::fromUtf8(x.malla);
  // Positions matter here: rowChecks() addresses the cells by Col value, so a column inserted or
  // moved without the same change in the enum would make the formulas read and write the wrong
  // cells. The capture time stays last because F_CAPTURA is the end of the loop over the captured
  // cells.
  g.columns = {
      requestIdColumn(),
      {.field = "EJERCICIO_FISCAL",
       .caption = "EJERCICIO*",
       .kind = ColumnKind::Integer,
       .width = 80,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .mask = "####",
       .help = kAyuda[EJERCICIO_FISCAL],
       .alignment = Qt::AlignCenter},
      {.field = "N_OPERACION",
       .caption = "# DE OPERACIÓN**",
       .width = 130,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = kAyuda[N_OPERACION]},
      dateColumn({.field = "F_PRESENTACION",
                  .caption = "FECHA DE PRESENTACIÓN",
                  .rule = KeyRule::Only,
                  .chars = kDigits,
                  .help = kAyuda[F_PRESENTACION],
                  .alignment = Qt::AlignCenter}),
      importe("A_PERDIDA_FISCAL", "A. PÉRDIDA FISCAL", A_PERDIDA_FISCAL),
      importe("B_UTILIDAD_FISCAL", "B. UTILIDAD FISCAL", B_UTILIDAD_FISCAL),
      factor("C_FACTOR_A", "C. FACTOR DE ACTUALIZACIÓN (PRIMERA ACTUALIZACION)", C_FACTOR_A),
      indice("C_INPC_MR", "INPC MÁS RECIENTE (PRIMERA APLICACIÓN)", C_INPC_MR),
      indice("C_INPC_MA", "INPC MÁS ANTIGUO (PRIMERA APLICACIÓN)", C_INPC_MA),
      calculado("D_PERDIDA_FAD", "D.  PÉRDIDA FISCAL ACTUALIZADA A DICIEMBRE DE CADA AÑO",
                D_PERDIDA_FAD),
      factor("E_FACTOR_A", "E. FACTOR DE ACTUALIZACIÓN (SEGUNDA ACTUALIZACIÓN, AÑO DE APLICACIÓN)",
             E_FACTOR_A),
      indice("E_INPC_MR", "INPC MÁS RECIENTE (SEGUNDA ACTUALIZACIÓN)", E_INPC_MR),
      indice("E_INPC_MA", "INPC MÁS ANTIGUO (SEGUNDA ACTUALIZACIÓN)", E_INPC_MA),
      calculado("F_PERDIDA_FAA", "F. PÉRDIDA FISCAL ACTUALIZADA AMORTIZABLE", F_PERDIDA_FAA),
      importe("G_AMORTIZACION_PFA",
              "G. AMORTIZACIÓN DE LA PÉRDIDA FISCAL ACTUALIZADA (PRIMERA APLICACIÓN)",
              G_AMORTIZACION_PFA),
      calculado("H_REMANENTE_PFA",
                "H. REMANENTE PÉRDIDA FISCAL ACTUALIZADA A LA FECHA DE SU PRIMERA APLICACIÓN",
                H_REMANENTE_PFA),
      factor("I_FACTOR_A", "I. FACTOR DE ACTUALIZACIÓN (AÑO DE SEGUNDA APLICACIÓN)", I_FACTOR_A),
      indice("I_INPC_MR", "INPC MÁS RECIENTE (AÑO DE SEGUNDA APLICACIÓN)", I_INPC_MR),
      indice("I_INPC_MA", "INPC MÁS ANTIGUO  (AÑO DE SEGUNDA APLICACIÓN)", I_INPC_MA),
      calculado("J_PERDIDA_FAS",
                "J. REMANENTE DE LA PÉRDIDA FISCAL ACTUALIZADA, AMORTIZABLE EN SEGUNDA APLICACIÓN",
                J_PERDIDA_FAS),
      importe("K_AMORTIZACION_RSA",
              "K. AMORTIZACIÓN DEL REMANENTE ACTUALIZADO EN SEGUNDA APLICACIÓN",
              K_AMORTIZACION_RSA),
      calculado("L_REMANENTE_PFA",
                "L. REMANENTE DE LA PÉRDIDA FISCAL ACTUALIZADA PENDIENTE DE AMORTIZAR",
                L_REMANENTE_PFA),
      captureTimeColumn(),
  };
  // The year note differs by annex and belongs to the caption with one asterisk; the note on the
  // operation number is common to the three.
  g.notes = {QString::fromUtf8(x.notaEjercicio), notaNumeroOperacion()};
  g.texts = familyTexts();
  d.grids.push_back(g);
  return d;
}

W::wAnexoPerdidasINPC(Anexo anexo, QWidget* parent) : GridFamilyWindow(definition(anexo), parent) {
  // The grid calls back into this window to check a row; a false result means the row was refused.
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  // Each factor from its two INPC, each amount from the one before and its factor.
  std::vector<int> chain;
  // Gathers A and C to L, 17 columns in table order. B is skipped because no formula reads it: it
  // is required, but it changes no other cell.
  for (int c = A_PERDIDA_FISCAL; c <= L_REMANENTE_PFA; ++c)
    if (c != B_UTILIDAD_FISCAL) chain.push_back(c);
  // Passed as a single group, since a change in A or in an early index runs through to L.
  grid()->setRowCheckReads({chain});
}

QString W::factorActualizacion(double reciente, double antiguo) {
  // Cut, not rounded: 110 / 105 = 1.047619 gives 1.0476. The caller has to make sure that antiguo
  // is not zero.
  const QString cut = decimalCut(reciente / antiguo, 4);
  const double value = val(cut);
  // The test looks at the cut value, so 0.99999 becomes 0.9999 and then "1": a fall in the index
  // does not reduce the loss. The factor stays a text so that the later product uses exactly the
  // decimals shown in the cell.
  return value > 0 && value < 1 ? QStringLiteral("1") : cut;
}

Currency W::actualizado(Currency importe, const QString& factor) {
  // An empty factor means that this update does not apply, as when the second application has no
  // indexes yet.
  if (factor.isEmpty()) return Currency();
  // Zero decimals give whole units: 1000 x 1.0345 = 1034.5 becomes 1034, while 1000 x 1.0355 =
  // 1035.5 becomes 1036.
  return decimalProduct(importe, factor, 0);
}

// Returns false at the first failed check, with the computed cells untouched because the formulas
// come after the last check. Texts cleaned up to that point stay cleaned.
bool W::rowChecks(AnnexGrid& g) {
  // Required columns in index order, each text cleaned as the loop passes it.
  for (int i = EJERCICIO_FISCAL; i < F_CAPTURA; ++i) {
    // Stops at the first missing cell, so the user is told about one column at a time, from left
    // to right.
    if (requerida(i) && !g.required(i)) return false;
    const QString t = g.text(i);
    const QString clean = fg_LimpiarCadena(t);
    // Writes only when cleaning changed something; a text that cleaning empties is stored as a
    // null value, not as an empty string.
    if (clean != t) g.set(i, clean.isEmpty() ? QVariant() : QVariant(clean));
  }
  // Opening words for the messages passed whole to refuseWith(); refuse() is given the column and
  // just the end of the sentence.
  const QString campo = QStringLiteral("El campo ");
  if (!g.digits(EJERCICIO_FISCAL, 4))
    return g.refuseWith(campo + g.caption(EJERCICIO_FISCAL) +
                        QStringLiteral(" es incorrecto. El año debe ser de cuatro dígitos, por "
                                       "favor corrija el dato."));
  // Strictly less: in 2020 the year 2019 passes and 2020 is refused. The four-digit check comes
  // first, so number() reads a plain year here.
  if (!(g.number(EJERCICIO_FISCAL) < today().year()))
    return g.refuseWith(campo + g.caption(EJERCICIO_FISCAL) +
                        QStringLiteral(" es incorrecto, debe ser menor al año actual, por favor "
                                       "corrija el dato."));
  const QString fecha = g.text(F_PRESENTACION);
  // The date has to be readable before its year and its distance from today are examined.
  if (!isDate(fecha))
    return g.refuse(F_PRESENTACION, QStringLiteral(" es incorrecto, por favor corrija el dato: "));
  // Takes the last four characters as the year. A date such as 01/02/23 yields "2/23", which does
  // not match four digits and is refused.
  if (!like(fecha.right(4), u"####"))
    return g.refuseWith(campo + g.caption(F_PRESENTACION) +
                        QStringLiteral(" es incorrecto. El año de la fecha debe ser de cuatro "
                                       "dígitos, por favor corrija el dato."));
  if (!g.notFuture(F_PRESENTACION, false,
                   QStringLiteral(" es incorrecto, debe ser menor o igual a la fecha actual. por "
                                  "favor corrija el dato.")))
    return false;
  // Every INPC that is present is non-zero, so no division below divides by zero.
  if (!g.greaterThanZero(A_PERDIDA_FISCAL)) return false;
  for (int i : {C_INPC_MR, C_INPC_MA, E_INPC_MR, E_INPC_MA})
    if (!g.greaterThanZero(i)) return false;
  // The second application's indexes may be blank, but one that is present has to be greater than
  // zero.
  for (int i : {I_INPC_MR, I_INPC_MA})
    if (!g.text(i).isEmpty() && !g.greaterThanZero(i)) return false;

  // Factors and amounts, each written into its cell before the next one reads it.
  g.set(C_FACTOR_A, factorActualizacion(g.number(C_INPC_MR), g.number(C_INPC_MA)));
  // Reads the factor back from its cell. With A = 100000 and indexes 104 and 101, the quotient
  // 1.029702 is cut to 1.0297 and D becomes 102970.
  g.set(D_PERDIDA_FAD, actualizado(importeDe(g, A_PERDIDA_FISCAL), g.text(C_FACTOR_A)).toVariant());
  // Second update, from its own pair of indexes: 110 / 105 is cut to 1.0476.
  g.set(E_FACTOR_A, factorActualizacion(g.number(E_INPC_MR), g.number(E_INPC_MA)));
  // Works on D, which is already rounded to whole units, and not on A times both factors: 102970 x
  // 1.0476 = 107871.372 gives F = 107871.
  g.set(F_PERDIDA_FAA, actualizado(importeDe(g, D_PERDIDA_FAD), g.text(E_FACTOR_A)).toVariant());
  // What is left after the first application: with G = 50000, H = 107871 - 50000 = 57871.
  g.set(H_REMANENTE_PFA,
        (importeDe(g, F_PERDIDA_FAA) - importeDe(g, G_AMORTIZACION_PFA)).toVariant());
  // Both indexes are needed. With one or none the factor is cleared, which also removes a factor
  // left from an earlier check of the same row.
  if (g.number(I_INPC_MR) > 0 && g.number(I_INPC_MA) > 0)
    g.set(I_FACTOR_A, factorActualizacion(g.number(I_INPC_MR), g.number(I_INPC_MA)));
  else
    g.set(I_FACTOR_A, QVariant());
  // Without the second application's factor J is 0; an empty K counts as 0.
  g.set(J_PERDIDA_FAS, actualizado(importeDe(g, H_REMANENTE_PFA), g.text(I_FACTOR_A)).toVariant());
  // Continuing the example, indexes 115 and 112 give I = 1.0267 and J = 59416; with K = 20000, L
  // is 39416.
  g.set(L_REMANENTE_PFA,
        (importeDe(g, J_PERDIDA_FAS) - importeDe(g, K_AMORTIZACION_RSA)).toVariant());
  return true;
}

}  // namespace q7305
