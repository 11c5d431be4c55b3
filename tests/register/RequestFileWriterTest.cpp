// The request-file writer and the annex completeness check on a database built by the
// test: the request table with its annex marks, the marks view, the catalog and a few
// annex tables whose columns cover every kind of value.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "base/Clock.h"
#include "base/Currency.h"
#include "register/AnnexCompletenessCheck.h"
#include "request/RequestFileName.h"
#include "request/RequestFileReader.h"
#include "request/RequestFileWriter.h"
#include "session/PassPhrases.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

const QString kId = QStringLiteral("PEÑJ800101AB120090315103000032");

// Mark columns of the view, positions 1 to 34.
const QStringList kMarkCodes = {
    QStringLiteral("HTSS"),      QStringLiteral("HTIVA"),     QStringLiteral("HTIVAA"),
    QStringLiteral("HTRADIV"),   QStringLiteral("HTISR8BIS"), QStringLiteral("HTRDIV"),
    QStringLiteral("HTISR8B"),   QStringLiteral("HTISR8C"),   QStringLiteral("HTRRC1"),
    QStringLiteral("HTISR9BIS"), QStringLiteral("HTIRC1"),    QStringLiteral("HTISR9B"),
    QStringLiteral("HTISR9C"),   QStringLiteral("HTRAC"),     QStringLiteral("HTISR10BIS"),
    QStringLiteral("HTISR10A"),  QStringLiteral("HTISR10B"),  QStringLiteral("HTRC"),
    QStringLiteral("HTIRC"),     QStringLiteral("HTAC"),      QStringLiteral("HTISR10F"),
    QStringLiteral("HIDE16"),    QStringLiteral("HIDE16A"),   QStringLiteral("HIDE17"),
    QStringLiteral("HIDE17A"),   QStringLiteral("HIDE18"),    QStringLiteral("HIDE18A"),
    QStringLiteral("HIETU19"),   QStringLiteral("HIETU19A"),  QStringLiteral("HTISR8ABIS"),
    QStringLiteral("HTIVA1"),    QStringLiteral("HTIA2"),     QStringLiteral("HTIA2BIS"),
    QStringLiteral("HTIVAB")};

