// Fuzz target over the report template reader and its layout: any text either reads
// as a template and fills against a small in-memory result, or fails with ReportError.
// The first input byte picks the selection column tried on the query rewrite.
#include <QString>
#include <cstdint>

#include "reports/ReportError.h"
#include "reports/ReportMarkup.h"
#include "reports/ReportQuery.h"
#include "reports/ReportTemplate.h"

namespace {

q7305::ReportRows sampleRows() {
  q7305::ReportRows r;
  r.names = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NOMBRE"), QStringLiteral("F_CAPTURA")};
  r.kinds = {q7305::ColumnKind::Text, q7305::ColumnKind::Text, q7305::ColumnKind::Text};
  r.rows = {
      {QStringLiteral("A32"), QStringLiteral("<x>&{%PageNumber}"), QStringLiteral("2024-01-31")},
      {QStringLiteral("B32"), QVariant(), QStringLiteral("no es fecha")}};
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  static const QString columns[] = {QStringLiteral("ID_SOLICITUD"),
                                    QStringLiteral("R_ANEXO_32.ID_SOLICITUD"),
                                    QStringLiteral("A.B.C"), QStringLiteral("X = 1 --")};
  try {
    (void)q7305::addConditionToQuery(text, q7305::selectionCondition({columns[data[0] % 4], 1}));
  } catch (const q7305::ReportError&) {
  }
  try {
    const auto report = q7305::ReportTemplate::parse(text, QStringLiteral("fuzz.RPT"));
    const q7305::ReportRows main = sampleRows();
    q7305::ReportData fill;
    fill.report = &report;
    fill.main = &main;
    fill.subreport = [&](const q7305::ReportTemplate::Subreport&,
                         const QVariant&) -> const q7305::ReportRows& { return main; };
    for (const auto& [html, part] :
         {std::pair{report.layout, q7305::ReportMarkup::Part::Body},
          std::pair{report.header, q7305::ReportMarkup::Part::PageFrame}}) {
      (void)q7305::ReportMarkup::compile(html, report.name, part).render(fill);
    }
  } catch (const q7305::ReportError&) {
  }
  return 0;
}
