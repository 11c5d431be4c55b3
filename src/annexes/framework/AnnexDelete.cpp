// Eliminar of the annex windows: the header row with the rows of its grids, or every grid's
// rows of a pure grid annex. The database's cascade (CAT_CASCADAS) takes a header row's detail
// rows with it, also those another clerk's store commits while the delete waits for the header.

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include "annexes/framework/AnnexWindow.h"
#include "base/Runtime.h"
#include "data/DatabaseBusy.h"
#include "data/DbError.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "request/RequestIdentifier.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

bool AnnexWindow::detailRowsShown() const {
  for (const auto& g : grids_)
    if (g->def().table != def_.table && g->rows() > 0) return true;
  return false;
}

int AnnexWindow::deleteDetailRows() {
  int deleted = 0;
  QStringList done;
  for (auto& g : grids_) {
    const QString& table = g->def().table;
    if (table == def_.table || done.contains(table)) continue;
    done << table;
    deleted += gcnConexion.execute(QStringLiteral("DELETE FROM ") + gcnConexion.quoted(table) +
                                       QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                                   {gsIdSolicitud}, def_.labels.remove);
  }
  return deleted;
}

void AnnexWindow::showQuietly(const std::function<void()>& show) {
  const QScopedValueRollback<bool> quiet(calculationQuiet_, true);
  show();
}

void AnnexWindow::showHeaderGone(const std::exception_ptr& failure) {
  const QScopedValueRollback<bool> quiet(calculationQuiet_, true);
  readHeaderAgain(failure);
  try {
    for (auto& g : grids_) {
      g->grid()->setRedraw(false);
      g->grid()->requery();
      g->grid()->setRedraw(true);
    }
  } catch (...) {
    // The rows read before stay; the buttons follow them.
    for (auto& g : grids_) g->grid()->setRedraw(true);
  }
  showButtonsForRow(hasHeaderRow());
}

void AnnexWindow::btnEliminar_Click() {
  HourglassGuard busy;
  if (isPureGrid() && def_.gridDelete != GridDelete::FirstGrid) {
    deleteEveryGrid();
    return;
  }
  if (isPureGrid()) {
    try {
      if (gridCount() > 0 && grid(0)->rows() == 0) {
        btnEliminar->setEnabled(false);
        return;
      }
      if (gridCount() > 0 && grid(0)->deleteAll()) btnEliminar->setEnabled(false);
    } catch (...) {
      sg_MostrarError(def_.labels.removeAll);
    }
    return;
  }
  // Rows an earlier program left without their header go the same way.
  const bool stored = hasHeaderRow();
  if (!stored && !detailRowsShown()) return;
  if (!yes(showMessage(def_.texts.deleteQuestion))) return;
  bool gone = false;
  try {
    Recordset& rs = header();
    {
      UnitOfWork tx(gcnConexion);
      // Without a header row nothing of the annex is stored to lock: the request row, which
      // another user's save or row store keeps from its first statement, makes either wait for
      // the other. Taken first, as they and a request delete take it, so that none deadlocks.
      // A window that keeps its header row takes it too, as it makes that row again after the
      // delete: over a request another user deleted nothing is deleted, and its one box shows
      // once the unit has ended.
      if (!stored || def_.keepsHeader) {
        if (!lockRequestRow(gcnConexion, gsIdSolicitud, def_.labels.remove) && def_.keepsHeader) {
          showRequestGone(gsIdSolicitud, RowStore::Delete);
          return;
        }
      }
      // The rows first, as a row store writes its row before it locks the header: a row
      // another clerk's store holds is waited for here, never while this holds the header.
      const int rows = deleteDetailRows();
      if (stored) {
        // On the server a clerk's row store holds the header row until it commits; this delete
        // waits for it, and the database's cascade then takes the row that store added.
        // Refused (3197, nothing deleted) when another user deleted the header meanwhile.
        rs.moveFirst();
        rs.deleteCurrent();
      } else if (rows == 0 || readHeaderForUpdate(false)) {
        // Nothing left to delete, or a header another user saved over the rows meanwhile
        // (read under the lock, as a row store reads it): theirs now, nothing is deleted.
        throw DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                      rowChangedByAnotherUserText(RowStore::Delete));
      }
      tx.commit();
    }
    rs.requery();
    for (auto& g : grids_) {
      g->grid()->setRedraw(false);
      g->grid()->requery();
      g->grid()->setRedraw(true);
    }
    btnEliminar->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnGuardar->setEnabled(true);
    ps_MostrarDatos();
    if (!def_.texts.deleted.text.isEmpty()) showMessage(def_.texts.deleted);
    return;
  } catch (const DbError& e) {
    // Shown as stored now (deleted, or another user's header), as a refused save shows it;
    // then the one box.
    gone = isRowChangedByAnotherUser(e);
    if (gone) showHeaderGone(std::current_exception());
    // A wait past the wait names the command: the window's own box has no title for it.
    if (def_.errorBox != ErrorBox::OwnForDelete || isDatabaseBusy(e))
      sg_MostrarError(def_.labels.remove, e);
    else
      ownErrorBox(e.number(), e.description());
  } catch (const RuntimeError& e) {
    if (def_.errorBox != ErrorBox::OwnForDelete) return sg_MostrarError(def_.labels.remove, e);
    ownErrorBox(e.number(), e.description());
  } catch (...) {
    sg_MostrarError(def_.labels.remove);
  }
  if (gone) headerGone();
}

bool AnnexWindow::deleteEveryGrid() {
  bool any = false;
  for (auto& g : grids_) any = any || g->rows() > 0;
  if (!any && def_.gridDelete != GridDelete::EveryGridEvenEmpty) return false;
  if (!yes(showMessage(def_.texts.deleteAllQuestion))) return false;
  for (auto& g : grids_) g->grid()->setRedraw(false);
  try {
    {
      // The rows of every grid go together (grids on one table: one statement).
      UnitOfWork tx(gcnConexion);
      QStringList done;
      for (auto& g : grids_) {
        const QString& table = g->def().table;
        if (done.contains(table)) continue;
        done << table;
        gcnConexion.execute(QStringLiteral("DELETE FROM ") + gcnConexion.quoted(table) +
                                QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                            {gsIdSolicitud}, def_.labels.removeAll);
      }
      tx.commit();
    }
    showMessage(def_.texts.deletedAll);
    for (auto& g : grids_) g->grid()->requery();
  } catch (...) {
    for (auto& g : grids_) g->grid()->setRedraw(true);
    sg_MostrarError(def_.labels.removeAll);
    return false;
  }
  for (auto& g : grids_) g->grid()->setRedraw(true);
  if (QTabWidget* first = gridPages_ ? gridPages_ : pages_) first->setCurrentIndex(0);
  afterDeleteAll();
  return true;
}

void AnnexWindow::afterDeleteAll() {
  for (auto& g : grids_) g->showTotals();
}

}  // namespace q7305::annex