// The annex tables, catalog and marks view the tests need. Objects the database already
// has are used as they are; the others are made here. Tables named T_PRUEBA_ are the
// tests' own: every kind of value, and grids for the catalog's second tables.
class RequestFileDbTest : public test::DbTest {
 protected:
  void SetUp() override {
    test::DbTest::SetUp();
    // The pass phrases come from the shipped configuration file, as in the program.
    ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"),
                            programDir() + QStringLiteral("/Q7305.INI")));
    ensure(QStringLiteral("CAT_SQL_ANEXOS"),
           QStringLiteral("CREATE TABLE \"CAT_SQL_ANEXOS\" (\"ID_ANEXO\" VARCHAR(20) PRIMARY KEY, "
                          "\"SQL_1\" VARCHAR(255), \"SQL_2\" VARCHAR(255), \"N_TABLAS\" INTEGER)"));
    QString view = QStringLiteral("CREATE VIEW \"SQL_ANEXOS_32\" AS SELECT \"ID_SOLICITUD\"");
    for (const QString& code : kMarkCodes) view += QStringLiteral(", \"ANEXO_%1\"").arg(code);
    ensure(QStringLiteral("SQL_ANEXOS_32"), view + QStringLiteral(" FROM \"T_SOLICITUD_32\""));
    for (const char* t :
         {"T_ANEXO_HTIVA", "T_ANEXO_HTIVAA", "T_ANEXO_HTIVA1", "T_ANEXO_HIDE17A", "T_ANEXO_HTIA2"})
      ensure(QLatin1String(t), QStringLiteral("CREATE TABLE \"%1\" (\"ID_SOLICITUD\" VARCHAR(50), "
                                              "\"F_CAPTURA\" DATETIME)")
                                   .arg(QLatin1String(t)));
    // Every kind of value: text, integer, number, currency, date, date and time, Boolean.
    const QString kinds = QStringLiteral(
        "\"ID_SOLICITUD\" VARCHAR(50), \"TEXTO\" VARCHAR(100), \"ENTERO\" INTEGER, "
        "\"TIPO_CAMBIO\" FLOAT, \"IMPORTE\" CURRENCY, \"F_OPERACION\" DATE, "
        "\"EXENTO\" BOOLEAN, \"F_CAPTURA\" DATETIME");
    for (const char* t : {"T_PRUEBA_TIPOS", "T_PRUEBA_TIPOS_DETALLE", "T_PRUEBA_OTRA",
                          "T_PRUEBA_MALLA_1", "T_PRUEBA_MALLA_2A", "T_PRUEBA_MALLA_12A"})
      exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(t), kinds));
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("SOLICITUDES")));
  }

  void exec(const QString& sql, const QVariantList& params = {}) { cn().execute(sql, params); }
  void ensure(const QString& name, const QString& ddl) {
    if (!cn().hasTable(name)) exec(ddl);
  }

  void addRequest(const QStringList& markedCodes = {}) {
    QString cols =
        QStringLiteral("\"ID_SOLICITUD\", \"CVE_UZOT\", \"NOMBRE\", \"PERIODO_A\", \"F_CAPTURA\"");
    QString qs = QStringLiteral("?, ?, ?, ?, ?");
    QVariantList values = {kId, 15, QStringLiteral("JOSÉ PEÑA"), QDate(2009, 1, 1),
                           QDateTime(QDate(2009, 3, 15), QTime(10, 30, 0))};
    for (const QString& code : markedCodes) {
      cols += QStringLiteral(", \"ANEXO_%1\"").arg(code);
      qs += QStringLiteral(", ?");
      values << QStringLiteral("X");
    }
    exec(QStringLiteral("INSERT INTO \"T_SOLICITUD_32\" (%1) VALUES (%2)").arg(cols, qs), values);
  }

  // A row of the request in an annex's main table (which the check only counts).
  void addAnnexRow(const QString& table) {
    exec(QStringLiteral("INSERT INTO \"%1\" (\"ID_SOLICITUD\") VALUES (?)").arg(table), {kId});
  }

  // A row of the request in one of the tests' own tables.
  void addRow(const QString& table, const QVariantList& rest = {}) {
    QVariantList v = {kId};
    v += rest;
    while (v.size() < 7) v << QVariant();
    exec(QStringLiteral("INSERT INTO \"%1\" (\"ID_SOLICITUD\", \"TEXTO\", \"ENTERO\", "
                        "\"TIPO_CAMBIO\", \"IMPORTE\", \"F_OPERACION\", \"EXENTO\") "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)")
             .arg(table),
         v);
  }

  // Tests that set the catalog's rows themselves start from an empty catalog.
  void clearCatalog() { exec(QStringLiteral("DELETE FROM \"CAT_SQL_ANEXOS\"")); }

  void addCatalog(const QString& id, const QString& sql1, const QString& sql2, int n) {
    exec(QStringLiteral("INSERT INTO \"CAT_SQL_ANEXOS\" (\"ID_ANEXO\", \"SQL_1\", \"SQL_2\", "
                        "\"N_TABLAS\") VALUES (?, ?, ?, ?)"),
         {id, sql1, sql2.isEmpty() ? QVariant() : QVariant(sql2), n});
  }

  RequestFileContents readBack(const QString& path) {
    return readRequestFile(path, passPhrasesFromSettings());
  }

  QString target() const { return programDir() + QStringLiteral("/SOLICITUDES/S.ZPK"); }
};

