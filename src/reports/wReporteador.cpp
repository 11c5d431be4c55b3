/*
 * Shows a finished ReportDocument in a preview dialog, from which it can be printed or saved as
 * PDF. The dialog opens with a waiting label; setReport stores the document and swaps the label
 * for the viewer, and the preview widget then asks for the pages through paintRequested, which
 * draws doc_. Page changes and re-fits come back through previewChanged, which keeps the page box
 * in step. The flag keepFirstPageTop_ ties the scrolling together: showing the dialog sets it,
 * every re-fit while it is set returns to the top of page 1, and the user's first action clears
 * it.
 */
#include "reports/wReporteador.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/UiServices.h"
#include "reports/ReportError.h"
#include "session/Session.h"

namespace q7305 {

wReporteador::wReporteador(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wReporteador"));
  setWindowTitle(QStringLiteral("Reportes"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setMinimumSize(640, 480);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Leyenda = new QLabel(QStringLiteral("...Preparando reporte... "), this);
  Leyenda->setObjectName(QStringLiteral("Leyenda"));
  Leyenda->setAlignment(Qt::AlignCenter);
  outer->addWidget(Leyenda);

  CRViewer = new QWidget(this);
  CRViewer->setObjectName(QStringLiteral("CRViewer"));
  auto* viewerLayout = new QVBoxLayout(CRViewer);
  viewerLayout->setContentsMargins(0, 0, 0, 0);
  viewerLayout->setSpacing(0);
  // The bar needs its layout before the first addButton call, which adds the button to
  // barra_->layout().
  barra_ = new QWidget(CRViewer);
  auto* bar = new QHBoxLayout(barra_);
  bar->setContentsMargins(4, 4, 4, 4);
  viewerLayout->addWidget(barra_);

  // Created before the preview widget, which draws on this same printer; setReport changes its
  // page layout to change the preview's pages.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  vista = new QPrintPreviewWidget(printer_.get(), CRViewer);
  vista->setObjectName(QStringLiteral("vistaPrevia"));
  viewerLayout->addWidget(vista, 1);
  // Runs whenever the preview is generated and reads doc_ at that moment. The namespace is written
  // out because the member printReport would hide the free function.
  connect(vista, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* p) { q7305::printReport(doc_, p); });
  connect(vista, &QPrintPreviewWidget::previewChanged, this, &wReporteador::refreshPages);
  // Every re-fit of the preview (a resize by the window manager included) keeps the
  // anchor at the view's centre; until the user moves, page 1's top is put back at once.
  connect(vista, &QPrintPreviewWidget::previewChanged, this, [this] {
    // Nothing is scrolled while the dialog is hidden; showEvent does that once it has a size.
    if (keepFirstPageTop_ && isVisible()) scrollToFirstPageTop();
  });
  // The view is an inner part of the preview widget, so it is looked up by type, and without it
  // the scroll handling is simply left out.
  if (auto* view = vista->findChild<QGraphicsView*>()) {
    // actionTriggered reports the user's actions on the bar and not setValue, so
    // scrollToFirstPageTop does not clear the flag by its own scrolling.
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
      connect(bar, &QScrollBar::actionTriggered, this, [this] { keepFirstPageTop_ = false; });
    // Wheel and mouse events of a scroll area arrive at its viewport, so the filter is installed
    // there and not on the view.
    view->viewport()->installEventFilter(this);
  }

  auto* first = addButton(QStringLiteral("btnPrimera"), QStringLiteral("|<"),
                          QStringLiteral("Primera página"));
  auto* prev = addButton(QStringLiteral("btnAnterior"), QStringLiteral("<"),
                         QStringLiteral("Página anterior"));
  spnPagina_ = new QSpinBox(barra_);
  spnPagina_->setObjectName(QStringLiteral("spnPagina"));
  spnPagina_->setRange(1, 1);
  spnPagina_->setToolTip(QStringLiteral("Página"));
  bar->addWidget(spnPagina_);
  lblPaginas_ = new QLabel(QStringLiteral("de 1"), barra_);
  lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
  bar->addWidget(lblPaginas_);
  auto* next = addButton(QStringLiteral("btnSiguiente"), QStringLiteral(">"),
                         QStringLiteral("Página siguiente"));
  auto* last =
      addButton(QStringLiteral("btnUltima"), QStringLiteral(">|"), QStringLiteral("Última página"));
  bar->addSpacing(16);
  auto* zoomOut =
      addButton(QStringLiteral("btnAlejar"), QStringLiteral("-"), QStringLiteral("Alejar"));
  auto* zoomIn =
      addButton(QStringLiteral("btnAcercar"), QStringLiteral("+"), QStringLiteral("Acercar"));
  auto* fitWidth = addButton(QStringLiteral("btnAncho"), QStringLiteral("Ancho de página"),
                             QStringLiteral("Ajustar al ancho de la página"));
  auto* fitPage = addButton(QStringLiteral("btnPagina"), QStringLiteral("Página completa"),
                            QStringLiteral("Mostrar la página completa"));
  bar->addStretch(1);
  auto* print = addButton(QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir..."),
                          QStringLiteral("Imprimir el reporte"));
  auto* pdf = addButton(QStringLiteral("btnExportar"), QStringLiteral("&Exportar a PDF..."),
                        QStringLiteral("Guardar el reporte en un archivo PDF"));
  auto* close = addButton(QStringLiteral("btnCerrar"), QStringLiteral("&Cerrar"),
                          QStringLiteral("Cerrar la vista previa"));

  connect(first, &QToolButton::clicked, this, [this] { goToPage(1); });
  // No check at the ends is needed: on page 1 this asks for page 0, which goToPage clamps to 1.
  connect(prev, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
  connect(next, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
  connect(last, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
  // Reached by the user's changes only, as refreshPages blocks the box's signals while it sets the
  // value.
  connect(spnPagina_, &QSpinBox::valueChanged, this, [this](int p) {
    keepFirstPageTop_ = false;
    if (p != currentPage()) vista->setCurrentPage(p);
  });
  connect(zoomOut, &QToolButton::clicked, vista, [this] { vista->zoomOut(); });
  connect(zoomIn, &QToolButton::clicked, vista, [this] { vista->zoomIn(); });
  connect(fitWidth, &QToolButton::clicked, vista, &QPrintPreviewWidget::fitToWidth);
  connect(fitPage, &QToolButton::clicked, vista, &QPrintPreviewWidget::fitInView);
  connect(print, &QToolButton::clicked, this, &wReporteador::printReport);
  connect(pdf, &QToolButton::clicked, this, &wReporteador::exportPdf);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);

  outer->addWidget(CRViewer, 1);
  // The viewer stays hidden until setReport; showFirstPageTop takes that as the sign that there is
  // nothing to scroll yet.
  CRViewer->hide();
  Leyenda->show();
}

// Defaulted here, where QPrinter is a complete type, as a unique_ptr needs in order to delete it.
wReporteador::~wReporteador() = default;

QToolButton* wReporteador::addButton(const QString& name, const QString& text, const QString& tip) {
  auto* b = new QToolButton(barra_);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(tip);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Connected before the button's own action, and slots run in the order of connection. The flag
  // is therefore already clear when a zoom or fit emits previewChanged, and the view is not thrown
  // back to page 1.
  connect(b, &QToolButton::clicked, this, [this] { keepFirstPageTop_ = false; });
  barra_->layout()->addWidget(b);
  return b;
}

// The order matters: the document and the printer's page layout must be in place before
// updatePreview, which draws the pages from both. The page count is read last, from the new
// preview.
void wReporteador::setReport(const ReportDocument& doc) {
  doc_ = doc;
  printer_->setPageLayout(doc_.pageLayout());
  printer_->setDocName(doc_.title);
  Leyenda->hide();
  CRViewer->show();
  vista->updatePreview();
  vista->fitToWidth();
  refreshPages();
}

// Sets the flag again on each show event, so the report opens at the top of page 1 at full width.
void wReporteador::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Before the first paint, at the size the window has now; a window manager's resize
  // later re-fits the preview and previewChanged puts the top back.
  keepFirstPageTop_ = true;
  showFirstPageTop();
  // Repeats the fit once control is back in the event loop, when the size may have changed. The
  // flag is tested again because the user may have moved in the meantime.
  QTimer::singleShot(0, this, [this] {
    if (keepFirstPageTop_) showFirstPageTop();
  });
}

// Only watches: the event goes on to the base class, so scrolling and clicking work as usual.
bool wReporteador::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
      keepFirstPageTop_ = false;
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void wReporteador::showFirstPageTop() {
  if (CRViewer->isHidden() || pageCount() < 1) return;
  vista->fitToWidth();  // emits previewChanged, which scrolls while keepFirstPageTop_
  // Scrolls directly as well, so the result does not hang on the previewChanged handler and its
  // visibility test.
  scrollToFirstPageTop();
  refreshPages();
}

void wReporteador::scrollToFirstPageTop() {
  // Page 1 is the first item of the preview's scene: its top is where the scroll starts.
  if (auto* view = vista->findChild<QGraphicsView*>()) {
    // The minimum and not 0, because the scroll range of a graphics view follows its scene and
    // need not start at zero.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
  }
}

int wReporteador::pageCount() const { return vista->pageCount(); }
int wReporteador::currentPage() const { return vista->currentPage(); }

void wReporteador::goToPage(int page) {
  // With no pages the clamp below would get an upper bound of 0 under a lower bound of 1, which
  // std::clamp does not allow.
  if (pageCount() < 1) return;
  keepFirstPageTop_ = false;
  vista->setCurrentPage(std::clamp(page, 1, pageCount()));
  refreshPages();
}

void wReporteador::refreshPages() {
  // At least 1, so that an empty preview still gives the box a valid range and the label reads "de
  // 1".
  const int count = std::max(1, pageCount());
  // Unblocked, setRange and setValue could emit valueChanged, whose slot clears keepFirstPageTop_
  // as if the user had chosen a page. The range goes first, since setValue is limited to it.
  spnPagina_->blockSignals(true);
  spnPagina_->setRange(1, count);
  spnPagina_->setValue(std::clamp(currentPage(), 1, count));
  spnPagina_->blockSignals(false);
  lblPaginas_->setText(QStringLiteral("de %1").arg(count));
}

void wReporteador::printReport() {
  // A printer of its own, so that what the user picks in the dialog does not alter printer_ and
  // with it the preview.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(doc_.pageLayout());
  printer.setDocName(doc_.title);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("dlgImprimir"));
  dialog.setWindowTitle(QStringLiteral("Imprimir"));
  if (ui().showModal(&dialog) != QDialog::Accepted) return;
  HourglassGuard busy;
  q7305::printReport(doc_, &printer);
}

// Takes the proposed name, else the report's title, else "Reporte". Each character outside the
// listed set becomes one underscore, dots and slashes included: "Anexo 8/C v1.2" gives "Anexo 8_C
// v1_2.pdf" in the program's folder.
QString wReporteador::proposedPdfPath() const {
  QString base = proposedName_.trimmed().isEmpty() ? doc_.title.trimmed() : proposedName_.trimmed();
  base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9ÁÉÍÓÚÑáéíóúñ _-]")),
               QStringLiteral("_"));
  if (base.isEmpty()) base = QStringLiteral("Reporte");
  return programFolder() + QStringLiteral("/") + base + QStringLiteral(".pdf");
}

void wReporteador::exportPdf() {
  QString path = ui().saveFileName(this, QStringLiteral("Exportar a PDF"), proposedPdfPath(),
                                   QStringLiteral("Archivos PDF (*.pdf)"));
  // An empty path means that no file was chosen; nothing is written and no message appears.
  if (path.trimmed().isEmpty()) return;
  // Looks at what follows the last dot, in either case: "A.PDF" stays as it is, "informe.v2"
  // becomes "informe.v2.pdf".
  if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
    path += QStringLiteral(".pdf");
  try {
    {
      // The inner block ends the guard's life before the message below opens, so the guard covers
      // the writing alone.
      HourglassGuard busy;
      writeReportPdf(doc_, path);
    }
    ui().message(QStringLiteral("El reporte se guardó en el archivo:") +
                     QStringLiteral("\r\n\r\n") +
                     QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                 QStringLiteral("Aviso!!!"), MsgIcon::Information);
  } catch (const ReportError& e) {
    ui().resetCursor();
    ui().message(e.description(), QStringLiteral("Aviso!!!"), MsgIcon::Critical);
  }
}

}  // namespace q7305
