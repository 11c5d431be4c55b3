#include "register/RequestListSource.h"

#include "data/Recordset.h"

namespace q7305 {

namespace {
// The first page fills a screen many times over; later pages grow so that scrolling
// through a whole list reads it in a few statements.
constexpr int kFirstPage = 500;
constexpr int kLargestPage = 50000;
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
  const int n = readPage(0, kFirstPage);
  more_ = n == kFirstPage;
}

int RequestListSource::readPage(int offset, int count) {
  QVariantList params = params_;
  params << count << offset;
  Recordset rs;
  rs.open(cn_, sql_ + QStringLiteral(" LIMIT ? OFFSET ?"), params, source_);
  if (fields_.empty() || offset == 0) {
    fields_.clear();
    for (int i = 0; i < rs.fieldCount(); ++i) fields_.push_back(rs.fieldInfo(i));
  }
  const int nf = rs.fieldCount();
  const int n = rs.recordCount();
  cells_.reserve(cells_.size() + qsizetype(n) * nf);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < nf; ++c) cells_.push_back(rs.value(r, c));
  rowCount_ += n;
  return n;
}

int RequestListSource::fetchMore(int) {
  if (!more_) return 0;
  const int want = nextPage_;
  const int n = readPage(rowCount_, want);
  more_ = n == want;
  nextPage_ = std::min(nextPage_ * 2, kLargestPage);
  return n;
}

void RequestListSource::fetchAll() {
  while (more_) fetchMore(0);
}

QVariant RequestListSource::value(int row, int field) const {
  if (row < 0 || row >= rowCount_ || field < 0 || field >= fieldCount()) return {};
  return cells_.at(qsizetype(row) * fieldCount() + field);
}

}  // namespace q7305
