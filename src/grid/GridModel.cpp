#include "grid/GridModel.h"

#include <algorithm>
#include <utility>

#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/DbCurrency.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/SameStored.h"
#include "grid/GridDropDown.h"

namespace q7305 {

namespace {
constexpr int kFetchBatch = 256;

bool isNumberKind(ColumnKind kind) {
  return kind == ColumnKind::Integer || kind == ColumnKind::Number || kind == ColumnKind::Currency;
}
}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}
GridModel::~GridModel() = default;

void GridModel::setSource(std::shared_ptr<GridSource> source) {
  beginResetModel();
  addedAt_ = -1;
  source_ = std::move(source);
  editing_ = false;
  editIsNew_ = false;
  editRow_ = -1;
  knownRows_ = source_ ? source_->rowCount() : 0;
  bindColumns();
  rowsShown();
  fetching_ = true;  // views asking for rows while they hear of the reset wait
  endResetModel();
  fetching_ = false;
}

void GridModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  autoColumns_ = columns_.empty();
  editing_ = false;
  bindColumns();
  rowsShown();
  fetching_ = true;  // views asking for rows while they hear of the reset wait
  endResetModel();
  fetching_ = false;
}

void GridModel::bindColumns() {
  if (!source_) {
    for (auto& c : columns_) c.field = -1;
    gone_.assign(columns_.size(), false);
    return;
  }
  if (autoColumns_) {
    columns_.clear();
    for (int f = 0; f < source_->fieldCount(); ++f) {
      GridColumn c;
      c.caption = source_->fieldName(f);
      c.dataField = c.caption;
      columns_.push_back(c);
    }
  }
  for (auto& c : columns_) {
    c.field = c.dataField.isEmpty() ? -1 : source_->fieldIndex(c.dataField);
    if (c.field < 0) continue;
    const ColumnInfo info = source_->fieldInfo(c.field);
    if (c.kind == ColumnKind::Text && info.kind != ColumnKind::Text) c.kind = info.kind;
    if (c.kind == ColumnKind::Text && c.maxLength == 0 && info.size > 0) c.maxLength = info.size;
  }
  boundVersion_ = source_->fieldsVersion();
  gone_.assign(columns_.size(), false);
  pending_.clear();
  touched_.clear();
}

void GridModel::findFieldsAgain() {
  // The columns, their settings and what is typed in them stay: only the fields they read move.
  boundVersion_ = source_->fieldsVersion();
  gone_.resize(columns_.size(), false);
  for (size_t c = 0; c < columns_.size(); ++c) {
    GridColumn& col = columns_[c];
    if (col.dataField.isEmpty()) continue;
    const int f = source_->fieldIndex(col.dataField);
    if (f >= 0)
      gone_[c] = false;
    else if (col.field >= 0)
      gone_[c] = true;
    col.field = f;
  }
  // Cells already drawn may show another column's values: drawn again once the views are done.
  if (redrawQueued_) return;
  redrawQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        redrawQueued_ = false;
        if (rowCount() > 0 && columnCount() > 0)
          emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
      },
      Qt::QueuedConnection);
}

void GridModel::reload() {
  addedAt_ = -1;
  beginResetModel();
  editing_ = false;
  editIsNew_ = false;
  editRow_ = -1;
  knownRows_ = source_ ? source_->rowCount() : 0;
  followFields();
  rowsShown();
  fetching_ = true;  // views asking for rows while they hear of the reset wait
  endResetModel();
  fetching_ = false;
}