// The file of a Formato 32 request without annex rows, its three lines enciphered outside
// the program (openssl enc -rc2-40-cbc, key 4282ad2e5d: the MD5 of the 2.6.1 pass
// phrase, cut to 5 bytes; see RequestFileTest.cpp):
//   ">>>>> T_SOLICITUD_32"
//   the 88 column names of T_SOLICITUD_32 in table order, joined by "|"
//   "PEÑJ800101AB120090315103000032|15|PEÑJ800101AB1|JOSÉ PEÑA ÁVILA|" ... "|SI|"
const char* const kFourLineSection = "94E2EA7507438DC36E867D39A77392313301066714D6A1E8";
const char* const kFourLineHeader =
    "C462444D24FA06220759AF285AA8DFC6631C5856F1019515EC3862758AB386BC9444AFA9688C84535A946318"
    "51AF4CBA000922D7424311E3ACD1C36A1EB1029D98A166FE451AC03C2BA413015C94737C71D9B3F367A2ECE5"
    "35B13FCE88EEB0E1269F5A8DBB014E3FE5523EBA91678D8D5577AABDC06978106091A15FF4C2EF6106484FEE"
    "00D9E91CFB788D8CB057151DDFCBE41B56816B0C29A1A312EC3899C95B51E64CDDEFAFBE6E4A84FAB442E94B"
    "4B6DFDD3DAC3615CEE561C3B319AAE35CFA864EFBF09D092895DB3097C1B0BB383D069651F199F330EC506EE"
    "5205D4C570A3703F684B74107856058279A556012F095DB14DC4F678DB57A62F66C4F3A3337717AB208C1E8F"
    "D4C5730ED34F88BDE53BEA4FD8493CD7A7AEE64DC2FDE1E170FFB91B96EC4B73B1A8F1DF6510F123641FB2A6"
    "C59674096515EC78F309C485793B25B3C420A3905AA098ED8C3F14FEA3D9709A5EE79062C1D0F2C5F94EBD86"
    "9716F1A693E99909375ED8045E25D9CFDCC147F329B4A6A1A5A7C9751816564682CE4134FBB5C99BFD8A5DD6"
    "1A98EF46BDE2FBFC3580B000E0E21D2376F43BD177C7131CB4968CF6154D90B21B80A96B88FCC6BA98AE4D75"
    "B3BA8B2EAB27A6EE2874B43DA89ED9D62DFB0B13C12B5FA61B886B8CC294646657EBB83432430F4FDC03C963"
    "86BB117E73D346EEF40B389218F409DE5ADD61463DBD2E61D8900DA01D44F8412095F9B024FD1B10797BE1F2"
    "952DFFC50196166087792631E809B47D73C234BA8865AAD7923018E8CC452F30C2B013C506732D1C0019127E"
    "435F156957250DFA2374007B24666EE5CE47C8E1FDB86067D52A790E2CA1F325A4BE4E6C96E7022FCA56CD05"
    "3EC4700FE56ECEC3CE0BEC8E8059E5254CBED35BDA7E69BDBE53EF4FA0CB1F82B302B0F4827A02A3949ACA2D"
    "0144EC883AA3735FD673CB39D1376C8A0BCD04ADBEC45D6E1A4560D4FD75DC9D1EB683A876C590E83A199502"
    "FBB64D5BA70A0CEBBE6CF43E67E52D351A45688882A0D451CA57CEC47A2F0F250B34B5C3FC6E9F7DB000B828"
    "18673A5150D18CDA5C1564EFB211C9C3A851542BC8EF75CCBCEC8AA0958B0D6418BD5241091FD181D34D9797"
    "32F07358B7E8E4B21B9A5C5BEF2930563176CA16072CBE0C67EA3641B2FBA05C0C2CA0A607AF0B81D69FB6CA"
    "1853C87C03F5F3D68B17819406B55A40A192FF0454A758EAF1A93DB74C20E1EB48E454B33A7AA8E7FD2DC10A"
    "6C211F390695801B802F6B58F93264CA01D2B32EB4C98566F79E5040DCA4CE4128B84E8A70D376B5D8C17A77"
    "1ABD0035C6E068018D25DFD8B6279834C46056B513D072E591BBEF8627F5F24BB258CAB7F2486364B498C592"
    "4892EB2DF458C32B7A0DC2F6F098C8BBE07E2A82A45F703A9397B38CB3795A14B40D55B08ACDC7F5005830A4"
    "AEB0B1A208BE5078F60A705B292E1DB70FCA4E0ECD8953F77D971EE50659159D3380AB9448668BFF8854AB90"
    "E347D4F212F47E55102C07441C70924915F21C6B58AC97C176BBBC4B8AFE617DBF73DDEC91EA779665EAC60C"
    "E11D29827E4DFB7ABD4BB8518C766E59EC384206C6D1C6D9641DD8EEE56CEC63797ACCD8AB425BDB81FDF9B9"
    "8925ADE401D7A2FBE443ADCE5AF7B459AA87BD6B584F75111CAC7196CAD10B2FD8AD1B22A4AB78936AA4E1C3"
    "748B2549738705832D149AA9206FD0C88499357B5ACB001E60471108";
const char* const kFourLineData =
    "09ABEF4E18560304CF30E017696C3831C429C9F8CB2E25657AB0A5290B037141BB22D9BE0151A2E79D2E69D3"
    "37ECFA697D26535CD6C09A5423D2EE5E0A99F99F35E410598AE5CF6CA59291683E353DF8A055D2EE81FB1DCF"
    "956B971C9B872D52822D4129BE3BB76B402533D0707436B9757F1E75A2C95373E486F52FAB2CD822FD41F1AE"
    "30558446A9E9487BE506D437F06586D721C68A88710EF4A0A40314B4E413D766BF8354D6091D80ADC1372774"
    "ED5DB87EB8ACD28C387170671677FD75A526C94FE7270F05C87D702495E57F50811212CFD1029555";

static QVariant money(qint64 tenThousandths) {
  return Currency::fromRaw(tenThousandths).toVariant();
}

