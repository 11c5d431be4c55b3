#include "annexes/framework/TotalsRowWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <utility>

#include "annexes/framework/AnnexSums.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "reports/OrbeCrViewer.h"
#include "request/RequestIdentifier.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {
const QString kRegistro = QStringLiteral("REGISTRO");

// The boxes of the sums are the header fields 1..n of the totals table: amounts, digits and
// "." only, never required (only the totals step writes them).
AnnexDef withTotalBoxes(AnnexDef def, const TotalsRowDef& totals) {
  def.fields.clear();
  for (int i = 0; i < int(totals.sums.size()); ++i)
    def.fields.push_back({.index = i + 1,
                          .kind = FieldKind::Currency,
                          .page = 0,
                          .required = false,
                          .allowed = QStringLiteral("0123456789.")});
  // A reading profile may type into a box: it stays on screen only.
  def.readOnlyLook = ReadOnlyLook::Own;
  return def;
}
}  // namespace

TotalsRowWindow::TotalsRowWindow(AnnexDef def, TotalsRowDef totals, QWidget* parent)
    : AnnexWindow(withTotalBoxes(std::move(def), totals), parent), totals_(std::move(totals)) {
  AnnexGrid* g = grid();
  // The totals step enables Eliminar; a stored row enables Imprimir (below).
  g->stored = [] {};
  // The totals row is stored in the transaction of the row stored or deleted; the boxes and
  // the buttons follow once it is committed.
  g->lockFollowed = [this] { return lockTotalsRow(); };
  // A row delete takes the request row before its row, as a row store does: its totals step
  // takes it after the row, which against an Eliminar that holds it and waits for that row
  // would deadlock. Both take it under the totals step's label, so that a wait past the wait
  // names the clerk's command.
  g->requestKept = [this] { return requestKept(RowStore::Save); };
  g->grid()->deleting = [this] { return requestKept(RowStore::Delete); };
  g->followUp = [this] { return followRows(); };
  g->afterStore = [this, g] {
    showStoredTotals();
    btnImprimir->setEnabled(true);
    showMessage(g->def().texts.stored);
    tellSumsPastRange();
  };
  g->deleted = [this] {
    showStoredTotals();
    tellSumsPastRange();
  };
  // A row store may not push a sum past money's range, nor further past it.
  g->shownSums = [this] { return shownSums(); };
  g->changed = [this] { btnGuardar->setEnabled(true); };
  build();
  if (!totals_.saveCommands)
    for (QPushButton* b : {btnGuardar, btnRestaurar}) b->setVisible(false);
  for (int i = 0; i < int(totals_.sums.size()); ++i)
    if (auto* box = qobject_cast<CurrencyEdit*>(totalBox(i)))
      // A typed total never survives: leaving the box sums the stored rows again.
      connect(box, &CurrencyEdit::lostFocus, this, [this] { totalsStep(); });
}

void TotalsRowWindow::layoutPage(int, QGridLayout* layout,
                                 const std::vector<const FieldDef*>& fields) {
  const int rows = std::max(1, int(totals_.rowCaptions.size()));
  const int perRow = std::max(1, (int(totals_.sums.size()) + rows - 1) / rows);
  for (int r = 0; r < rows; ++r) {
    auto* caption =
        new QLabel(totals_.rowCaptions.isEmpty() ? totals_.sumsCaption : totals_.rowCaptions[r]);
    caption->setObjectName(r == 0 ? QStringLiteral("lblSumas")
                                  : QStringLiteral("lblSumas%1").arg(r));
    layout->addWidget(caption, 1 + r, 0, Qt::AlignRight);
  }
  for (const FieldDef* f : fields) {
    const int i = f->index - 1;
    const int r = std::max(0, i) / perRow;
    const int c = 1 + std::max(0, i) % perRow;
    if (r == 0 && i >= 0 && i < int(totals_.sums.size()) && !totals_.sums[i].heading.isEmpty()) {
      auto* heading = new QLabel(totals_.sums[i].heading);
      heading->setObjectName(QStringLiteral("lblEncabezado%1").arg(f->index));
      heading->setAlignment(Qt::AlignCenter);
      layout->addWidget(heading, 0, c);
    }
    layout->addWidget(field(f->index), 1 + r, c);
    layout->setColumnMinimumWidth(c, 140);
  }
  layout->setColumnStretch(0, 1);
}