bool GridModel::replaceRows(std::shared_ptr<GridSource> source) {
  if (!source_ || !source || editing_ || source_->editable() || source->editable() ||
      source->fieldCount() != source_->fieldCount())
    return false;
  for (int f = 0; f < source->fieldCount(); ++f) {
    const ColumnInfo was = source_->fieldInfo(f);
    const ColumnInfo now = source->fieldInfo(f);
    if (was.name != now.name || was.kind != now.kind || was.size != now.size ||
        was.decimals != now.decimals)
      return false;
  }
  // Rows that both lists have change in place, so a view redraws only them; the rest are
  // removed or added.
  const int before = knownRows_;
  const int after = source->rowCount();
  fetching_ = true;  // views asking for rows while they hear of the change wait
  if (after < before) {
    beginRemoveRows(QModelIndex(), after, before - 1);
    knownRows_ = after;
    endRemoveRows();
  }
  source_ = std::move(source);
  boundVersion_ = source_->fieldsVersion();
  rowsShown();
  if (after > before) {
    beginInsertRows(QModelIndex(), before, after - 1);
    knownRows_ = after;
    endInsertRows();
  }
  fetching_ = false;
  const int both = qMin(before, after);
  if (both > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(both - 1, columnCount() - 1));
  return true;
}

void GridModel::columnsChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::setAllowAddNew(bool on) {
  const bool before = hasAddRow();
  const bool after = on && source_ && source_->editable();
  if (before == after) {
    allowAdd_ = on;
    return;
  }
  if (after) {
    beginInsertRows(QModelIndex(), knownRows_, knownRows_);
    allowAdd_ = on;
    endInsertRows();
  } else {
    if (isAddingNew()) cancelPending();
    beginRemoveRows(QModelIndex(), knownRows_, knownRows_);
    allowAdd_ = on;
    endRemoveRows();
  }
}

bool GridModel::hasAddRow() const { return allowAdd_ && source_ && source_->editable(); }
int GridModel::dataRows() const { return knownRows_; }

bool GridModel::isTouched(int column) const {
  return editing_ && column >= 0 && column < static_cast<int>(touched_.size()) && touched_[column];
}

bool GridModel::isGone(int column) const {
  followFields();
  if (!source_ || column < 0 || column >= columnCount()) return false;
  const GridColumn& c = columns_[size_t(column)];
  return !c.dataField.isEmpty() && c.field < 0;
}

bool GridModel::startEdit(int row) {
  if (!source_ || !source_->editable()) return false;
  if (editing_) return row == editRow();
  if (row < 0 || row >= rowCount()) return false;
  addedAt_ = -1;
  const int n = columnCount();
  if (isAddRow(row)) {
    if (onStartNew && !onStartNew()) return false;
    // A fresh new-row line shows under the row being added, so the user can leave
    // the new row (arrow, Tab, click) and thereby store it.
    beginInsertRows(QModelIndex(), knownRows_ + 1, knownRows_ + 1);
    editIsNew_ = true;
    editRow_ = -1;
    pending_ = QVariantList();
    for (int c = 0; c < n; ++c) pending_.append(QVariant());
    touched_.assign(n, false);
    editing_ = true;
    endInsertRows();
    emit headerDataChanged(Qt::Vertical, editRow(), editRow() + 1);
    return true;
  } else {
    editIsNew_ = false;
    editRow_ = row;
    pending_ = QVariantList();
    for (int c = 0; c < n; ++c) pending_.append(sourceValue(row, columns_[c]));
    editKey_ = source_->rowKey(row);
    editRowsVersion_ = source_->rowsVersion();
    editFieldsVersion_ = source_->fieldsVersion();
  }
  touched_.assign(n, false);
  editing_ = true;
  emit headerDataChanged(Qt::Vertical, editRow(), editRow());
  return true;
}

bool GridModel::setPendingValue(int row, int column, const QVariant& value) {
  if (column < 0 || column >= columnCount()) return false;
  if (!startEdit(row)) return false;
  pending_[column] = value;
  touched_[column] = true;
  const QModelIndex i = index(editRow(), column);
  emit dataChanged(i, i);
  return true;
}

namespace {
DbError changedByAnotherUser(RowStore store = RowStore::Save) {
  return DbError(kRowChangedByAnotherUser, QStringLiteral("DataGrid"),
                 rowChangedByAnotherUserText(store));
}
}  // namespace

