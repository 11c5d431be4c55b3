// Rendering a report with a long detail up to its first page: the rows are in memory,
// so this measures the report layer (layout filling, HTML, page layout, painting).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "reports/ReportEngine.h"

namespace {

// Times the path from a parsed template to a painted first page. BM_ReportFirstPage fills a
// MemorySource and parses the template once, outside the timed loop. Each iteration then renders
// the report against that source, lays the document out for the page image and paints page 0 on
// it.
class MemorySource : public q7305::ReportDataSource {
 public:
  q7305::ReportRows rows;
  // Both arguments are ignored, so the template's SELECT needs no database or table.
  q7305::ReportRows query(const QString&, const QVariantList&) override { return rows; }
};

void BM_ReportFirstPage(benchmark::State& state) {
  using namespace q7305;
  MemorySource source;
  source.rows.names = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NO_CONTROL"),
                       QStringLiteral("F_PRESENTA"), QStringLiteral("HISTORICO"),
                       QStringLiteral("CANTIDAD_COMPENSA")};
  source.rows.kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Date, ColumnKind::Currency,
                       ColumnKind::Currency};
  // Month and day wrap separately and days stop at 28, so every date is valid: i = 13 gives
  // control 0124000013 and 14 February 2024.
  for (int i = 0; i < state.range(0); ++i)
    source.rows.rows.push_back({QStringLiteral("XAXX010101000%1").arg(i),
                                QStringLiteral("01240%1").arg(i, 5, 10, QLatin1Char('0')),
                                QDate(2024, 1 + i % 12, 1 + i % 28), qint64(i) * 123456,
                                qint64(i) * 10000});
  const auto report = ReportTemplate::parse(
      QStringLiteral(
          "[report]\ntitle = Importes\n[query]\nSELECT * FROM T_REMANENTES\n"
          "[header]\n<p><b>{%ReportTitle}</b></p>\n[footer]\n<p align=\"right\">Página "
          "{%PageNumber} de {%TotalPageCount}</p>\n"
          "[layout]\n<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
          "<thead><tr><th>Solicitud</th><th>Control</th><th>Presentación</th><th>Histórico</"
          "th><th>Compensa</th></tr></thead>"
          "{{#detail}}<tr><td>{ID_SOLICITUD}</td><td>{NO_CONTROL}</td><td>{F_PRESENTA}</td>"
          "<td align=\"right\">{HISTORICO}</td><td "
          "align=\"right\">{CANTIDAD_COMPENSA}</td></tr>{{/detail}}</table>"),
      QStringLiteral("bench.RPT"));
  QImage page(QSize(816, 1056), QImage::Format_RGB32);  // letter at 96 dpi
  // 96 dots per inch / 0.0254 m is about 3780 dots per metre.
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  for (auto _ : state) {
    const ReportDocument doc = renderReport(report, {}, {}, source);
    // The 720 x 960 area is the page less 96 dots, one inch, in each direction.
    ReportPages pages(doc, &page, QSizeF(720, 960));
    QPainter painter(&page);
    pages.paintPage(painter, 0);
    painter.end();
    benchmark::DoNotOptimize(pages.pageCount());
  }
}
BENCHMARK(BM_ReportFirstPage)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication, which picks its platform plugin when constructed; a value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
