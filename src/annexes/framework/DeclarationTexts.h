#pragma once
// The messages of the declarations frame worded by row: one set of texts for the "Normal"
// row and one for the four complementary rows, where "%1" names the row (an ordinal). An
// annex that words its rows otherwise keeps its own table of five.

#include <QString>
#include <array>

#include "annexes/framework/Declarations.h"

namespace q7305::annex {

// "primera" to "cuarta".
const std::array<QString, 4>& ordinalWords();
// "primera complementaria" to "cuarta complementaria".
const std::array<QString, 4>& complementaryWords();
// "1a. Complementaria" to "4a. Complementaria".
const std::array<QString, 4>& complementaryNumbers();

// Row 0 gets `normal`; row k (1 to 4) gets `complementary` with "%1" in each text (where
// there is one) replaced by names[k - 1]; pages as given.
std::array<DeclarationRowTexts, 5> declarationRowTexts(const DeclarationRowTexts& normal,
                                                       const DeclarationRowTexts& complementary,
                                                       const std::array<QString, 4>& names);

// The wording of the annexes with IETU (ANEXO 8 bis, 9 bis, 10 bis), every message bringing
// page 0 forward, the complementary rows named by `names` ("primera complementaria" or
// "1a. Complementaria").
std::array<DeclarationRowTexts, 5> ietuRowTexts(const std::array<QString, 4>& names);

}  // namespace q7305::annex
