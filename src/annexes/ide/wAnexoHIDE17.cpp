/*
 * Defines and calculates ANEXO 12 on top of DiferenciaIDE. The constructor hands over one
 * definition with the fields, grids, texts and comparisons, and the overrides supply the
 * arithmetic particular to this annex. The criterion key chooses between two paths: 8 and R take
 * the IDE total of ANEXO 12A less the ISR credit into field 6, while 9 takes the IDE paid less an
 * estimate into field 12. Both paths meet in field 16, from which credits and compensations are
 * subtracted to reach the refund in field 19. Fields are addressed by number throughout, so a
 * renumbering has to reach the definition and the overrides together.
 */
#include "annexes/ide/wAnexoHIDE17.h"

#include "base/Runtime.h"

namespace q7305 {

using namespace annex;
using ide::campoImporte;
using ide::campoTasa;
using ide::sigueMallas;

namespace {

// Shared by the first grid and by captionA of the definition, so that both show the same text.
const QString kCaptionA = QStringLiteral(
    "ACREDITAMIENTO DE LA DIFERENCIA DEL IDE CONSOLIDABLE CONTRA ISR RETENIDO A TERCEROS");
const QString kNota = QStringLiteral("* La combinación de estos campos debe ser única.");

// Whatever is not assigned here keeps the default of DiferenciaDef; ANEXO 13 sets several more of
// those members, such as its field ranges, because its numbering is shorter.
ide::DiferenciaDef definition() {
  ide::DiferenciaDef d;
  d.annex = ide::definicionBase(
      QStringLiteral("wAnexoHIDE17"), QStringLiteral("ANEXO 12"), QStringLiteral("T_ANEXO_HIDE17"),
      {QStringLiteral("DETERMINACIÓN DEL IDE SOCIEDAD CONTROLADA"),
       QStringLiteral("DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER")});
  const QString tasa = QStringLiteral(
      "Porcentaje del gravamen establecido por la Ley del Impuesto a los Depósitos en Efectivo.");
  // The number given to each field is the one the formulas use. Fields passed true are results or
  // totals; 5, 7 and 10 are passed false and are the amounts to enter. sigueMallas wraps the grid
  // sums 13 and 15 and what is computed from them (14, 17, 18, 19); 16 stays out because it
  // depends on 6 or 12 alone.
  d.annex.fields = {
      ide::campoCriterio(),
      campoImporte(2, "a. MONTO GRAVADO", 0, true,
                   QStringLiteral("Suma total de los depositos gravados én el período o ejercicio "
                                  "que debe coincidir con el resultado 9 del anexo 17A")),
      campoTasa(3, "b. TASA DEL IMPUESTO", tasa),
      campoImporte(4, "c. IDE ( a X  b ):", 0, true),
      campoImporte(5, "d. ACREDITAMIENTO PAGO PROVISIONAL ISR", 0, false,
                   QStringLiteral("El importe correspondiente al pago provisional de impuesto "
                                  "sobre la renta causado en el período por el cual solicita "
                                  "devolución de IDE.")),
      campoImporte(6, "e. DIFERENCIA DE IDE ( c - d )", 0, true),
      campoImporte(7, "a1. MONTO GRAVADO ESTIMADO", 0, false,
                   QStringLiteral("El importe de los depósitos que el contribuyente estime "
                                  "corresponde al mes inmediato posterior.")),
      campoTasa(8, "b1. TASA DEL IMPUESTO",
                QStringLiteral("Porcentaje del gravamen establecido por la Ley del Impuestoa los "
                               "Depósitos en Efectivo.")),
      campoImporte(9, "c1. IDE ESTIMADO DEL MES INMEDIATO POSTERIOR ( a1 X  b1 )", 0, true),
      campoImporte(10, "d1. ACREDITAMIENTO PAGO PROVISIONAL ISR DEL MES INMEDIATO ANTERIOR", 0,
                   false,
                   QStringLiteral("El importe correspondiente al pago provisional de impuesto "
                                  "sobre la renta causado en el período inmediato anterior por el "
                                  "cual solicita devolución de IDE.")),
      campoImporte(11, "e1. IDE EFECTIVAMENTE PAGADO EN EL PERÍODO", 0, true,
                   QStringLiteral("Impuesto a los Depósitos en Efectivo causado por el "
                                  "contribuyente que debe coincidir con el asentado en el rubro 10 "
                                  "del anexo 17A.")),
      campoImporte(12, "x1. DIFERENCIA ENTRE IDE EFECTIVAMENTE PAGADO E IDE ESTIMADO (e1 - c1)", 0,
                   true),
      sigueMallas(campoImporte(13, "f. SUMA DE IMPORTE ACREDITADO", 0, true)),
      sigueMallas(
          campoImporte(14, "g. REMANENTE DE DIFERENCIA DE IDE ( ( e ó x1 ) - f )", 0, true)),
      sigueMallas(campoImporte(15, "i. SUMA DE IMPORTE COMPENSADO:", 1, true)),
      campoImporte(16, "j. DIFERENCIA IDE NO CONSOLIDABLE ( e ó x1 )", 1, true),
      sigueMallas(campoImporte(
          17, "k. SUMA DE ACREDITAMIENTOS EFECTUADOS CONTRA ISR RETENIDOS ( f )", 1, true)),
      sigueMallas(campoImporte(
          18, "l. SUMA DE COMPENSACIONES EFECTUADAS EN TÉRMINOS DEL ART. 23 DEL CFF ( i )", 1,
          true)),
      sigueMallas(campoImporte(
          19, "m. REMANENTE DE LA DIFERENCIA DE IDE, SUJETA A DEVOLUCIÓN ( j - ( k + l ) )", 1,
          true)),
  };
  d.annex.labels.load = QStringLiteral("ps_CargarAnexo12...");
  d.annex.labels.save = QStringLiteral("GuardarDatos...");
  // DESC lists the highest ID_CONSECUTIVO first, whereas ANEXO 13 lists its rows ascending.
  d.annex.grids = ide::mallasDiferencia(
      {.tabla = QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"),
       .captionA = kCaptionA,
       .ordenFilas = QStringLiteral("ID_CONSECUTIVO DESC"),
       .anchoFinA = 2196,
       .ayudaOperacionA = QStringLiteral(
           "El número de la operación con que fue recibida y registrada en el DGR, la declaración "
           "en la que se aplicó la diferencia del IDE no consolidable."),
       .consecutivoEnB = true,
       .captionOperacionB = QStringLiteral("NO DE OPERACIÓN*")});
  d.descripciones = {QStringLiteral("ARTÍCULO 8"), QStringLiteral("ARTÍCULO 9"),
                     QStringLiteral("REGLA MISCELÁNEA")};
  // The two campoTasa fields: 3 belongs to the calculation for 8 and R, 8 to the estimate for key
  // 9.
  d.tasas = {3, 8};
  d.anexoA = QStringLiteral("ANEXO 12A");
  d.tablaAnexoA = QStringLiteral("T_ANEXO_HIDE17A_IMPUESTOS");
  // The order is fixed by its readers: mostrarSuma(…, 0) and mdSumaGravado take the taxed amount,
  // mostrarSuma(…, 1) and mdSumaIDE the IDE. The column names are those of the ANEXO 12A grid.
  d.sumasAnexoA = {
      annex::sumOf(QStringLiteral("IMPORTE_GRAVADO"), QStringLiteral("EXCEDENTE GRAVADO")),
      annex::sumOf(QStringLiteral("IMPORTE_IDE"), QStringLiteral("IDE"))};
  const QString inicio = QStringLiteral("Existe una diferencia entre el valor de ");
  // The position of each entry is the index importeComparado receives: 0 for j - k, 1 for l, 2 for
  // m. Reordering one without the other would compare an amount with the wrong field of the cover.
  // The two texts of an entry differ only in their blanks.
  d.comparaciones = {{
      {QStringLiteral("MONTO_DEC_F_PRESENTACION"),
       inicio + QStringLiteral("J - K  y el Importe Manifestado en la Declaración de la carátula "
                               "del Formato 32:"),
       inicio + QStringLiteral(" J - K  y el Importe Manifestado en la Declaración de la "
                               "carátula del Formato 32:"),
       QStringLiteral("  ")},
      {QStringLiteral("MONTO_DEVS_COMPS"),
       inicio + QStringLiteral("L y el Importe de la(s) Devolución(es) y/o Compensación(es) "
                               "Efectuada(s) sin Incluir Actualización de la carátula del Formato "
                               "32:"),
       inicio + QStringLiteral(" L y el Importe de la(s) Devolución(es) y/o Compensación(es) "
                               "Efectuada(s) sin Incluir Actualización de la carátula del Formato "
                               "32:"),
       QStringLiteral("  ")},
      {QStringLiteral("MONTO_SOL_DEV"),
       inicio + QStringLiteral("M y el Importe por el que se Solicita Devolución de la carátula "
                               "del Formato 32:"),
       inicio + QStringLiteral(" M y el Importe por el que se Solicita Devolución de la "
                               "carátula del Formato 32:"),
       QStringLiteral("  ")},
  }};
  d.captionA = kCaptionA;
  d.captionB = QStringLiteral("COMPENSACIÓN DIFERENCIA DE IDE");
  d.tituloSeccion8 = QStringLiteral("DETERMINACIÓN DEL IDE SOCIEDAD CONTROLADA");
  d.tituloSeccion9 = QStringLiteral("DETERMINACIÓN DEL IDE ESTIMADO SOCIEDAD CONTROLADA");
  d.notaA = kNota;
  d.notaB = kNota;
  d.tituloPestana = QStringLiteral(
      "ANEXO 12 - DETERMINACIÓN DE LA DIFERENCIA A DEVOLVER PROVENIENTE DEL IDE EN SOCIEDAD "
      "CONTROLADA");
  return d;
}

}  // namespace

wAnexoHIDE17::wAnexoHIDE17(QWidget* parent) : DiferenciaIDE(definition(), parent) {}

// Fields 2 and 4 are the taxed amount and the IDE of ANEXO 12A; field 11 shows the same IDE, but
// is filled in aplicarCriterio under key 9.
void wAnexoHIDE17::mostrarSumas() {
  mostrarSuma(2, 0);
  mostrarSuma(4, 1);
}

// Each criterion opens its own section and empties the fields of the other, so that no amount of
// the abandoned path remains: 9 clears 2 to 6, while 8 and R clear 7 to 12. The fields from 13 on
// are left to formulas.
void wAnexoHIDE17::aplicarCriterio(const QString& clave) {
  if (clave == QStringLiteral("9")) {
    habilitarSecciones(false, true);
    setTasa(8);
    vaciar(2, 6);
    mostrarSuma(11, 1);
    return;
  }
  // Another key, an empty one included, leaves sections and fields as they are.
  if (clave != QStringLiteral("8") && clave != QStringLiteral("R")) return;
  habilitarSecciones(true, false);
  // The ISR credit in field 5 can be entered under 8 only; for R, formulas puts it at zero.
  creditoEditable(clave == QStringLiteral("8"));
  // c is the IDE total of ANEXO 12A, not a x b.
  mostrarSuma(2, 0);
  setTasa(3);
  mostrarSuma(4, 1);
  setFieldsSum(6, {4, -5});
  vaciar(7, 12);
}

// Works downwards, since later fields read earlier results. Under key 8, an IDE of 900 less a
// credit of 200 gives e = 700; with 300 credited and 100 compensated, g = 400, j = 700, k = 300, l
// = 100 and m = 300. Under key 9, an estimate of 10,000 at a rate of 3 gives c1 = 300, and 500
// paid leaves x1 = 200, which takes the place of e.
void wAnexoHIDE17::formulas(const QString& clave) {
  if (clave == QStringLiteral("8") || clave == QStringLiteral("R")) {
    // Has to come before the subtraction, or a credit entered under 8 would still reduce the
    // difference under R.
    if (clave == QStringLiteral("R")) setAmount(5, Currency());
    setFieldsSum(6, {4, -5});
    setFieldsSum(14, {6, -13});
    setAmount(16, amount(6));
  } else {
    // The product with the rate first, then the division; each becomes currency.
    setAmount(9, fieldValue(9, [this] { return (amount(7) * val(fieldText(8))) / 100.0; }));
    setFieldsSum(12, {11, -9});
    setFieldsSum(14, {12, -13});
    setAmount(16, amount(12));
  }
  // Common to both paths: 17 and 18 repeat the grid sums 13 and 15 and must be set before 19
  // subtracts them from 16.
  setAmount(17, amount(13));
  setAmount(18, amount(15));
  setFieldsSum(19, {16, -17, -18});
}

// Follows the order of comparaciones. With j = 700, k = 300, l = 100 and m = 300 it yields 400,
// 100 and 300, as raw currency units.
__int128 wAnexoHIDE17::importeComparado(int i) const {
  if (i == 0) return fieldsTotal({16, -17});
  return amount(i == 1 ? 18 : 19).raw();
}

}  // namespace q7305
