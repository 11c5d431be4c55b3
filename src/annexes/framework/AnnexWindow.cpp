#include "annexes/framework/AnnexWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

#include "base/Runtime.h"
#include "base/WindowFit.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/MaskedEdit.h"
#include "controls/Validators.h"
#include "data/DbError.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "reports/OrbeCrViewer.h"
#include "request/RequestIdentifier.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {
struct LoadStopped {};
const QStringList kEditingProfiles{QStringLiteral("REGISTRO"), QStringLiteral("ADMINISTRACION")};
}  // namespace

AnnexWindow::AnnexWindow(AnnexDef def, QWidget* parent) : QDialog(parent), def_(std::move(def)) {
  if (def_.declarations) {
    // The frame's fields are header fields like the others, checked in the pass by index.
    for (const DeclarationRow& r : def_.declarations->rows)
      for (int index : {r.number, r.amount, r.date})
        if (!fieldDef(index)) def_.fields.push_back(*def_.declarations->field(index));
    std::stable_sort(def_.fields.begin(), def_.fields.end(),
                     [](const FieldDef& a, const FieldDef& b) { return a.index < b.index; });
  }
  setObjectName(def_.windowName);
  setWindowTitle(def_.designCaption);
  for (const GridDef& gd : def_.grids) grids_.push_back(std::make_unique<AnnexGrid>(gd, this));
}

AnnexWindow::~AnnexWindow() = default;

// ---------------------------------------------------------------------------------------
// Access

QWidget* AnnexWindow::field(int index) const {
  auto it = fields_.find(index);
  return it == fields_.end() ? nullptr : it->second;
}

const FieldDef* AnnexWindow::fieldDef(int index) const {
  for (const FieldDef& f : def_.fields)
    if (f.index == index) return &f;
  return nullptr;
}

QLabel* AnnexWindow::addLabel(int index, const QString& caption) {
  auto* l = new QLabel(caption);
  l->setObjectName(QStringLiteral("lblLabels%1").arg(index));
  l->setWordWrap(true);
  labels_[index] = l;
  return l;
}

QLabel* AnnexWindow::label(int index) const {
  auto it = labels_.find(index);
  return it == labels_.end() ? nullptr : it->second;
}

QLabel* AnnexWindow::headerValue(int i) const {
  return i >= 0 && i < int(headerValues_.size()) ? headerValues_[i] : nullptr;
}

QWidget* AnnexWindow::panel(int page) const {
  return page >= 0 && page < int(panels_.size()) ? panels_[page] : nullptr;
}

QString AnnexWindow::messageCaption(int index) const {
  const FieldDef* f = fieldDef(index);
  const int labelIndex = f && f->messageLabel >= 0 ? f->messageLabel : index;
  QLabel* l = label(labelIndex);
  QString caption = l ? l->text() : QString();
  if (!def_.keepColonInMessages) caption.remove(QLatin1Char(':'));
  return caption;
}

void AnnexWindow::stopLoad() { throw LoadStopped{}; }

bool AnnexWindow::canEdit() const { return fg_PerfilAdmitido(gsPerfil, kEditingProfiles); }

Recordset& AnnexWindow::header() { return def_.sharedRecordset ? grsAnexos : ownHeader_; }

bool AnnexWindow::hasHeaderRow() const {
  const Recordset& rs = def_.sharedRecordset ? grsAnexos : ownHeader_;
  return rs.isOpen() && !(rs.bof() && rs.eof());
}

bool AnnexWindow::hasPendingChanges() const {
  if (btnGuardar->isHidden()) return false;
  // A grid row's edits that were dropped leave nothing pending but the header's own edits.
  if (headerButtons_ && !anyGridEditing()) return headerButtons_->first;
  return btnGuardar->isEnabled();
}

bool AnnexWindow::anyGridEditing() const {
  for (const auto& g : grids_)
    if (g->grid()->isEditing()) return true;
  return false;
}

