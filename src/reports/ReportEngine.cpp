/*
 * Takes a report from template and selection to finished HTML in a ReportDocument. Formulas are
 * set and the three layouts compiled first, then the main query runs, totals are added as columns,
 * and body, header and footer are rendered from the same data. Subreport queries run during
 * rendering, through a callback that keeps their results for the length of one report. Totals must
 * be in place before rendering, because the layout reads them like any other field.
 */
#include "reports/ReportEngine.h"

#include <map>

#include "base/MoneySum.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "reports/ReportError.h"

namespace q7305 {

ReportRows ConnectionDataSource::query(const QString& sql, const QVariantList& params) {
  Recordset rs;
  rs.open(cn_, sql, params, QStringLiteral("OrbeCRViewer"));
  ReportRows rows;
  rows.names = rs.fieldNames();
  rows.kinds.reserve(static_cast<size_t>(rs.fieldCount()));
  // Kinds run parallel to the names and are filled even when no row came back, so a layout can be
  // checked against an empty result.
  for (int i = 0; i < rs.fieldCount(); ++i) rows.kinds.push_back(rs.fieldInfo(i).kind);
  rows.rows = rs.rows();
  return rows;
}

namespace {

// The template's totals become columns of every main row, as a window's sum boxes show
// them: added here by the one sum rule, exactly on both engines; a sum beyond money's
// range fails naming the annex and the field.
void addTotals(const ReportTemplate& report, ReportRows& main) {
  const QString annex = report.annex.isEmpty() ? report.title : report.annex;
  for (const auto& total : report.totals) {
    // The names include totals added earlier in this loop, so two totals with one name clash too,
    // whatever their case.
    if (main.indexOf(total.name) >= 0)
      throw ReportError(ReportError::kTemplateSyntax,
                        QStringLiteral("Reporte %1: la suma %2 repite una columna de la consulta")
                            .arg(report.name, total.name));
    const int column = main.indexOf(total.column);
    if (column < 0)
      throw ReportError(ReportError::kUnknownPlaceholder,
                        QStringLiteral("Reporte %1: la suma %2 lee la columna %3, que la "
                                       "consulta no tiene")
                            .arg(report.name, total.name, total.column));
    MoneySum sum;
    for (const QVariantList& row : main.rows) sum.add(row.value(column));
    const std::optional<Currency> value = sum.value(annex, total.caption);
    main.names << total.name;
    main.kinds.push_back(ColumnKind::Currency);
    // Each row carries the same sum, so the field reads alike inside and outside the detail block.
    // With no rows only the column exists, and the field prints empty.
    for (QVariantList& row : main.rows) row << (value ? value->toVariant() : QVariant());
  }
}

}  // namespace

ReportFormulas splitFormulas(const QString& names, const QString& values,
                             const QString& separator) {
  ReportFormulas list;
  if (names.isEmpty()) return list;
  const QString sep = separator.isEmpty() ? QStringLiteral(";") : separator;
  const QStringList n = names.split(sep);
  const QStringList v = values.split(sep);
  // Pairs go by position, blank names included: "A;;B" with "1;2;3" gives A=1 and B=3. A name
  // beyond the last value gets an empty one, and values are not trimmed.
  for (int i = 0; i < n.size(); ++i) {
    if (n[i].trimmed().isEmpty()) continue;
    list.emplace_back(n[i].trimmed(), i < v.size() ? v[i] : QString());
  }
  return list;
}

ReportDocument renderReport(const ReportTemplate& source, const ReportSelection& selection,
                            const ReportFormulas& formulas, ReportDataSource& data) {
  // A copy, because the formula values are written into it and the caller's template must stay as
  // it was.
  ReportTemplate report = source;
  // Formulas not in the list keep the template's value; a name given twice ends with its last
  // value.
  for (const auto& [name, value] : formulas) {
    auto* f = report.formula(name);
    if (!f)
      throw ReportError(
          ReportError::kUnknownFormula,
          QStringLiteral("Reporte %1: no existe la fórmula %2").arg(report.name, name));
    f->value = value;
  }

  // Compiled before any query runs: a layout error costs no database work.
  const auto body = ReportMarkup::compile(report.layout, report.name, ReportMarkup::Part::Body);
  const auto header =
      ReportMarkup::compile(report.header, report.name, ReportMarkup::Part::PageFrame);
  const auto footer =
      ReportMarkup::compile(report.footer, report.name, ReportMarkup::Part::PageFrame);

  ReportRows main;
  if (selection.isEmpty()) {
    main = data.query(report.query, {});
  } else {
    // The selected value travels as a query parameter beside the condition.
    main = data.query(addConditionToQuery(report.query, selectionCondition(selection)),
                      {selection.value});
  }
  addTotals(report, main);

  // One query per subreport and link value; a Null link reads the columns only.
  std::map<QString, ReportRows> cache;  // node-based: references stay valid while it grows
  ReportData fill;
  fill.report = &report;
  fill.main = &main;
  // Captures this function's locals by reference, so it may be called only until renderReport
  // returns.
  fill.subreport = [&](const ReportTemplate::Subreport& sub,
                       const QVariant& link) -> const ReportRows& {
    // The type is part of the key, so the number 5 and the text "5" are looked up apart. A text
    // "<null>" cannot meet the Null key either, as its own key has a type before it.
    const QString key =
        sub.name.toUpper() + QChar(0x1f) +
        (link.isValid() ? QString::number(link.typeId()) + QChar(0x1f) + link.toString()
                        : QStringLiteral("<null>"));
    auto it = cache.find(key);
    if (it == cache.end()) {
      const QString sql = addConditionToQuery(sub.query, selectionCondition({sub.link, link}));
      // A query that throws leaves no entry behind.
      it = cache.emplace(key, data.query(sql, {link})).first;
    }
    return it->second;
  };

  ReportDocument doc;
  doc.title = report.title;
  doc.pageSize = QPageSize(report.paper);
  doc.orientation = report.orientation;
  doc.marginsMm = report.marginsMm;
  doc.font = QFont(report.fontFamily);
  doc.font.setPointSizeF(report.fontPointSize);
  // The three parts share the cache: a subreport shown in both header and body is queried once per
  // link value.
  doc.bodyHtml = body.render(fill);
  doc.headerHtml = header.render(fill);
  doc.footerHtml = footer.render(fill);
  return doc;
}

ReportDocument renderReportFile(const QString& path, const ReportSelection& selection,
                                const ReportFormulas& formulas, ReportDataSource& source) {
  return renderReport(ReportTemplate::load(path), selection, formulas, source);
}

}  // namespace q7305