void GridModel::storePending() {
  if (!editing_ || !source_) return;
  // The row as read, for a store refused because another user changed it meanwhile. Read
  // first: reading a row may read the rows again with other fields, which the columns follow
  // before their values are handed over by field.
  QVariantList asRead;
  if (!editIsNew_)
    for (int c = 0; c < columnCount(); ++c) asRead << sourceValue(editRow(), columns_[c]);
  followFields();
  if (!editIsNew_) {
    const int was = editRow_;
    if (!followEditedRow()) throw changedByAnotherUser();  // its row is gone: nothing stored
    if (editRow_ != was) {
      asRead.clear();
      for (int c = 0; c < columnCount(); ++c) asRead << sourceValue(editRow_, columns_[c]);
    }
  }
  const int rowIndex = editRow();
  QStringList gone;
  for (int c = 0; c < columnCount(); ++c)
    if (touched_[c] && gone_[c]) gone << columns_[c].dataField;
  if (!gone.isEmpty()) throw DbError(kColumnGone, QStringLiteral("DataGrid"), columnGoneText(gone));
  if (!editIsNew_ && source_->fieldsVersion() != editFieldsVersion_) {
    // The rows came with other fields since the edit started: the values the row is compared
    // with are the ones read after other users' changes, which the user has not seen. The row
    // shows as it is now, what the user changed kept; the next store stores it.
    editFieldsVersion_ = source_->fieldsVersion();
    keepTyped(asRead);
    throw changedByAnotherUser();
  }
  QVariantList values;
  std::vector<bool> set(source_->fieldCount(), false);
  for (int f = 0; f < source_->fieldCount(); ++f) values.append(QVariant());
  for (int c = 0; c < columnCount(); ++c) {
    const int f = columns_[c].field;
    if (f < 0 || f >= int(set.size()) || !touched_[c]) continue;
    values[f] = value(rowIndex, c);
    set[f] = true;
  }
  if (editIsNew_) {
    const int at = source_->insertRow(values, set);
    // The source read its rows again (or other users' rows came with the rest of them).
    if (at < 0 || at > knownRows_ || source_->rowCount() != knownRows_ + 1) {
      reload();
      return;
    }
    // The pending line becomes the stored row and moves to where the source placed it, the
    // rows after that place one further down; the new-row line stays under the rows.
    const int from = knownRows_;
    const bool moves = at != from;
    fetching_ = true;  // views asking for rows while they hear of the move wait
    if (moves) beginMoveRows(QModelIndex(), from, from, QModelIndex(), at);
    ++knownRows_;
    editing_ = false;
    editIsNew_ = false;
    if (moves) endMoveRows();
    fetching_ = false;
    addedAt_ = at;
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, at, from + 1);
  } else {
    std::vector<std::vector<int>> together;
    for (const QStringList& names : readTogether_) {
      std::vector<int> fields;
      for (const QString& name : names)
        if (const int f = source_->fieldIndex(name); f >= 0) fields.push_back(f);
      together.push_back(std::move(fields));
    }
    try {
      source_->updateRow(editRow_, values, set, together);
    } catch (const DbError& e) {
      // The store may have read the rows again: the row shown is the one holding the key.
      if (isRowChangedByAnotherUser(e) && followEditedRow()) {
        editFieldsVersion_ = source_->fieldsVersion();
        keepTyped(asRead);
      }
      throw;
    }
    editing_ = false;
    emit dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, rowIndex, rowIndex);
    syncRowCount();  // a store that moves its row reads the rest first
  }
}

bool GridModel::followEditedRow() {
  if (!editing_ || editIsNew_ || editKey_.isEmpty() || source_->rowsVersion() == editRowsVersion_)
    return true;
  const int at = source_->rowOfKey(editKey_);
  if (at < 0) return false;
  editRowsVersion_ = source_->rowsVersion();
  moveEditTo(at);
  return true;
}

void GridModel::moveEditTo(int row) {
  const int was = editRow_;
  editRow_ = row;
  syncRowCount();  // the search may have read further rows
  if (was == row) return;
  for (int r : {was, row}) {
    if (r < 0 || r >= rowCount() || columnCount() == 0) continue;
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, r, r);
  }
}