TEST_P(RequestFileDbTest, SectionsInCatalogOrderAndOnlyTablesWithRows) {
  clearCatalog();
  addRequest();
  // Catalog rows stored out of order; the file follows ID_ANEXO.
  addCatalog(QStringLiteral("Z_OTRA"), QStringLiteral("SELECT * FROM T_PRUEBA_OTRA"), {}, 1);
  addCatalog(QStringLiteral("PRUEBA"), QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS"),
             QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS_DETALLE"), 2);
  addCatalog(QStringLiteral("HTIVA"), QStringLiteral("SELECT * FROM T_ANEXO_HTIVA"), {}, 1);
  addCatalog(QStringLiteral("HTIVAA"), QStringLiteral("SELECT * FROM T_PRUEBA_MALLA_1"),
             QStringLiteral("SELECT * FROM T_NO_EXISTE"), 0);  // N_TABLAS 0: nothing read
  addRow(QStringLiteral("T_PRUEBA_TIPOS_DETALLE"), {QStringLiteral("d")});
  addRow(QStringLiteral("T_PRUEBA_OTRA"), {QStringLiteral("r1")});
  addRow(QStringLiteral("T_PRUEBA_OTRA"), {QStringLiteral("r2")});
  addRow(QStringLiteral("T_PRUEBA_MALLA_1"), {QStringLiteral("never exported")});
  // T_ANEXO_HTIVA and T_PRUEBA_TIPOS hold no row of the request: no section.

  const auto sections = exportRequestSections(cn(), QStringLiteral("T_SOLICITUD_32"), kId);
  QStringList tables;
  for (const auto& s : sections) tables << s.table;
  EXPECT_EQ(tables,
            (QStringList{QStringLiteral("T_SOLICITUD_32"), QStringLiteral("T_PRUEBA_TIPOS_DETALLE"),
                         QStringLiteral("T_PRUEBA_OTRA")}));
  EXPECT_EQ(sections.back().rows.size(), 2u);
  // The request row: every column in table order, Null as nothing, the last one too.
  ASSERT_EQ(sections[0].rows.size(), 1u);
  const QString line = sections[0].rows[0].join(QLatin1Char('|'));
  EXPECT_TRUE(line.startsWith(kId + QStringLiteral("|15||JOSÉ PEÑA|"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("|01/01/2009|"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("|15/03/2009 10:30:00|"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(QStringLiteral("||"))) << line.toStdString();
  const std::vector<ColumnInfo> cols = cn().columns(QStringLiteral("T_SOLICITUD_32"));
  ASSERT_EQ(sections[0].columns.size(), qsizetype(cols.size()));
  for (size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(sections[0].columns[i], cols[i].name);
}

TEST_P(RequestFileDbTest, TheFileOfARequestWithoutAnnexesHasFourLines) {
  exec(QStringLiteral(
           "INSERT INTO \"T_SOLICITUD_32\" (\"ID_SOLICITUD\", \"CVE_UZOT\", \"RFC\", \"NOMBRE\", "
           "\"PERIODO_A\", \"PERIODO_B\", \"TIPO_DECLARACION\", \"MONTO_DEVS_COMPS\", "
           "\"MONTO_SOL_DEV\", \"F_CAPTURA\", \"CVE_TIPODEV\", \"AMORTIZA_PERDIDAS\") "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
       {kId, 15, QStringLiteral("PEÑJ800101AB1"), QStringLiteral("JOSÉ PEÑA ÁVILA"),
        QDate(2009, 1, 1), QDate(2009, 1, 31), 1, money(-12345000), money(12345675000),
        QDateTime(QDate(2009, 3, 15), QTime(10, 30, 0)), 3, QStringLiteral("SI")});
  // The catalog as the database ships it: every annex table is read, none has rows.
  ASSERT_GT(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CAT_SQL_ANEXOS\"")).toInt(), 30);
  {
    QFile f(target());  // a longer file at the target is replaced entirely
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'Z'));
  }
  ASSERT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Written);
  QFile f(target());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("261121M9055A9FE68R532008G127C261\r\n") + kFourLineSection +
                             "\r\n" + kFourLineHeader + "\r\n" + kFourLineData + "\r\n");
}

TEST_P(RequestFileDbTest, RoundTripOfEveryKindOfValue) {
  clearCatalog();
  addRequest();
  addCatalog(QStringLiteral("PRUEBA"), QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS"), {}, 1);
  struct Row {
    QVariantList values;  // TEXTO, ENTERO, TIPO_CAMBIO, IMPORTE, F_OPERACION, EXENTO
    QString line;         // as the file carries it, after the identifier
  };
  const std::vector<Row> rows = {
      {{QStringLiteral("CAFÉ ÑANDÚ, S.A. ¿€?"), -7, 13.456789, money(-12345000), QDate(2009, 2, 28),
        true},
       QStringLiteral("CAFÉ ÑANDÚ, S.A. ¿€?|-7|13.456789|-$1,234.50|28/02/2009|1|")},
      {{QStringLiteral(" con blancos "), 0, 0.5, money(12345678910), QDate(1999, 12, 31), false},
       QStringLiteral(" con blancos |0|0.5|$1,234,567.891|31/12/1999|0|")},
      {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
       QStringLiteral("||||||")},
  };
  for (const Row& r : rows) addRow(QStringLiteral("T_PRUEBA_TIPOS"), r.values);

  ASSERT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Written);
  EXPECT_EQ(gsIdSolicitud, kId);
  EXPECT_EQ(gsLlaveArchivo, requestFilePassPhrase(QStringLiteral("2.6.1")));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, requestFileWrittenMessage(kId, target()));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(ui().busyDepth, 0);

  const RequestFileContents c = readBack(target());
  ASSERT_TRUE(c.ok()) << c.error.description().toStdString();
  EXPECT_EQ(c.rawLines.size(), 1 + 3 + 2 + 3);
  ASSERT_EQ(c.sections.size(), 2u);
  const RequestFileSection& s = c.sections[1];
  EXPECT_EQ(
      s.columns.join(QLatin1Char('|')),
      QStringLiteral("ID_SOLICITUD|TEXTO|ENTERO|TIPO_CAMBIO|IMPORTE|F_OPERACION|EXENTO|F_CAPTURA"));
  ASSERT_EQ(s.rows.size(), rows.size());
  const std::vector<ColumnInfo> cols = cn().columns(QStringLiteral("T_PRUEBA_TIPOS"));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(s.rows[i].join(QLatin1Char('|')), kId + QLatin1Char('|') + rows[i].line);
    // Every value reads back, by its column's kind, as the value stored.
    for (int k = 1; k <= 6; ++k) {
      const auto back = parseRequestFileValue(s.rows[i][k], cols[k].kind);
      ASSERT_TRUE(back.has_value()) << s.rows[i][k].toStdString();
      const QVariant& stored = rows[i].values[k - 1];
      if (!stored.isValid()) {
        EXPECT_FALSE(back->isValid());
      } else if (cols[k].kind == ColumnKind::Currency) {
        EXPECT_EQ(back->toLongLong(), stored.value<Currency>().raw());
      } else if (cols[k].kind == ColumnKind::Number) {
        EXPECT_EQ(back->toString().toDouble(), stored.toDouble());
      } else {
        EXPECT_EQ(back->toString(), stored.toString());
      }
    }
  }
}

