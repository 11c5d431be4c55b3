// The request file's format without a database: value forms, plain lines, the
// enciphered file against cipher texts made by the openssl command line, and the reader.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/ORBECriptoAPI.h"
#include "request/RequestFile.h"
#include "request/RequestFileReader.h"
#include "session/PassPhrases.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

// Cipher texts made outside the program:
//   printf '%s' LINE | iconv -f utf-8 -t cp1252 |
//   openssl enc -rc2-40-cbc -provider legacy -provider default -K KEY -iv 0000000000000000 |
//   xxd -p -u
// KEY is the first 5 bytes of the MD5 digest of the version's pass phrase (2.6.1: 4282ad2e5d,
// 2.0 to 2.4: 363ca89aa4).
const char* const kTag261 = "261121M9055A9FE68R532008G127C261";
// 20 bytes of text, padded to the next multiple of the 8-byte block: 24 bytes, or 48 hexadecimal
// digits.
const char* const kHexSection =
    "94E2EA7507438DC36E867D39A77392313301066714D6A1E8";  // ">>>>> T_SOLICITUD_32"
const char* const kHexHeader =                           // "ID_SOLICITUD|CVE_UZOT|NOMBRE|MONTO"
    "C462444D24FA06220759AF285AA8DFC69902DBE1E8B8AAC0903453D078255EB1C5486404A730BDB7";
// Shows that the text is enciphered in cp1252. There É and Ñ take one byte each, so the 38
// characters pad to 40 bytes, or 80 digits; in UTF-8 they would be 40 bytes and padding would make
// them 48.
const char* const kHexRow =  // "ABC010101AB1|15|JOSÉ PEÑA||-$1,234.50|"
    "BA76A38ED6DC45833F4D80442403A02904C4E256FF8B54BAC2A5352215ABFFB667FF6D091EAB62DF";
const char* const kHexBlanks = "C8B5E870CF986A8C";  // " X "
// Exactly 16 bytes in cp1252, two full blocks. The padding then adds a whole block, so the cipher
// text has 24 bytes and not 16.
const char* const kHexAccents =
    "FD82B7BB62122BFF5563A2682A5078284553C6F32455B4BF";  // "AÑO|Contraseña||"
// These three lines use the older version's key and a semicolon between values. The header line
// also serves as a line enciphered under the wrong key in the error tests.
const char* const kHexSection20 = "278389783F426A15143AE5C22D21DB07E1FEA2C808530ED5";
const char* const kHexHeader20 =
    "D874FFB7D44FD44AD179C025A88C13DFC2EFEFE9A4192269";  // "ID_SOLICITUD;CVE_UZOT"
const char* const kHexRow20 = "18EAB00E04D2824F";        // "X1;15"

// For the tests that need pass phrases or a folder to write in. Tests of pure text forms use TEST
// and skip this set-up.
class RequestFileTest : public test::AppTest {
 protected:
  void SetUp() override {
    test::AppTest::SetUp();
    // The pass phrases come from the shipped configuration file, as in the program.
    const QString ini = QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI");
    // The base class must run first, as it provides the program's folder. Without the copy no pass
    // phrase could be read, so the set-up stops here if copying fails.
    ASSERT_TRUE(QFile::copy(ini, programDir() + QStringLiteral("/Q7305.INI")));
  }
  static QString phrase261() { return requestFilePassPhrase(QStringLiteral("2.6.1")); }
};

