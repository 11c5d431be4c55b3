#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "reports/ReportMarkup.h"
#include "reports/ReportTemplate.h"

namespace q7305 {
namespace {

// Every installed template reads and its layout compiles; the rows are checked against
// the real schema by the database tests.
TEST(ReportTemplatesTest, InstalledTemplatesReadAndCompile) {
  const QDir dir(QStringLiteral(Q7305_SOURCE_DIR "/reports"));
  const QStringList files = dir.entryList({QStringLiteral("*.RPT")}, QDir::Files);
  for (const char* required :
       {"rAcuseC32.RPT", "rAcuseC41.RPT", "rNotificaError.RPT", "wFormato32.RPT", "wFormato41.RPT"})
    EXPECT_TRUE(files.contains(QString::fromUtf8(required))) << required;
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const auto t = ReportTemplate::load(dir.filePath(f));
    EXPECT_FALSE(t.title.isEmpty());
    EXPECT_FALSE(t.query.contains(QLatin1Char('?')));
    ReportMarkup::compile(t.layout, t.name, ReportMarkup::Part::Body);
    ReportMarkup::compile(t.header, t.name, ReportMarkup::Part::PageFrame);
    ReportMarkup::compile(t.footer, t.name, ReportMarkup::Part::PageFrame);
  }
}

// Money is added up by the program, never by a query: the database file's SUM overflows and
// the server's passes what money holds.
TEST(ReportTemplatesTest, NoTemplateAddsUpInItsQueries) {
  const QRegularExpression sums(QStringLiteral("\\b(SUM|TOTAL)\\s*\\(|\\bOVER\\s*\\("),
                                QRegularExpression::CaseInsensitiveOption);
  const QDir dir(QStringLiteral(Q7305_SOURCE_DIR "/reports"));
  for (const QString& f : dir.entryList({QStringLiteral("*.RPT")}, QDir::Files)) {
    const auto t = ReportTemplate::load(dir.filePath(f));
    QStringList queries = {t.query};
    for (const auto& sub : t.subreports) queries << sub.query;
    for (const QString& q : queries)
      EXPECT_FALSE(sums.match(q).hasMatch()) << f.toStdString() << ": " << q.toStdString();
  }
}

}  // namespace
}  // namespace q7305
