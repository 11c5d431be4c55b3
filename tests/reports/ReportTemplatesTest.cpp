#include <gtest/gtest.h>

#include <QDir>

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

}  // namespace
}  // namespace q7305