// ---- The totals row ----

std::vector<std::vector<int>> TotalsRowWindow::sumGroups() const {
  // One query per filter: the sums of the same rows are read together.
  std::map<std::pair<QString, QString>, std::vector<int>> byFilter;
  for (int i = 0; i < int(totals_.sums.size()); ++i)
    byFilter[{totals_.sums[i].filterColumn, totals_.sums[i].filterValue.toString()}].push_back(i);
  std::vector<std::vector<int>> groups;
  for (const auto& [filter, items] : byFilter) groups.push_back(items);
  return groups;
}

std::vector<ShownSums> TotalsRowWindow::shownSums() const {
  std::vector<ShownSums> shown;
  for (const std::vector<int>& items : sumGroups()) {
    std::vector<SumItem> summed;
    for (int i : items) {
      const TotalSumDef& d = totals_.sums[i];
      const int col = grid()->column(d.column);
      summed.push_back(sumOf(d.column, col >= 0               ? grid()->caption(col)
                                       : !d.heading.isEmpty() ? d.heading
                                                              : d.column));
    }
    const TotalSumDef& first = totals_.sums[items.front()];
    std::vector<std::pair<QString, QVariant>> equal;
    if (!first.filterColumn.isEmpty()) equal.push_back({first.filterColumn, first.filterValue});
    shown.push_back({requestRows(def().designCaption, grid()->def().table, equal), summed,
                     totals_.totalsLabel});
  }
  return shown;
}

std::vector<QVariant> TotalsRowWindow::sums(Held held) const {
  const std::vector<std::vector<int>> groups = sumGroups();
  const std::vector<ShownSums> shown = shownSums();
  std::vector<QVariant> out(totals_.sums.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    const ShownSums& s = shown[g];
    const auto values = readExactSums({s});
    for (int k = 0; k < int(groups[g].size()); ++k) {
      // No rows: no sum (stored as Null, shown empty).
      if (!values[k]) continue;
      const int i = groups[g][k];
      const QString& caption = s.items[k].caption;
      // A sum past money's range, also once rounded, is named; the totals row cannot hold it.
      MoneySum sum;
      sum.add(*values[k]);
      std::optional<Currency> value;
      try {
        value = sum.value(s.rows.annex, caption);
      } catch (const RuntimeError&) {
        if (held == Held::None) throw;
        if (!heldPastRange_) heldPastRange_ = std::current_exception();
        continue;
      }
      try {
        out[i] = value->round(totals_.sums[i].decimals).toVariant();
      } catch (const MoneyOverflow& e) {
        // Only the rounding puts it past: no stored rows to mend, refused as ever but after a
        // delete.
        if (held != Held::All) throw sumOutOfRange(s.rows.annex, caption, e.below());
        if (!heldPastRange_)
          heldPastRange_ = std::make_exception_ptr(sumOutOfRange(s.rows.annex, caption, e.below()));
      }
    }
  }
  return out;
}

void TotalsRowWindow::tellSumsPastRange() {
  // A sum the rows leave past money's range is held as none: its box tells why. The row's own
  // totals step read the sums; where it was undone (or ran none) they are read as stored.
  const std::optional<std::exception_ptr> held = std::exchange(stepSums_, std::nullopt);
  try {
    if (held) {
      if (*held) std::rethrow_exception(*held);
    } else if (canEdit()) {
      sums();
    }
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
  }
}

void TotalsRowWindow::showSums(const std::vector<QVariant>& values) {
  for (int i = 0; i < int(totals_.sums.size()); ++i)
    if (auto* box = qobject_cast<CurrencyEdit*>(totalBox(i)))
      box->setValue(i < int(values.size()) ? values[i] : QVariant());
}