void GridModel::keepTyped(const QVariantList& asRead) {
  // The source has read the row again: the cells that still hold what was read before
  // follow the row as it is now; what the user changed stays, to be stored again. The
  // source may have read it with other fields: the columns find theirs again first.
  followFields();
  const int rowIndex = editRow();
  for (int c = 0; c < columnCount() && c < asRead.size(); ++c) {
    const int f = columns_[c].field;
    if (f < 0) {
      if (gone_[c] && !touched_[c]) pending_[c] = QVariant();  // its field gone: empty
      continue;
    }
    if (typedOver(c, asRead)) continue;
    touched_[c] = false;
    pending_[c] = sourceValue(rowIndex, columns_[c]);
  }
  if (columnCount() > 0) emit dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
}

bool GridModel::typedOver(int column, const QVariantList& asRead) const {
  const int f = columns_[size_t(column)].field;
  return touched_[size_t(column)] && f >= 0 && column < asRead.size() &&
         !sameStored(source_->fieldInfo(f), value(editRow(), column), asRead[column]);
}

bool GridModel::storedAsRead(const QVariantList& asRead) const {
  // The fields a store of the row compares: those the user changed, with the fields read
  // together with any of them.
  QStringList compared;
  for (int c = 0; c < columnCount(); ++c)
    if (typedOver(c, asRead)) compared << columns_[size_t(c)].dataField;
  for (const QStringList& names : readTogether_)
    if (std::any_of(names.cbegin(), names.cend(),
                    [&](const QString& n) { return compared.contains(n, Qt::CaseInsensitive); }))
      compared << names;
  for (int c = 0; c < columnCount() && c < asRead.size(); ++c) {
    const GridColumn& column = columns_[size_t(c)];
    if (column.field < 0 || !compared.contains(column.dataField, Qt::CaseInsensitive)) continue;
    if (!sameStored(source_->fieldInfo(column.field), sourceValue(editRow(), column), asRead[c]))
      return false;
  }
  return true;
}

std::optional<DbError> GridModel::readRowAgain() {
  if (!editing_ || editIsNew_ || !source_) return std::nullopt;
  // The row as read before, then the rows read again from the database with the columns as
  // they are now; the edit goes to the row holding its key.
  QVariantList asRead;
  for (int c = 0; c < columnCount(); ++c) asRead << sourceValue(editRow_, columns_[c]);
  const PendingState state = pendingState();
  const int rowsVersion = source_->rowsVersion();
  try {
    source_->requery();
  } catch (const DbError&) {
    return std::nullopt;  // the rows read before stay, and the edit with them
  }
  restorePending(state);
  if (!editing_) {
    // No row holds its key (another user deleted it or changed its key): the edit stays where
    // it was with what was typed, and every store of it is refused, as a store that finds its
    // row gone leaves it.
    if (state.row < knownRows_) {
      editing_ = true;
      editRow_ = state.row;
      editRowsVersion_ = rowsVersion;
      emit dataChanged(index(editRow_, 0), index(editRow_, qMax(0, columnCount() - 1)));
      emit headerDataChanged(Qt::Vertical, editRow_, editRow_);
    }
    return changedByAnotherUser();
  }
  // The store was refused before it compared the row: another user's change in what it would
  // have compared is told as that store would have told it.
  followFields();
  const bool same = storedAsRead(asRead);
  editFieldsVersion_ = source_->fieldsVersion();
  keepTyped(asRead);
  if (!same) return changedByAnotherUser();
  return std::nullopt;
}

void GridModel::cancelPending() {
  if (!editing_) return;
  const int rowIndex = editRow();
  if (editIsNew_) {  // the new-row line under the dropped row goes with it
    beginRemoveRows(QModelIndex(), rowIndex + 1, rowIndex + 1);
    editing_ = false;
    editIsNew_ = false;
    editRow_ = -1;
    endRemoveRows();
  }
  editing_ = false;
  editIsNew_ = false;
  editRow_ = -1;
  if (rowIndex < rowCount()) {
    emit dataChanged(index(rowIndex, 0), index(rowIndex, qMax(0, columnCount() - 1)));
    emit headerDataChanged(Qt::Vertical, rowIndex, rowIndex);
  }
}

