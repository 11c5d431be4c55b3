// The rule-catalog layer of annex detection: whole-key office matching, the most specific
// rule row, and lists that are malformed.

#include <QHash>

#include "base/RuntimeError.h"
#include "data/Recordset.h"
#include "requests/form/AnnexDetector.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

namespace {
// Positions accepted as annex marks for format 32: 48 to 85 without 58, 65, 66 and 67, which
// leaves 34. The list tests rely on the gaps, as "48,58" must be refused although 58 lies within
// the range.
std::set<int> marks32() {
  std::set<int> m;
  for (int p = 48; p <= 85; ++p)
    if (p != 58 && p != 65 && p != 66 && p != 67) m.insert(p);
  return m;
}
}  // namespace

TEST(AnnexDetectorOffices, WholeKeysOnly) {
  // The field names holds the expected answer: whether the list covers the office given by key and
  // company.
  struct Case {
    const char* locales;
    const char* key;
    const char* company;
    bool names;
  };
  // Commas at the ends and blanks around an entry do not matter, but an entry must match whole: 5
  // is not found in 15. A company letter joins the key, so 90 with A looks for 90A, and 90 alone
  // matches neither 90A nor 90B. A leading zero is dropped from the key but not from the list, so
  // key 05 finds ",5," and misses ",05,".
  const Case cases[] = {
      {",1,5,9,", "5", "", true},     {",15,25,", "5", "", false}, {"5,15,", "5", "", false},
      {",15,5", "5", "", false},      {",39,41,", "39", "", true}, {",139,", "39", "", false},
      {"39,41", "39", "", true},      {"41,39", "39", "", true},   {",90A,90B,", "90", "A", true},
      {",90A,90B,", "90", "B", true}, {",90A,", "90", "B", false}, {",90A,90B,", "90", "", false},
      {", 5 , 7,", "5", "", true},    {",05,", "05", "", false},   {",5,", "05", "", true},
  };
  for (const auto& c : cases) {
    const QString token =
        AnnexDetector::officeToken(QString::fromLatin1(c.key), QString::fromLatin1(c.company));
    EXPECT_EQ(AnnexDetector::officeListNames(QString::fromLatin1(c.locales), token), c.names)
        << c.locales << " / " << c.key << c.company;
  }
}

TEST(AnnexDetectorLists, MalformedListsAreRefusedWhole) {
  const AnnexDetector d(QStringLiteral("32"), marks32());
  // Blanks around a number are accepted, and an empty list is valid and gives no positions.
  EXPECT_EQ(d.parseList(QStringLiteral("48, 49 ,68"), QStringLiteral("L"), false),
            (std::vector<int>{48, 49, 68}));
  EXPECT_TRUE(d.parseList(QString(), QStringLiteral("L"), false).empty());
  // The last argument allows 0, and then only as the sole entry; "0,48" is refused below even with
  // it.
  EXPECT_EQ(d.parseList(QStringLiteral("0"), QStringLiteral("L"), true), std::vector<int>{0});
  // One case each for an empty item, a non-number, a gap in the marks, a position past the end, 0
  // where it is not allowed (alone and after another), and a closing comma. Unlike an office list,
  // this kind may not end in a comma.
  for (const char* bad : {"48,,49", "48,X", "48,58", "48,99", "0", "48,0", "48,"}) {
    EXPECT_THROW(d.parseList(QString::fromLatin1(bad), QStringLiteral("L"), false), RuntimeError)
        << bad;
  }
  EXPECT_THROW(d.parseList(QStringLiteral("0,48"), QStringLiteral("L"), true), RuntimeError);
}