TEST_P(RequestFileDbTest, BadCatalogTextsStopWithTheErrorBoxAndLeaveThePreviousFile) {
  clearCatalog();
  addRequest();
  {
    QFile f(target());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previous");
  }
  for (const char* sql : {"SELECT * FROM T_NO_EXISTE", "select * from T_PRUEBA_TIPOS",
                          "SELECT * FROM T_PRUEBA_TIPOS WHERE 1=1",
                          "SELECT * FROM T_PRUEBA_TIPOS; DELETE FROM T_SOLICITUD_32"}) {
    clearCatalog();
    addCatalog(QStringLiteral("HTIVA"), QString::fromUtf8(sql), {}, 1);
    ui().reset();
    EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
              RequestFileOutcome::Failed)
        << sql;
    ASSERT_EQ(ui().messages.size(), 1u) << sql;
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_GenerarArchivoEncriptado......"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: "))) << sql;
    EXPECT_EQ(ui().busyDepth, 0);
  }
  QFile f(target());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("previous"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"T_SOLICITUD_32\"")).toInt(), 1);
}

// A stored value with a control character (pasted before the boxes dropped them, or put in
// by another program) would make the office refuse the whole file: the writer refuses it,
// naming the annex, the column and the value, and writes nothing. A tab travels.
TEST_P(RequestFileDbTest, AStoredControlCharacterIsRefusedBeforeTheFileIsWritten) {
  clearCatalog();
  addCatalog(QStringLiteral("PRUEBA"), QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS"), {}, 1);
  addRequest();
  addRow(QStringLiteral("T_PRUEBA_TIPOS"), {QStringLiteral("A\tB")});
  ASSERT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Written);
  ASSERT_TRUE(QFile::remove(target()));

  exec(QStringLiteral("UPDATE \"T_PRUEBA_TIPOS\" SET \"TEXTO\" = ?"),
       {QStringLiteral("CALLE\x01 5")});
  ui().reset();
  EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Failed);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_GenerarArchivoEncriptado......"));
  EXPECT_EQ(
      ui().messages[0].text,
      QStringLiteral("Error: 13\r\nps_GenerarArchivoEncriptado\r\nNo se generó el archivo: el "
                     "campo TEXTO del anexo PRUEBA (tabla T_PRUEBA_TIPOS) contiene un carácter "
                     "que el archivo no puede llevar (código 1) en la posición 6.\r\nValor: "
                     "CALLE[1] 5\r\n\r\nCorrija el dato en la captura y genere nuevamente el "
                     "archivo."));
  EXPECT_FALSE(QFile::exists(target()));

  // The request's own row is named as the request's.
  exec(QStringLiteral("DELETE FROM \"T_PRUEBA_TIPOS\""));
  exec(QStringLiteral("UPDATE \"T_SOLICITUD_32\" SET \"NOMBRE\" = ?"),
       {QStringLiteral("JOSÉ\x1f")});
  ui().reset();
  EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Failed);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(ui().messages[0].text.contains(
      QStringLiteral("el campo NOMBRE de la solicitud (tabla T_SOLICITUD_32) contiene un carácter "
                     "que el archivo no puede llevar (código 31) en la posición 5.")))
      << ui().messages[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(target()));
}

