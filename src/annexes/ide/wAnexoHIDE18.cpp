/*
 * Defines and calculates ANEXO 13, the counterpart of ANEXO 12 for the controlling company, on top
 * of DiferenciaIDE. It starts from a single sum of ANEXO 13A, the consolidated IDE, which serves
 * as field 2 under the criteria 8 and R and as field 9 under 9. The first path subtracts the ISR
 * credit to reach field 4, the second subtracts an estimated IDE to reach field 10. Field 14 takes
 * the result of the active path, and field 17 is what remains of it after credits and
 * compensations. The field numbers recur in the definition, aplicarCriterio, formulas and
 * importeComparado and must agree.
 */
#include "annexes/ide/wAnexoHIDE18.h"

#include "base/Runtime.h"

namespace q7305 {

using namespace annex;
using ide::campoImporte;
using ide::sigueMallas;

namespace {

// Shared by the first grid and by captionA of the definition.
const QString kCaptionA = QStringLiteral(
    "ACREDITAMIENTO DE LA DIFERENCIA DEL IDE NO CONSOLIDABLE CONTRA ISR RETENIDO A TERCEROS");

// Besides the texts, this sets the field ranges and special fields explicitly, since the numbering
// runs to 17 and not to 19 as in ANEXO 12.
ide::DiferenciaDef definition() {
  ide::DiferenciaDef d;
  d.annex = ide::definicionBase(
      QStringLiteral("wAnexoHIDE18"), QStringLiteral("ANEXO 13"), QStringLiteral("T_ANEXO_HIDE18"),
      {QStringLiteral("DETERMINACIÓN DEL IDE DE LA SOCIEDAD CONTROLADORA"),
       QStringLiteral("DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER")});
  // The variable has the name of the namespace ide. The calls with ide:: below still compile
  // because the lookup of a name before :: ignores variables.
  const QString ide = QStringLiteral(
      "Impuesto a los Depósitos en Efectivo causado por la contribuyente que debe coincidir con el "
      "asentado en el rubro 20 del anexo 18A.");
  // Fields 3, 5 and 8 are passed false and are the amounts to enter; the others from 2 on are
  // totals, results or the rate. sigueMallas wraps the grid sums 11 and 13 and their dependants
  // 12, 15, 16 and 17, but not 14, which comes from 4 or 10.
  d.annex.fields = {
      ide::campoCriterio(),
      campoImporte(2, "a. IDE", 0, true, ide),
      campoImporte(3, "b. ACREDITAMIENTO PAGO PROVISIONAL ISR CONSOLIDADO", 0, false,
                   QStringLiteral("Suma total de los depositos gravados en el período o ejercicio "
                                  "que debe coincidir con el resultado del anexo 13A.")),
      campoImporte(4, "c. DIFERENCIA DE IDE ( a - b )", 0, true),
      campoImporte(5, "d. MONTO GRAVADO ESTIMADO", 0, false,
                   QStringLiteral("El importe de los depósitos que el contribuyente estime "
                                  "corresponde al mes inmediato posterior.")),
      ide::campoTasa(6, "e. TASA DEL IMPUESTO",
                     QStringLiteral("Porcentaje del gravamen establecido por la Ley del Impuestoa "
                                    "los Depósitos en Efectivo.")),
      campoImporte(7, "f. IDE ESTIMADO DEL MES INMEDIATO POSTERIOR ( d  X e )", 0, true),
      campoImporte(8,
                   "g. ACREDITAMIENTO PAGO PROVISIONAL ISR CONSOLIDADO DEL MES INMEDIATO ANTERIOR",
                   0, false,
                   QStringLiteral("El importe correspondiente al pago provisional de impuesto "
                                  "sobre la renta causado en el período inmediato anterior por el "
                                  "cual solicita devolución de IDE.")),
      campoImporte(9, "h. IDE EFECTIVAMENTE PAGADO EN EL PERÍODO", 0, true,
                   QStringLiteral("Impuesto a los Depósitos en Efectivo causado por el "
                                  "contribuyente que debe coincidir con el asentado en el rubro 20 "
                                  "del anexo 18A.")),
      campoImporte(10, "i. DIFERENCIA ENTRE IDE EFECTIVAMENTE PAGADO E IDE ESTIMADO ( h - f )", 0,
                   true),
      sigueMallas(campoImporte(11, "j. SUMA DE IMPORTE ACREDITADO", 0, true)),
      sigueMallas(campoImporte(12, "k. REMANENTE DE DIFERENCIA DE IDE ( ( c ó i ) - j )", 0, true)),
      sigueMallas(campoImporte(13, "m. SUMA DE IMPORTE COMPENSADO", 1, true)),
      campoImporte(14, "n. DIFERENCIA IDE NO CONSOLIDABLE ( c ó i )", 1, true),
      sigueMallas(campoImporte(
          15, "o. SUMA DE ACREDITAMIENTOS EFECTUADOS CONTRA ISR RETENIDOS ( j )", 1, true)),
      sigueMallas(campoImporte(
          16, "p. SUMA DE COMPENSACIONES EFECTUADAS EN TÉRMINOS DEL ART. 23 DEL CFF ( m )", 1,
          true)),
      sigueMallas(campoImporte(
          17, "q. REMANENTE DE LA DIFERENCIA DE IDE, SUJETA A DEVOLUCIÓN ( j - ( o + p ) )", 1,
          true)),
  };
  d.annex.labels.load = QStringLiteral("ps_CargarAnexo13...");
  d.annex.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.annex.grids = ide::mallasDiferencia(
      {.tabla = QStringLiteral("T_ANEXO_HIDE18_IMPUESTOS"),
       .captionA = kCaptionA,
       .ordenFilas = QStringLiteral("ID_CONSECUTIVO ASC"),
       .anchoFinA = 2328,
       .ayudaOperacionA = QStringLiteral(
           "El número de la operación con que fue recibida y registrada en el DGR, la declaración "
           "en la que se aplicó la diferencia del IDE consolidado."),
       .consecutivoEnB = false,
       .captionOperacionB = QStringLiteral("NO. DE OPERACIÓN*")});
  d.descripciones = {QStringLiteral("ARTICULO 8"), QStringLiteral("ARTICULO 9"),
                     QStringLiteral("REGLA MISCELÁNEA")};
  d.criteriosAntesDeTasa = false;
  d.guardarTrasCarga = true;
  // These limits are the same as the ranges emptied in aplicarCriterio: 2 to 4 for the path of 8
  // and R, 5 to 10 for that of 9. Both places have to change together.
  d.art8Primero = 2;
  d.art8Ultimo = 4;
  d.art9Primero = 5;
  d.art9Ultimo = 10;
  // Field 3 is the credit subtracted in field 4.
  d.creditoISR = 3;
  d.tasas = {6};
  d.tasaMayorACero = false;
  d.soloHabilitados = true;
  // Fields 11 and 13 are the credited and compensated sums, the two inputs that formulas takes
  // from the grids.
  d.sumaA = 11;
  d.sumaB = 13;
  d.importeADevolver = 17;
  d.anexoA = QStringLiteral("ANEXO 13A");
  d.tablaAnexoA = QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS");
  // With one entry here, 0 is the only valid index for mostrarSuma in this annex.
  d.sumasAnexoA = {
      annex::sumOf(QStringLiteral("MONTO_IDE_CONSOLIDADO"), QStringLiteral("IDE CONSOLIDADO"))};
  // Each comparison of this annex uses one text in both places of its entry, so the three texts
  // are built once beforehand.
  const QString inicio = QStringLiteral("Existe una diferencia entre el valor de ");
  const QString n = inicio + QStringLiteral(
                                 " N - O   y el Importe Manifestado en la Declaración de la "
                                 "carátula del Formato 32:");
  const QString p = inicio + QStringLiteral(
                                 "P y el Importe de la(s) Devolución(es) y/o Compensación(es) "
                                 "Efectuada(s) sin Incluir Actualización de la carátula del "
                                 "Formato 32:");
  const QString q = inicio + QStringLiteral(
                                 "Q y el Importe por el que se Solicita Devolución de la carátula "
                                 "del Formato 32:");
  // Entry 0 is compared with n - o, entry 1 with p and entry 2 with q, in the order
  // importeComparado returns them.
  d.comparaciones = {{{QStringLiteral("MONTO_DEC_F_PRESENTACION"), n, n, kCrLf},
                      {QStringLiteral("MONTO_DEVS_COMPS"), p, p, QStringLiteral("  ")},
                      {QStringLiteral("MONTO_SOL_DEV"), q, q, QStringLiteral("  ")}}};
  d.captionA = kCaptionA;
  d.captionB = QStringLiteral("COMPENSACIÓN DIFERENCIA DE IDE");
  d.tituloSeccion8 = QStringLiteral("APLICACIÓN DEL IDE SOCIEDAD CONTROLADORA");
  d.tituloSeccion9 = QStringLiteral("DETERMINACIÓN DEL IDE ESTIMADO SOCIEDAD CONTROLADORA");
  d.notaA = QStringLiteral(
      "*Debe ser única la combinación de: Concepto + Tipo de Declaración + Periodo.");
  d.notaB = QStringLiteral(
      "*Debe ser única la combinación de: Concepto + Tipo de Declaración + Periodo + No. de "
      "Operación.");
  d.tituloPestana = QStringLiteral(
      "ANEXO 13 - DETERMINACIÓN DE LA DIFERENCIA A DEVOLVER PROVENIENTE DEL IDE CONSOLIDADO");
  return d;
}

}  // namespace

wAnexoHIDE18::wAnexoHIDE18(QWidget* parent) : DiferenciaIDE(definition(), parent) {}

// Fields a and h show the same consolidated IDE, a for the path of 8 and R, h for that of 9.
void wAnexoHIDE18::mostrarSumas() {
  mostrarSuma(2, 0);
  mostrarSuma(9, 0);
}

// Opens the section of the chosen criterion and empties the fields of the other, so that amounts
// of the abandoned path do not linger. The consolidated IDE is then shown in the field where the
// active path begins.
void wAnexoHIDE18::aplicarCriterio(const QString& clave) {
  if (clave == QStringLiteral("9")) {
    habilitarSecciones(false, true);
    vaciar(2, 4);
    setTasa(6);
    mostrarSuma(9, 0);
    return;
  }
  // Another key, an empty one included, changes nothing.
  if (clave != QStringLiteral("8") && clave != QStringLiteral("R")) return;
  // The difference c is left to the calculation.
  habilitarSecciones(true, false);
  mostrarSuma(2, 0);
  // The credit b can be entered under 8, but not under R.
  creditoEditable(clave == QStringLiteral("8"));
  vaciar(5, 10);
}

// Works from the difference down to the refund, as later fields read earlier ones. Under key 8, an
// IDE of 900 less a credit of 250 gives c = 650; with 150 credited and 100 compensated, k = 500, n
// = 650, o = 150, p = 100 and q = 400.
void wAnexoHIDE18::formulas(const QString& clave) {
  // Comes before the branches because field 7 reads the rate from the text of field 6.
  setTasa(6);
  if (clave == QStringLiteral("8") || clave == QStringLiteral("R")) {
    setFieldsSum(4, {2, -3});
    setFieldsSum(12, {4, -11});
    setAmount(14, amount(4));
  } else {
    // The rate over 100 first, then the product; it becomes currency.
    setAmount(7, fieldValue(7, [this] { return amount(5) * (val(fieldText(6)) / 100.0); }));
    // Under key 9, an estimate of 20,000 at a rate of 3 makes f = 600; with 900 paid, i = 300, and
    // after 50 credited k = 250. If the estimate exceeds the IDE paid, the subtraction turns
    // negative and goes on into 12 and 14.
    setFieldsSum(10, {9, -7});
    setFieldsSum(12, {10, -11});
    setAmount(14, amount(10));
  }
  // For both paths: 15 and 16 repeat the grid sums and have to be set before 17 subtracts them.
  setAmount(15, amount(11));
  setAmount(16, amount(13));
  // q is n - (o + p), whatever its caption reads.
  setFieldsSum(17, {14, -15, -16});
}

// With n = 650, o = 150, p = 100 and q = 400 the three amounts are 500, 100 and 400, in raw
// currency units. An index other than 0 or 1 gives q.
__int128 wAnexoHIDE18::importeComparado(int i) const {
  if (i == 0) return fieldsTotal({14, -15});
  return amount(i == 1 ? 16 : 17).raw();
}

}  // namespace q7305
