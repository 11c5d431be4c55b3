// The layout of an annex window: the header strip, the pages with their fields and grids,
// the buttons, and the control factory that makes each field's control from its FieldDef.

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "annexes/framework/AnnexWindow.h"
#include "base/KeyFilter.h"
#include "base/WindowFit.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/FittingLabel.h"
#include "controls/MaskedEdit.h"
#include "controls/NumericEdit.h"
#include "controls/ReadOnlyLook.h"
#include "controls/TabControl.h"
#include "grid/DataGrid.h"

namespace q7305::annex {

namespace {
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// A caption label's text as a name: a rich-text heading read as plain text, trimmed.
QString captionText(const QLayoutItem* item) {
  const auto* l = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
  if (!l) return QString();
  QString t = l->text();
  if (l->textFormat() == Qt::RichText ||
      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
    t = QTextDocumentFragment::fromHtml(t).toPlainText();
  return t.trimmed();
}

}  // namespace

QString AnnexWindow::fieldName(int index) const {
  const FieldDef* f = fieldDef(index);
  QString name;
  if (QLabel* l = label(index); l && f && !f->caption.isEmpty()) name = l->text();
  QWidget* w = field(index);
  int row = 0, column = 0;
  QGridLayout* g = name.trimmed().isEmpty() && w && w->parentWidget()
                       ? gridHolding(w->parentWidget()->layout(), w, row, column)
                       : nullptr;
  if (g) {
    // The nearest caption to the left on the field's line, and the nearest above it in its
    // column (the table's heading).
    QString rowHeading, columnHeading;
    for (int c = column - 1; c >= 0 && rowHeading.isEmpty(); --c)
      rowHeading = captionText(g->itemAtPosition(row, c));
    for (int r = row - 1; r >= 0 && columnHeading.isEmpty(); --r)
      columnHeading = captionText(g->itemAtPosition(r, column));
    // A line without a caption is no line of a table: a heading alone names no field.
    if (!rowHeading.isEmpty())
      name =
          columnHeading.isEmpty() ? rowHeading : rowHeading + QStringLiteral(", ") + columnHeading;
  }
  if (name.trimmed().isEmpty()) return messageCaption(index);
  if (!def_.keepColonInMessages) name.remove(QLatin1Char(':'));
  return name;
}

void AnnexWindow::build() {
  if (built_) return;
  built_ = true;
  auto* outer = new QVBoxLayout(this);
  if (!isPureGrid()) buildRequestBox();
  buildHeaderStrip(outer);
  if (isPureGrid())
    buildGridArea(outer);
  else
    buildPages(outer);
  if (def_.requeryOnPageChange)
    if (QTabWidget* control = gridPages_ ? gridPages_ : pages_)
      connect(control, &QTabWidget::currentChanged, this,
              [this, control](int page) { pageSelected(control, page); });
  buildButtons(outer);
  resize(isPureGrid() ? 900 : 960, isPureGrid() ? 560 : 680);
}

void AnnexWindow::buildRequestBox() {
  txtId_ = new QLineEdit(this);
  txtId_->setObjectName(QStringLiteral("txtCampos0"));
  txtId_->setReadOnly(true);
  txtId_->setFocusPolicy(Qt::ClickFocus);  // it only shows the request: no Tab stop
  paintReadOnly(txtId_);
  txtId_->hide();  // it holds the request the row belongs to; the caption shows it
}

void AnnexWindow::buildHeaderStrip(QVBoxLayout* outer) {
  // The header labels, and beside them the declarations frame.
  auto* top = new QHBoxLayout;
  if (def_.headerLabels > 0) {
    auto* strip = new QFrame(this);
    strip->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(strip);
    for (int i = 0; i < def_.headerLabels; ++i) {
      auto* caption = new QLabel(def_.headerCaptions.value(i), strip);
      caption->setObjectName(QStringLiteral("lblPrincipales%1").arg(i));
      // A long value (a taxpayer's name takes 150 characters) wraps rather than widening the
      // window; one that has the room keeps its one line.
      auto* value = new FittingLabel(strip);
      value->setObjectName(QStringLiteral("lblDatosPrincipales%1").arg(i));
      QFont f = value->font();
      f.setBold(true);
      value->setFont(f);
      g->addWidget(caption, i / 2, (i % 2) * 2);
      g->addWidget(value, i / 2, (i % 2) * 2 + 1);
      headerValues_.push_back(value);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    top->addWidget(strip, 1);
  }
  if (def_.declarations) {
    frame_ = buildDeclarations();
    top->addWidget(frame_, 1);
  }
  outer->addLayout(top);
}

void AnnexWindow::buildGridArea(QVBoxLayout* outer) {
  // One page per grid when declared; each grid on the page it names.
  if (!def_.gridPages.isEmpty()) {
    gridPages_ = new TabControl(this);
    gridPages_->setObjectName(def_.gridPagesName);
    for (int p = 0; p < def_.gridPages.size(); ++p) {
      auto* page = new QWidget;
      auto* pageLayout = new QVBoxLayout(page);
      for (auto& g : grids_)
        if (g->def().page == p) pageLayout->addWidget(g->widget(), 1);
      gridPages_->addTab(page, def_.gridPages[p]);
    }
  }
  const auto placeGrids = [this](QVBoxLayout* into) {
    if (gridPages_)
      into->addWidget(gridPages_, 1);
    else
      for (auto& g : grids_) into->addWidget(g->widget(), 1);
  };
  if (def_.tabCaption.isEmpty()) {
    placeGrids(outer);
    return;
  }
  // One tab around the grids; it stays enabled for every profile (the grids scroll).
  pages_ = new TabControl(this);
  pages_->setObjectName(def_.pagesName);
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  placeGrids(pageLayout);
  pages_->addTab(page, def_.tabCaption);
  outer->addWidget(pages_, 1);
}

void AnnexWindow::buildPages(QVBoxLayout* outer) {
  pages_ = new TabControl(this);
  pages_->setObjectName(def_.pagesName);
  const QStringList captions = def_.pages.isEmpty() ? QStringList{def_.designCaption} : def_.pages;
  for (int p = 0; p < captions.size(); ++p) pages_->addTab(buildPage(p), captions[p]);
  if (def_.tabCaption.isEmpty()) {
    outer->addWidget(pages_, 1);
  } else {
    // The one outer tab around the pages, with the annex's title.
    auto* tab = new TabControl(this);
    tab->setObjectName(QStringLiteral("SSTab"));
    tab->addTab(pages_, def_.tabCaption);
    outer->addWidget(tab, 1);
  }
  // Tab walks the fields in column order.
  QWidget* previous = nullptr;
  for (auto& [index, control] : fields_) {
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

QWidget* AnnexWindow::buildPage(int p) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SSPanel%1").arg(p + 1));
  auto* pageLayout = new QVBoxLayout(panel);
  auto* form = new QGridLayout;
  std::vector<const FieldDef*> onPage;
  for (const FieldDef& f : def_.fields)
    if (f.page == p) onPage.push_back(&f);
  for (const FieldDef* f : onPage) {
    fields_[f->index] = makeControl(*f);
    if (!f->caption.isEmpty()) {
      auto* l = new QLabel(f->caption);
      l->setObjectName(QStringLiteral("lblLabels%1").arg(f->index));
      l->setWordWrap(true);
      if (f->calculated) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
      }
      labels_[f->index] = l;
    }
  }
  layoutPage(p, form, onPage);
  for (auto& g : grids_)
    if (g->def().page == p && g->def().aboveFields) pageLayout->addWidget(g->widget(), 1);
  pageLayout->addLayout(form);
  for (auto& g : grids_)
    if (g->def().page == p && !g->def().aboveFields) pageLayout->addWidget(g->widget(), 1);
  pageLayout->addStretch(0);
  // The page scrolls with the focus, and is no Tab stop of its own.
  QScrollArea* scroll = newFocusScroll();
  scroll->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  scroll->setWidget(panel);
  panels_.push_back(panel);
  forms_.push_back(form);
  return scroll;
}

void AnnexWindow::buildButtons(QVBoxLayout* outer) {
  auto* buttons = new QHBoxLayout;
  btnGuardar = makeButton(this, QStringLiteral("btnGuardar"), QStringLiteral("&Guardar"));
  btnRestaurar = makeButton(this, QStringLiteral("btnRestaurar"), QStringLiteral("Re&staurar"));
  btnEliminar = makeButton(this, QStringLiteral("btnEliminar"), QStringLiteral("&Eliminar"));
  btnImprimir = makeButton(this, QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir..."));
  btnCerrar = makeButton(this, QStringLiteral("btnCerrar"), QStringLiteral("&Cerrar"));
  buttons->addStretch(1);
  for (QPushButton* b : {btnGuardar, btnRestaurar, btnEliminar, btnImprimir, btnCerrar})
    buttons->addWidget(b);
  outer->addLayout(buttons);
  connect(btnGuardar, &QPushButton::clicked, this, &AnnexWindow::btnGuardar_Click);
  connect(btnRestaurar, &QPushButton::clicked, this, &AnnexWindow::btnRestaurar_Click);
  connect(btnEliminar, &QPushButton::clicked, this, &AnnexWindow::btnEliminar_Click);
  connect(btnImprimir, &QPushButton::clicked, this, &AnnexWindow::btnImprimir_Click);
  connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
  btnGuardar->setEnabled(false);
  btnRestaurar->setEnabled(false);
}

void AnnexWindow::showReadOnly() {
  if (def_.readOnlyLook == ReadOnlyLook::Own) return;
  for (int p = 0; p < int(panels_.size()); ++p) {
    const bool grids = std::any_of(grids_.begin(), grids_.end(),
                                   [p](const auto& g) { return g->def().page == p; });
    if (def_.readOnlyLook == ReadOnlyLook::AllPanels || !grids) {
      panels_[p]->setEnabled(false);
      continue;
    }
    // The grids stay to be read: what the page's fields layout holds goes.
    std::vector<QLayout*> layouts{forms_[p]};
    while (!layouts.empty()) {
      QLayout* l = layouts.back();
      layouts.pop_back();
      for (int i = 0; i < l->count(); ++i) {
        if (QWidget* w = l->itemAt(i)->widget()) w->setEnabled(false);
        if (QLayout* inner = l->itemAt(i)->layout()) layouts.push_back(inner);
      }
    }
  }
}

void AnnexWindow::layoutPage(int, QGridLayout* layout, const std::vector<const FieldDef*>& fields) {
  int row = 0;
  for (const FieldDef* f : fields) {
    if (!f->heading.isEmpty()) {
      auto* heading = new QLabel(f->heading);
      heading->setObjectName(QStringLiteral("lblEncabezado%1").arg(f->index));
      heading->setWordWrap(true);
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      layout->addWidget(heading, row++, 0, 1, 2);
    }
    if (QLabel* l = label(f->index)) layout->addWidget(l, row, 0);
    layout->addWidget(field(f->index), row, 1);
    ++row;
  }
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

void AnnexWindow::putCloseFirstInTabOrder() {
  // The stops in their present order, from the window on; chained again behind Cerrar, none
  // is left between the window and it.
  std::vector<QWidget*> stops{btnCerrar};
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
    if (w != btnCerrar && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) stops.push_back(w);
  for (size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);
  // The window opens with the focus on Cerrar; once it shows, the focus stays where it is.
  if (!isVisible()) btnCerrar->setFocus();
}

std::vector<QWidget*> AnnexWindow::tabStops() const {
  // The widgets that take the focus by Tab, in the order of the focus chain from the window,
  // each as the part that takes its focus (a page control's tabs, a date box's text). A
  // control that hands its focus on to a part of it counts where that part stands: it may
  // stand ahead of Cerrar where the window put Cerrar first.
  std::vector<QWidget*> stops;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    QWidget* target = w;
    while (target->focusProxy()) target = target->focusProxy();
    if (target->window() != this || !(target->focusPolicy() & Qt::TabFocus) ||
        !target->isVisibleTo(this) || !target->isEnabled())
      continue;
    if (const auto at = std::find(stops.begin(), stops.end(), target); at != stops.end())
      stops.erase(at);
    stops.push_back(target);
  }
  return stops;
}

bool AnnexWindow::focusNextPrevChild(bool next) {
  const std::vector<QWidget*> stops = tabStops();
  QWidget* focus = focusWidget();
  // The stop that holds the focus (a grid's open cell is part of the grid).
  auto at = stops.end();
  for (QWidget* w = focus; w && w != this && at == stops.end(); w = w->parentWidget())
    at = std::find(stops.begin(), stops.end(), w);
  if (at == stops.end()) return QDialog::focusNextPrevChild(next);
  const auto count = std::ptrdiff_t(stops.size());
  const std::ptrdiff_t from = at - stops.begin();
  QWidget* to = stops[size_t((from + (next ? 1 : count - 1)) % count)];
  to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

QWidget* AnnexWindow::makeControl(const FieldDef& f) {
  QWidget* w = nullptr;
  auto track = [this](auto* control) {
    connect(control, &std::remove_pointer_t<decltype(control)>::changed, this,
            &AnnexWindow::markChanged);
    connect(control, &std::remove_pointer_t<decltype(control)>::gotFocus, this, [this] {
      if (def_.recalculation != Recalculation::OnCommands) ps_CamposCalculados();
    });
    connect(control, &std::remove_pointer_t<decltype(control)>::lostFocus, this, [this] {
      if (def_.recalculation == Recalculation::OnEnterAndLeave) ps_CamposCalculados();
    });
  };
  switch (f.kind) {
    case FieldKind::Currency: {
      auto* e = new CurrencyEdit;
      e->setObjectName(QStringLiteral("mskFields%1").arg(f.index));
      e->setDecimals(f.decimals);
      e->setWholePesos(isWholePesos(f));
      const QString allowed = f.allowed;
      e->keyPress = [allowed](int& key) {
        if (key == keys::kBackspace) return;
        upperCaseKey(key);
        if (!allowed.isEmpty() && !allowed.contains(QChar(key))) {
          ui().beep();
          key = 0;
        }
      };
      track(e);
      w = e;
      break;
    }
    case FieldKind::Text: {
      auto* e = new FilteredLineEdit;
      e->setObjectName(QStringLiteral("txtCampos%1").arg(f.index));
      e->setSelectAllOnFocus(true);
      const QString allowed = f.allowed;
      const bool upper = f.upperCase;
      e->keyPress = [allowed, upper](int& key) {
        if (key == keys::kBackspace || key == 18) return;
        if (key == keys::kEnter || key == ';') {
          key = 0;
          return;
        }
        if (!allowed.isEmpty()) {
          if (!allowed.contains(QChar(key))) {
            ui().beep();
            key = 0;
          }
          return;
        }
        if (upper) upperCaseKey(key);
      };
      track(e);
      w = e;
      break;
    }
    case FieldKind::Masked: {
      auto* e = new MaskedEdit(f.mask);
      e->setObjectName(QStringLiteral("PVMascara%1").arg(f.index));
      track(e);
      w = e;
      break;
    }
    case FieldKind::Numeric: {
      auto* e = new NumericEdit;
      e->setObjectName(QStringLiteral("PVNumerico%1").arg(f.index));
      e->setDecimals(f.decimals);
      e->setRange(f.minimum, f.maximum);
      track(e);
      w = e;
      break;
    }
    case FieldKind::Date: {
      auto* e = new DateCombo;
      e->setObjectName(QStringLiteral("SSCalendario%1").arg(f.index));
      track(e);
      w = e;
      break;
    }
    case FieldKind::List: {
      auto* e = new CatalogCombo;
      e->setObjectName(QStringLiteral("SSDBCatalogos%1").arg(f.index));
      // A fixed list is headed by its field's caption, not by a column number.
      if (!f.list.isEmpty()) {
        QString heading = f.caption.trimmed();
        if (heading.endsWith(QLatin1Char(':'))) heading.chop(1);
        e->setColumns({heading.trimmed()});
      }
      for (const QString& item : f.list) e->addItemText(item);
      track(e);
      // A pick is a change as much as typing is: it can be saved and restored.
      connect(e, &CatalogCombo::chosen, this, &AnnexWindow::markChanged);
      w = e;
      break;
    }
  }
  if (!f.toolTip.isEmpty()) w->setToolTip(f.toolTip);
  // A profile that only consults disables the pages: the values stay readable.
  keepTextReadable(w);
  if (f.readOnly || f.calculated) {
    // Filled by the program: nothing can be typed here, and Tab passes over the field so
    // that typed values land in the fields meant for them (a click still reaches it).
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
      le->setReadOnly(true);
      le->setFocusPolicy(Qt::ClickFocus);
    } else {
      w->setEnabled(false);
    }
    setFieldBackground(w, informationBackground(w));
  }
  if (f.calculated) {
    QFont bold = w->font();
    bold.setBold(true);
    w->setFont(bold);
  }
  return w;
}

void AnnexWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (widened_) return;
  widened_ = true;
  widenForTotals();
}

void AnnexWindow::widenForTotals() {
  // A shown grid tells how wide the window lets a grid be; a grid on another page is as wide.
  int shown = -1;
  bool sums = false;
  for (const auto& g : grids_) {
    sums = sums || g->widthForTotals() > 0;
    if (g->grid()->view()->isVisible()) shown = qMax(shown, g->grid()->view()->viewport()->width());
  }
  if (!sums || shown < 0) return;  // nothing to widen for, or no grid shown yet to measure by
  // As much wider (or narrower) than now as the summed columns pass the grids' widths: the
  // same width however wide the window is now. Never wider than the screen either, frame
  // included: a sum out of sight then stands at the row's end.
  int extra = std::numeric_limits<int>::min();
  for (const auto& g : grids_) {
    const QTableView* view = g->grid()->view();
    const int has = view->isVisible() ? view->viewport()->width() : shown;
    if (g->widthForTotals() > 0) extra = qMax(extra, g->widthForTotals() - has);
  }
  wantWidth(this, width() + extra);
}

}  // namespace q7305::annex
