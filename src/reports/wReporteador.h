#pragma once
// The report preview: the pages of a ReportDocument with zoom, page navigation,
// printing and export to PDF. It opens with the label "Leyenda" in place of the
// viewer "CRViewer"; setReport() shows the viewer when the report is ready.

#include <QDialog>
#include <memory>

#include "reports/ReportDocument.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolButton;

namespace q7305 {

class wReporteador : public QDialog {
  Q_OBJECT
 public:
  explicit wReporteador(QWidget* parent = nullptr);
  ~wReporteador() override;

  // Takes the report, lays out its pages and shows the viewer in place of the label.
  void setReport(const ReportDocument& doc);
  const ReportDocument& report() const { return doc_; }

  int pageCount() const;
  int currentPage() const;  // from 1
  void goToPage(int page);
  void printReport();  // print dialog, then the printer
  void exportPdf();    // save dialog, then the PDF file

  // Fits the page width and shows the top of page 1. Done when the window is shown and
  // again at every resize until the user moves or zooms: a window manager maximises the
  // window (and the preview re-fits, keeping its centre) only after it is shown.
  void showFirstPageTop();
  // The name the PDF export proposes, without folder or extension (empty: the title's).
  void setProposedName(const QString& name) { proposedName_ = name; }
  QString proposedPdfPath() const;

  QLabel* Leyenda = nullptr;
  QWidget* CRViewer = nullptr;
  QPrintPreviewWidget* vista = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* addButton(const QString& name, const QString& text, const QString& tip);
  void refreshPages();
  void scrollToFirstPageTop();

  ReportDocument doc_;
  std::unique_ptr<QPrinter> printer_;
  QSpinBox* spnPagina_ = nullptr;
  QLabel* lblPaginas_ = nullptr;
  QWidget* barra_ = nullptr;
  QString proposedName_;
  // Until the user moves or zooms, the window keeps page 1's top at page width.
  bool keepFirstPageTop_ = true;
};

}  // namespace q7305
