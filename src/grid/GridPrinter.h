#pragma once
// Printing of a DataGrid: the grid as an HTML table (visible columns, the texts as
// drawn, the two-level headings) with the page texts the window sets, handed to
// the report preview.

#include <QDateTime>
#include <QString>
#include <functional>

#include "base/Clock.h"

namespace q7305 {

class DataGrid;
struct GridPrintOptions;
struct ReportDocument;

// What the preview receives. The page texts keep "{%PageNumber}" where the window
// wrote "<n>" so the preview numbers each page; date and time are filled in.
struct GridPrintJob {
  QString title;
  QString bodyHtml;
  QString headerHtml;
  QString footerHtml;
  bool landscape = true;
};

// The grid's table as HTML (no page texts).
QString gridHtml(const DataGrid& grid, const GridPrintOptions& options);
// The job for the preview, the page texts filled for `now`.
GridPrintJob gridPrintJob(const DataGrid& grid, const GridPrintOptions& options,
                          const QDateTime& now = q7305::now());
// The job as a document of the report preview (title, page texts, orientation).
ReportDocument reportDocument(const GridPrintJob& job);
// Replaces "<n>" by the page-number field and "<date>", "<time>" by `now`.
QString gridPageText(const QString& text, const QDateTime& now);

// Shows the job in the report preview (wReporteador), or hands it to the handler
// when one is installed (tests, or a window that prints otherwise).
using GridPreviewHandler = std::function<void(const GridPrintJob&)>;
void setGridPreviewHandler(GridPreviewHandler handler);
void previewGrid(const DataGrid& grid, const GridPrintOptions& options);

}  // namespace q7305