void AnnexWindow::gridEdited(bool restore) {
  if (!headerButtons_) headerButtons_ = {btnGuardar->isEnabled(), btnRestaurar->isEnabled()};
  btnGuardar->setEnabled(true);
  if (restore) btnRestaurar->setEnabled(true);
}

QString AnnexWindow::periodText() const {
  if (def_.periodByFormat && !gsIdSolicitud.endsWith(QStringLiteral("32")))
    return gsEjercicioCompensado;
  return gsPeriodo;
}

// ---------------------------------------------------------------------------------------
// Load

bool AnnexWindow::load() {
  const bool loaded = loadWindow();
  afterLoad(loaded);
  // Shown before its load ended, it is fitted again with what it shows now, as it would have
  // been as it showed: once the controls the load added to it show as well.
  if (isVisible())
    QTimer::singleShot(0, this, [this] {
      fitToScreen(this);
      widenForTotals();
    });
  return loaded;
}

bool AnnexWindow::loadWindow() {
  build();
  HourglassGuard busy;
  try {
    sg_CentrarForma(this);
    setWindowTitle(def_.designCaption.toUpper() + QStringLiteral(": ") + gsIdSolicitud);
    if (txtId_) txtId_->setText(gsIdSolicitud);
    const QString values[] = {gsRFC,
                              gsDenominacion,
                              periodText(),
                              gsImpuestoSolicitado,
                              formatMoney(gdImporteSaldo),
                              gsTipoDeclaracion,
                              gsFechaPresentacion};
    for (int i = 0; i < int(headerValues_.size()) && i < 7; ++i)
      headerValues_[i]->setText(values[i]);
    // The first page; the grids are not bound yet, so nothing is re-read.
    if (pages_) pages_->setCurrentIndex(0);
    if (gridPages_) gridPages_->setCurrentIndex(0);
    // The session's connection is shared with the windows below: never closed under them.
    prepareDeclarations();
    prepare();
    if (!isPureGrid()) {
      Recordset& rs = header();
      rs.close();
      rs.openTable(gcnConexion, def_.table, {QStringLiteral("ID_SOLICITUD")},
                   QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud});
      miUltimoCampo = rs.fieldCount() - 1;
      // A text box takes no more characters than its column holds (a window may keep a
      // smaller limit of its own).
      // The same holds for the text of a list field, which is stored as it stands.
      for (const FieldDef& f : def_.fields) {
        if ((f.kind != FieldKind::Text && f.kind != FieldKind::List) || f.index >= rs.fieldCount())
          continue;
        const ColumnInfo c = rs.fieldInfo(f.index);
        if (c.kind != ColumnKind::Text || c.size <= 0) continue;
        if (auto* e = qobject_cast<FilteredLineEdit*>(field(f.index)); e && e->maxLength() > c.size)
          e->setMaxLength(c.size);
        if (auto* e = qobject_cast<CatalogCombo*>(field(f.index));
            e && (e->maxLength() == 0 || e->maxLength() > c.size))
          e->setMaxLength(c.size);
      }
      // An operation number takes no more characters than its column holds.
      if (def_.declarations)
        for (const DeclarationRow& r : def_.declarations->rows)
          if (auto* e = qobject_cast<FilteredLineEdit*>(field(r.number));
              e && r.number < rs.fieldCount() && rs.fieldInfo(r.number).size > 0)
            e->setMaxLength(rs.fieldInfo(r.number).size);
    }
    for (auto& g : grids_) {
      AnnexGrid* grid = g.get();
      g->open(canEdit());
      if (!g->stored)
        g->stored = [this] {
          btnImprimir->setEnabled(true);
          btnEliminar->setEnabled(true);
          if (isPureGrid() && def_.restoreInPureGrid) btnRestaurar->setEnabled(false);
        };
      if (isPureGrid() && def_.restoreInPureGrid && !g->changed)
        g->changed = [this] { btnRestaurar->setEnabled(true); };
      if (g->def().followsHeader) {
        if (!g->headerStored) g->headerStored = [this] { return hasHeaderRow(); };
        if (!g->changed) g->changed = [this] { gridEdited(); };
        if (!g->lockFollowed)
          g->lockFollowed = [this, grid] { return lockHeader(grid->followsRowStore()); };
        if (!g->followUp) g->followUp = [this] { return headerStore(); };
        if (!g->afterStore) g->afterStore = [this] { headerStep(); };
        if (!g->deleted) g->deleted = [this] { headerStep(); };
      }
    }
    if (!isPureGrid()) {
      ps_MostrarDatos();
      btnGuardar->setEnabled(false);
      btnRestaurar->setEnabled(false);
    } else {
      // A sum that fails shows its box; the load goes on (grids bound, buttons set).
      for (auto& g : grids_) g->showTotals();
      showPureGridButtons();
      btnGuardar->setVisible(false);
      btnRestaurar->setVisible(def_.restoreInPureGrid);
    }
    if (!canEdit()) {
      setEditButtonsVisible(false);
      showReadOnly();
      if (frame_) frame_->setEnabled(false);
    }
    loaded_ = true;
    return true;
  } catch (const LoadStopped&) {
    loaded_ = true;
    return false;
  } catch (...) {
    sg_MostrarError(def_.labels.load);
    loaded_ = true;
    return false;
  }
}

