/*
 * Supplies the names of the complementary declarations and builds the five-row message tables from
 * them. Row 0 is the normal declaration and rows 1 to 4 take names[k - 1], so a list of four names
 * lines up with them. declarationRowTexts() fills templates given by the annex, while
 * ietuRowTexts() carries its own wording.
 */
#include "annexes/framework/DeclarationTexts.h"

namespace q7305::annex {

const std::array<QString, 4>& ordinalWords() {
  static const std::array<QString, 4> words{QStringLiteral("primera"), QStringLiteral("segunda"),
                                            QStringLiteral("tercera"), QStringLiteral("cuarta")};
  return words;
}

const std::array<QString, 4>& complementaryWords() {
  // A lambda fills the array so that the static itself can be const; k = 0 gives "primera
  // complementaria".
  static const std::array<QString, 4> names = [] {
    std::array<QString, 4> out;
    for (int k = 0; k < 4; ++k) out[k] = ordinalWords()[k] + QStringLiteral(" complementaria");
    return out;
  }();
  return names;
}

const std::array<QString, 4>& complementaryNumbers() {
  static const std::array<QString, 4> names{
      QStringLiteral("1a. Complementaria"), QStringLiteral("2a. Complementaria"),
      QStringLiteral("3a. Complementaria"), QStringLiteral("4a. Complementaria")};
  return names;
}

std::array<DeclarationRowTexts, 5> declarationRowTexts(const DeclarationRowTexts& normal,
                                                       const DeclarationRowTexts& complementary,
                                                       const std::array<QString, 4>& names) {
  auto named = [](FrameMessage m, const QString& name) {
    // QString::arg() warns at run time when a text has no place marker, so such texts are left
    // alone. The message is a copy, which keeps the template intact for the next row.
    if (m.text.contains(QStringLiteral("%1"))) m.text = m.text.arg(name);
    return m;
  };
  std::array<DeclarationRowTexts, 5> out;
  out[0] = normal;
  for (int k = 1; k < 5; ++k) {
    const QString& name = names[k - 1];
    // The values are matched to the members by position, and all five have the same type, so a
    // swapped pair would compile and show the wrong message.
    out[k] = {named(complementary.dateRequired, name), named(complementary.dateInvalid, name),
              named(complementary.dateFuture, name), named(complementary.numberRequired, name),
              named(complementary.amountRequired, name)};
  }
  return out;
}

std::array<DeclarationRowTexts, 5> ietuRowTexts(const std::array<QString, 4>& names) {
  // The date's checks name the kind of declaration, the others the row.
  auto row = [](const QString& name, const QString& kind) {
    // With the name "primera complementaria" and the kind "Complementaria", the first text speaks
    // of "la primera complementaria" and the second of "la Declaración Complementaria".
    return DeclarationRowTexts{
        {QStringLiteral("La Fecha de la %1 es requerida, por favor registre el dato.").arg(name),
         0},
        {QStringLiteral("La Fecha de Presentación de la Declaración %1 es incorrecta, por favor "
                        "corrijala.")
             .arg(kind),
         0},
        {QStringLiteral("La Fecha de Presentación de la Declaración %1 debe ser menor o igual a "
                        "la fecha actual, por favor corrijala.")
             .arg(kind),
         0},
        {QStringLiteral("El No. de Operación de la %1 es requerido, por favor registre el dato.")
             .arg(name),
         0},
        {QStringLiteral("El importe declarado de la %1 es requerido, por favor registre el dato.")
             .arg(name),
         0}};
  };
  std::array<DeclarationRowTexts, 5> out;
  out[0] = row(QStringLiteral("Normal"), QStringLiteral("Normal"));
  // The kind is the same for all four rows, so their invalid-date and future-date messages do not
  // tell which row is meant.
  for (int k = 1; k < 5; ++k) out[k] = row(names[k - 1], QStringLiteral("Complementaria"));
  return out;
}

}  // namespace q7305::annex
