#pragma once
// A report ready for the page: the body's HTML, the page header and footer (which may
// show {%PageNumber} and {%TotalPageCount}), the paper and the font. The report
// preview, the printer and the PDF file all paint it through ReportPages; a grid or
// any window can build one and preview it with previewDocument (OrbeCrViewer.h).

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;

namespace q7305 {

struct ReportDocument {
  QString title;
  QString bodyHtml;
  QString headerHtml;
  QString footerHtml;
  QPageSize pageSize{QPageSize::Letter};
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF marginsMm{15, 15, 15, 15};
  QFont font{QStringLiteral("DejaVu Sans"), 9};

  QPageLayout pageLayout() const;
  // The text of the body as a reader sees it (tests and support compare this).
  QString plainText() const;
  // The text of the page header and footer of a page.
  QString headerText(int pageNumber, int pageCount) const;
  QString footerText(int pageNumber, int pageCount) const;
};

// The pages of a document laid out for one device: its resolution and the size of the
// area inside the margins, in device units.
class ReportPages {
 public:
  ReportPages(const ReportDocument& doc, QPaintDevice* device, const QSizeF& paintSize);
  ~ReportPages();
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

  int pageCount() const;
  // Paints page `index` (from 0) with the painter's origin at the area's top-left corner.
  void paintPage(QPainter& painter, int index) const;
  // The body's text on page `index` (from 0), a line per paragraph or cell (tests, support).
  QString pageText(int index) const;
  // Words the layout cut across two lines ("DECLARACI|ÓN"), as "first part|rest"; empty
  // when every line ends at a word's end (tests, support).
  QStringList splitWords() const;

 private:
  void paintFrame(QPainter& painter, const QString& html, int index, double top) const;

  const ReportDocument& doc_;
  QPaintDevice* device_;
  QSizeF size_;
  std::unique_ptr<QTextDocument> body_;
  double headerHeight_ = 0;
  double footerHeight_ = 0;
  double gap_ = 0;
};

// Paints every page, or the range chosen in the print dialog, on the printer, using
// the printer's own page layout.
void printReport(const ReportDocument& doc, QPrinter* printer);
// Writes the document as a PDF file; throws ReportError when it cannot be written.
void writeReportPdf(const ReportDocument& doc, const QString& path);
// Lays the document out as its PDF file is laid out and calls `use` with the pages.
void withPrintedPages(const ReportDocument& doc, const std::function<void(const ReportPages&)>& use);

}  // namespace q7305