class AnnexDetectorDb : public DbTest {
 protected:
  // The clear list is a QVariant so that a test can store NULL, which findRule treats differently
  // from the default empty string.
  void rule(int id, const char* taxConcept, const char* locales, const char* apply,
            const QVariant& clear = QStringLiteral("")) {
    cn().execute(QStringLiteral("INSERT INTO CAT_CONCEPTOS_VS_ANEXOS (ID_REGLA, CVE_CONCEPTO, "
                                "CVE_FORMATO, LOCALES_APLICAN, ANEXOS_APLICAN, ANEXOS_NO_APLICAN) "
                                "VALUES (?,?,?,?,?,?)"),
                 {QVariant(id), QString::fromLatin1(taxConcept), QStringLiteral("32"),
                  QString::fromLatin1(locales), QString::fromLatin1(apply), clear});
  }
};

TEST_P(AnnexDetectorDb, MostSpecificRowWinsAndBadRowsFailClearly) {
  const AnnexDetector d(QStringLiteral("32"), marks32());
  // Office 5 is in 901 (six offices) and 902 (two), and the shorter list wins. Their apply and
  // clear lists are mirrored, so the positions returned also show which row was used.
  rule(901, "PRUEBA", ",1,2,3,5,15,", "48", QStringLiteral("49"));
  rule(902, "PRUEBA", ",5,15,", "49", QStringLiteral("48"));
  rule(903, "PRUEBA", ",15,", "50,,51");
  rule(904, "PRUEBA", "39,139", "0");
  // The apply list is valid here, so the refusal for office 7 comes from the NULL clear list
  // alone; row 904 has an empty one and is accepted.
  rule(905, "PRUEBA", ",7,", "48", QVariant());
  auto r = d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("5"), QString());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->id, 902);
  EXPECT_EQ(r->apply, std::vector<int>{49});
  r = d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("1"), QString());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->id, 901);
  // Office 4 is in none of the lists: no rule is an empty optional, not an exception.
  EXPECT_FALSE(d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("4"), QString()));
  EXPECT_TRUE(
      d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("39"), QString())->noAnnexes);
  // Office 15 is in 901, 902 and 903. The narrowest, 903, holds "50,,51", and its error is raised
  // instead of falling back to the valid row 902.
  EXPECT_THROW(d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("15"), QString()),
               RuntimeError);
  EXPECT_THROW(d.findRule(cn(), QStringLiteral("PRUEBA"), QStringLiteral("7"), QString()),
               RuntimeError);
  // The concept is a bound value: a quote in it finds nothing and breaks nothing.
  EXPECT_FALSE(d.findRule(cn(), QStringLiteral("IVA' OR '1'='1"), QStringLiteral("5"), QString()));
}

TEST_P(AnnexDetectorDb, EveryRefundAnnexIsReachableFromTheStarterCatalog) {
  // Each annex of a refund request is marked by some rule row of format 32 that an office
  // of the catalog reaches.
  Recordset rs;
  rs.open(cn(),
          QStringLiteral("SELECT ANEXOS_APLICAN FROM CAT_CONCEPTOS_VS_ANEXOS WHERE "
                         "CVE_FORMATO = ?"),
          {QStringLiteral("32")});
  std::set<int> reached;
  const AnnexDetector d(QStringLiteral("32"), marks32());
  // Collects the positions of all the rows of the format. A 0 may enter the set, which does no
  // harm because marks32 never asks for it, and a malformed list in the catalog fails the test by
  // throwing.
  for (int r = 0; r < rs.recordCount(); ++r)
    for (int p : d.parseList(rs.value(r, 0).toString(), QStringLiteral("ANEXOS_APLICAN"), true))
      reached.insert(p);
  for (int p : marks32()) EXPECT_TRUE(reached.count(p)) << "annex position " << p;
}

