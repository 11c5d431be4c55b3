#include "annexes/framework/AnnexGrid.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/ReadOnlyLook.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"
#include "grid/GridModel.h"
#include "request/RequestIdentifier.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {
constexpr int kMinimumTotalWidth = 60;
constexpr int kTotalsGap = 4;
// Beyond the frame and margins: the line edit's own side margins and its cursor.
constexpr int kTotalTextRoom = 8;
}  // namespace

AnnexGrid::AnnexGrid(GridDef def, QWidget* parent) : QObject(parent), def_(std::move(def)) {
  box_ = new QWidget(parent);
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new DataGrid(box_);
  grid_->setObjectName(def_.objectName);
  grid_->setCaption(def_.caption);
  layout->addWidget(grid_, 1);
  if (!def_.totals.isEmpty()) {
    // The sums stand under their columns (placeTotals), the caption left of the first.
    totalsRow_ = new QWidget(box_);
    totalsRow_->setObjectName(QStringLiteral("totalsRow"));
    totalsCaption_ = new QLabel(def_.totalsCaption, totalsRow_);
    totalsCaption_->setObjectName(QStringLiteral("lblSumaTotal"));
    totalsCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < def_.totals.size(); ++i) {
      if (i < def_.totalCaptions.size()) {
        auto* heading = new QLabel(def_.totalCaptions[i], totalsRow_);
        heading->setObjectName(QStringLiteral("lblSumas%1").arg(i));
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        heading->setWordWrap(true);
        totalHeadings_.push_back(heading);
      }
      auto* edit = new CurrencyEdit(totalsRow_);
      edit->setObjectName(QStringLiteral("mskCampos%1").arg(i));
      edit->setReadOnly(true);
      edit->setFocusPolicy(Qt::ClickFocus);  // it only displays: Tab passes over it
      // Filled by the program: the look of the calculated fields, not of a typed one.
      setFieldBackground(edit, informationBackground(edit));
      edit->setAmount(Currency());
      // A longer sum may need a wider box.
      connect(edit, &QLineEdit::textChanged, this, &AnnexGrid::placeTotals);
      totals_.push_back(edit);
    }
    int height = totals_.front()->sizeHint().height();
    if (!totalHeadings_.empty()) height += totalHeadings_.front()->sizeHint().height() + 2;
    totalsRow_->setFixedHeight(height);
    totalsRow_->installEventFilter(this);
    layout->addWidget(totalsRow_);
    QTableView* view = grid_->view();
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &AnnexGrid::placeTotals);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &AnnexGrid::placeTotals);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AnnexGrid::placeTotals);
  }
  for (int i = 0; i < def_.notes.size(); ++i) {
    auto* note = new QLabel(def_.notes[i], box_);
    note->setObjectName(QStringLiteral("lblEtiquetas%1").arg(i));
    note->setWordWrap(true);
    layout->addWidget(note);
  }

  grid_->keyPress = [this](int& key) { keyPress(key); };
  grid_->beforeUpdate = [this](bool& cancel) { beforeUpdate(cancel); };
  // In the store's transaction: the request still exists (another user may have deleted it).
  // Read under the row store's own label, so that a wait past the wait names it.
  grid_->storing = [this] {
    rangeCheck_.reset();
    storedSums_.reset();
    rowStore_ = true;
    if (!(requestKept
              ? requestKept()
              : requestStillStored(gcnConexion, gsIdSolicitud, grid_->eventLabel("BeforeUpdate"))))
      return false;
    prepareRangeCheck();
    return true;
  };
  grid_->followUp = [this] { return follow(); };
  grid_->afterUpdate = [this] { afterUpdate(); };
  grid_->beforeDelete = [this](bool& cancel, bool& prompt) { beforeDelete(cancel, prompt); };
  grid_->afterDelete = [this] { afterDelete(); };
  // The rows were read again: the sums, and what the window shows from them, follow, adding no
  // calculation box to the refusal's (the request may be gone, and the calculation with it).
  grid_->deleteRefused = [this] {
    const auto follow = [this] {
      showTotals();
      if (deleted) deleted();
    };
    if (auto* w = qobject_cast<AnnexWindow*>(this->parent()))
      w->showQuietly(follow);
    else
      follow();
  };
  grid_->change = [this] {
    if (changed) changed();
  };
  if (def_.followsHeader) grid_->beforeInsert = [this](bool& cancel) { beforeInsert(cancel); };
  if (def_.handlesErrors)
    grid_->error = [this](GridError& e) {
      e.showMessage = false;
      if (e.number == DbError::kDuplicateKey) {
        const QString text =
            def_.texts.duplicate.text.isEmpty()
                ? QStringLiteral("Registro duplicado.") + kCrLf + def_.texts.duplicateRule
                : def_.texts.duplicate.text;
        showMessage(def_.texts.duplicate, text);
      } else {
        showMessage(def_.texts.otherError,
                    def_.texts.otherError.text.arg(QString::number(e.column), e.text,
                                                   QString::number(e.number), e.description));
      }
      *errorFlag_ = true;
    };
}

