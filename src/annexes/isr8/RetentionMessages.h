#pragma once
// The store and close messages that ANEXO 8A and 8A bis share: both name the retention grids
// that hold no row yet, by their captions as they stand.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/RetentionGrid.h"

namespace q7305 {

// The closing reminders, Yes their default: the grids without rows, else the pending changes
// followed by the close question (No its default). True when the window may close.
bool retentionCloseQuestions(const annex::AnnexWindow& window, const annex::RetentionGrids& grids);

}  // namespace q7305
