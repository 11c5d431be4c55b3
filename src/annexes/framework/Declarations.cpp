/*
 * Builds the five declaration rows and answers, by field index, which row a field belongs to and
 * how it is defined. declarationRows() assigns the indexes that the lookups search, and
 * setRowTexts() adds the messages without touching captions or indexes.
 */
#include "annexes/framework/Declarations.h"

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/Columns.h"

namespace q7305::annex {

void DeclarationsDef::setRowTexts(const std::array<DeclarationRowTexts, 5>& texts) {
  for (int k = 0; k < 5; ++k) {
    DeclarationRow& r = rows[k];
    r.dateRequired = texts[k].dateRequired;
    r.dateInvalid = texts[k].dateInvalid;
    r.dateFuture = texts[k].dateFuture;
    r.numberRequired = texts[k].numberRequired;
    r.amountRequired = texts[k].amountRequired;
  }
}

// The pointer leads into this object's own rows, so it must not be kept beyond the object's life.
const DeclarationRow* DeclarationsDef::rowOfDate(int index) const {
  for (const DeclarationRow& r : rows)
    if (r.date == index) return &r;
  return nullptr;
}

bool DeclarationsDef::holds(int index) const {
  for (const DeclarationRow& r : rows)
    if (index == r.number || index == r.amount || index == r.date) return true;
  return false;
}

std::optional<FieldDef> DeclarationsDef::field(int index) const {
  for (const DeclarationRow& r : rows) {
    if (index == r.number)
      return FieldDef{.index = index,
                      .kind = FieldKind::Text,
                      .page = kOutsidePages,
                      .required = false,
                      .allowed = kDigits};
    // The kind is left out here, so the amount takes FieldDef's default and would follow a change
    // to it.
    if (index == r.amount)
      return FieldDef{.index = index, .page = kOutsidePages, .required = false};
    if (index == r.date)
      return FieldDef{
          .index = index, .kind = FieldKind::Date, .page = kOutsidePages, .required = false};
  }
  return std::nullopt;
}

DeclarationsDef declarationRows(int normal, int first, int second, int third, int fourth) {
  DeclarationsDef d;
  const int starts[5] = {normal, first, second, third, fourth};
  const char* captions[5] = {"Normal", "1a. Complementaria:", "2a. Complementaria:",
                             "3a. Complementaria:", "4a. Complementaria:"};
  for (int k = 0; k < 5; ++k) {
    DeclarationRow& r = d.rows[k];
    r.caption = QString::fromUtf8(captions[k]);
    // A start of 10 gives number 10, amount 11 and date 12, so the starts must lie at least three
    // apart; otherwise two rows would share an index and the lookups would stop at the upper one.
    r.number = starts[k];
    r.amount = starts[k] + 1;
    r.date = starts[k] + 2;
  }
  return d;
}

}  // namespace q7305::annex