GridModel::PendingState GridModel::pendingState() const {
  PendingState s;
  s.editing = editing_;
  s.isNew = editIsNew_;
  s.row = editIsNew_ ? knownRows_ : editRow_;
  s.known = knownRows_;
  s.values = pending_;
  s.touched = touched_;
  if (editing_ && !editIsNew_) {
    s.key = editKey_;
    s.fieldsVersion = editFieldsVersion_;
  }
  return s;
}

void GridModel::restorePending(const PendingState& state) {
  if (!source_) return;
  // A stored row's edit goes back to the row holding its key: rows other users added or
  // deleted before it meanwhile moved it.
  bool editing = state.editing;
  int row = state.row;
  if (editing && !state.isNew && !state.key.isEmpty()) {
    row = source_->rowOfKey(state.key);
    editing = row >= 0;
  }
  // The rows as the views knew them before the store: a stored new row turns back into the
  // line being added with the new-row line under it, so the views usually keep their rows;
  // when they do not (the store read the rows again), they hear of a reset.
  const int wanted = state.known + (hasAddRow() ? 1 : 0) + (state.editing && state.isNew ? 1 : 0);
  const bool reset = wanted != rowCount();
  // A new row the store had placed among the rows goes back to the end, where it is typed.
  const int placed = std::exchange(addedAt_, -1);
  const bool back = !reset && state.editing && state.isNew && placed >= 0 && placed < state.known;
  if (reset) beginResetModel();
  if (back) {
    fetching_ = true;
    beginMoveRows(QModelIndex(), placed, placed, QModelIndex(), state.known + 1);
  }
  knownRows_ = state.known;
  editing_ = editing;
  editIsNew_ = state.editing && state.isNew;
  editRow_ = editIsNew_ || !editing ? -1 : row;
  pending_ = state.values;
  touched_ = state.touched;
  editKey_ = state.key;
  editRowsVersion_ = source_->rowsVersion();
  editFieldsVersion_ = state.fieldsVersion;
  rowsShown();
  if (back) {
    endMoveRows();
    fetching_ = false;
  }
  if (reset) {
    fetching_ = true;
    endResetModel();
    fetching_ = false;
  } else if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  }
  // Rows other users added or deleted meanwhile, at the end.
  syncRowCount();
}

void GridModel::deleteRows(std::vector<int> rows) {
  if (!source_) return;
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // A row in edit shows the record its edit started on, found by its key: where another user
  // deleted that record or changed its key, its line holds another record, which stays.
  if (editing_ && !editIsNew_ && !editKey_.isEmpty() &&
      std::find(rows.begin(), rows.end(), editRow_) != rows.end() &&
      !source_->holdsKey(editRow_, editKey_))
    throw changedByAnotherUser(RowStore::Delete);
  for (int r : rows) {
    // The row is read first, so that its delete changes the count by exactly one.
    if (r >= 0 && r < knownRows_) source_->value(r, 0);
    // Rows chosen by their places among rows read before: the places may hold other rows now,
    // read again before the delete or by this reading of a row not read yet.
    if (source_->rowsVersion() != shownRowsVersion_) throw changedByAnotherUser(RowStore::Delete);
    syncRowCount();
    if (r < 0 || r >= knownRows_) continue;
    if (editing_ && !editIsNew_ && editRow_ == r) cancelPending();
    source_->deleteRow(r);
    beginRemoveRows(QModelIndex(), r, r);
    --knownRows_;
    if (editing_ && !editIsNew_ && editRow_ > r) --editRow_;
    endRemoveRows();
  }
}

QVariant GridModel::sourceValue(int row, const GridColumn& column) const {
  if (!source_ || row < 0 || row >= knownRows_) return {};
  followFields();
  if (column.field < 0) return {};
  QVariant v = source_->value(row, column.field);
  // Reading a row may have read a page that corrected the count; the views are told once
  // they are done drawing.
  if (!syncQueued_ && source_->rowCount() != knownRows_) {
    syncQueued_ = true;
    auto* self = const_cast<GridModel*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->syncRowCount(); }, Qt::QueuedConnection);
  }
  return v;
}

