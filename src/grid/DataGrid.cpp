#include "grid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <optional>

#include "base/UiServices.h"
#include "base/WholeFile.h"
#include "base/Windows1252.h"
#include "controls/GroupHeaderView.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "grid/GridDelegate.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "session/Generales.h"

namespace q7305 {

DataGrid::DataGrid(QWidget* parent) : QFrame(parent) {
  model_ = new GridModel(this);
  view_ = new GridView(this);
  header_ = new GroupHeaderView(view_);
  view_->setHorizontalHeader(header_);
  view_->setModel(model_);
  view_->setItemDelegate(new GridDelegate(this));
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setMinimumWidth(18);
  caption_ = new QLabel(this);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setAutoFillBackground(true);
  caption_->setBackgroundRole(QPalette::Dark);
  caption_->setForegroundRole(QPalette::BrightText);
  caption_->setHidden(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addWidget(view_, 1);
  setFocusProxy(view_);

  fetchTimer_ = new QTimer(this);
  fetchTimer_->setInterval(0);
  connect(fetchTimer_, &QTimer::timeout, this, [this] {
    if (model_->canFetchMore(QModelIndex()))
      model_->fetchRows(2048);
    else
      fetchTimer_->stop();
  });

  model_->onStartNew = [this] { return gateNewRow(); };
  model_->onChange = [this] { raiseChange(); };
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    const bool wasIn = from && (from == this || isAncestorOf(from));
    const bool isIn = to && (to == this || isAncestorOf(to));
    if (!wasIn && isIn && gotFocus) guarded("GotFocus", gotFocus);
    if (wasIn && !isIn && to && lostFocus) guarded("LostFocus", lostFocus);
  });
}

QString DataGrid::eventLabel(const char* event) const {
  const QString name = objectName().isEmpty() ? QStringLiteral("DataGrid") : objectName();
  return name + QLatin1Char('_') + QLatin1String(event);
}

bool DataGrid::guarded(const char* event, const std::function<void()>& hook) {
  try {
    hook();
    return true;
  } catch (...) {
    sg_MostrarError(eventLabel(event));
    return false;
  }
}

void DataGrid::raiseKeyPress(int& key) {
  if (keyPress && !guarded("KeyPress", [&] { keyPress(key); })) key = 0;
}

void DataGrid::raiseChange() {
  if (change) guarded("Change", change);
}