bool TotalsRowWindow::requestKept(RowStore store) {
  try {
    return requestStillStored(gcnConexion, gsIdSolicitud, totals_.totalsLabel, store);
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
    return false;
  }
}

bool TotalsRowWindow::takeTotalsRow(bool refuseDeleted, bool& created) {
  created = false;
  // No totals row outlives its request.
  if (!requestStillStored(gcnConexion, gsIdSolicitud, totals_.totalsLabel)) return false;
  // The totals row as stored now, kept from other writers until the commit, then the sums:
  // another clerk's rows stored meanwhile are summed, never written over.
  if (readHeaderForUpdate(refuseDeleted)) return true;
  // None to lock: made here, unless another clerk makes it meanwhile; the server then holds
  // this statement until that clerk's transaction ends, and the row it made is taken.
  created = gcnConexion.execute(dialect::insertKeyUnlessStored(gcnConexion, def().table,
                                                               QStringLiteral("ID_SOLICITUD")),
                                {gsIdSolicitud}, totals_.totalsLabel) > 0;
  if (readHeaderForUpdate(false)) return true;
  // Made and deleted by others before this read.
  throw DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                rowChangedByAnotherUserText(RowStore::Save));
}

qlonglong TotalsRowWindow::storedRows(const QString& label) const {
  return gcnConexion
      .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + gcnConexion.quoted(grid()->def().table) +
                  QStringLiteral(" WHERE ID_SOLICITUD = ?"),
              {gsIdSolicitud}, label)
      .toLongLong();
}

bool TotalsRowWindow::writeTotals(bool emptyRow, bool created, Held held) {
  if (emptyRow && created) {
    // Counted under the totals row just made: a clerk's row store waits for it, so no row
    // comes or goes before the commit.
    if (storedRows(totals_.totalsLabel) == 0) return true;
    // Rows an earlier build left without their totals row: it is made with their sums, one
    // past money's range held as none, as a row store holds it.
    held = Held::PastSums;
  }
  const std::vector<QVariant> values = sums(held);
  Recordset& rs = header();
  try {
    rs.moveFirst();
    for (int i = 0; i < int(values.size()); ++i) rs.setField(i + 1, values[i]);
    rs.updateByKey();
  } catch (...) {
    if (rs.editing()) rs.cancelUpdate();
    throw;
  }
  return false;
}

bool TotalsRowWindow::storeTotals(bool emptyRow, bool& madeEmpty, Held held) {
  bool created = false;
  if (!takeTotalsRow(true, created)) return false;
  madeEmpty = writeTotals(emptyRow, created, held);
  return true;
}

bool TotalsRowWindow::lockTotalsRow() {
  if (!canEdit() || !header().isOpen()) return true;
  try {
    bool created = false;
    // A delete is never refused for a totals row another user deleted: it is made again with
    // the sums of the rows left.
    return takeTotalsRow(grid()->followsRowStore(), created);
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
    return false;
  }
}

bool TotalsRowWindow::followRows() {
  stepSums_.reset();
  if (!canEdit() || !header().isOpen()) return true;
  try {
    // Stored rows whose sum is past money's range can be mended: a row store that does not
    // push the sum further (the grid's check, shownSums) and every delete hold it as none.
    heldPastRange_ = nullptr;
    writeTotals(false, false, grid()->followsRowStore() ? Held::PastSums : Held::All);
    stepSums_ = std::exchange(heldPastRange_, nullptr);
    gcnConexion.onRollback([this] { stepSums_.reset(); });
    return true;
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
    return false;
  }
}

