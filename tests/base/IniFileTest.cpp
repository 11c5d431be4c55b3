/*
 * Checks how settings are read from ini text and how a user profile is matched against a list of
 * admitted ones. The table in the first test feeds raw bytes to IniFile::fromBytes and asks for
 * one value per row, so it touches no disk. The SettingsTest case goes through settingsFilePath()
 * instead and depends on its order: the reads come once before the test writes the file and once
 * after.
 */
#include <QFile>

#include "base/IniFile.h"
#include "session/ProfileGate.h"
#include "session/Settings.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

struct IniCase {
  const char* text;  // file body (section [Q7305] unless the text gives its own)
  const char* key;
  const char* expected;  // value() with default "dflt"
};

TEST(IniFileTest, ValuesFollowTheProfileReaderRules) {
  const QString longValue(300, u'x');
  const IniCase cases[] = {
      {"[Q7305]\nAuxiliar=AA\n", "Auxiliar", "AA"},
      {"[q7305]\nAUXILIAR=aa\n", "auxiliar", "aa"},                // names ignore case
      {"[ Q7305 ]\n  Auxiliar  =   B B   \n", "Auxiliar", "B B"},  // blanks trimmed, inner kept
      {"[Q7305]\nAuxiliar=\t\"AA\" \n", "Auxiliar", "AA"},         // one pair of quotes
      {"[Q7305]\nAuxiliar='AA'\n", "Auxiliar", "AA"},
      {"[Q7305]\nAuxiliar=\"\"AA\"\"\n", "Auxiliar", "\"AA\""},         // only one pair
      {"[Q7305]\nAuxiliar=\"AA'\n", "Auxiliar", "\"AA'"},               // unmatched kept
      {"[Q7305]\nAuxiliar=\"\n", "Auxiliar", "\""},                     // a lone quote stays
      {"[Q7305]\nAuxiliar=\"\"\n", "Auxiliar", "dflt"},                 // quoted empty = empty
      {"[Q7305]\nAuxiliar=\n", "Auxiliar", "dflt"},                     // empty gives default
      {"[Q7305]\nOtra=1\n", "Auxiliar", "dflt"},                        // absent gives default
      {"[Otra]\nAuxiliar=AA\n", "Auxiliar", "dflt"},                    // other section
      {"Auxiliar=AA\n[Q7305]\n", "Auxiliar", "dflt"},                   // before any section
      {"[Q7305]\r\nAuxiliar=AA\r\nAuxiliar=BB\r\n", "Auxiliar", "AA"},  // first key wins
      {"[Q7305]\nA=1\n[Otra]\nA=2\n[q7305]\nA=3\nB=4\n", "B", "4"},     // repeated section merges
      {"[Q7305]\nA=1\n[Otra]\nA=2\n[q7305]\nA=3\n", "A", "1"},
      {"[Q7305]\n;Auxiliar=AA\n", "Auxiliar", "dflt"},             // comment line
      {"[Q7305]\nAuxiliar=AA ; nota\n", "Auxiliar", "AA ; nota"},  // no inline comments
      {"[Q7305]\nServerMDB=a=b\n", "ServerMDB", "a=b"},            // first '=' splits
      {"[Q7305]\nServerMDB=Espa\xf1"
       "a\n",
       "ServerMDB", "España"},  // Windows-1252
      {"\xEF\xBB\xBF[Q7305]\nServerMDB=Espa\xc3\xb1"
       "a\n",
       "ServerMDB", "España"},  // UTF-8
  };
  // The body goes in as raw bytes because the rows mix Windows-1252 and UTF-8; only the expected
  // text is always decoded as UTF-8.
  for (const auto& c : cases) {
    const IniFile ini = IniFile::fromBytes(QByteArray(c.text));
    EXPECT_EQ(
        ini.value(QStringLiteral("Q7305"), QString::fromLatin1(c.key), QStringLiteral("dflt")),
        QString::fromUtf8(c.expected))
        << c.text;
  }
  // 300 characters inside quotes come back as 254 without a quote, so the pair is removed before
  // the length limit applies. Cutting first would leave an unmatched opening quote, which the rows
  // above show is kept.
  const IniFile ini = IniFile::fromBytes("[Q7305]\nLargo=\"" + longValue.toLatin1() + "\"\n");
  EXPECT_EQ(ini.value(QStringLiteral("Q7305"), QStringLiteral("Largo")), longValue.left(254));
}

class SettingsTest : public test::AppTest {};

TEST_F(SettingsTest, ReadsTheProgramFoldersFileAndFailsQuietly) {
  QString v = QStringLiteral("x");
  // A failed read returns false but still overwrites the output, here "x", with the default "sa".
  EXPECT_FALSE(fg_LeerINI(v, settingsFilePath(), QStringLiteral("Q7305"), QStringLiteral("K"),
                          QStringLiteral("sa")));
  EXPECT_EQ(v, QStringLiteral("sa"));
  EXPECT_EQ(setting(QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));

  QFile f(settingsFilePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Q7305]\r\nUIDServerSQLF=\r\nK = ' v ' \r\n");
  // Closing flushes QFile's buffer, so the reads below find the whole text on disk.
  f.close();
  // A key that is present but empty returns true and still yields the default, so the result does
  // not tell whether the default was used.
  EXPECT_TRUE(fg_LeerINI(v, settingsFilePath(), QStringLiteral("q7305"),
                         QStringLiteral("uidserversqlf"), QStringLiteral("sa")));
  EXPECT_EQ(v, QStringLiteral("sa"));
  // Blanks outside the quotes are trimmed and those inside survive. The same key gave its default
  // earlier, so a miss is not remembered once the file exists.
  EXPECT_EQ(setting(QStringLiteral("k")), QStringLiteral(" v "));
}

TEST(ProfileGateTest, AdmitsExactMembersOnly) {
  const QStringList tramites = {QStringLiteral("ADMINISTRACION"), QStringLiteral("RECEPCION"),
                                QStringLiteral("ANALISIS"), QStringLiteral("SUPERVISION"),
                                QStringLiteral("ESPECIAL")};
  for (const char* p : {"ADMINISTRACION", "RECEPCION", "ANALISIS", "SUPERVISION", "ESPECIAL"})
    EXPECT_TRUE(fg_PerfilAdmitido(QString::fromLatin1(p), tramites)) << p;
  // "RECEP" and the two joined names would pass a substring search over a joined list; lower case
  // and a trailing blank must fail too.
  for (const char* p : {"", "RECEP", "REGISTRO", "administracion", "ADMINISTRACION ",
                        "ADMINISTRACIONRECEPCION", "SOPORTECUENTAS"})
    EXPECT_FALSE(fg_PerfilAdmitido(QString::fromLatin1(p), tramites)) << p;
  // An empty profile is refused even when the list holds an empty entry, so a plain membership
  // test is not enough.
  EXPECT_FALSE(fg_PerfilAdmitido(QString(), {QString()}));
}

}  // namespace
}  // namespace q7305
