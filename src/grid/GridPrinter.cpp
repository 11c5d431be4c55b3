/*
 * Turns a grid into an HTML table and sends it, with title and page texts, to a preview.
 * previewGrid builds a job through gridPrintJob, which takes the body from gridHtml and the header
 * and footer from gridPageText. The job then goes either to the installed handler or, as a
 * ReportDocument, to previewDocument. The handler is the one piece of state kept between calls.
 */
#include "grid/GridPrinter.h"

#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportDocument.h"

namespace q7305 {

namespace {
GridPreviewHandler& handler() {
  static GridPreviewHandler h;
  return h;
}

QString esc(const QString& s) { return s.toHtmlEscaped(); }
}  // namespace

QString gridHtml(const DataGrid& grid, const GridPrintOptions& options) {
  // Batches still pending are fetched first, so the row loop below covers them too; this grows the
  // model even though the grid is const.
  GridModel* m = grid.model();
  while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
  std::vector<int> visible;
  for (int c = 0; c < grid.columnCount(); ++c)
    if (!grid.column(c).hidden) visible.push_back(c);
  bool groups = false;
  for (int c : visible) groups = groups || !grid.column(c).group.isEmpty();

  QString html;
  const QString title = options.title.isEmpty() ? grid.caption() : options.title;
  if (!title.isEmpty()) html += QStringLiteral("<p align=\"center\"><b>%1</b></p>").arg(esc(title));
  html += QStringLiteral(
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
      "style=\"border-collapse:collapse\">");
  if (groups) {
    html += QStringLiteral("<tr>");
    // Each run of adjacent visible columns with the same group becomes one heading: groups A, A,
    // "", B give colspans 2, 1, 1. An empty group still gets a blank cell, which keeps the columns
    // aligned.
    for (size_t i = 0; i < visible.size();) {
      const QString g = grid.column(visible[i]).group;
      size_t j = i + 1;
      while (j < visible.size() && grid.column(visible[j]).group == g) ++j;
      html += QStringLiteral("<th colspan=\"%1\">%2</th>").arg(j - i).arg(esc(g));
      i = j;
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("<tr>");
  for (int c : visible) html += QStringLiteral("<th>%1</th>").arg(esc(grid.column(c).caption));
  html += QStringLiteral("</tr>");
  for (int r = 0; r < grid.rows(); ++r) {
    html += QStringLiteral("<tr>");
    for (int c : visible) {
      const QVariant a = m->data(m->index(r, c), Qt::TextAlignmentRole);
      const bool right = a.isValid() && (a.toInt() & Qt::AlignRight);
      // Both values go in one arg call, so a cell text such as "%1" is not taken for a
      // placeholder.
      html += QStringLiteral("<td%1>%2</td>")
                  .arg(right ? QStringLiteral(" align=\"right\"") : QString(),
                       esc(m->displayText(r, c)));
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  return html;
}

QString gridPageText(const QString& text, const QDateTime& now) {
  QString t = text;
  t.replace(QStringLiteral("<n>"), QStringLiteral("{%PageNumber}"));
  t.replace(QStringLiteral("<date>"), now.date().toString(QStringLiteral("dd/MM/yyyy")));
  t.replace(QStringLiteral("<time>"), now.time().toString(QStringLiteral("HH:mm:ss")));
  return t;
}

GridPrintJob gridPrintJob(const DataGrid& grid, const GridPrintOptions& options,
                          const QDateTime& now) {
  GridPrintJob job;
  job.title = options.title.isEmpty() ? grid.caption() : options.title;
  job.bodyHtml = gridHtml(grid, options);
  // Escaping comes after the replacement: done first, it would turn "<n>" into "&lt;n&gt;" and the
  // marks would no longer match.
  job.headerHtml = gridPageText(options.pageHeader, now).toHtmlEscaped();
  job.footerHtml = gridPageText(options.pageFooter, now).toHtmlEscaped();
  job.landscape = options.landscape;
  return job;
}

// Replaces the previous handler; an empty function brings back the report preview.
void setGridPreviewHandler(GridPreviewHandler h) { handler() = std::move(h); }

ReportDocument reportDocument(const GridPrintJob& job) {
  ReportDocument doc;
  doc.title = job.title;
  doc.bodyHtml = job.bodyHtml;
  doc.headerHtml = job.headerHtml;
  doc.footerHtml = job.footerHtml;
  doc.orientation = job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  return doc;
}

void previewGrid(const DataGrid& grid, const GridPrintOptions& options) {
  const GridPrintJob job = gridPrintJob(grid, options);
  if (handler()) {
    handler()(job);
    return;
  }
  ReportDocument doc = reportDocument(job);
  // The job carries no font, so it is taken from the grid here, and an installed handler does not
  // receive it.
  doc.font = grid.font();
  previewDocument(doc, const_cast<DataGrid*>(&grid));
}

}  // namespace q7305