bool TotalsRowWindow::totalsStep(bool emptyRow) {
  // A reading profile stores nothing; a load stopped before the totals row (no rate) neither.
  if (!canEdit() || !header().isOpen()) return false;
  bool madeEmpty = false;
  try {
    // The request is checked and the row stored in one transaction; a box of either shows once
    // the transaction has ended.
    UnitOfWork tx(gcnConexion);
    if (!storeTotals(emptyRow, madeEmpty)) {
      tx.rollback();
      return false;
    }
    tx.commit();
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
    return false;
  }
  if (madeEmpty) {
    ps_MostrarTotales();
    btnGuardar->setEnabled(!totals_.emptyRowDisablesCommands);
    btnImprimir->setEnabled(!totals_.emptyRowDisablesCommands);
    btnEliminar->setEnabled(false);
    btnRestaurar->setEnabled(false);
    grid()->grid()->setEnabled(true);
  } else {
    showStoredTotals();
  }
  return true;
}

void TotalsRowWindow::showStoredTotals() {
  ps_MostrarTotales();
  btnGuardar->setEnabled(false);
  btnRestaurar->setEnabled(false);
  btnEliminar->setEnabled(true);
  btnImprimir->setEnabled(true);
}

void TotalsRowWindow::ps_MostrarTotales() {
  if (!hasHeaderRow()) return;
  const bool save = btnGuardar->isEnabled();
  const bool restore = btnRestaurar->isEnabled();
  Recordset& rs = header();
  rs.moveFirst();
  std::vector<QVariant> values;
  for (int i = 0; i < int(totals_.sums.size()); ++i) values.push_back(rs.field(i + 1));
  showSums(values);
  btnGuardar->setEnabled(save);
  btnRestaurar->setEnabled(restore);
}

void TotalsRowWindow::afterShow(bool stored) {
  // Only the load shows through here (Restaurar and Eliminar are this window's own).
  btnEliminar->setEnabled(true);
  btnImprimir->setEnabled(true);
  if (stored && totals_.emptyShowsZero)
    for (int i = 0; i < int(totals_.sums.size()); ++i)
      if (auto* box = qobject_cast<CurrencyEdit*>(totalBox(i)); box && box->isEmpty())
        box->setAmount(Currency());
  if (!stored && gsPerfil == kRegistro) totalsStep(true);
}

bool TotalsRowWindow::clabe(AnnexGrid& g, int col, const Message& refusal) {
  const QString clabe = g.trimmed(col);
  // Only digits: a pasted text passes no key filter.
  bool digits = clabe.size() >= totals_.clabeLength;
  for (QChar c : clabe) digits = digits && c >= u'0' && c <= u'9';
  if (digits) return true;
  return g.refuseWith(refusal.text.arg(g.caption(col).toUpper()) + kCrLf + kCrLf + g.help(col),
                      refusal.buttons, refusal.title);
}

// ---- Commands ----

void TotalsRowWindow::btnGuardar_Click() {
  HourglassGuard busy;
  // Sums that cannot be taken end the command before its question: one box, nothing stored.
  try {
    if (canEdit()) sums();
  } catch (...) {
    sg_MostrarError(totals_.totalsLabel);
    return;
  }
  try {
    if (!yes(showMessage(totals_.saveQuestion))) return;
    // The message only after a totals step that stored.
    if (totalsStep() && !totals_.saved.text.isEmpty()) showMessage(totals_.saved);
  } catch (...) {
    sg_MostrarError(def().labels.save);
  }
}

void TotalsRowWindow::btnRestaurar_Click() {
  HourglassGuard busy;
  try {
    ps_MostrarTotales();
  } catch (...) {
    sg_MostrarError(def().labels.restore);
  }
}