void AnnexWindow::setEditButtonsVisible(bool visible) {
  btnGuardar->setVisible(visible && !isPureGrid());
  btnRestaurar->setVisible(visible && (!isPureGrid() || def_.restoreInPureGrid));
  btnEliminar->setVisible(visible);
}

bool AnnexWindow::anyGridRows() const {
  for (const auto& g : grids_)
    if (g->rows() > 0) return true;
  return false;
}

void AnnexWindow::showPureGridButtons() {
  const bool rows = anyGridRows();
  btnImprimir->setEnabled(rows || !def_.buttonsByRows);
  btnEliminar->setEnabled(rows || !def_.buttonsByRows);
  btnRestaurar->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Show

void AnnexWindow::ps_MostrarDatos() {
  forgetCalculationFailure();
  const QScopedValueRollback<bool> showing(showing_, true);
  Recordset& rs = header();
  const bool stored = hasHeaderRow();
  if (stored) rs.moveFirst();
  // What the next store expects to find stored.
  prepareShownRow();
  shownRow_.show(rs, stored);
  for (const FieldDef& f : def_.fields) {
    if (f.index < 1 || f.index >= miUltimoCampo) continue;
    if (stored)
      showField(f, rs.field(f.index));
    else
      setFieldText(f.index, QString());
  }
  if (!stored) fillWithoutRow();
  rememberFilledBoxes();
  showButtonsForRow(stored);
  afterShow(stored);
  btnRestaurar->setEnabled(false);
  headerButtons_.reset();
  if (def_.closeFirstInTabOrder) putCloseFirstInTabOrder();
}

void AnnexWindow::showField(const FieldDef& f, const QVariant& v) {
  if (f.kind == FieldKind::Date) {
    const auto d = v.metaType().id() == QMetaType::QDate ? std::optional<QDate>(v.toDate())
                                                         : std::optional<QDate>();
    QString text = d && d->isValid() ? dateText(*d) : displayText(v);
    if (gbFormatoFechaDMA && !text.isEmpty() && isDate(text)) text = fg_FormatearFecha(text);
    setFieldText(f.index, text);
  } else if (f.kind == FieldKind::Currency) {
    if (auto* e = qobject_cast<CurrencyEdit*>(field(f.index))) e->setValue(v);
  } else {
    setFieldText(f.index, displayText(v));
  }
}

void AnnexWindow::prepareShownRow() {
  for (const FieldDef& f : def_.fields) {
    if (f.index < 1) continue;
    // Texts are stored cleaned and trimmed, an empty one as Null (storedValue).
    if (f.kind == FieldKind::Text) shownRow_.setStoredForm(f.index, {true, true});
    // Computed again from the stored rows inside the save's transaction.
    if (f.followsGrids) shownRow_.setRecomputed(f.index);
  }
}

std::map<int, QVariant> AnnexWindow::boxesAsStored() const {
  std::map<int, QVariant> boxes;
  for (const FieldDef& f : def_.fields)
    if (f.index >= 1 && f.index < miUltimoCampo) boxes[f.index] = storedValue(f.index);
  return boxes;
}

void AnnexWindow::rememberFilledBoxes() {
  // What a box the clerk has not changed stores; a box filled from the stored row without a
  // value of its own (no row stored) is told apart from a typed one by it.
  try {
    for (const auto& [index, value] : boxesAsStored()) shownRow_.filled(index, value);
  } catch (...) {
    // The stored row's values stand for the boxes.
  }
}

void AnnexWindow::showButtonsForRow(bool stored) {
  btnEliminar->setEnabled(stored || detailRowsShown());
  btnImprimir->setEnabled(stored);
  btnGuardar->setEnabled(stored ? def_.saveEnabledAfterShow : true);
  for (auto& g : grids_)
    if (g->def().followsHeader) g->grid()->setEnabled(stored);
}

void AnnexWindow::saveOnAnyKey(QWidget* field) {
  auto* edit = qobject_cast<FilteredLineEdit*>(field);
  if (!edit) return;
  KeyFilter filter = edit->keyPress;
  edit->keyPress = [this, filter](int& key) {
    if (filter) filter(key);
    btnGuardar->setEnabled(true);
    if (headerButtons_) headerButtons_->first = true;
  };
}

void AnnexWindow::markChanged() {
  if (showing_) return;
  btnGuardar->setEnabled(true);
  btnRestaurar->setEnabled(true);
  if (headerButtons_) headerButtons_ = {true, true};
}

// ---------------------------------------------------------------------------------------
// Calculate and validate

void AnnexWindow::calculationFailed(long number, const QString& source,
                                    const QString& description) {
  // The calculation runs on every field entered and left: a failure is shown once, not at
  // every field, until the calculation succeeds, the data are shown again or a command
  // calculates.
  const QString failure = QString::number(number) + u'\n' + description;
  if (failure == shownCalculationFailure_ || calculationQuiet_) {
    ui().resetCursor();
    return;
  }
  shownCalculationFailure_ = failure;
  if (def_.errorBox == ErrorBox::OwnForCalculation)
    ownErrorBox(number, description);
  else
    sg_MostrarError(def_.labels.calculate, number, source, description);
}

bool AnnexWindow::validateField(int index) {
  if (def_.declarations)
    if (const DeclarationRow* row = def_.declarations->rowOfDate(index))
      return checkDeclarationRow(*row);
  const FieldDef* f = fieldDef(index);
  if (!f || !f->required || !isEmpty(index)) return true;
  return failField(
      index, def_.texts.required.withText(def_.texts.required.text.arg(messageCaption(index))));
}

bool AnnexWindow::failField(int index, const Message& message) {
  if (!message.text.isEmpty()) showMessage(message);
  ps_SeleccionarPestana(index);
  const FieldDef* f = fieldDef(index);
  if (f && f->readOnly) return false;  // a field the user cannot edit gets no focus
  if (QWidget* w = field(index)) {
    if (auto* d = qobject_cast<DateCombo*>(w))
      d->lineEdit()->setFocus();
    else
      w->setFocus();
  }
  return false;
}

void AnnexWindow::ps_SeleccionarPestana(int index) {
  const FieldDef* f = fieldDef(index);
  if (f && f->page >= 0 && pages_ && pages_->currentIndex() != f->page)
    pages_->setCurrentIndex(f->page);
}

bool AnnexWindow::pf_ValidarDatos() {
  try {
    for (const FieldDef& f : def_.fields) {
      if (f.index < 1 || f.index >= miUltimoCampo) continue;
      // An amount beyond the range of money is named as such, never stored as nothing.
      if (auto* e = qobject_cast<CurrencyEdit*>(field(f.index)); e && e->isTooLarge())
        return failField(f.index,
                         Message{QStringLiteral("El importe del campo ") + messageCaption(f.index) +
                                     QStringLiteral(" es demasiado grande, por favor "
                                                    "corrija el dato."),
                                 16, kAviso});
      if (!validateField(f.index)) return false;
    }
    if (def_.declarations && !checkDeclarationChain()) return false;
    if (!validateRecord()) return false;
    ui().resetCursor();
    return true;
  } catch (...) {
    sg_MostrarError(def_.labels.validate);
    return false;
  }
}

// ---------------------------------------------------------------------------------------
// Save, restore, delete, print

QVariant AnnexWindow::storedValue(int index) const {
  const FieldDef* f = fieldDef(index);
  const QString text = fieldText(index);
  if (f && f->kind == FieldKind::List) return text;
  if (text.isEmpty()) return grsFecha.field(0);
  switch (f ? f->kind : FieldKind::Text) {
    case FieldKind::Currency:
      return amount(index).toVariant();
    case FieldKind::Text: {
      const QString clean = fg_LimpiarCadena(text);
      return clean.isEmpty() ? grsFecha.field(0) : QVariant(clean);
    }
    case FieldKind::Masked:
      return text;
    case FieldKind::Numeric: {
      const auto n = parseNumber(text);
      return n ? QVariant(*n) : grsFecha.field(0);
    }
    case FieldKind::Date: {
      const auto d = parseDate(text);
      return d ? QVariant(*d) : grsFecha.field(0);
    }
    case FieldKind::List:
      return text;
  }
  return text;
}

bool AnnexWindow::ps_GuardarDatos(bool bMensaje) {
  Recordset& rs = header();
  // A failed calculation stores nothing: its box was the one message.
  if (def_.saveOrder != SaveOrder::ValidateThenCalculate) {
    forgetCalculationFailure();
    if (!ps_CamposCalculados()) return false;
  }
  try {
    // The request is checked and the row stored in one transaction: another user may
    // have deleted the request meanwhile, and no annex row outlives its request. Its box shows
    // once the transaction has ended.
    UnitOfWork tx(rs.connection() ? *rs.connection() : gcnConexion);
    if (!requestStillStored(rs.connection() ? *rs.connection() : gcnConexion, gsIdSolicitud,
                            def_.labels.save)) {
      tx.rollback();
      return false;
    }
    // The fields that follow the grids are computed again from the rows as stored now, with
    // the header row kept from the grids' header steps until the end: another clerk's row
    // stored meanwhile is no conflict, and its sums are never written over.
    if (anyFollowingField()) {
      Connection& cn = rs.connection() ? *rs.connection() : gcnConexion;
      cn.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM ") + cn.quoted(def_.table) +
                    QStringLiteral(" WHERE ID_SOLICITUD = ?") + dialect::lockRowsRead(cn.engine()),
                {gsIdSolicitud}, def_.labels.save);
      forgetCalculationFailure();
      if (!ps_CamposCalculados()) {
        tx.rollback();
        return false;
      }
    }
    if (!shownRow_.hasRow() || !hasHeaderRow()) {
      // A row shown that is no longer read was deleted by another user.
      if (shownRow_.hasRow())
        throw DbError(kRowChangedByAnotherUser, def_.labels.save,
                      rowChangedByAnotherUserText(RowStore::Save));
      rs.addNew();
      rs.setField(0, gsIdSolicitud);
    } else {
      rs.moveFirst();
    }
    for (const FieldDef& f : def_.fields) {
      if (f.index < 1 || f.index >= miUltimoCampo) continue;
      rs.setField(f.index, storedValue(f.index));
    }
    // Every column is written, over the row as this window last showed or stored it: a row
    // another user changed, created or deleted meanwhile is refused, never written over.
    const QVariantList written = rs.updateExpecting(shownRow_);
    tx.commit();
    shownRow_.stored(written);
  } catch (...) {
    if (rs.editing()) rs.cancelUpdate();
    sg_MostrarError(def_.labels.save, readHeaderAgain(std::current_exception()));
    return false;
  }
  btnGuardar->setEnabled(false);
  btnRestaurar->setEnabled(false);
  headerButtons_.reset();
  btnEliminar->setEnabled(true);
  btnImprimir->setEnabled(true);
  for (auto& g : grids_)
    if (g->def().followsHeader) g->grid()->setEnabled(true);
  afterStore(bMensaje);
  return true;
}