AnnexGrid::~AnnexGrid() = default;

bool AnnexGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == totalsRow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    placeTotals();
  return QObject::eventFilter(watched, event);
}

int AnnexGrid::totalWidth(int i, int columnWidth) const {
  int width = qMax(columnWidth, kMinimumTotalWidth);
  // The longest word of the heading on one line, the value whole inside the box's frame.
  if (i < int(totalHeadings_.size())) {
    const QLabel* heading = totalHeadings_[i];
    const QFontMetrics fm(heading->font());
    for (const QString& word : heading->text().split(u' ', Qt::SkipEmptyParts))
      width = qMax(width, fm.horizontalAdvance(word) + 2 * heading->margin() + 4);
  }
  // What the box shows (the formatted amount), not CurrencyEdit's plain text.
  const QLineEdit* edit = totals_[i];
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QMargins margins = edit->textMargins();
  width = qMax(width, edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame +
                          margins.left() + margins.right() + kTotalTextRoom);
  return width;
}

int AnnexGrid::widthForTotals() const {
  if (!totalsRow_) return 0;
  const QTableView* view = grid_->view();
  const QHeaderView* heading = view->horizontalHeader();
  int right = 0;
  for (const QString& field : def_.totals) {
    const int col = grid_->columnIndex(field);
    if (col < 0 || view->isColumnHidden(col)) continue;
    right = qMax(right, heading->sectionPosition(col) + heading->sectionSize(col));
  }
  return right + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

void AnnexGrid::placeTotals() {
  if (!totalsRow_) return;
  QTableView* view = grid_->view();
  QWidget* port = view->viewport();
  const int count = int(totals_.size());
  // Each sum where its column stands (none: past the row's right end), as wide as it needs.
  std::vector<int> wanted(count, std::numeric_limits<int>::max());
  std::vector<int> widths(count, 0);
  for (int i = 0; i < count; ++i) {
    const int col = grid_->columnIndex(def_.totals[i]);
    int columnWidth = kColumnWidth;
    if (col >= 0 && !view->isColumnHidden(col) && view->columnWidth(col) > 0) {
      wanted[i] =
          port->mapTo(box_, QPoint(view->columnViewportPosition(col), 0)).x() - totalsRow_->x();
      columnWidth = view->columnWidth(col);
    }
    widths[i] = totalWidth(i, columnWidth);
  }
  // Each heading wrapped in its box's width, the row as tall as the tallest.
  const int editHeight = totals_.front()->sizeHint().height();
  int headingHeight = 0;
  for (int i = 0; i < int(totalHeadings_.size()); ++i)
    headingHeight = qMax(headingHeight, totalHeadings_[i]->heightForWidth(widths[i]) + 2);
  if (totalsRow_->height() != headingHeight + editHeight)
    totalsRow_->setFixedHeight(headingHeight + editHeight);
  // The sums keep their order and never overlap: after the caption and the sum before, and
  // leaving room at the right end for the sums after. A sum scrolled out of sight, or whose
  // column lies past the window's edge, thus stands whole at that end of the row.
  std::vector<int> latest(count);
  int right = totalsRow_->width();
  for (int i = count - 1; i >= 0; --i) {
    latest[i] = right - widths[i];
    right = latest[i] - kTotalsGap;
  }
  const QString caption = totalsCaption_->text();
  const int captionRoom =
      caption.isEmpty() ? 0 : totalsCaption_->fontMetrics().horizontalAdvance(caption) + 6;
  int earliest = captionRoom;
  int first = -1;  // the left edge of the first sum, for the caption
  for (int i = 0; i < count; ++i) {
    const int x = qMax(earliest, qMin(wanted[i], latest[i]));
    totals_[i]->setGeometry(x, headingHeight, widths[i], editHeight);
    totals_[i]->setVisible(true);
    if (i < int(totalHeadings_.size()))
      totalHeadings_[i]->setGeometry(x, 0, widths[i], headingHeight);
    earliest = x + widths[i] + kTotalsGap;
    if (first < 0) first = x;
  }
  totalsCaption_->setGeometry(0, headingHeight, qMax(0, first - 6), editHeight);
}

void AnnexGrid::open(bool editable) {
  std::vector<GridColumn> columns;
  for (const GridColumnDef& d : def_.columns) {
    GridColumn c;
    c.caption = d.caption;
    c.dataField = d.field;
    c.kind = d.kind;
    c.hidden = d.hidden;
    c.locked = d.locked;
    c.mask = d.mask;
    c.numberFormat = d.numberFormat;
    c.valueList = d.valueList;
    c.helpText = d.help;
    c.width = d.width > 0 ? d.width : kColumnWidth;
    c.dropDown = d.dropDown;
    c.foreColor = d.foreColor;
    c.backColor = d.backColor;
    c.alignment = d.alignment;
    c.group = d.group;
    c.wholePesos = isWholePesos(d);
    c.typesPastedText = d.rule == KeyRule::OnePoint;
    columns.push_back(c);
  }
  grid_->setColumns(std::move(columns));
  grid_->initColumns = [this, editable] { grid_->setAllowEdits(editable); };
  QVariantList params;
  const QString where = rowsCondition(params);
  grid_->bindTable(gcnConexion, def_.table, def_.keyColumns, where, params, def_.orderBy);
  grid_->setAllowEdits(editable);
  editable_ = editable;
  *errorFlag_ = false;
}

int AnnexGrid::rows() const { return grid_->rows(); }

QString AnnexGrid::rowsCondition(QVariantList& params) const {
  QString where = QStringLiteral("ID_SOLICITUD = ?");
  params = {gsIdSolicitud};
  for (const auto& [field, value] : def_.fixedValues) {
    where += QStringLiteral(" AND ") + gcnConexion.quoted(field) + QStringLiteral(" = ?");
    params << value;
  }
  return where;
}

std::vector<ShownSums> AnnexGrid::ownSums() const {
  if (def_.totals.isEmpty()) return {};
  ShownSums own;
  for (const QString& c : def_.totals) {
    QString caption = c;
    for (const GridColumnDef& d : def_.columns)
      if (d.field.compare(c, Qt::CaseInsensitive) == 0 && !d.caption.isEmpty()) caption = d.caption;
    own.items.push_back(sumOf(c, caption));
  }
  // Only this grid's rows: grids sharing a table sum their own code's rows.
  std::vector<std::pair<QString, QVariant>> fixed;
  for (const auto& [field, value] : def_.fixedValues) fixed.emplace_back(field, value);
  own.rows = requestRows(annexCaption(), def_.table, fixed);
  own.source = QStringLiteral("ps_CamposCalculados");
  return {own};
}

QString AnnexGrid::annexCaption() const {
  const auto* window = qobject_cast<const AnnexWindow*>(parent());
  return window ? window->def().designCaption : QString();
}

QString AnnexGrid::band(int col) const {
  return col >= 0 && col < int(def_.columns.size()) ? def_.columns[col].group : QString();
}

QString AnnexGrid::ownCaption(int col) const {
  return caption(col).trimmed().isEmpty() ? band(col) : caption(col);
}

RuntimeError AnnexGrid::outOfRange(int col, bool below) const {
  // A column under a heading band (a month's) is named with it, as the cells of a table of
  // fields are; one without a caption of its own (a foreign year total) by the band alone.
  const QString group = band(col);
  return sumOutOfRange(annexCaption(),
                       group.trimmed().isEmpty() || caption(col).trimmed().isEmpty()
                           ? ownCaption(col)
                           : group + QStringLiteral(", ") + caption(col),
                       below);
}

void AnnexGrid::prepareRangeCheck() {
  RangeCheck check;
  check.sums = shownSums ? shownSums() : ownSums();
  if (check.sums.empty()) return;
  // The row as read and as the store writes it: the sums before the store follow from the sums
  // after it, and a store that changes no sum reads none.
  GridModel* model = grid_->model();
  const int row = model->editRow();
  const auto cell = [&](const QString& field, bool asRead) -> std::optional<QVariant> {
    const int col = column(field);
    if (col < 0) return std::nullopt;
    if (!asRead) return grid_->cellValue(col);
    // By name: the source may have read its rows again with other fields.
    if (!model->source()) return std::nullopt;
    const int f = model->source()->fieldIndex(field);
    if (f < 0) return std::nullopt;
    return model->source()->value(row, f);
  };
  const RowCells after = [&](const QString& field) { return cell(field, false); };
  RowCells before;
  if (!grid_->isAddingNew()) before = [&](const QString& field) { return cell(field, true); };
  check.change = storeChange(check.sums, before, after);
  if (!check.change) {
    // Cells that cannot tell: the sums as stored before the row.
    check.before = readExactSums(check.sums);
  } else if (std::all_of(check.change->begin(), check.change->end(),
                         [](__int128 d) { return d == 0; })) {
    return;
  }
  rangeCheck_ = std::move(check);
}

bool AnnexGrid::sumsStayInRange(const RangeCheck& check) {
  try {
    const auto after = readExactSums(check.sums);
    std::vector<std::optional<__int128>> before = check.before;
    if (check.change) {
      before.clear();
      for (size_t k = 0; k < after.size(); ++k)
        before.push_back(after[k].value_or(0) - (*check.change)[k]);
    }
    refusePastRange(check.sums, before, after);
    // The grid's own totals as this store leaves them, shown once it is committed.
    if (!shownSums) {
      storedSums_ = after;
      gcnConexion.onRollback([this] { storedSums_.reset(); });
    }
    return true;
  } catch (...) {
    // The box the sums give at the window's opening; it shows after the rollback.
    sg_MostrarError(QStringLiteral("ps_CamposCalculados..."));
    return false;
  }
}

bool AnnexGrid::follow() {
  // The header's or totals row's step reads the sums the range check reads after the row, and
  // both read them only once that row is locked: another clerk's store of the same request
  // commits first, and its rows are summed. The steps after the commit take them again.
  const SumsOfOneStore once = SumsOfOneStore::keeping(keptSums_);
  const std::optional<RangeCheck> check = std::exchange(rangeCheck_, std::nullopt);
  if (lockFollowed && !lockFollowed()) return false;
  if (check && !sumsStayInRange(*check)) return false;
  if (followUp && !followUp()) {
    storedSums_.reset();
    return false;
  }
  return true;
}

void AnnexGrid::computeTotals() {
  if (def_.totals.isEmpty() || (def_.totalsForEditorsOnly && !editable_)) return;
  const ShownSums own = ownSums().front();
  // The sums of the store in hand, while its steps run (also after its commit).
  sums_ = asMoney(own.rows, own.items, storedSums_ ? *storedSums_ : readExactSums({own}));
  const RuntimeError* past = nullptr;
  for (int i = 0; i < def_.totals.size() && i < int(totals_.size()); ++i) {
    const SumValue& sum = sums_[size_t(i)];
    // A sum past money's range shows empty, never a figure.
    if (sum.isPastTheRange()) {
      totals_[i]->setAmount(std::nullopt);
      if (!past) past = sum.failure();
    } else if (def_.emptyTotalWithoutRows && !sum) {
      totals_[i]->setAmount(std::nullopt);
    } else {
      totals_[i]->setAmount(sum.value_or(Currency()));
    }
  }
  if (totalsShown) totalsShown();
  if (!past) return;
  // Told by the calculation that reads it, or by the caller.
  if (PastSumsGiveWay* giving = PastSumsGiveWay::current())
    giving->shown(*past);
  else
    throw StoredSumPastRange(*past);
}

AnnexWindow* AnnexGrid::headerWindow() const {
  return def_.followsHeader ? qobject_cast<AnnexWindow*>(parent()) : nullptr;
}

bool AnnexGrid::showTotals() {
  try {
    computeTotals();
    return true;
  } catch (...) {
    if (AnnexWindow* w = headerWindow())
      w->tellSumsFailure(std::current_exception());
    else
      sg_MostrarError(QStringLiteral("ps_CamposCalculados..."));
    return false;
  }
}

void AnnexGrid::fitHeadings() {
  QTableView* view = grid_->view();
  QHeaderView* heading = view->horizontalHeader();
  QFont bold = heading->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  const auto textHeight = [&fm](int width, const QString& text) {
    return fm
        .boundingRect(QRect(0, 0, qMax(width, 1), 10000), Qt::AlignCenter | Qt::TextWordWrap, text)
        .height();
  };
  int captions = 0;
  int bands = 0;
  bool grouped = false;
  QString previous;  // the group of the previous visible column
  for (int c = 0; c < grid_->columnCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    const GridColumn& col = grid_->column(c);
    captions = qMax(captions, textHeight(view->columnWidth(c) - 8, col.caption));
    const bool first = col.group != previous;
    previous = col.group;
    if (col.group.isEmpty()) continue;
    grouped = true;
    if (!first) continue;
    // The band's width: its first column and the visible neighbours of the same group.
    int width = 0;
    for (int n = c; n < grid_->columnCount(); ++n) {
      if (view->isColumnHidden(n)) continue;
      if (grid_->column(n).group != col.group) break;
      width += view->columnWidth(n);
    }
    bands = qMax(bands, textHeight(width - 4, col.group));
  }
  // With bands the captions take the lower two thirds of the heading, the band the upper one.
  const int height = grouped ? qMax((captions + 10) * 3 / 2 + 1, (bands + 4) * 3) : captions + 10;
  // Fixed: the heading view's own size would double every caption's height for the bands.
  heading->setFixedHeight(height);
}

bool AnnexGrid::deleteAll() {
  HourglassGuard busy;
  if (grid_->rows() == 0) return false;
  if (!yes(showMessage(def_.texts.deleteAllQuestion))) return false;
  grid_->setRedraw(false);
  try {
    QString sql = QStringLiteral("DELETE FROM ") + gcnConexion.quoted(def_.table) +
                  QStringLiteral(" WHERE ID_SOLICITUD = ?");
    QVariantList params{gsIdSolicitud};
    for (const auto& [field, value] : def_.fixedValues) {
      sql += QStringLiteral(" AND ") + gcnConexion.quoted(field) + QStringLiteral(" = ?");
      params << value;
    }
    rowStore_ = false;
    rangeCheck_.reset();  // a delete is never refused for a sum
    {
      // The rows and what follows them are one unit; a refusal's box shows once the
      // transaction has ended.
      UnitOfWork tx(gcnConexion);
      gcnConexion.execute(sql, params, QStringLiteral("ps_EliminarRegistros"));
      if (!follow()) {
        tx.rollback();
        grid_->setRedraw(true);
        return false;
      }
      tx.commit();
    }
    grid_->requery();
  } catch (...) {
    grid_->setRedraw(true);
    throw;
  }
  grid_->setRedraw(true);
  if (AnnexWindow* w = headerWindow()) w->startRowStep();
  showMessage(def_.texts.deletedAll);
  computeTotals();
  if (deleted) deleted();
  return true;
}

// ---- Cells ----

int AnnexGrid::column(const QString& field) const { return grid_->columnIndex(field); }
QString AnnexGrid::caption(int col) const { return grid_->column(col).caption; }
QString AnnexGrid::help(int col) const { return grid_->column(col).helpText; }
QString AnnexGrid::text(int col) const { return grid_->cellText(col); }
void AnnexGrid::set(int col, const QVariant& value) { grid_->setCellValue(col, value); }
double AnnexGrid::number(int col) const { return val(text(col)); }
int AnnexGrid::currentRow() const { return grid_->row(); }

QString AnnexGrid::trimmed(int col) {
  const QString t = text(col).trimmed();
  if (t != text(col)) set(col, t.isEmpty() ? QVariant() : QVariant(t));
  return t;
}

bool AnnexGrid::digits(int col, int count) const {
  const QString t = text(col);
  if (t.size() != count) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// ---- Standard checks ----

bool AnnexGrid::refuseWith(const QString& text, int buttons, const QString& title) {
  showMessage(Message{text, buttons, title});
  return false;
}

bool AnnexGrid::refuse(int col, const QString& rule) {
  return refuseWith(QStringLiteral("El campo ") + caption(col) + rule + kCrLf + kCrLf + help(col));
}

bool AnnexGrid::emptyWhenCleaned(int col) const {
  return fg_LimpiarCadena(text(col)).trimmed().isEmpty();
}

bool AnnexGrid::required(int col) {
  if (!text(col).isEmpty()) return true;
  // A column another program took out of the table takes no typing: the row is refused naming
  // it, as the grid refuses a value typed in it.
  if (grid_->model()->isGone(col)) {
    grid_->showError(DbError(kColumnGone, QStringLiteral("DataGrid"),
                             columnGoneText({grid_->column(col).dataField})));
    return false;
  }
  return refuse(col, QStringLiteral(" es requerido, por favor proporcione el dato: "));
}

bool AnnexGrid::greaterThanZero(int col) {
  if (number(col) != 0) return true;
  return refuse(col, QStringLiteral(" debe ser mayor a cero, por favor corrija el dato: "));
}

bool AnnexGrid::fourDigitYear(int col, bool upperCaption, const QString& title) {
  const QString t = text(col);
  const QString year = t.right(4);
  bool digits = year.size() == 4;
  for (QChar c : year) digits = digits && c.isDigit() && c.unicode() < 128;
  if (digits) return true;
  const QString cap = upperCaption ? caption(col).toUpper() : caption(col);
  return refuseWith(QStringLiteral("El campo ") + cap + QStringLiteral(" es incorrecto. ") +
                        QStringLiteral("El año de la fecha debe ser de cuatro dígitos, por favor "
                                       "registre correctamente el dato:") +
                        kCrLf + kCrLf + help(col),
                    16, title);
}

bool AnnexGrid::validDate(int col, bool upperCaption) {
  if (isDate(text(col))) return true;
  const QString cap = upperCaption ? caption(col).toUpper() : caption(col);
  return refuseWith(QStringLiteral("El campo ") + cap +
                    QStringLiteral(" es incorrecto, por favor corrija el dato."));
}

bool AnnexGrid::notFuture(int col, bool upperCaption, const QString& rule) {
  const auto date = parseDate(text(col));
  if (date && *date <= today()) return true;
  const QString cap = upperCaption ? caption(col).toUpper() : caption(col);
  return refuseWith(QStringLiteral("El campo ") + cap + rule);
}

bool AnnexGrid::rfc(int col) {
  const RfcCheckDef& check = def_.rfcCheck;
  QString message;
  bool refused = false;
  if (check.form == RfcCheckDef::Form::Numero) {
    message = fg_ValidarRFC(text(col));
    if (message.isEmpty()) return true;
    refused = message.contains(QStringLiteral("número"));
  } else {
    if (fg_ValidadorRFC(text(col), message)) return true;
    refused = !message.contains(QStringLiteral("verificador"));
  }
  const QString cap = check.upperCaption ? caption(col).toUpper() : caption(col);
  if (refused)
    return refuseWith(check.refused.text.arg(cap, message), check.refused.buttons,
                      check.refused.title);
  return yes(showMessage(check.question, check.question.text.arg(cap, message)));
}

// ---- Protocol ----

void AnnexGrid::keyPress(int& key) {
  if (key == keys::kBackspace || key == keys::kEscape) return;
  if (key == keys::kEnter || (key == ';' && def_.dropsSemicolon)) {
    key = 0;
    return;
  }
  upperCaseKey(key);
  const int col = grid_->col();
  if (col < 0 || col >= int(def_.columns.size())) return;
  const GridColumnDef& d = def_.columns[col];
  const QChar c(key);
  bool refused = false;
  switch (d.rule) {
    case KeyRule::Any:
      break;
    case KeyRule::NoApostrophe:
      refused = c == u'\'';
      break;
    case KeyRule::Only:
      refused = !d.chars.contains(c);
      break;
    case KeyRule::Refuse:
      refused = d.chars.contains(c);
      break;
    case KeyRule::OnePoint:
      refused = !d.chars.contains(c) || (c == u'.' && grid_->editorText(true).contains(u'.'));
      break;
    case KeyRule::ListOnly:
      showMessage(def_.texts.listOnly);
      refused = true;
      break;
  }
  if (refused) {
    ui().beep();
    key = 0;
  }
}

void AnnexGrid::beforeInsert(bool& cancel) {
  if (!headerStored || headerStored()) return;
  if (!def_.texts.headerFirst.text.isEmpty()) showMessage(def_.texts.headerFirst);
  cancel = true;
  if (insertRefused) insertRefused();
}

void AnnexGrid::addRowCheckReads(std::vector<int> group) {
  if (!rowCheckReads_) rowCheckReads_.emplace();
  rowCheckReads_->push_back(std::move(group));
}

std::vector<QStringList> AnnexGrid::readTogetherFields() const {
  if (!rowChecks) return {};
  const auto field = [this](int col) {
    return col >= 0 && col < int(def_.columns.size()) ? def_.columns[col].field : QString();
  };
  std::vector<QStringList> groups;
  if (!rowCheckReads_) {
    QStringList row;
    for (int c = 0; c < int(def_.columns.size()); ++c) row << field(c);
    groups.push_back(row);
    return groups;
  }
  for (const std::vector<int>& group : *rowCheckReads_) {
    QStringList fields;
    for (int col : group) fields << field(col);
    groups.push_back(fields);
  }
  return groups;
}

void AnnexGrid::beforeUpdate(bool& cancel) {
  *errorFlag_ = false;
  grid_->setReadTogether(readTogetherFields());
  try {
    set(0, gsIdSolicitud);
    for (const auto& [field, value] : def_.fixedValues) set(column(field), value);
    if (rowChecks && !rowChecks(*this)) {
      cancel = true;
      return;
    }
    // No "|" or ";" reaches the request file through a grid either.
    for (int c = 1; c < int(def_.columns.size()); ++c) {
      if (def_.columns[c].kind != ColumnKind::Text) continue;
      const QString t = text(c);
      const QString clean = fg_LimpiarCadena(t);
      if (clean != t) set(c, clean.isEmpty() ? QVariant() : QVariant(clean));
    }
    if (!yes(showMessage(def_.texts.finalQuestion))) cancel = true;
  } catch (...) {
    // A check that fails at run time refuses the store.
    sg_MostrarError(def_.rowCheckLabel);
    cancel = true;
  }
}

void AnnexGrid::afterUpdate() {
  if (!*errorFlag_) {
    // What follows the commit shows the sums the store has read, reading none again.
    const SumsOfOneStore again = SumsOfOneStore::again(keptSums_);
    // The row's step tells a failure of the window's calculation once again.
    if (auto* w = qobject_cast<AnnexWindow*>(parent())) w->startRowStep();
    if (stored) stored();
    if (afterStore) {
      afterStore();
    } else {
      showMessage(def_.texts.stored);
    }
    showTotals();
  }
  // Only for the steps of the store just committed.
  storedSums_.reset();
  keptSums_.reset();
  *errorFlag_ = false;
}

void AnnexGrid::beforeDelete(bool& cancel, bool& displayPrompt) {
  rangeCheck_.reset();  // a delete is never refused for a sum
  storedSums_.reset();
  rowStore_ = false;
  displayPrompt = false;
  const int n = grid_->selectedRowCount();
  if (!yes(showMessage(def_.texts.deleteQuestion, def_.texts.deleteQuestion.text.arg(n))))
    cancel = true;
}

void AnnexGrid::afterDelete() {
  {
    const SumsOfOneStore again = SumsOfOneStore::again(keptSums_);
    if (auto* w = qobject_cast<AnnexWindow*>(parent())) w->startRowStep();
    showMessage(def_.texts.deletedRow);
    showTotals();
    if (deleted) deleted();
  }
  keptSums_.reset();
}

}  // namespace q7305::annex
