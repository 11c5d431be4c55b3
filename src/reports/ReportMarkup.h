#pragma once
// The HTML of a template with its placeholders, compiled once and filled with the
// rows of the report's queries. Placeholders:
//   {FIELD} {FIELD:format}   a column of the current row (formats: text, upper, date,
//                            datetime, time, money, number, integer)
//   {@FORMULA}               a formula field
//   {%Special}               PrintDate, PrintTime, ReportTitle, RecordCount; and in the
//                            page header and footer PageNumber and TotalPageCount
//   {{#detail}}..{{/detail}} repeated for every row of the main query
//   {{#sub NAME}}..{{/sub}}  repeated for every row of a subreport linked to the current row
//   {{#if X}}..{{#else}}..{{/if}}  X is FIELD, @FORMULA or sub:NAME (has rows)

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "data/Connection.h"
#include "reports/ReportTemplate.h"

namespace q7305 {

// The result of one query: column names, their logical kinds, and the rows.
struct ReportRows {
  QStringList names;
  std::vector<ColumnKind> kinds;
  std::vector<QVariantList> rows;
  int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
};

// Text of a value under a placeholder format; an empty format formats by the column's kind.
QString formatReportValue(const QVariant& value, ColumnKind kind, const QString& format);

// What a compiled layout is filled with.
struct ReportData {
  const ReportTemplate* report = nullptr;  // title, formulas, subreport declarations
  const ReportRows* main = nullptr;
  // Rows of a subreport for a value of its link field; with an invalid value, the
  // subreport's columns (rows may be empty). Throws on a failed query.
  std::function<const ReportRows&(const ReportTemplate::Subreport&, const QVariant&)> subreport;
  QDateTime printed = now();
};

class ReportMarkup {
 public:
  enum class Part { Body, PageFrame };  // a page frame (header, footer) may show page numbers

  // Throws ReportError on an unknown block, a block that is not closed or an unknown format.
  static ReportMarkup compile(const QString& html, const QString& reportName, Part part);

  // Checks every placeholder against the columns, formulas and subreports (also those of
  // branches the data does not reach), then fills the layout. Throws ReportError.
  QString render(const ReportData& data) const;

  // Page frames keep these tokens for the paginator to replace on every page.
  static QString pageNumberToken() { return QStringLiteral("{%PageNumber}"); }
  static QString pageCountToken() { return QStringLiteral("{%TotalPageCount}"); }

  struct Node;

 private:
  QString reportName_;
  std::shared_ptr<const std::vector<Node>> nodes_;
};

}  // namespace q7305