std::exception_ptr AnnexWindow::readHeaderAgain(const std::exception_ptr& failure) {
  // The store was rolled back: the recordset holds what is stored, not what was written.
  // The boxes keep what was typed; after another user's change the next store compares
  // against the row as that user left it (Restaurar shows it). So it does after the server
  // refused a statement prepared before another program changed the table's columns: the row
  // is read again with them, and the next store stores; but that refusal came before the
  // save compared the row, so a row another user changed or deleted meanwhile is told as
  // the save would have told it.
  Recordset& rs = header();
  bool refused = false;
  bool columnsChanged = false;
  try {
    std::rethrow_exception(failure);
  } catch (const DbError& e) {
    columnsChanged = isColumnsChangedElsewhere(e);
    refused = isRowChangedByAnotherUser(e) || columnsChanged;
  } catch (...) {
  }
  try {
    if (rs.isOpen()) rs.requery();
  } catch (const DbError&) {
    // The rows read before stay.
    return failure;
  }
  if (!refused) return failure;
  std::exception_ptr told = failure;
  // The boxes the clerk did not change follow the row as read again (emptied when another
  // user deleted it), the changed ones keep what was typed, the calculated ones are computed
  // from them: the next save writes what the clerk typed and nothing the clerk has not seen.
  try {
    const bool stored = hasHeaderRow();
    if (stored) rs.moveFirst();
    const std::map<int, QVariant> boxes = boxesAsStored();
    std::vector<int> written;
    for (const auto& [index, value] : boxes) written.push_back(index);
    if (columnsChanged && !shownRow_.foundAsShown(rs, stored, written))
      told = std::make_exception_ptr(DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                                             rowChangedByAnotherUserText(RowStore::Save)));
    const std::vector<int> unchanged = shownRow_.readAgain(rs, stored, boxes);
    {
      const QScopedValueRollback<bool> showing(showing_, true);
      for (int index : unchanged)
        if (const FieldDef* f = fieldDef(index)) {
          if (stored)
            showField(*f, rs.field(index));
          else
            setFieldText(index, QString());
        }
    }
    ps_CamposCalculados();
  } catch (...) {
    // The boxes stay as typed; Restaurar shows the row as stored.
  }
  return told;
}