void GridModel::syncRowCount() {
  syncQueued_ = false;
  if (!source_ || fetching_) return;
  const int now = source_->rowCount();
  if (now == knownRows_) return;
  if (editing_ && !editIsNew_ && editRow_ >= now) cancelPending();  // its row is not there
  fetching_ = true;
  if (now < knownRows_) {
    beginRemoveRows(QModelIndex(), now, knownRows_ - 1);
    knownRows_ = now;
    endRemoveRows();
  } else {
    beginInsertRows(QModelIndex(), knownRows_, now - 1);
    knownRows_ = now;
    endInsertRows();
  }
  fetching_ = false;
}

QVariant GridModel::rawValue(int row, int column) const {
  if (column < 0 || column >= columnCount()) return {};
  if (editing_ && row == editRow()) return pending_.value(column);
  return sourceValue(row, columns_[column]);
}

QVariant GridModel::value(int row, int column) const {
  const QVariant v = rawValue(row, column);
  if (v.typeId() == QMetaType::QString) return fromText(columns_[column], v.toString());
  return v;
}

QString GridModel::text(int row, int column) const {
  if (column < 0 || column >= columnCount()) return {};
  const QVariant v = rawValue(row, column);
  if (v.typeId() == QMetaType::QString) return v.toString();
  return editText(columns_[column], v);
}

QString GridModel::displayText(int row, int column) const {
  if (column < 0 || column >= columnCount()) return {};
  const QVariant v = rawValue(row, column);
  const GridColumn& col = columns_[column];
  if (editing_ && row == editRow() && !col.isList()) {
    // Typed text shows as typed until stored, so a half-typed amount is not reshaped; an
    // amount of the row in edit shows as its plain digits however it got there.
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (col.kind == ColumnKind::Currency ||
        col.numberFormat.compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0)
      return editText(col, value(row, column));
  }
  return formatted(col, value(row, column));
}

QVariant GridModel::fromText(const GridColumn& column, const QString& text) {
  if (column.kind == ColumnKind::Text) return text.isEmpty() ? QVariant() : QVariant(text);
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  switch (column.kind) {
    case ColumnKind::Integer: {
      bool ok = false;
      const qlonglong n = t.toLongLong(&ok);
      return ok ? QVariant(n) : QVariant(text);
    }
    case ColumnKind::Number: {
      const auto d = parseNumber(t);
      return d ? QVariant(*d) : QVariant(text);
    }
    case ColumnKind::Currency: {
      const auto c = Currency::parse(t);
      return c ? c->toVariant() : QVariant(text);
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
      const auto d = parseDateTime(t);
      if (!d) return QVariant(text);
      if (column.kind == ColumnKind::Date || d->time() == QTime(0, 0)) return QVariant(d->date());
      return QVariant(*d);
    }
    case ColumnKind::Boolean: {
      const QString l = t.toLower();
      return QVariant(l == QLatin1String("true") || l == QLatin1String("1") ||
                      l == QLatin1String("-1") || l == QLatin1String("verdadero"));
    }
    default:
      return QVariant(text);
  }
}

QString GridModel::editText(const GridColumn& column, const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  if (column.kind == ColumnKind::Currency && !Currency::holds(value) &&
      value.typeId() != QMetaType::QString) {
    try {
      return Currency::fromVariant(value).toString();
    } catch (...) {
      return q7305::displayText(value);
    }
  }
  if (value.typeId() == QMetaType::QDateTime && value.toDateTime().time() == QTime(0, 0))
    return dateText(value.toDateTime().date());
  return q7305::displayText(value);
}

