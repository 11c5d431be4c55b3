#pragma once
// One unit of work on the database: a transaction, the boxes its steps would show, and what the
// program holds in memory of the rows it touches.
//
//   UnitOfWork work(cn);            // begins; from here an OK-only box is held
//   ... statements, stores ...
//   if (refused) return false;      // rolled back; the held boxes show after the rollback
//   work.commit();                  // the one way anything is stored; throws DbError
//
// - Begun when made; committed only by commit(); ended any other way (an early return, an
//   exception, rollback()) it rolls back. Nothing commits by default.
// - A box with OK alone that a step shows while the unit is open is held and shown once the
//   transaction has ended, either way (questions are never held: ask before the unit). An owner
//   that puts the screen back after a rollback first calls rollback(), puts it back, then lets
//   the unit go (or calls showHeld()).
// - Units nest: an inner one is a savepoint. Its boxes, and its memory undo (onRollback), pass
//   to the unit around it and take effect when the outermost one ends.
// - Memory: a step that changes what the program holds (a recordset's cells, staged values, a
//   window's copy of the row) inside a unit registers how to put it back with onRollback. After
//   a rollback or a failed commit it runs (latest first), so that what the program holds is
//   what is stored; after a commit it is forgotten. A window's own copy of a stored row is best
//   set after commit() has returned.

#include <functional>

#include "base/UiServices.h"
#include "data/Connection.h"

namespace q7305 {

class UnitOfWork {
 public:
  // Begins the transaction (a savepoint inside another); throws DbError when it cannot.
  explicit UnitOfWork(Connection& cn);
  // Rolls back unless committed, then shows the held boxes (or hands them to the unit around).
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  // Stores the unit's work (the outermost commits the transaction). When the commit fails the
  // transaction has ended all the same, memory is put back, and DbError is thrown.
  void commit();
  // Undoes the unit's work now; memory is put back. A failing rollback is passed over.
  void rollback();
  // Whether the unit is still open (neither committed nor rolled back).
  bool open() const { return open_; }
  Connection& connection() const { return cn_; }

  // Runs `undo` if this unit's work is undone: rolled back here, by a unit around it, or by a
  // failed commit. Forgotten once the outermost unit commits.
  void onRollback(std::function<void()> undo) { cn_.onRollback(std::move(undo)); }

  // Shows the held boxes now; the unit is rolled back first when still open.
  void showHeld();

 private:
  Connection& cn_;
  HeldMessages held_;  // made before the transaction begins, released after it has ended
  bool open_ = false;
};

}  // namespace q7305