bool AnnexWindow::anyFollowingField() const {
  for (const FieldDef& f : def_.fields)
    if (f.followsGrids && f.index >= 1 && f.index < miUltimoCampo) return true;
  return false;
}

void AnnexWindow::keepFollowingFields() {
  if (!shownRow_.hasRow() || !hasHeaderRow()) return;
  const Recordset& rs = header();
  for (const FieldDef& f : def_.fields)
    if (f.followsGrids && f.index >= 1) shownRow_.keepStored(f.index, rs.value(0, f.index));
}

void AnnexWindow::afterStore(bool bMensaje) {
  if (bMensaje && !def_.texts.saved.text.isEmpty()) showMessage(def_.texts.saved);
}

void AnnexWindow::btnGuardar_Click() {
  HourglassGuard busy;
  // The command ends at a failed calculation: its box, no question, nothing stored, the
  // input kept as typed.
  forgetCalculationFailure();
  if (def_.saveOrder == SaveOrder::CalculateFirst) {
    if (!ps_CamposCalculados()) return;
    if (!pf_ValidarDatos()) return;
  } else {
    // Fields shown empty for a sum past money's range are no input to check: the calculation
    // tells the sum first.
    if (!pastSumFields_.empty() && !ps_CamposCalculados()) return;
    if (!pf_ValidarDatos()) return;
    if (!ps_CamposCalculados()) return;
  }
  if (!yes(showMessage(def_.texts.saveQuestion))) return;
  ps_GuardarDatos(true);
}