// Amounts are whole numbers of ten-thousandths: 12345000 units are 1234.50. At least two decimals
// are written and up to four where they are needed, so 12345678 becomes $1,234.5678.
TEST(RequestFileValueForms, MoneyTextsAndBack) {
  struct Case {
    qint64 units;
    const char* text;
  } cases[] = {
      {0, "$0.00"},
      {12345000, "$1,234.50"},
      {-12345000, "-$1,234.50"},
      {10000000000, "$1,000,000.00"},
      {9999900, "$999.99"},
      {-50, "-$0.005"},  // finer decimals are kept, not rounded away
      {12345678, "$1,234.5678"},
      {INT64_MAX, "$922,337,203,685,477.5807"},
      {INT64_MIN, "-$922,337,203,685,477.5808"},
  };
  // Each text is checked both ways, so what is written can be read back to the same units. The
  // smallest value needs care: its magnitude is one more than the largest positive value, so it
  // cannot simply be negated.
  for (const auto& c : cases) {
    EXPECT_EQ(requestFileMoney(c.units), QString::fromUtf8(c.text)) << c.units;
    EXPECT_EQ(parseRequestFileMoney(QString::fromUtf8(c.text)), std::optional<qint64>(c.units))
        << c.text;
  }
  // The reader accepts just the form the writer makes: sign before the dollar sign, commas in
  // every group of three, two to four decimals and at least one digit before the point.
  // $922,337,203,685,477.5808 is well formed but one unit past the largest value, so overflow is
  // refused and not wrapped round.
  for (const char* bad :
       {"1,234.50", "$1234,5.00", "$1,234", "$,123.00", "$1,23.00", "$1.5", "$1.23456", "$-1.00",
        "$1,234.5O", "€1.00", "$922,337,203,685,477.5808", "$1,,234.00", "$1.2.3", "--$1.00",
        "$1,234,56.00", "$", "-$.00", "$99999999999999999999999.00"})
    EXPECT_FALSE(parseRequestFileMoney(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(RequestFileValueForms, EveryKind) {
  struct Case {
    QVariant value;
    ColumnKind kind;
    QString text;
  };
  // Day and month differ and each part of the time but the hour has one digit, so swapped fields
  // or missing leading zeros would show.
  const QDateTime stamp(QDate(2009, 3, 7), QTime(17, 5, 9));
  // A null and an empty text both become an empty value, so the file cannot tell them apart.
  // Numbers are written without an exponent or needless zeros: 1e15 is spelled out and
  // "-0012.5000" becomes -12.5. Trailing blanks of a text are kept. A date and time loses its time
  // when the column is a plain date.
  const std::vector<Case> cases = {
      {QVariant(), ColumnKind::Text, QString()},
      {QVariant(), ColumnKind::Currency, QString()},
      {QVariant(), ColumnKind::Date, QString()},
      {QStringLiteral("JOSÉ PEÑA  "), ColumnKind::Text, QStringLiteral("JOSÉ PEÑA  ")},
      {QString(), ColumnKind::Text, QString()},
      // What would split a line or shift the columns never reaches the file.
      {QStringLiteral("A|B\r\nC"), ColumnKind::Text, QStringLiteral("ABC")},
      {qlonglong(-42), ColumnKind::Integer, QStringLiteral("-42")},
      {0.1, ColumnKind::Number, QStringLiteral("0.1")},
      {-2.5, ColumnKind::Number, QStringLiteral("-2.5")},
      {3.0, ColumnKind::Number, QStringLiteral("3")},
      {12.3456789, ColumnKind::Number, QStringLiteral("12.3456789")},  // an exchange rate
      {1e15, ColumnKind::Number, QStringLiteral("1000000000000000")},
      {QStringLiteral("-0012.5000"), ColumnKind::Number, QStringLiteral("-12.5")},
      {-1234.5, ColumnKind::Currency, QStringLiteral("-$1,234.50")},
      {QStringLiteral("1234567.8900"), ColumnKind::Currency, QStringLiteral("$1,234,567.89")},
      {true, ColumnKind::Boolean, QStringLiteral("1")},
      {false, ColumnKind::Boolean, QStringLiteral("0")},
      {QDate(2009, 1, 2), ColumnKind::Date, QStringLiteral("02/01/2009")},
      {stamp, ColumnKind::Date, QStringLiteral("07/03/2009")},
      {stamp, ColumnKind::DateTime, QStringLiteral("07/03/2009 17:05:09")},
  };
  // The kind decides the form, not the type held by the value: the same stamp is written in two
  // ways above.
  for (const auto& c : cases)
    EXPECT_EQ(requestFileValue(c.value, c.kind), c.text) << c.value.toString().toStdString();
}

TEST(RequestFileValueForms, ReadBackByKind) {
  // An empty text is a valid null: the result holds a null value. That is different from an empty
  // optional, which means the text was refused.
  EXPECT_EQ(parseRequestFileValue(QString(), ColumnKind::Currency),
            std::optional<QVariant>(QVariant()));
  // Money comes back as ten-thousandths, so -$1,234.50 gives -12345000 and not -1234.5.
  EXPECT_EQ(parseRequestFileValue(QStringLiteral("-$1,234.50"), ColumnKind::Currency)->toLongLong(),
            -12345000);
  EXPECT_EQ(parseRequestFileValue(QStringLiteral("02/01/2009"), ColumnKind::Date)->toDate(),
            QDate(2009, 1, 2));
  EXPECT_EQ(parseRequestFileValue(QStringLiteral("07/03/2009 17:05:09"), ColumnKind::DateTime)
                ->toDateTime(),
            QDateTime(QDate(2009, 3, 7), QTime(17, 5, 9)));
  EXPECT_EQ(parseRequestFileValue(QStringLiteral("1"), ColumnKind::Boolean)->toBool(), true);
  // A number is compared as text, so its decimals are checked without passing through a double.
  EXPECT_EQ(parseRequestFileValue(QStringLiteral("-12.5"), ColumnKind::Number)->toString(),
            QStringLiteral("-12.5"));
  // Reading is as strict as writing. Days, months and hours need two digits, 31 February is
  // refused although its form is right, a boolean is 0 or 1, an integer has no decimals, and money
  // must carry its dollar sign.
  for (auto [text, kind] :
       std::vector<std::pair<const char*, ColumnKind>>{{"1/2/2009", ColumnKind::Date},
                                                       {"31/02/2009", ColumnKind::Date},
                                                       {"2009-01-02", ColumnKind::Date},
                                                       {"07/03/2009 5:05:09", ColumnKind::DateTime},
                                                       {"1,234.5", ColumnKind::Number},
                                                       {"1e3", ColumnKind::Number},
                                                       {"2", ColumnKind::Boolean},
                                                       {"12.0", ColumnKind::Integer},
                                                       {"1234.50", ColumnKind::Currency}})
    EXPECT_FALSE(parseRequestFileValue(QString::fromUtf8(text), kind).has_value()) << text;
}

TEST(RequestFilePlainText, NullValuesAndSectionLines) {
  RequestFileSection s;
  s.table = QStringLiteral("T_ANEXO_HTIVA");
  s.columns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("A"), QStringLiteral("B")};
  // A null at each place: in the middle, at the end and in the whole row.
  s.rows = {{QStringLiteral("X1"), QString(), QStringLiteral("3")},
            {QStringLiteral("X1"), QStringLiteral("2"), QString()},
            {QString(), QString(), QString()}};
  // A section gives its name line, its header and then one line per row. Null cells still keep
  // their separators, so three columns always give two: the row of nulls becomes "||" and not an
  // empty line.
  EXPECT_EQ(requestFilePlainLines({s}, QChar('|')),
            (QStringList{QStringLiteral(">>>>> T_ANEXO_HTIVA"), QStringLiteral("ID_SOLICITUD|A|B"),
                         QStringLiteral("X1||3"), QStringLiteral("X1|2|"), QStringLiteral("||")}));
}

TEST_F(RequestFileTest, EnciphersEveryLineOnItsOwnUnderTheTag) {
  // The four lines of a request without annexes: tag, section, header and data line.
  const QByteArray bytes = encipherRequestFile(
      {QStringLiteral(">>>>> T_SOLICITUD_32"), QStringLiteral("ID_SOLICITUD|CVE_UZOT|NOMBRE|MONTO"),
       QStringLiteral("ABC010101AB1|15|JOSÉ PEÑA||-$1,234.50|")},
      phrase261());
  // The tag stays readable, and each further line is a cipher text of its own in upper-case
  // hexadecimal. As no line depends on the one before, the constants made line by line can simply
  // be joined.
  const QByteArray expected =
      QByteArray(kTag261) + "\r\n" + kHexSection + "\r\n" + kHexHeader + "\r\n" + kHexRow + "\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST_F(RequestFileTest, LinesOfBlanksAreLeftOutAndBlanksAroundTextKept) {
  // The middle two lines vanish altogether and leave no empty line behind, which the reader would
  // refuse as EmptyLine. The blanks around X are part of the enciphered text.
  const QByteArray bytes =
      encipherRequestFile({QStringLiteral(">>>>> T_SOLICITUD_32"), QStringLiteral("   "), QString(),
                           QStringLiteral(" X ")},
                          phrase261());
  EXPECT_EQ(bytes, QByteArray(kTag261) + "\r\n" + kHexSection + "\r\n" + kHexBlanks + "\r\n");
}

TEST_F(RequestFileTest, ReadsTheCurrentVersionIntoSections) {
  // Put together by hand from the constants and not by encipherRequestFile, so a mistake shared by
  // writer and reader could not hide.
  const QByteArray bytes = QByteArray(kTag261) + "\r\n" + kHexSection + "\r\n" + kHexHeader +
                           "\r\n" + kHexAccents;  // the last line end may be missing
  const RequestFileContents c = readRequestFileBytes(bytes, passPhrasesFromSettings());
  ASSERT_TRUE(c.ok()) << c.error.description().toStdString();
  // Checked before the pointer is followed; a failure here ends the test instead of crashing it.
  ASSERT_NE(c.version, nullptr);
  EXPECT_EQ(c.version->number, QStringLiteral("2.6.1"));
  EXPECT_EQ(c.version->status, RequestFileVersionStatus::Current);
  // The tag's place is kept as an empty text, so an index in plainLines is also the line's index
  // in the file.
  EXPECT_EQ(c.plainLines, (QStringList{QString(), QStringLiteral(">>>>> T_SOLICITUD_32"),
                                       QStringLiteral("ID_SOLICITUD|CVE_UZOT|NOMBRE|MONTO"),
                                       QStringLiteral("AÑO|Contraseña||")}));
  ASSERT_EQ(c.sections.size(), 1u);
  const RequestFileSection& s = c.sections[0];
  EXPECT_EQ(s.table, QStringLiteral("T_SOLICITUD_32"));
  EXPECT_EQ(s.line, 1);
  EXPECT_EQ(s.columns.size(), 4);
  ASSERT_EQ(s.rows.size(), 1u);
  // "AÑO|Contraseña||" has three separators and so four values, one for each column; the last two
  // are empty.
  EXPECT_EQ(s.rows[0], (QStringList{QStringLiteral("AÑO"), QStringLiteral("Contraseña"), QString(),
                                    QString()}));
  // Says where each row stood in the file, so that a later complaint about a row can name its
  // line. The row here follows tag, section and header.
  EXPECT_EQ(s.rowLines, std::vector<int>{3});
}

TEST_F(RequestFileTest, ReadsAnOlderVersionWithItsPassPhraseAndSeparator) {
  // The first line alone selects the version, and with it the pass phrase and the separator. The
  // settings hold phrases for several versions, so a wrong choice would end in a line that cannot
  // be deciphered.
  const QByteArray bytes = QByteArray("9C2121B9055C9FE68C532008C127C555\r\n") + kHexSection20 +
                           "\r\n" + kHexHeader20 + "\r\n" + kHexRow20 + "\r\n";
  const RequestFileContents c = readRequestFileBytes(bytes, passPhrasesFromSettings());
  ASSERT_TRUE(c.ok()) << c.error.description().toStdString();
  EXPECT_EQ(c.version->number, QStringLiteral("2.0"));
  EXPECT_EQ(c.version->status, RequestFileVersionStatus::Older);
  ASSERT_EQ(c.sections.size(), 1u);
  // Two columns show that the semicolon was used; splitting at '|' would have left a single one.
  EXPECT_EQ(c.sections[0].columns,
            (QStringList{QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_UZOT")}));
  EXPECT_EQ(c.sections[0].rows[0], (QStringList{QStringLiteral("X1"), QStringLiteral("15")}));
}

TEST_F(RequestFileTest, ReportsPreciselyWhatIsWrong) {
  const QByteArray tag = QByteArray(kTag261) + "\r\n";
  // Used as filler too: a file needs at least three lines, so cases about the tag add it twice to
  // get past the TooFewLines check.
  const QByteArray good = QByteArray(kHexSection) + "\r\n";
  struct Case {
    QByteArray bytes;
    RequestFileProblem problem;
    int line;
    int position;
  } cases[] = {
      {QByteArray(), RequestFileProblem::TooFewLines, -1, -1},
      {tag + good, RequestFileProblem::TooFewLines, -1, -1},
      {QByteArray("DDAEE2975A814728F16C95AE18A379EDC01E981FF0C2933B\r\n") + good + good,
       RequestFileProblem::FirstVersion, 0, -1},
      {QByteArray(kTag261).toLower() + "\r\n" + good + good, RequestFileProblem::UnknownVersion, 0,
       -1},
      {QByteArray(kTag261) + " \r\n" + good + good, RequestFileProblem::UnknownVersion, 0, -1},
      {tag + good + "\r\n" + good, RequestFileProblem::EmptyLine, 2, -1},
      {tag + good + "C462444D24FA062\r\n", RequestFileProblem::OddLength, 2, -1},
      {tag + good + "c462444D24FA0622\r\n", RequestFileProblem::LowerCaseHex, 2, 0},
      {tag + good + "C462444D24FA06G2\r\n", RequestFileProblem::InvalidHexCharacter, 2, 14},
      {tag + good + "C462 444D24FA0622\r\n", RequestFileProblem::InvalidHexCharacter, 2, 4},
      // Well-formed hexadecimal that is not a whole number of cipher blocks.
      {tag + good + "C462444D24FA06\r\n", RequestFileProblem::Undecipherable, 2, -1},
      // Enciphered under the pass phrase of another version (verified to fail the padding).
      {tag + good + kHexHeader20 + "\r\n", RequestFileProblem::Undecipherable, 2, -1},
      {tag + good + good + kHexHeader + "\r\n", RequestFileProblem::MissingHeader, 1, -1},
      {tag + good + kHexHeader + "\r\n" + kHexSection + "\r\n", RequestFileProblem::MissingHeader,
       3, -1},
  };
  // The cases also fix the order of the checks. "C462 444D24FA0622" has 17 characters, yet it is
  // reported for the blank at position 4 and not for its odd length. For a missing header the line
  // given is that of the section lacking it: 1 when another section follows at once, 3 when the
  // file ends.
  for (const auto& c : cases) {
    const RequestFileContents r = readRequestFileBytes(c.bytes, passPhrasesFromSettings());
    EXPECT_EQ(r.error.problem, c.problem) << c.bytes.toStdString();
    EXPECT_EQ(r.error.line, c.line) << c.bytes.toStdString();
    EXPECT_EQ(r.error.position, c.position) << c.bytes.toStdString();
    // A file with a problem yields no sections at all, not even those read before the faulty line.
    EXPECT_TRUE(r.sections.empty());
  }
  // No pass phrase for the version in the settings: said so, nothing deciphered under
  // the cipher's fallback key.
  const auto none = [](const RequestFileVersion&) { return QString(); };
  // These same lines would otherwise fail for their missing header, so the answer shows that the
  // pass phrase is looked for first.
  EXPECT_EQ(readRequestFileBytes(tag + good + good, none).error.problem,
            RequestFileProblem::MissingPassPhrase);
  // A bad line does not raise the cipher's own message box.
  EXPECT_TRUE(ui().messages.empty());
  // A file that cannot be opened is reported through the same error type, so callers have one kind
  // of failure to handle.
  EXPECT_EQ(readRequestFile(programDir() + QStringLiteral("/no.ZPK"), passPhrasesFromSettings())
                .error.problem,
            RequestFileProblem::Unreadable);
}

TEST_F(RequestFileTest, AFileOneLinePastTheLimitIsRefusedWithoutKeepingItsBytes) {
  // Lines of one digit: files larger than the limit in bytes, so they are counted first.
  struct Case {
    qsizetype lines;
    bool lastEnded;  // the last line has its line end
  } cases[] = {{kMaxRequestFileLines, true},
               {kMaxRequestFileLines, false},
               {kMaxRequestFileLines + 1, true},
               {kMaxRequestFileLines + 1, false}};
  // The limit itself is allowed and one more is refused, each with and without a final line end.
  // An unfinished last line counts as a line, so the number is the same in both forms.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << (c.lastEnded ? " ended" : " open"));
    QByteArray text = QByteArray("0\r\n").repeated(c.lines);
    // Takes off the final "\r\n" and leaves the last digit, so the number of lines does not
    // change.
    if (!c.lastEnded) text.chop(2);
    const QString path = programDir() + QStringLiteral("/Lineas.ZPK");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // Filled beforehand so that the check for an empty result proves the function cleared it.
    QByteArray bytes("left from before");
    qsizetype lines = 0;
    const RequestFileError e = readRequestFileData(path, bytes, &lines);
    // The count is given for refused files too, so a message can say how many lines there were.
    EXPECT_EQ(lines, c.lines);
    if (c.lines > kMaxRequestFileLines) {
      EXPECT_EQ(e.problem, RequestFileProblem::TooManyLines);
      EXPECT_TRUE(bytes.isEmpty());
    } else {
      EXPECT_EQ(e.problem, RequestFileProblem::None);
      EXPECT_EQ(bytes, text);
    }
  }
}

TEST(RequestFileSections, SectionLinesAndLinesBeforeTheFirst) {
  // Covers the loose forms of a section line: several blanks after the marker, blanks after the
  // name, and no blank at all. What comes before the first section, here the tag's empty place and
  // "stray", is skipped without an error.
  const QStringList plain = {QString(),
                             QStringLiteral("stray"),
                             QStringLiteral(">>>>>    T_A  "),
                             QStringLiteral("ID_SOLICITUD|V"),
                             QStringLiteral("X|1"),
                             QStringLiteral("X|"),
                             QStringLiteral(">>>>>T_B"),
                             QStringLiteral("ID_SOLICITUD")};
  RequestFileError e;
  const auto sections = splitRequestFileSections(plain, QChar('|'), &e);
  EXPECT_EQ(e.problem, RequestFileProblem::None);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].table, QStringLiteral("T_A"));
  EXPECT_EQ(sections[0].rows.size(), 2u);
  // The separator at the end of "X|" stands for a second, empty value; dropping it would leave the
  // row shorter than its header.
  EXPECT_EQ(sections[0].rows[1], (QStringList{QStringLiteral("X"), QString()}));
  // Indexes into the whole list, skipped lines included: the section line is at 2, its header at 3
  // and its rows at 4 and 5.
  EXPECT_EQ(sections[0].rowLines, (std::vector<int>{4, 5}));
  EXPECT_EQ(sections[1].table, QStringLiteral("T_B"));
  // A header without rows is a valid, empty section.
  EXPECT_TRUE(sections[1].rows.empty());
}

TEST_F(RequestFileTest, RoundTripOfSectionsThroughTheFile) {
  RequestFileSection a;
  a.table = QStringLiteral("T_SOLICITUD_41");
  a.columns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_UZOT"),
               QStringLiteral("NOMBRE")};
  // Each of these characters exists in cp1252, the euro sign included, so the text survives the
  // change of encoding. It has no '|' or line end, which would be removed on writing.
  a.rows = {{QStringLiteral("ABC010101AB120090101101010041"), QStringLiteral("15"),
             QStringLiteral("MARÍA ÑÚÑEZ & CÍA, S.A. ¿€?")}};
  RequestFileSection b;
  b.table = QStringLiteral("T_REMANENTES");
  b.columns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CANTIDAD_COMPENSA"),
               QStringLiteral("F_PRESENTA")};
  // Each row is one ten-thousandth further from zero: -$1,234.50, -$1,234.5001 and so on. A
  // rounding of the finer decimals would make rows differ after reading. The null at the end
  // checks that the last separator is kept.
  for (int i = 0; i < 50; ++i)
    b.rows.push_back({a.rows[0][0], requestFileMoney(-12345000 - i), QString()});
  const QByteArray bytes =
      encipherRequestFile(requestFilePlainLines({a, b}, QChar('|')), phrase261());
  const RequestFileContents c = readRequestFileBytes(bytes, passPhrasesFromSettings());
  ASSERT_TRUE(c.ok()) << c.error.description().toStdString();
  ASSERT_EQ(c.sections.size(), 2u);
  EXPECT_EQ(c.sections[0].rows, a.rows);
  EXPECT_EQ(c.sections[1].columns, b.columns);
  EXPECT_EQ(c.sections[1].rows, b.rows);
  // The accents are inside the cipher text, so the file itself holds nothing but ASCII and its
  // bytes do not depend on an encoding.
  for (char ch : bytes) EXPECT_LT(static_cast<unsigned char>(ch), 128u);
}

