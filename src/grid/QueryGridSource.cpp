#include "grid/QueryGridSource.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/Connection.h"

namespace q7305 {

QueryGridSource::QueryGridSource(Connection& cn, const QString& sql, const QVariantList& params,
                                 int firstBatch)
    : cn_(cn), sql_(sql), params_(params) {
  start(firstBatch);
}

QueryGridSource::~QueryGridSource() { finish(); }

void QueryGridSource::start(int firstBatch) {
  finish();
  cells_.clear();
  rows_ = 0;
  // Run on the driver's connection directly: the layer first makes sure it can run (a lost
  // server connection is opened again).
  cn_.readyToRun(sql_, QStringLiteral("DataGrid"));
  auto q = std::make_unique<QSqlQuery>(cn_.database());
  q->setForwardOnly(true);
  q->setNumericalPrecisionPolicy(QSql::HighPrecision);
  const QString text = cn_.prepareText(sql_);
  bool ok = false;
  if (params_.isEmpty()) {
    ok = q->exec(text);
  } else if (q->prepare(text)) {
    for (int i = 0; i < params_.size(); ++i) q->bindValue(i, cn_.bindValue(params_[i]));
    ok = q->exec();
  }
  if (!ok) throw cn_.errorFrom(q->lastError(), QStringLiteral("DataGrid"), sql_);
  fields_ = cn_.resultColumns(*q, sql_);
  query_ = std::move(q);
  connectionName_ = cn_.database().connectionName();
  fetchMore(firstBatch);
}

void QueryGridSource::finish() {
  if (query_) query_->finish();
  query_.reset();
}

int QueryGridSource::fetchMore(int max) {
  if (!query_) return 0;
  // The connection may have been closed and opened again meanwhile (windows do
  // that); the rows read so far stay and the list ends there.
  if (!cn_.isOpen() || cn_.database().connectionName() != connectionName_ || !query_->isActive()) {
    query_.reset();  // its connection is gone: nothing more to ask of it
    return 0;
  }
  const Engine engine = cn_.engine();
  const int nf = fieldCount();
  int n = 0;
  while (n < max && query_->next()) {
    for (int f = 0; f < nf; ++f)
      cells_.push_back(Connection::fromStored(engine, query_->value(f), fields_[f].kind));
    ++n;
  }
  rows_ += n;
  if (n < max) finish();  // every row is read: the statement is released
  return n;
}

QVariant QueryGridSource::value(int row, int field) const {
  if (row < 0 || row >= rows_ || field < 0 || field >= fieldCount()) return {};
  return cells_[size_t(row) * fields_.size() + field];
}

void QueryGridSource::requery() { start(256); }

}  // namespace q7305