void AnnexWindow::btnRestaurar_Click() {
  HourglassGuard busy;
  try {
    for (auto& g : grids_) g->grid()->refresh();
    if (isPureGrid()) {
      for (auto& g : grids_) g->showTotals();
      ps_CamposCalculados();
      showPureGridButtons();
      return;
    }
    ps_MostrarDatos();
  } catch (...) {
    sg_MostrarError(def_.labels.restore);
  }
}

void AnnexWindow::pageSelected(QTabWidget* control, int page) {
  if (!loaded_ || page < 0) return;
  for (auto& g : grids_) {
    if (g->def().page != page || !g->grid()->source()) continue;
    DataGrid* dg = g->grid();
    // A grid that keeps a row left in edit is not re-read (that would drop the row).
    if (dg->isEditing() && g->def().keepsEditOnPageChange) continue;
    const Message& dropped = g->def().texts.pendingDropped;
    if (dg->isEditing() && !dropped.text.isEmpty()) {
      showMessage(dropped);
      dg->cancelUpdate();
    }
    dg->setRedraw(false);
    if (g->def().captionFromPage && (control == gridPages_ || !isPureGrid()))
      dg->setCaption(control->tabText(page));
    try {
      dg->requery();
    } catch (...) {
      // No failure leaves a signal handler: the standard box names the page control.
      sg_MostrarError(def_.labels.pageChange.isEmpty()
                          ? control->objectName() + QStringLiteral("_Click")
                          : def_.labels.pageChange);
    }
    dg->setRedraw(true);
  }
}