TEST_P(AnnexDetectorDb, NoRefundTypeMarksAnAnnexOfAnotherTax) {
  // The tax of each annex, by its mark column; ANEXO A (the balance's origin) serves every
  // tax. A rule row reached by a refund or compensation type marks only its own tax's annexes.
  const QHash<QString, QString> taxOfAnnex = {
      {QStringLiteral("ANEXO_HTSS"), QString()},
      {QStringLiteral("ANEXO_HTIVA1"), QStringLiteral("IVA")},
      {QStringLiteral("ANEXO_HTIVA"), QStringLiteral("IVA")},
      {QStringLiteral("ANEXO_HTIVAA"), QStringLiteral("IVA")},
      {QStringLiteral("ANEXO_HTIVAB"), QStringLiteral("IVA")},
      {QStringLiteral("ANEXO_HTIA2"), QStringLiteral("IA")},
      {QStringLiteral("ANEXO_HTIA2BIS"), QStringLiteral("IA")},
      {QStringLiteral("ANEXO_HIETU19"), QStringLiteral("IETU")},
      {QStringLiteral("ANEXO_HIETU19A"), QStringLiteral("IETU")},
  };
  // The map is asked with contains first, because ANEXO_HTSS is listed with an empty tax, which
  // value alone could not tell from a missing entry. A column neither listed nor starting with
  // ANEXO_HIDE counts as ISR, so a new annex of another tax needs an entry in the map.
  const auto annexTax = [&](const QString& column) {
    if (taxOfAnnex.contains(column)) return taxOfAnnex.value(column);
    if (column.startsWith(QStringLiteral("ANEXO_HIDE"))) return QStringLiteral("IDE");
    return QStringLiteral("ISR");  // ANEXO 8 to 10F
  };
  // OTROS has an empty tax, which equals no named one, so its rules may mark only ANEXO_HTSS.
  const QHash<QString, QString> taxOfConcept = {
      {QStringLiteral("IVA"), QStringLiteral("IVA")},   {QStringLiteral("IVAD"), QStringLiteral("IVA")},
      {QStringLiteral("ISR"), QStringLiteral("ISR")},   {QStringLiteral("IAEA"), QStringLiteral("IA")},
      {QStringLiteral("IMPAC"), QStringLiteral("IA")},  {QStringLiteral("IETU"), QStringLiteral("IETU")},
      {QStringLiteral("IDE"), QStringLiteral("IDE")},   {QStringLiteral("OTROS"), QString()}};
  int checked = 0;
  for (const QString format : {QStringLiteral("32"), QStringLiteral("41")}) {
    // A mark is the index of its column in the request table, so the catalog's numbers depend on
    // the column order.
    const auto columns = cn().columns(QStringLiteral("T_SOLICITUD_") + format);
    std::set<int> marks;
    for (int i = 0; i < int(columns.size()); ++i)
      if (columns[i].name.startsWith(QStringLiteral("ANEXO_"))) marks.insert(i);
    const AnnexDetector d(format, marks);
    Recordset rs;
    // The join keeps only concepts that some refund type uses, and DISTINCT drops the repeats that
    // arise when several types share one.
    rs.open(cn(),
            QStringLiteral("SELECT DISTINCT R.CVE_CONCEPTO, R.ANEXOS_APLICAN FROM "
                           "CAT_CONCEPTOS_VS_ANEXOS R INNER JOIN CAT_TIPO_DEVOLUCION T ON "
                           "T.CVE_CONCEPTO = R.CVE_CONCEPTO WHERE R.CVE_FORMATO = ?"),
            {format});
    for (int r = 0; r < rs.recordCount(); ++r) {
      const QString concept = rs.value(r, 0).toString();
      // A concept missing from the map would read as an empty tax, so the test stops here instead.
      ASSERT_TRUE(taxOfConcept.contains(concept)) << concept.toStdString();
      for (int p : d.parseList(rs.value(r, 1).toString(), QStringLiteral("ANEXOS_APLICAN"), true)) {
        // 0 stands for no annexes and is not a column index.
        if (p == 0) continue;
        const QString column = columns[p].name;
        const QString tax = annexTax(column);
        EXPECT_TRUE(tax.isEmpty() || tax == taxOfConcept.value(concept))
            << "format " << format.toStdString() << ", " << concept.toStdString() << " marks "
            << column.toStdString();
        ++checked;
      }
    }
  }
  // Guards against passing with nothing compared, as an empty join would.
  EXPECT_GT(checked, 20);
}

Q7305_DB_ENGINES(AnnexDetectorDb);

}  // namespace q7305::test