TEST_F(RequestFileTest, WritingReplacesTheFileWholeOrLeavesItAlone) {
  const QString path = programDir() + QStringLiteral("/S.ZPK");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Much longer than the new content, so a write that did not replace the whole file would leave
    // a tail of Z behind.
    f.write(QByteArray(1000, 'Z'));
  }
  writeFileReplacing(path, "AB\r\n");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("AB\r\n"));
  f.close();

  // A disk that takes no more: refused, the file as it was.
  {
    // 100 bytes do not fit within the limit of 8. The scope ends the limit before the remaining
    // writes, which have to fail for their own reasons.
    test::FileSizeLimit full(8);
    EXPECT_THROW(writeFileReplacing(path, QByteArray(100, 'Y')), DbError);
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("AB\r\n"));
  f.close();

  // A folder that does not exist, and a target that is a folder: refused, nothing left.
  const QString missing = programDir() + QStringLiteral("/SOLICITUDES/S.ZPK");
  // Written out instead of EXPECT_THROW because the error's number is checked as well. Without
  // ADD_FAILURE a call that did not throw would pass unnoticed.
  try {
    writeFileReplacing(missing, "AB\r\n");
    ADD_FAILURE() << "written into a missing folder";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 76);
  }
  EXPECT_FALSE(QFile::exists(missing));
  ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("D.ZPK")));
  // The name is taken by a folder, which a file must not replace.
  EXPECT_THROW(writeFileReplacing(programDir() + QStringLiteral("/D.ZPK"), "AB\r\n"), DbError);
  // After three refused writes just the copied settings and the one good file remain. Hidden files
  // are listed so that a forgotten temporary file would show; the folder D.ZPK is left out because
  // only files are asked for.
  EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("Q7305.INI"), QStringLiteral("S.ZPK")}));
}

}  // namespace
}  // namespace q7305
