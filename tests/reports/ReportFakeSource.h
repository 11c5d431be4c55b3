#pragma once
// A data source that answers queries from tables kept in memory and records what it
// was asked: enough to test the report layer without a database.

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

#include "data/DbError.h"
#include "reports/ReportEngine.h"

namespace q7305::test {

class FakeReportSource : public ReportDataSource {
 public:
  struct Call {
    QString sql;
    QVariantList params;
  };
  // Answers a query; the default answers every query with `rows`, filtered on the
  // first column by the bound value when there is one.
  std::function<ReportRows(const QString&, const QVariantList&)> answer;
  ReportRows rows;
  std::vector<Call> calls;

  ReportRows query(const QString& sql, const QVariantList& params) override {
    calls.push_back({sql, params});
    if (answer) return answer(sql, params);
    return filtered(rows, params);
  }

  static ReportRows filtered(const ReportRows& all, const QVariantList& params) {
    if (params.isEmpty()) return all;
    ReportRows r = all;
    r.rows.clear();
    for (const auto& row : all.rows)
      if (!params[0].isNull() && row.value(0).toString() == params[0].toString())
        r.rows.push_back(row);
    return r;
  }
};

}  // namespace q7305::test