void TotalsRowWindow::btnEliminar_Click() {
  HourglassGuard busy;
  AnnexGrid* g = grid();
  bool refused = false;
  try {
    if (g->rows() == 0) {
      btnEliminar->setEnabled(false);
      return;
    }
    if (!yes(showMessage(g->def().texts.deleteAllQuestion))) return;
    int deleted = 0;
    {
      // Rows and totals row together, whether the totals row exists or not. The request row
      // first, as the header windows' Eliminar takes it: every totals step (another clerk's
      // load, Guardar, row store or row delete) keeps it from its first statement, so one under
      // way, its totals row perhaps not committed yet, is waited for (past the wait nothing is
      // deleted), and one that comes meanwhile waits and sums the rows left. Then the rows
      // before the totals row, the order a row store takes them in: the database's cascade
      // takes a row a store added while this waited for the totals row.
      UnitOfWork tx(gcnConexion);
      // Another user deleted the request: nothing is deleted and no totals step follows; its
      // box shows once the unit is rolled back.
      if (!lockRequestRow(gcnConexion, gsIdSolicitud, def().labels.removeAll)) {
        showRequestGone(gsIdSolicitud, RowStore::Delete);
        return;
      }
      for (const QString& table : {g->def().table, def().table}) {
        // The totals row alone is no deletion: where no row was left, nothing is deleted.
        if (table == def().table && deleted == 0) break;
        deleted += gcnConexion.execute(QStringLiteral("DELETE FROM ") + gcnConexion.quoted(table) +
                                           QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                                       {gsIdSolicitud}, def().labels.removeAll);
      }
      tx.commit();
    }
    refused = deleted == 0;
    header().requery();
    g->grid()->setRedraw(false);
    g->grid()->requery();
    g->grid()->setRedraw(true);
  } catch (...) {
    g->grid()->setRedraw(true);
    sg_MostrarError(def().labels.removeAll);
    return;
  }
  // Another user deleted everything first: this delete deleted nothing, and says so.
  if (refused)
    sg_MostrarError(def().labels.removeAll,
                    DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                            rowChangedByAnotherUserText(RowStore::Delete)));
  totalsStep(true);
  if (!refused) showMessage(totals_.deletedAll);
}

void TotalsRowWindow::deleteEmptyTotalsRow() {
  Connection& cn = gcnConexion;
  const QString totals = cn.quoted(def().table);
  {
    UnitOfWork tx(cn);
    // Held first (on the server a row store holds it until it commits); the rows are counted
    // after that wait, and a store that comes later waits for this delete.
    cn.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM ") + totals +
                  QStringLiteral(" WHERE ID_SOLICITUD = ?") + dialect::lockRowsRead(cn.engine()),
              {gsIdSolicitud}, def().labels.unload);
    if (storedRows(def().labels.unload) == 0)
      cn.execute(
          QStringLiteral("DELETE FROM ") + totals + QStringLiteral(" WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud}, def().labels.unload);
    tx.commit();
  }
  header().requery();
}

void TotalsRowWindow::btnImprimir_Click() {
  if (grid()->rows() == 0) {
    showMessage(def().texts.nothingToPrint);
    return;
  }
  sg_AbrirReporte(annexReportPath(def().windowName, gsIdSolicitud),
                  ReportSelection{QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}, def().subreports);
}

bool TotalsRowWindow::closeRule() {
  const bool registro = gsPerfil == kRegistro;
  if (!registro && !(totals_.emptyGridWarningForEditors && canEdit()))
    return yes(showMessage(def().texts.closeQuestion));
  bool close = false;
  if (grid()->rows() == 0) {
    const Message& m = totals_.emptyGridClose;
    close = yes(showMessage(m, m.text.arg(grid()->def().caption)));
    // An empty totals row is not left behind; one another clerk has stored rows under
    // meanwhile stays, and so do they.
    if (close && registro && hasHeaderRow()) deleteEmptyTotalsRow();
  } else if (hasPendingChanges()) {
    close = yes(showMessage(totals_.pendingClose));
  } else {
    close = yes(showMessage(def().texts.closeQuestion));
  }
  if (close && registro && !totals_.dependentTable.isEmpty()) {
    Recordset dependent;
    dependent.open(gcnConexion,
                   QStringLiteral("SELECT ID_SOLICITUD FROM ") +
                       gcnConexion.quoted(totals_.dependentTable) +
                       QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                   {gsIdSolicitud}, def().labels.unload);
    if (!dependent.eof()) showMessage(totals_.dependentReminder);
  }
  return close;
}

}  // namespace q7305::annex
