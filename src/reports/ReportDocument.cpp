/*
 * Lays a report's HTML out with Qt text documents and paints it page by page on a paint device.
 * ReportPages measures the header and footer first, gives the body the height that remains, and
 * paints each page as a clipped slice of one long body layout between the two frames. The print
 * and PDF functions build it from their device's own resolution and paint area, so line breaks and
 * page count belong to that device. The frames keep their page tokens until they are measured or
 * painted.
 */
#include "reports/ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>

#include "base/WholeFile.h"
#include "reports/ReportError.h"
#include "reports/ReportMarkup.h"

namespace q7305 {

namespace {

// Edits its own copy, so the caller's text keeps the tokens for the next page.
QString withPage(QString html, int page, int pages) {
  html.replace(ReportMarkup::pageNumberToken(), QString::number(page));
  html.replace(ReportMarkup::pageCountToken(), QString::number(pages));
  return html;
}

// The body and both frames go through here, so a frame breaks its lines the same way when measured
// and when painted. With no device the layout keeps Qt's default resolution.
void prepare(QTextDocument& d, const ReportDocument& doc, QPaintDevice* device) {
  d.setUndoRedoEnabled(false);
  d.setDocumentMargin(0);
  d.setDefaultFont(doc.font);
  // Lines break between words only: a narrow column widens to its longest word rather
  // than cutting it ("DECLARACI" over "ÓN").
  QTextOption option = d.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  d.setDefaultTextOption(option);
  if (device) d.documentLayout()->setPaintDevice(device);
}

// A table (a section of the report) that a page break would cut but that fits on one page
// starts on the next page instead. Tables taller than a page run on as they are.
void keepSectionsWhole(QTextDocument& d, double pageHeight) {
  if (pageHeight <= 0) return;
  QAbstractTextDocumentLayout* layout = d.documentLayout();
  // Looks only at the direct children of the root frame: a table nested in a cell moves with its
  // outer table. Going from top to bottom matters, since moving one table shifts those after it.
  for (QTextFrame* frame : d.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    layout->documentSize();  // lays out what the last change moved
    const QRectF r = layout->frameBoundingRect(frame);
    if (r.height() <= 0 || r.height() > pageHeight) continue;
    const int first = int(std::floor(r.top() / pageHeight));
    // With pages 1000 high, a table from 800 to 1100 has first 0 and last 1, so it moves. One
    // ending exactly at 1000 gives floor(999 / 1000) = 0 and stays; without the -1 it would move
    // for nothing.
    const int last = int(std::floor((r.bottom() - 1) / pageHeight));
    if (first == last) continue;
    QTextTableFormat format = table->format();
    // Adds to the policy already set, so a break the HTML asked for after the table is kept.
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    table->setFormat(format);
  }
  layout->documentSize();
}

QString plain(const QString& html, const QFont& font) {
  QTextDocument d;
  d.setDefaultFont(font);
  d.setHtml(html);
  return d.toPlainText().trimmed();
}

}  // namespace

QPageLayout ReportDocument::pageLayout() const {
  return QPageLayout(pageSize, orientation, marginsMm, QPageLayout::Millimeter);
}

QString ReportDocument::plainText() const { return plain(bodyHtml, font); }

QString ReportDocument::headerText(int pageNumber, int pageCount) const {
  return plain(withPage(headerHtml, pageNumber, pageCount), font);
}

QString ReportDocument::footerText(int pageNumber, int pageCount) const {
  return plain(withPage(footerHtml, pageNumber, pageCount), font);
}

// Keeps a reference to the document and the bare device pointer, so both must outlive this object.
ReportPages::ReportPages(const ReportDocument& doc, QPaintDevice* device, const QSizeF& paintSize)
    : doc_(doc), device_(device), size_(paintSize), body_(std::make_unique<QTextDocument>()) {
  auto frameHeight = [&](const QString& html) -> double {
    // Height 0 also tells paintPage to skip the frame, and no gap is taken off the body for it.
    if (html.trimmed().isEmpty()) return 0;
    QTextDocument d;
    prepare(d, doc_, device_);
    d.setTextWidth(size_.width());
    // One height serves all pages, so it is measured with three-digit numbers; measured with 1, a
    // line could wrap later on page 100 and outgrow its space.
    d.setHtml(withPage(html, 999, 999));
    return d.size().height();
  };
  headerHeight_ = frameHeight(doc_.headerHtml);
  footerHeight_ = frameHeight(doc_.footerHtml);
  gap_ = device_ ? device_->logicalDpiY() * 4.0 / 25.4 : 15;  // 4 mm between frame and body
  double bodyHeight = size_.height();
  if (headerHeight_ > 0) bodyHeight -= headerHeight_ + gap_;
  if (footerHeight_ > 0) bodyHeight -= footerHeight_ + gap_;
  // On a page 3000 high whose frames and gaps leave 406, the body still gets 750.
  bodyHeight = std::max(bodyHeight, size_.height() / 4);  // frames never eat the whole page

  prepare(*body_, doc_, device_);
  // The page size first: the HTML is then laid out once, for these pages.
  body_->setPageSize(QSizeF(size_.width(), bodyHeight));
  body_->setHtml(doc_.bodyHtml);
  // Needs the same height as the page size above, or the page indexes it works out would not be
  // the real ones.
  keepSectionsWhole(*body_, bodyHeight);
}

// A block belongs to the page where its top lies, so a paragraph running over a break is listed on
// its first page only.
QString ReportPages::pageText(int index) const {
  const double pageHeight = body_->pageSize().height();
  auto* layout = body_->documentLayout();
  QStringList lines;
  for (QTextBlock b = body_->begin(); b.isValid(); b = b.next()) {
    const QRectF r = layout->blockBoundingRect(b);
    if (b.text().trimmed().isEmpty() || int(std::floor(r.top() / pageHeight)) != index) continue;
    lines << b.text();
  }
  return lines.join(u'\n');
}

// As words are not cut, a table whose longest words need more room makes the laid out document
// wider than the paint area.
bool ReportPages::fitsWidth() const {
  // Half a millimetre of rounding in the table layout is no overflow.
  const double slack = device_ ? device_->logicalDpiX() * 0.5 / 25.4 : 2;
  return body_->documentLayout()->documentSize().width() <= size_.width() + slack;
}

QStringList ReportPages::splitWords() const {
  QStringList words;
  for (QTextBlock b = body_->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* l = b.layout();
    const QString text = b.text();
    for (int i = 0; l && i + 1 < l->lineCount(); ++i) {
      // Offset in the block of the first character of the next line. The last line is not visited,
      // as nothing follows it.
      const int end = l->lineAt(i).textStart() + l->lineAt(i).textLength();
      if (end <= 0 || end >= text.size()) continue;
      if (!text.at(end - 1).isLetterOrNumber() || !text.at(end).isLetterOrNumber()) continue;
      int from = end - 1;
      while (from > 0 && text.at(from - 1).isLetterOrNumber()) --from;
      int to = end;
      while (to < text.size() && text.at(to).isLetterOrNumber()) ++to;
      // "DECLARACIÓN" broken after 9 letters has from 0, end 9 and to 11, which gives
      // "DECLARACI|ÓN". A word cut twice is listed once for each cut.
      words << text.mid(from, end - from) + u'|' + text.mid(end, to - end);
    }
  }
  return words;
}

// Defined here because the header only declares QTextDocument, and unique_ptr needs the full type
// to delete it.
ReportPages::~ReportPages() = default;

// At least one page, so a report with an empty body still prints its header and footer.
int ReportPages::pageCount() const { return std::max(1, body_->pageCount()); }

// Builds the frame anew for each page because its numbers change; index counts from 0, the printed
// number from 1.
void ReportPages::paintFrame(QPainter& painter, const QString& html, int index, double top) const {
  QTextDocument d;
  prepare(d, doc_, device_);
  d.setTextWidth(size_.width());
  d.setHtml(withPage(html, index + 1, pageCount()));
  painter.save();
  painter.translate(0, top);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = QRectF(0, 0, size_.width(), d.size().height());
  // Text with no colour of its own takes the palette's, which would otherwise follow the desktop
  // theme.
  ctx.palette.setColor(QPalette::Text, Qt::black);
  d.documentLayout()->draw(&painter, ctx);
  painter.restore();
}

void ReportPages::paintPage(QPainter& painter, int index) const {
  const double pageHeight = body_->pageSize().height();
  double top = 0;
  if (headerHeight_ > 0) {
    paintFrame(painter, doc_.headerHtml, index, 0);
    top = headerHeight_ + gap_;
  }
  painter.save();
  // With pages 700 high and top at 100, index 2 shifts by 100 - 1400 = -1300, so body rows 1400 to
  // 2100 land at 100 to 800.
  painter.translate(0, top - index * pageHeight);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = QRectF(0, index * pageHeight, size_.width(), pageHeight);
  ctx.palette.setColor(QPalette::Text, Qt::black);
  // Set after the translation, as the rectangle is in body coordinates. It keeps lines of
  // neighbouring pages out of the header and footer space.
  painter.setClipRect(ctx.clip);
  body_->documentLayout()->draw(&painter, ctx);
  painter.restore();
  if (footerHeight_ > 0)
    paintFrame(painter, doc_.footerHtml, index, size_.height() - footerHeight_);
}

void printReport(const ReportDocument& doc, QPrinter* printer) {
  QPainter painter;
  if (!painter.begin(printer)) return;
  const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
  ReportPages pages(doc, printer, area.size());
  const int count = pages.pageCount();
  int from = 1;
  int to = count;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    from = std::max(1, printer->fromPage());
    // An end of 0 means the last page. Of 12 pages, the range 10 to 20 prints 10 to 12, and 15 to
    // 20 prints none.
    to = std::min(count, printer->toPage() > 0 ? printer->toPage() : count);
  }
  for (int p = from; p <= to; ++p) {
    // The device already starts on a first page, so a new one is asked for only between pages.
    if (p > from) printer->newPage();
    pages.paintPage(painter, p - 1);
  }
  painter.end();
}

