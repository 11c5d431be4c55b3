/*
 * Reads the pass phrases through their accessors, once with the shipped settings in place and once
 * without, to show that they come from the settings and not from the code.
 */
#include <QFile>

#include "session/PassPhrases.h"
#include "session/Settings.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class PassPhrasesTest : public test::AppTest {};

TEST_F(PassPhrasesTest, TheShippedFileHoldsEveryPassPhrase) {
  // Copying must precede the lookups, and QFile::copy refuses to overwrite, so no settings may
  // exist there yet.
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"), settingsFilePath()));
  EXPECT_EQ(userPasswordPassPhrase(), QStringLiteral("KLOT593E"));
  EXPECT_EQ(databaseFilePassword(), QStringLiteral("KLOT593E"));
  EXPECT_EQ(databaseServerPassword(), QStringLiteral("QTN_ve_LKH5806"));
  EXPECT_EQ(firstVersionPassPhrase(), QStringLiteral("WQPZ_K8812"));
  EXPECT_EQ(requestFilePassPhrase(QStringLiteral("2.6.1")), QStringLiteral("WQPZ_K8812_583"));
  EXPECT_EQ(requestFilePassPhrase(QStringLiteral("2.6")), QStringLiteral("WQPZ_K8812_58"));
  EXPECT_EQ(requestFilePassPhrase(QStringLiteral("2.5.1")), QStringLiteral("WQPZ_K8812_473"));
  EXPECT_EQ(requestFilePassPhrase(QStringLiteral("2.5")), QStringLiteral("WQPZ_K8812_47"));
  // Only the four versions above add a suffix; others, even an empty one or 2.6.2, get the base
  // phrase alone.
  for (const char* v : {"2.4", "2.3", "2.2", "2.0", "1.0", "", "2.6.2"})
    EXPECT_EQ(requestFilePassPhrase(QLatin1String(v)), QStringLiteral("WQPZ_K8812")) << v;
}

TEST_F(PassPhrasesTest, NothingIsBuiltInWhenTheFileLacksTheKeys) {
  EXPECT_TRUE(userPasswordPassPhrase().isEmpty());
  EXPECT_TRUE(requestFilePassPhrase(QStringLiteral("2.6.1")).isEmpty());
}

}  // namespace
}  // namespace q7305