DataGrid::~DataGrid() {
  // The model reads the grid's recordset until it goes.
  view_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

// ---- Binding ----

void DataGrid::setColumns(std::vector<GridColumn> columns) {
  model_->setColumns(std::move(columns));
  applyColumns();
}

void DataGrid::bind(std::shared_ptr<GridSource> source) {
  // Only the cells wait for the columns: switching the whole view's redraw off and on
  // would repaint its headers and scroll bars as well, at every binding.
  QWidget* cells = view_->viewport();
  const bool wasRedraw = cells->updatesEnabled();
  cells->setUpdatesEnabled(false);
  model_->setSource(std::move(source));
  afterBind();
  cells->setUpdatesEnabled(wasRedraw);
}

bool DataGrid::replaceRows(std::shared_ptr<GridSource> source) {
  if (ownRecordset_ || !model_->replaceRows(std::move(source))) return false;
  fitColumns();
  readAhead();
  return true;
}

void DataGrid::afterBind() {
  if (initColumns) {
    try {
      initColumns();
    } catch (...) {
      // The column set-up goes on past a failing step, as the windows expect.
    }
  }
  applyColumns();
  model_->setAllowAddNew(model_->allowAddNew());
  readAhead();
}

void DataGrid::readAhead() {
  const GridSource* s = model_->source();
  if (s && s->readsAhead() && model_->canFetchMore(QModelIndex())) fetchTimer_->start();
}

void DataGrid::unbind() {
  model_->setSource(nullptr);
  ownRecordset_.reset();
}

GridSource* DataGrid::source() const { return model_->source(); }

void DataGrid::refresh() {
  const int r = row();
  const int c = col();
  model_->reload();
  applyColumns();
  if (r >= 0 && model_->rowCount() > 0)
    view_->setCurrentIndex(model_->index(qMin(r, model_->rowCount() - 1), qMax(c, 0)));
}

void DataGrid::requery() {
  if (model_->source()) model_->source()->requery();
  refresh();
  readAhead();
}

// ---- Columns ----

int DataGrid::columnCount() const { return model_->columnCount(); }
GridColumn& DataGrid::column(int index) { return model_->columns().at(index); }
const GridColumn& DataGrid::column(int index) const { return model_->columns().at(index); }

int DataGrid::columnIndex(const QString& dataField) const {
  const auto& cols = model_->columns();
  for (int i = 0; i < static_cast<int>(cols.size()); ++i)
    if (cols[i].dataField.compare(dataField, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DataGrid::applyColumns() {
  const auto& cols = model_->columns();
  QStringList groups;
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
    view_->setColumnHidden(i, cols[i].hidden);
    if (!cols[i].hidden && cols[i].width > 0) view_->setColumnWidth(i, cols[i].width);
    groups << cols[i].group;
  }
  header_->setGroups(groups);
  model_->columnsChanged();
  fitColumns();
}

void DataGrid::fitColumns() {
  if (fitting_) return;
  fitting_ = true;
  const auto& cols = model_->columns();
  std::vector<int> shown;
  int designed = 0;
  for (int i = 0; i < static_cast<int>(cols.size()); ++i)
    if (!cols[i].hidden && cols[i].width > 0) {
      shown.push_back(i);
      designed += cols[i].width;
    }
  const int room = view_->viewport()->width();
  if (designed > 0 && !shown.empty()) {
    int used = 0;
    for (int i : shown) {
      const int w = room > designed ? int(qint64(cols[i].width) * room / designed) : cols[i].width;
      view_->setColumnWidth(i, w);
      used += w;
    }
    // The rounding's pixels go to the last column, so the columns end at the edge.
    if (room > designed)
      view_->setColumnWidth(shown.back(), view_->columnWidth(shown.back()) + room - used);
  }
  fitting_ = false;
}

void DataGrid::setColumnHidden(int index, bool hidden) {
  if (index < 0 || index >= columnCount()) return;
  column(index).hidden = hidden;
  view_->setColumnHidden(index, hidden);
  if (!hidden && column(index).width > 0) view_->setColumnWidth(index, column(index).width);
  fitColumns();
}

void DataGrid::setCaption(const QString& caption) {
  caption_->setText(caption);
  caption_->setHidden(caption.isEmpty());
}
QString DataGrid::caption() const { return caption_->text(); }

void DataGrid::setRowHeight(int pixels) { view_->verticalHeader()->setDefaultSectionSize(pixels); }
int DataGrid::rowHeight() const { return view_->verticalHeader()->defaultSectionSize(); }

// ---- Switches ----

void DataGrid::setAllowAddNew(bool on) { model_->setAllowAddNew(on); }
bool DataGrid::allowAddNew() const { return model_->allowAddNew(); }
void DataGrid::setAllowUpdate(bool on) { model_->setAllowUpdate(on); }
bool DataGrid::allowUpdate() const { return model_->allowUpdate(); }

void DataGrid::setAllowEdits(bool on) {
  setAllowAddNew(on);
  setAllowUpdate(on);
  setAllowDelete(on);
}

// ---- Rows and cells ----

int DataGrid::rows() const {
  model_->syncRowCount();  // the count as far as the pages read so far tell it
  return model_->dataRows();
}

void DataGrid::fetchAll() {
  while (model_->canFetchMore(QModelIndex())) model_->fetchRows(4096);
  fetchTimer_->stop();
}

bool DataGrid::fetchTo(int row) {
  while (row >= rows() && model_->canFetchMore(QModelIndex())) {
    const int had = rows();
    model_->fetchRows(row + 1 - had);
    if (rows() == had) break;
  }
  return row >= 0 && row < rows();
}

int DataGrid::row() const {
  if (storing_ && model_->isEditing())
    return model_->editRow();  // the row being stored, for the row events
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

int DataGrid::activeRow() const { return model_->isEditing() ? model_->editRow() : row(); }

void DataGrid::setRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  view_->setCurrentIndex(model_->index(row, qMax(0, col())));
}

int DataGrid::col() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? i.column() : -1;
}

void DataGrid::setCol(int column) {
  if (column < 0 || column >= columnCount()) return;
  view_->setCurrentIndex(model_->index(qMax(0, row()), column));
}

std::vector<int> DataGrid::selectedRows() const {
  std::vector<int> out;
  for (const QModelIndex& i : view_->selectionModel()->selectedRows())
    if (i.row() < model_->dataRows()) out.push_back(i.row());
  if (out.empty() && row() >= 0 && row() < model_->dataRows()) out.push_back(row());
  std::sort(out.begin(), out.end());
  return out;
}

int DataGrid::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

void DataGrid::selectRow(int row, bool add) {
  if (row < 0 || row >= model_->rowCount() || columnCount() == 0) return;
  const QItemSelection sel(model_->index(row, 0), model_->index(row, columnCount() - 1));
  view_->selectionModel()->select(
      sel, add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
}

void DataGrid::clearSelection() { view_->selectionModel()->clearSelection(); }

QVariant DataGrid::cellValue(int column) const { return cellValue(activeRow(), column); }
QVariant DataGrid::cellValue(int row, int column) const { return model_->value(row, column); }
QString DataGrid::cellText(int column) const { return cellText(activeRow(), column); }
QString DataGrid::cellText(int row, int column) const { return model_->text(row, column); }

void DataGrid::setCellValue(int column, const QVariant& value) {
  setCellValue(row(), column, value);
}

void DataGrid::setCellValue(int row, int column, const QVariant& value) {
  model_->setPendingValue(row, column, value);
}

bool DataGrid::isEditing() const { return model_->isEditing(); }
bool DataGrid::isAddingNew() const { return model_->isAddingNew(); }
bool DataGrid::isCellChanged(int column) const { return model_->isTouched(column); }

QString DataGrid::editorText(bool lessSelection) const {
  // The open editor is the visible one: closed editors linger hidden until deleted.
  for (QLineEdit* e : view_->viewport()->findChildren<QLineEdit*>()) {
    if (!e->isVisible()) continue;
    QString t = e->text();
    if (lessSelection && e->hasSelectedText())
      t.remove(e->selectionStart(), e->selectedText().size());
    return t;
  }
  return {};
}

bool DataGrid::gateNewRow() {
  bool cancel = false;
  if (beforeInsert && !guarded("BeforeInsert", [&] { beforeInsert(cancel); })) cancel = true;
  return !cancel;
}

void DataGrid::setReadTogether(std::vector<QStringList> groups) {
  model_->setReadTogether(std::move(groups));
}

bool DataGrid::update() {
  view_->commitOpenEditor();
  return storeRow();
}

bool DataGrid::storeRow() {
  if (!model_->isEditing()) return true;
  if (storing_) return false;
  bool touched = false;
  for (int c = 0; c < columnCount(); ++c) touched = touched || model_->isTouched(c);
  if (!touched) {  // entered and left without a change: nothing to store
    model_->cancelPending();
    return true;
  }
  // The row stored from its own line (not by leaving it): the line follows the row in edit.
  const bool onEditRow = view_->currentIndex().row() == model_->editRow();
  storing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{storing_};
  bool cancel = false;
  // A check that fails at run time refuses the store; the row and its edits stay.
  if (beforeUpdate && !guarded("BeforeUpdate", [&] { beforeUpdate(cancel); })) cancel = true;
  if (cancel) return false;
  Recordset* rs = boundRecordset();
  Connection* cn = rs ? rs->connection() : nullptr;
  // What the row's store undoes when what follows it fails: the row in edit as it was.
  const GridModel::PendingState before = model_->pendingState();
  bool written = false;
  // The check, the row, what follows it and the commit are one unit: all or nothing. A
  // refusal's box shows once the unit has ended and the row is back in edit.
  std::optional<UnitOfWork> work;
  try {
    if (cn && (storing || followUp)) {
      work.emplace(*cn);
      bool allowed = true;
      if (storing && (!guarded("BeforeUpdate", [&] { allowed = storing(); }) || !allowed))
        return false;
      model_->storePending();
      written = true;
      if (!followed("AfterUpdate")) {
        work->rollback();
        undoStore(before);
        if (onEditRow) followEditRow();
        return false;
      }
      work->commit();
    } else {
      model_->storePending();
    }
  } catch (const DbError& e) {
    if (work) work->rollback();
    std::optional<DbError> told;
    if (written) {
      undoStore(before);  // nothing was stored (a failed commit included)
    } else if (isColumnsChangedElsewhere(e)) {
      // Refused for another program's change of the table's columns: the one refusal, answered
      // as another user's change is, and told as one where the row read again shows one.
      told = model_->readRowAgain();
    }
    if (onEditRow) followEditRow();
    showError(told ? *told : e);
    return false;
  }
  if (work) work->showHeld();
  storing_ = false;  // after-update sees the grid as the user left it
  if (afterUpdate) guarded("AfterUpdate", afterUpdate);
  return true;
}

bool DataGrid::followed(const char* event) {
  bool ok = true;
  if (followUp && !guarded(event, [&] { ok = followUp(); })) ok = false;
  return ok;
}

void DataGrid::undoStore(const GridModel::PendingState& before) {
  // The rows as stored again (a stored new row is not among them), then the row back in
  // edit with what was typed.
  try {
    if (model_->source()) model_->source()->requery();
  } catch (const DbError&) {
    // The rows already read stay; the row goes back in edit all the same.
  }
  model_->restorePending(before);
}

void DataGrid::followEditRow() {
  if (!model_->isEditing() || model_->isAddingNew()) return;
  const QModelIndex current = view_->currentIndex();
  if (current.row() != model_->editRow())
    view_->setCurrentIndex(model_->index(model_->editRow(), qMax(0, current.column())));
}

void DataGrid::showError(const DbError& e, const QString& failed) {
  GridError err;
  err.column = col();
  err.text = err.column >= 0
                 ? cellText(model_->editRow() >= 0 ? model_->editRow() : row(), err.column)
                 : QString();
  err.number = e.number();
  err.description = e.description();
  if (error) guarded("Error", [&] { error(err); });
  if (err.showMessage) {
    // A refused duplicate is told in the user's words alone: the engine's own text differs
    // between the database file and the server and means nothing to the user.
    const QString text = err.number == DbError::kDuplicateKey
                             ? QStringLiteral("Registro duplicado.")
                             : failed + QStringLiteral("\r\n\r\n") + err.description;
    ui().message(text, QStringLiteral("Aviso!!!"), MsgIcon::Critical);
  }
}

void DataGrid::showDeleteError(const DbError& e) {
  showError(e, QStringLiteral("No se pudo eliminar el registro."));
}

void DataGrid::cancelUpdate() {
  view_->discardOpenEditor();
  if (!model_->isEditing()) return;
  const bool wasNew = model_->isAddingNew();
  const int r = model_->editRow();
  const int c = qMax(0, col());
  model_->cancelPending();
  if (wasNew) view_->setCurrentIndex(model_->index(qMin(r, model_->rowCount() - 1), c));
}

bool DataGrid::deleteSelected() {
  if (!allowDelete_ || !model_->source() || !model_->source()->editable()) return false;
  // A row being added is no stored row: it is never deleted, nor dropped, from here.
  const std::vector<int> rowsToDelete = selectedRows();
  if (rowsToDelete.empty()) return false;
  bool cancel = false;
  bool displayPrompt = true;
  if (beforeDelete && !guarded("BeforeDelete", [&] { beforeDelete(cancel, displayPrompt); }))
    cancel = true;
  if (cancel) return false;
  if (displayPrompt) {
    const MsgAnswer a = ui().message(
        QStringLiteral("Se eliminará(n) %1 registro(s). ¿ Esta seguro ?").arg(rowsToDelete.size()),
        QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo);
    if (a != MsgAnswer::Yes) return false;
  }
  const int keepCol = qMax(0, col());
  const int first = rowsToDelete.front();
  Recordset* rs = boundRecordset();
  Connection* cn = rs ? rs->connection() : nullptr;
  bool deleted = false;
  // The rows and what follows them are one unit: a row another user deleted or changed, or a
  // failed follow-up, deletes nothing. A refusal's boxes show once the unit has ended and the
  // rows are back.
  std::optional<UnitOfWork> work;
  try {
    if (cn) work.emplace(*cn);
    bool allowed = true;
    if (work && deleting && !guarded("BeforeDelete", [&] { allowed = deleting(); }))
      allowed = false;
    if (allowed) model_->deleteRows(rowsToDelete);
    if (allowed && followed("AfterDelete")) {
      if (work) work->commit();
      deleted = true;
    } else if (work) {
      work->rollback();
    }
  } catch (const DbError& e) {
    if (work) work->rollback();
    showDeleteError(e);
  }
  view_->selectionModel()->clearSelection();
  bool readAgain = false;
  if (!deleted) {
    // The grid shows what is stored: the rows deleted before the refusal are back.
    try {
      requery();
      readAgain = true;
    } catch (const DbError&) {
      // The refusal is told; the rows already read stay, and nothing follows them.
    }
  }
  if (work) work->showHeld();
  if (model_->rowCount() > 0)
    view_->setCurrentIndex(model_->index(qMin(first, model_->rowCount() - 1), keepCol));
  if (deleted && afterDelete) guarded("AfterDelete", afterDelete);
  if (readAgain && deleteRefused) guarded("AfterDelete", deleteRefused);
  return deleted;
}

void DataGrid::deleteKey() {
  // On the row being typed Supr clears the current cell, as it would inside the cell's
  // editor: the row and what was typed in its other cells stay.
  const QModelIndex cur = view_->currentIndex();
  if (model_->isAddingNew() && cur.isValid() && cur.row() == model_->editRow() &&
      view_->selectionModel()->selectedRows().isEmpty()) {
    if (model_->flags(cur) & Qt::ItemIsEditable) model_->setData(cur, QVariant(), Qt::EditRole);
    return;
  }
  deleteSelected();
}

void DataGrid::setRedraw(bool on) {
  redraw_ = on;
  view_->setUpdatesEnabled(on);
  view_->viewport()->setUpdatesEnabled(on);
  if (on) view_->viewport()->update();
}

void DataGrid::enteredCell(int previousRow, int previousColumn) {
  const int c = col();
  if (c >= 0 && c < columnCount()) {
    const QString help = column(c).helpText;
    if (!help.isEmpty()) {
      setToolTip(help);
      view_->viewport()->setToolTip(help);
    }
  }
  if (cellEnter) {
    try {
      cellEnter(previousRow, previousColumn);
    } catch (...) {
      // Cell help ignores its failures.
    }
  }
}

// ---- Output ----

bool DataGrid::exportText(const QString& path, const QString& separator, bool withCaptions) const {
  while (model_->canFetchMore(QModelIndex())) model_->fetchMore(QModelIndex());  // every row
  QByteArray text;
  std::vector<int> visible;
  for (int c = 0; c < columnCount(); ++c)
    if (!column(c).hidden) visible.push_back(c);
  auto writeLine = [&](const QStringList& cells) {
    text += toWindows1252(cells.join(separator) + QStringLiteral("\r\n"));
  };
  if (withCaptions) {
    QStringList caps;
    for (int c : visible) caps << column(c).caption;
    writeLine(caps);
  }
  for (int r = 0; r < rows(); ++r) {
    QStringList cells;
    for (int c : visible) cells << model_->displayText(r, c);
    writeLine(cells);
  }
  // The chosen file is replaced only once the whole export is written.
  return writeWholeFile(path, text);
}

QString DataGrid::toHtml(const GridPrintOptions& options) const { return gridHtml(*this, options); }

std::unique_ptr<QTextDocument> DataGrid::toDocument(const GridPrintOptions& options) const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(font());
  doc->setHtml(toHtml(options));
  return doc;
}

void DataGrid::printOut(const GridPrintOptions& options) { previewGrid(*this, options); }

QTableView* DataGrid::view() const { return view_; }

}  // namespace q7305