// A stored character the code page lacks (an older database, a value written by SQL) would
// be written as "?": the writer refuses it the same way, marking each such character by its
// code (a character of two UTF-16 units counts as one), and writes nothing. The code page's
// own characters travel.
TEST_P(RequestFileDbTest, AStoredCharacterTheFileCannotCarryIsRefusedBeforeTheFileIsWritten) {
  clearCatalog();
  addCatalog(QStringLiteral("PRUEBA"), QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS"), {}, 1);
  addRequest();
  addRow(QStringLiteral("T_PRUEBA_TIPOS"), {QStringLiteral("PEÑA “€” – ÿ")});
  ASSERT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Written);
  ASSERT_TRUE(QFile::remove(target()));

  struct Case {
    QString stored;
    QString refusal;
  };
  const Case cases[] = {
      {QStringLiteral("JUAN ā PEREZ"),
       QStringLiteral("(código 257) en la posición 6.\r\nValor: JUAN [257] PEREZ\r\n")},
      {QStringLiteral("\U0001F600 Ñ\u200B\u0085\x7f"),
       QStringLiteral("(código 128512) en la posición 1.\r\nValor: [128512] "
                      "Ñ[8203][133][127]\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    exec(QStringLiteral("UPDATE \"T_PRUEBA_TIPOS\" SET \"TEXTO\" = ?"), {c.stored});
    ui().reset();
    EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
              RequestFileOutcome::Failed);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("Error: 13\r\nps_GenerarArchivoEncriptado\r\nNo se generó el "
                             "archivo: el campo TEXTO del anexo PRUEBA (tabla T_PRUEBA_TIPOS) "
                             "contiene un carácter que el archivo no puede llevar ") +
                  c.refusal +
                  QStringLiteral("\r\nCorrija el dato en la captura y genere nuevamente el "
                                 "archivo."));
    EXPECT_FALSE(QFile::exists(target()));
  }
}

TEST_P(RequestFileDbTest, NoPassPhraseInTheSettingsWritesNothing) {
  addRequest();
  ASSERT_TRUE(QFile::remove(programDir() + QStringLiteral("/Q7305.INI")));
  EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Failed);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_GenerarArchivoEncriptado......"));
  EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("LlaveArchivo261")));
  EXPECT_FALSE(QFile::exists(target()));
}

