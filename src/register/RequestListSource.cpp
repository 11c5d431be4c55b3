#include "register/RequestListSource.h"

#include <QRegularExpression>

#include "data/Recordset.h"
#include "data/SqlDialect.h"

namespace q7305 {

namespace {
// The first page fills a screen many times over; later pages grow so that scrolling
// through a whole list reads it in a few statements.
constexpr int kFirstPage = 500;
constexpr int kLargestPage = 50000;

// Every request list is ordered by capture, newest first, and then by its identifier (the
// lists' views are so ordered); pages are read after the last row read by these values.
const QString kCaptura = QStringLiteral("F_CAPTURA");
const QString kIdentificador = QStringLiteral("ID_SOLICITUD");
}  // namespace

RequestListSource::RequestListSource(Connection& cn, const QString& sql, const QVariantList& params,
                                     const QString& source)
    : cn_(cn), sql_(sql), params_(params), source_(source) {
  requery();
}

void RequestListSource::requery() {
  cells_.clear();
  rowCount_ = 0;
  nextPage_ = kFirstPage;
  more_ = false;
  after_.clear();
  readIds_.clear();
  const int n = readPage(kFirstPage);
  more_ = n == kFirstPage;
}

int RequestListSource::readPage(int count) {
  const std::vector<dialect::OrderTerm> order = {{cn_.quoted(kCaptura), true, true},
                                                 {cn_.quoted(kIdentificador), true, false}};
  // The page after the last row read, in the list's own order: a request another clerk
  // stores meanwhile lands at the front and shifts no page still to read. The condition
  // joins the statement's own (no ORDER BY is added: over a view that has one, the server
  // would plan for the whole list instead of its first rows).
  QVariantList params = params_;
  QString sql = sql_;
  if (!after_.isEmpty()) {
    const QString after = dialect::rowsAfter(cn_.engine(), order, after_, params);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = where.match(sql_);
    if (m.hasMatch())
      sql = sql_.left(m.capturedEnd()) + QStringLiteral(" (") + sql_.mid(m.capturedEnd()) +
            QStringLiteral(") AND (") + after + QStringLiteral(")");
    else
      sql = sql_ + QStringLiteral(" WHERE ") + after;
  }
  sql += QStringLiteral(" LIMIT ?");
  params << count;
  Recordset rs;
  rs.open(cn_, sql, params, source_);
  if (fields_.empty() || after_.isEmpty()) {
    fields_.clear();
    for (int i = 0; i < rs.fieldCount(); ++i) fields_.push_back(rs.fieldInfo(i));
  }
  const int nf = rs.fieldCount();
  const int n = rs.recordCount();
  const int id = rs.fieldIndex(kIdentificador);
  cells_.reserve(cells_.size() + qsizetype(n) * nf);
  for (int r = 0; r < n; ++r) {
    // A request read already that another clerk re-dated past the rows read shows once.
    const QVariant& key = rs.value(r, id);
    if (!key.isNull()) {
      const qsizetype had = readIds_.size();
      readIds_.insert(key.toString());
      if (readIds_.size() == had) continue;
    }
    for (int c = 0; c < nf; ++c) cells_.push_back(rs.value(r, c));
    ++rowCount_;
  }
  // The next page starts after the last row this one returned, left out or not.
  if (n > 0)
    after_ = {rs.value(n - 1, rs.fieldIndex(kCaptura)),
              rs.value(n - 1, rs.fieldIndex(kIdentificador))};
  return n;
}

int RequestListSource::fetchMore(int) {
  const int had = rowCount_;
  // A page of rows all shown already adds none: the next one is read at once, so that the
  // grid never takes "none" for the end.
  while (more_ && rowCount_ == had) {
    const int want = nextPage_;
    more_ = readPage(want) == want;
    nextPage_ = std::min(nextPage_ * 2, kLargestPage);
  }
  return rowCount_ - had;
}

void RequestListSource::fetchAll() {
  while (more_) fetchMore(0);
}

QVariant RequestListSource::value(int row, int field) const {
  if (row < 0 || row >= rowCount_ || field < 0 || field >= fieldCount()) return {};
  return cells_.at(qsizetype(row) * fieldCount() + field);
}

}  // namespace q7305
