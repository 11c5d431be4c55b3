#include "data/UnitOfWork.h"

namespace q7305 {

UnitOfWork::UnitOfWork(Connection& cn) : cn_(cn) {
  cn_.beginTransaction();
  open_ = true;
}

UnitOfWork::~UnitOfWork() {
  rollback();
  try {
    held_.release();
  } catch (...) {
    // A box that fails to show leaves nothing to undo.
  }
}

void UnitOfWork::commit() {
  if (!open_) return;
  // Ended whatever the commit gives: a failed commit has rolled back and put memory back.
  open_ = false;
  cn_.commit();
}

void UnitOfWork::rollback() {
  if (!open_) return;
  open_ = false;
  try {
    cn_.rollback();
  } catch (...) {
    // The connection has ended the transaction as far as it could; the owner goes on.
  }
}

void UnitOfWork::showHeld() {
  rollback();
  held_.release();
}

}  // namespace q7305
