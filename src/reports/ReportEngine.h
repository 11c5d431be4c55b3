#pragma once
// Turns a template and a selection into a ReportDocument: reads the template, runs its
// main query narrowed by the selection (a bound value), runs each subreport's query
// for the values of its link field, sets the formula fields and fills the layout.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

#include "reports/ReportDocument.h"
#include "reports/ReportMarkup.h"
#include "reports/ReportQuery.h"
#include "reports/ReportTemplate.h"

namespace q7305 {

class Connection;

// Where a report reads its rows.
class ReportDataSource {
 public:
  virtual ~ReportDataSource() = default;
  // Throws DbError on a failed query.
  virtual ReportRows query(const QString& sql, const QVariantList& params) = 0;
};

// Reads through a connection of the data-access layer (the session's, normally).
class ConnectionDataSource : public ReportDataSource {
 public:
  explicit ConnectionDataSource(Connection& cn) : cn_(cn) {}
  ReportRows query(const QString& sql, const QVariantList& params) override;

 private:
  Connection& cn_;
};

using ReportFormulas = std::vector<std::pair<QString, QString>>;  // name, value

// Throw ReportError (template, layout, formula, selection) or DbError (a query).
ReportDocument renderReport(const ReportTemplate& report, const ReportSelection& selection,
                            const ReportFormulas& formulas, ReportDataSource& source);
ReportDocument renderReportFile(const QString& path, const ReportSelection& selection,
                                const ReportFormulas& formulas, ReportDataSource& source);

// The formula list of the "names" and "values" texts joined by one separator.
ReportFormulas splitFormulas(const QString& names, const QString& values, const QString& separator);

}  // namespace q7305