QString GridModel::formatted(const GridColumn& column, const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  if (column.dropDown) return column.dropDown->displayText(value);
  // An amount shows as money outside its editor also when it is held as text: the typed
  // text of the row in edit, a value a row check wrote, a list query's text column.
  if (value.typeId() == QMetaType::QString &&
      column.numberFormat.compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0) {
    const auto amount = Currency::parse(value.toString().trimmed());
    return amount ? formatMoney(*amount) : value.toString();
  }
  if (!column.numberFormat.isEmpty() && value.typeId() != QMetaType::QString) {
    try {
      if (column.numberFormat.compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0)
        return formatMoney(Currency::fromVariant(value));
      return formatValue(value, column.numberFormat);
    } catch (...) {
      return editText(column, value);
    }
  }
  return editText(column, value);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return knownRows_ + (hasAddRow() ? 1 : 0) + (isAddingNew() ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const GridColumn& col = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      if (col.kind == ColumnKind::Boolean) return {};
      return displayText(index.row(), index.column());
    case Qt::EditRole:
      if (col.isList()) {
        const QVariant v = rawValue(index.row(), index.column());
        return v.isNull() ? QString() : v.toString();
      }
      return text(index.row(), index.column());
    case Qt::CheckStateRole:
      if (col.kind != ColumnKind::Boolean || isNewRowLine(index.row())) return {};
      return value(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
      return col.helpText.isEmpty() ? QVariant() : QVariant(col.helpText);
    case Qt::ForegroundRole:
      return col.foreColor.isValid() ? QVariant(col.foreColor) : QVariant();
    case Qt::BackgroundRole:
      return col.backColor.isValid() ? QVariant(col.backColor) : QVariant();
    case Qt::TextAlignmentRole:
      if (col.alignment) return QVariant(static_cast<int>(col.alignment));
      if (isNumberKind(col.kind) && !col.isList())
        return QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
      return QVariant(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  QVariant v = value;
  if (role == Qt::CheckStateRole) {
    v = QVariant(value.toInt() == Qt::Checked);
  } else if (role != Qt::EditRole) {
    return false;
  }
  const QVariant before = rawValue(index.row(), index.column());
  const bool wasEditing = editing_;
  if (wasEditing && before == v && before.typeId() == v.typeId()) return true;
  // An editor closed without typing hands back an empty text: an empty cell stays
  // unchanged, so a row merely passed through is not stored or checked.
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty() &&
      (before.isNull() || (before.typeId() == QMetaType::QString && before.toString().isEmpty())))
    return true;
  if (!setPendingValue(index.row(), index.column(), v)) return false;
  if (onChange) onChange();
  return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[section].caption;
    if (role == Qt::ForegroundRole && columns_[section].headForeColor.isValid())
      return columns_[section].headForeColor;
    if (role == Qt::ToolTipRole && !columns_[section].helpText.isEmpty())
      return columns_[section].helpText;
    return {};
  }
  if (role != Qt::DisplayRole || section < 0 || section >= rowCount()) return {};
  if (editing_ && section == editRow()) return QStringLiteral("\u270E");
  if (isNewRowLine(section)) return QStringLiteral("*");
  return QString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() >= columnCount() || !source_ || !source_->editable()) return f;
  followFields();
  const GridColumn& col = columns_[index.column()];
  if (col.locked || col.field < 0) return f;
  if (isNewRowLine(index.row()) && !isAddRow(index.row())) return f;  // under a row being added
  const bool may = isAddRow(index.row()) ? allowAdd_ : allowUpdate_;
  if (!may) return f;
  if (col.kind == ColumnKind::Boolean) return f | Qt::ItemIsUserCheckable;
  return f | Qt::ItemIsEditable;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !fetching_ && source_ && source_->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) fetchRows(kFetchBatch);
}

void GridModel::fetchRows(int count) {
  // A view may ask again while it hears of the rows just added; that waits.
  if (!source_ || fetching_) return;
  const int n = source_->fetchMore(count);
  if (n <= 0) return;
  fetching_ = true;
  beginInsertRows(QModelIndex(), knownRows_, knownRows_ + n - 1);
  knownRows_ += n;
  endInsertRows();
  fetching_ = false;
}

}  // namespace q7305