void withPrintedPages(const ReportDocument& doc,
                      const std::function<void(const ReportPages&)>& use) {
  // Nothing is painted here: the writer only lends its resolution and paint area, which must match
  // those in writeReportPdf for the pages to agree.
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  QPdfWriter writer(&sink);
  writer.setResolution(300);
  writer.setPageLayout(doc.pageLayout());
  const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
  const ReportPages pages(doc, &writer, area.size());
  // The pages die on return, so the callback must not keep the reference.
  use(pages);
}

void writeReportPdf(const ReportDocument& doc, const QString& path) {
  const ReportError failed(ReportError::kOutputFailed,
                           QStringLiteral("No se pudo escribir el archivo: %1").arg(path));
  // The document is made whole first: the chosen file is replaced only by a whole one.
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  writer.setTitle(doc.title);
  writer.setCreator(QStringLiteral("Q7305"));
  writer.setResolution(300);
  writer.setPageLayout(doc.pageLayout());
  QPainter painter;
  if (!painter.begin(&writer)) throw failed;
  const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
  ReportPages pages(doc, &writer, area.size());
  for (int p = 0; p < pages.pageCount(); ++p) {
    if (p > 0) writer.newPage();
    pages.paintPage(painter, p);
  }
  // Ending the painter completes the PDF in the buffer, so the bytes are taken only afterwards.
  if (!painter.end()) throw failed;
  if (!writeWholeFile(path, pdf.data())) throw failed;
}

}  // namespace q7305
