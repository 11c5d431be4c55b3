#pragma once
// The store and close messages that ANEXO 8A and 8A bis share: both name the retention grids
// that hold no row yet, by their captions as they stand.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/RetentionGrid.h"

namespace q7305 {

// After Guardar stored the header: the stored message, listing the grids without rows, and
// then the page of the first of them.
void retentionStoredMessage(annex::AnnexWindow& window, const annex::RetentionGrids& grids);
// The closing reminders, Yes their default: the grids without rows, else the pending changes
// followed by the close question (No its default). True when the window may close.
bool retentionCloseQuestions(const annex::AnnexWindow& window, const annex::RetentionGrids& grids);

}  // namespace q7305