TEST_P(RequestFileDbTest, MissingRequestOrFolderWritesNothing) {
  EXPECT_EQ(ps_GenerarArchivoEncriptado(target(), QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::NoRequest);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(QFile::exists(target()));

  addRequest();
  const QString nowhere = programDir() + QStringLiteral("/NO_HAY/S.ZPK");
  EXPECT_EQ(ps_GenerarArchivoEncriptado(nowhere, QStringLiteral("T_SOLICITUD_32"), kId),
            RequestFileOutcome::Failed);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_GenerarArchivoEncriptado......"));
  EXPECT_FALSE(QFile::exists(nowhere));
  EXPECT_EQ(
      QDir(programDir() + QStringLiteral("/SOLICITUDES")).entryList(QDir::Files | QDir::Hidden),
      QStringList());
}

// ---- The completeness check ----

const QString kConfirm = QStringLiteral(
    "Si está reutilizando los datos de la solicitud seleccionada, es necesario que "
    "primero utilice el módulo: ACTUALIZAR ID, para que el sistema le asigne un "
    "nuevo ID.\r\n\r\nSi omite la actualización recomendada, el archivo encriptado "
    "no pasará las pruebas de validación y su trámite será rechazado.\r\n\r\n"
    "¿Realmente desea crear el archivo encriptado de la solicitud seleccionada?\r\n"
    "\r\nSi continua, por favor, NO MODIFIQUE EL NOMBRE DEL ARCHIVO.");

QString missingAnnex(const QString& label) {
  return QStringLiteral(
             "No es posible crear el archivo encriptado, porque no ha requisitado los "
             "datos del Anexo ") +
         label + QStringLiteral(".\r\n\r\nPor favor registre los datos necesarios.");
}

QString emptyGrid(const QString& label) {
  return QStringLiteral("No existen datos en la(s) malla(s) que forman parte del Anexo ") + label +
         QStringLiteral(
             ", por favor realice la revisión correspondiente y correcciones "
             "necesarias.\r\n\r\n¿Desea continuar con la creación del archivo sin los "
             "datos indicados?");
}

const QString kAnexo1 = QStringLiteral(
    "El Anexo 1 no ha sido requisitado.\r\nDicho Anexo es obligatorio si la solicitud de "
    "devolución se ingresa por Internet.\r\n\r\n¿ Desea continuar con la creación del archivo sin "
    "el Anexo 1 ?");

QStringList texts(const ScriptedUiServices& ui) {
  QStringList t;
  for (const auto& m : ui.messages) t << m.text;
  return t;
}

TEST_P(RequestFileDbTest, CheckMessagesInOrder) {
  clearCatalog();
  addCatalog(QStringLiteral("HIDE17A"), QStringLiteral("SELECT * FROM T_ANEXO_HIDE17A"),
             QStringLiteral("SELECT * FROM T_PRUEBA_MALLA_12A"), 2);
  addCatalog(QStringLiteral("HTIA2"), QStringLiteral("SELECT * FROM T_ANEXO_HTIA2"),
             QStringLiteral("SELECT * FROM T_PRUEBA_MALLA_2A"), 2);
  addCatalog(QStringLiteral("HTIVA1"), QStringLiteral("SELECT * FROM T_ANEXO_HTIVA1"),
             QStringLiteral("SELECT * FROM T_PRUEBA_MALLA_1"), 2);

  // No request: the message of its own, nothing asked.
  EXPECT_FALSE(verificarAnexosCompletos(cn(), kId));
  EXPECT_EQ(texts(ui()), QStringList{QStringLiteral(
                             "No es posible generar el archivo encriptado, porque no ha registrado "
                             "una solicitud.")});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso"));

  // Marks 7, 7A (both without rows), 1 (without rows), 2A and 12A (rows, empty grids).
  addRequest({QStringLiteral("HTIVA"), QStringLiteral("HTIVAA"), QStringLiteral("HTIVA1"),
              QStringLiteral("HTIA2"), QStringLiteral("HIDE17A")});
  ui().reset();
  EXPECT_FALSE(verificarAnexosCompletos(cn(), kId));
  // The first marked annex without rows stops the check; later ones are not looked at.
  EXPECT_EQ(texts(ui()), QStringList{missingAnnex(QStringLiteral("7"))});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);

  addAnnexRow(QStringLiteral("T_ANEXO_HTIVA"));
  addAnnexRow(QStringLiteral("T_ANEXO_HTIVAA"));
  addAnnexRow(QStringLiteral("T_ANEXO_HTIA2"));
  addAnnexRow(QStringLiteral("T_ANEXO_HIDE17A"));
  // ANEXO 1 only asks; the empty grids of "12A" and of "2A" (found inside "12A" of the
  // grid list, and ANEXO 2A has a grid) are questioned; then the confirmation.
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
  EXPECT_TRUE(verificarAnexosCompletos(cn(), kId));
  EXPECT_EQ(texts(ui()), (QStringList{emptyGrid(QStringLiteral("12A")), kAnexo1,
                                      emptyGrid(QStringLiteral("2A")), kConfirm}));
  for (const auto& m : ui().messages) {
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_EQ(m.defaultButton, MsgDefault::Second);
  }
  EXPECT_EQ(ui().messages[3].title, QStringLiteral("Confirmar..."));

  // No to any question ends the check; the default answer is No.
  for (int no = 0; no < 4; ++no) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    ui().answers[no] = MsgAnswer::No;
    EXPECT_FALSE(verificarAnexosCompletos(cn(), kId));
    EXPECT_EQ(ui().messages.size(), size_t(no + 1));
  }

  // ANEXO 1 with rows in its main table and none in its grid: the grid question; a
  // filled 2A grid passes silently.
  addAnnexRow(QStringLiteral("T_ANEXO_HTIVA1"));
  addRow(QStringLiteral("T_PRUEBA_MALLA_12A"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
  EXPECT_TRUE(verificarAnexosCompletos(cn(), kId));
  EXPECT_EQ(texts(ui()), (QStringList{emptyGrid(QStringLiteral("1")),
                                      emptyGrid(QStringLiteral("2A")), kConfirm}));
  addRow(QStringLiteral("T_PRUEBA_MALLA_2A"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  EXPECT_TRUE(verificarAnexosCompletos(cn(), kId));
  EXPECT_EQ(texts(ui()), (QStringList{emptyGrid(QStringLiteral("1")), kConfirm}));
}

TEST(AnnexGridList, WholeItemsOnly) {
  // Labels that occur inside the list's text count too (2A inside 12A), as whole items.
  for (const char* in : {"1", "10", "10 BIS", "12A", "8A BIS", "9A", "7B", "2A", "7", "A", "11"})
    EXPECT_TRUE(isGridCheckedAnnex(QString::fromUtf8(in))) << in;
  for (const char* out : {"2A BIS", "7A", "10A", "10B", "10F", "14", "14A", "12a", "2", "BIS", ""})
    EXPECT_FALSE(isGridCheckedAnnex(QString::fromUtf8(out))) << out;
  EXPECT_EQ(annexMarkLabels().size(), 35);
  EXPECT_EQ(annexMarkLabels()[31], QStringLiteral("1"));
  EXPECT_EQ(annexMarkLabels()[34], QStringLiteral("7B"));
}

TEST_P(RequestFileDbTest, CreateFileCommandFromCheckToFile) {
  clearCatalog();
  addRequest();
  addCatalog(QStringLiteral("PRUEBA"), QStringLiteral("SELECT * FROM T_PRUEBA_TIPOS"), {}, 1);
  addRow(QStringLiteral("T_PRUEBA_TIPOS"), {QStringLiteral("uno")});
  CrearArchivoRequest req;
  req.idSolicitud = kId;
  req.requestTable = QStringLiteral("T_SOLICITUD_32");
  req.selectedRowId = kId;
  req.nombrarArchivo = [](const QString&, QString& name) {
    name = QStringLiteral("PEÑJ800101AB1_F32_200901_200901");
    return true;
  };

  // Confirmed, the proposed name accepted as the confirmation asks: written there.
  const QString proposed =
      programDir() + QStringLiteral("/SOLICITUDES/PEÑJ800101AB1_F32_200901_200901.ZPK");
  ui().answers = {MsgAnswer::Yes};
  ui().fileNames = {ScriptedUiServices::kAcceptProposal};
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Written);
  ASSERT_EQ(ui().fileDialogCalls.size(), 1);
  EXPECT_EQ(ui().fileDialogCalls[0], QStringLiteral("save|Guardar archivo como...|") + proposed +
                                         QStringLiteral("|Archivos de Formatos 31 y 41 (*.ZPK)"));
  const RequestFileContents written = readBack(proposed);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.sections[0].rows[0].value(0), kId);
  EXPECT_EQ(ui().busyDepth, 0);

  // A name chosen with the extension in lower case: written.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ui().fileNames = {programDir() + QStringLiteral("/SOLICITUDES/A.zpk")};
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Written);
  EXPECT_TRUE(readBack(programDir() + QStringLiteral("/SOLICITUDES/A.zpk")).ok());

  // A typed name with another extension, or none, is still refused, and nothing is written.
  for (const QString typed : {QStringLiteral("B.TXT"), QStringLiteral("B")}) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    ui().fileNames = {programDir() + QStringLiteral("/SOLICITUDES/") + typed};
    EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::WrongExtension)
        << typed.toStdString();
    EXPECT_EQ(texts(ui()).last(),
              QStringLiteral("La extensión del archivo es incorrecta, debe ser ZPK."));
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/SOLICITUDES/") + typed));
  }

  // The name cannot be built: told so, and the selected row's identifier proposed.
  req.nombrarArchivo = [](const QString&, QString&) { return false; };
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ui().fileNames = {QString()};  // cancelled: nothing more said, nothing written
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Cancelled);
  EXPECT_EQ(
      texts(ui()),
      (QStringList{kConfirm, QStringLiteral("No fue posible armar el nombre del archivo, pero se "
                                            "utilizará el ID de la solicitud.")}));
  EXPECT_TRUE(ui().fileDialogCalls[0].contains(QStringLiteral("/SOLICITUDES/") + kId +
                                               QStringLiteral(".ZPK|")));

  // Without a name builder of its own the command uses fg_NombrarArchivo (its name carries
  // the time: one fixed moment for both).
  gsIdSolicitud = kId;
  const ScopedClock moment(now());
  QString expected;
  ASSERT_TRUE(fg_NombrarArchivo(kId, expected));
  req.nombrarArchivo = nullptr;
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Cancelled);
  EXPECT_EQ(texts(ui()), QStringList{kConfirm});
  ASSERT_EQ(ui().fileDialogCalls.size(), 1);
  EXPECT_TRUE(ui().fileDialogCalls[0].contains(QStringLiteral("/SOLICITUDES/") + expected +
                                               QStringLiteral(".ZPK|")))
      << ui().fileDialogCalls[0].toStdString();

  // Confirmation refused: no dialog at all.
  ui().reset();
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Stopped);
  EXPECT_TRUE(ui().fileDialogCalls.isEmpty());
  EXPECT_EQ(QDir(programDir() + QStringLiteral("/SOLICITUDES")).entryList(QDir::Files),
            (QStringList{QStringLiteral("A.zpk"),
                         QStringLiteral("PEÑJ800101AB1_F32_200901_200901.ZPK")}));
}

Q7305_DB_ENGINES(RequestFileDbTest);

}  // namespace
}  // namespace q7305
