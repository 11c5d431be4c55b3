/*
 * Closing drops rows and field names and returns the position to 0.
 */
#include "common/Recordset.h"

namespace q7305 {

void Recordset::close() {
  open_ = false;
  rows_.clear();
  fieldNames_.clear();
  pos_ = 0;
}

}  // namespace q7305