void AnnexWindow::ownErrorBox(long number, const QString& description) {
  ui().resetCursor();
  ui().message(QStringLiteral("Error: ") + QString::number(number) + kCrLf + kCrLf + description,
               QString());
}

bool AnnexWindow::hasDataToPrint() const { return isPureGrid() ? anyGridRows() : hasHeaderRow(); }

void AnnexWindow::btnImprimir_Click() {
  if (!hasDataToPrint()) {
    showMessage(def_.texts.nothingToPrint);
    return;
  }
  sg_AbrirReporte(annexReportPath(def_.windowName, gsIdSolicitud),
                  ReportSelection{QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}, def_.subreports);
}

// ---------------------------------------------------------------------------------------
// Close

bool AnnexWindow::closeRule() {
  if (def_.closeRule == CloseRule::EmptyGridWarning) {
    if (!canEdit()) return true;
    if (gridCount() > 0 && grid(0)->rows() == 0) return yes(showMessage(def_.texts.emptyGrid));
    return yes(showMessage(def_.texts.closeQuestion));
  }
  if (!closingWarnings()) return yes(showMessage(def_.texts.closeQuestion));
  if (hasPendingChanges())
    return yes(
        showMessage(def_.texts.pendingChanges, pendingPrefix() + def_.texts.pendingChanges.text));
  QStringList missing;
  for (auto& g : grids_)
    if (g->def().followsHeader && g->rows() == 0) missing << g->def().caption;
  if (!missing.isEmpty()) {
    const bool ok = yes(showMessage(def_.texts.missingSections,
                                    def_.texts.missingSections.text.arg(missing.join(kCrLf))));
    if (!ok) missingSectionsRefused();
    return ok;
  }
  return yes(showMessage(def_.texts.closeQuestion));
}

bool AnnexWindow::closingWarnings() const { return gsPerfil == QStringLiteral("REGISTRO"); }

bool AnnexWindow::Form_Unload() {
  ui().resetCursor();
  try {
    return closeRule();
  } catch (...) {
    // A failure while closing lets the window close.
    sg_MostrarError(def_.labels.unload);
    return true;
  }
}

void AnnexWindow::closeEvent(QCloseEvent* event) {
  if (!loaded_ || Form_Unload())
    event->accept();
  else
    event->ignore();
}

void AnnexWindow::reject() {
  // Escape closes through the closing rule, like Cerrar.
  if (!loaded_ || Form_Unload()) QDialog::reject();
}

}  // namespace q7305::annex
