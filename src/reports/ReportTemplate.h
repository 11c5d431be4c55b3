#pragma once
// A report template: one readable text file of the folder "Reportes" holding the
// report's title and page set-up, its main query, its subreports (each with its own
// query and the column that links it to the main rows), the formula fields the
// program may set, the totals of money columns over the main rows, and the HTML of the
// page header, the page footer and the body. The format is described in reports/README.md.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <vector>

namespace q7305 {

struct ReportTemplate {
  struct Subreport {
    QString name;
    QString link;  // column of the subreport's query matched with the main row's field
    QString query;
  };
  // A field holding the sum of a money column over every main row, added in the program by
  // the one sum rule (base/MoneySum.h) instead of by the database.
  struct Total {
    QString name;
    QString column;
    QString caption;  // names the field when its sum is beyond money's range
  };
  struct Formula {
    QString name;
    QString value;  // the template's value until the program sets another
  };

  QString name;  // file name, for messages
  QString title;
  QString annex;  // names the report's annex in a failed total ("ANEXO 8C"); else the title
  QPageSize::PageSizeId paper = QPageSize::Letter;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF marginsMm{15, 15, 15, 15};  // left, top, right, bottom
  QString fontFamily = QStringLiteral("DejaVu Sans");
  double fontPointSize = 9;

  QString query;  // lines joined by single blanks
  std::vector<Subreport> subreports;
  std::vector<Formula> formulas;
  std::vector<Total> totals;
  QString header;
  QString footer;
  QString layout;

  const Subreport* subreport(const QString& name) const;  // case-insensitive
  const Total* total(const QString& name) const;
  Formula* formula(const QString& name);
  const Formula* formula(const QString& name) const;

  // Throw ReportError: an unreadable file, or a line the format does not admit.
  static ReportTemplate load(const QString& path);
  static ReportTemplate parse(const QString& text, const QString& name);
};

}  // namespace q7305
