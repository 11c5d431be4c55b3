#pragma once
// Request files and an office database for the loader's tests.

#include <QDir>
#include <QFile>
#include <QStringList>

#include "base/ORBECriptoAPI.h"
#include "base/Windows1252.h"
#include "loader/OrbeCodificaArchivos.h"
#include "loader/abrirValidarArchivo.h"
#include "loader/wValidarArchivo.h"
#include "request/RequestFile.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

inline const QString kId32 = QStringLiteral("AAA010101AAA-20090101000000-32");

class LoaderTest : public DbTest {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
  void SetUp() override {
    DbTest::SetUp();
    QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"), programDir() + "/Q7305.INI");
    gsVersion = QStringLiteral("2.6.1");
    gsPerfil = QStringLiteral("ANALISIS");
    gsUsuario = QStringLiteral("OPERADOR");
    setRegistroFolioKOR({});
  }
  void TearDown() override {
    setRegistroFolioKOR({});
    DbTest::TearDown();
  }

  // The request section of a Formato 32 request with every column of the table, the
  // given values by column name and the rest empty.
  QStringList requestSection(const QMap<QString, QString>& values = {}, QChar sep = u'|') {
    QMap<QString, QString> v = {{"ID_SOLICITUD", kId32},
                                {"CVE_UZOT", "15"},
                                {"RFC", "AAA010101AAA"},
                                {"NOMBRE", "CONTRIBUYENTE AÑO ÉXITO"},
                                {"PERIODO_A", "01/01/2009"},
                                {"PERIODO_B", "31/12/2009"},
                                {"MONTO_SOL_DEV", "$1,234.50"},
                                {"CVE_TIPODEV", "101"},
                                {"F_CAPTURA", "01/02/2010 10:11:12"}};
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    QStringList names;
    QStringList row;
    for (const ColumnInfo& c : cn().columns(QStringLiteral("T_SOLICITUD_32"))) {
      names << c.name;
      row << v.value(c.name);
    }
    return {QStringLiteral(">>>>> T_SOLICITUD_32"), names.join(sep), row.join(sep)};
  }
  // A T_REMANENTES section with the given rows (values after the header below).
  static QStringList amountsSection(const QStringList& rows) {
    return QStringList{QStringLiteral(">>>>> T_REMANENTES"),
                       QStringLiteral("ID_SOLICITUD|REMANENTE|NO_CONTROL|EJERCICIO_DEL|"
                                      "HISTORICO|ID_REMANENTE|F_CAPTURA")} +
           rows;
  }
  static QString amountsRow(const QString& historico = QStringLiteral("$10.50"),
                            const QString& date = QStringLiteral("01/01/2008"),
                            const QString& id = kId32) {
    return id + QStringLiteral("|X|C-1|") + date + u'|' + historico +
           QStringLiteral("|7|01/01/2010 00:00:00");
  }

  // The bytes of a file of `tag` whose lines are `plain` enciphered with `phrase`.
  static QByteArray fileBytes(const QStringList& plain,
                              const QString& tag = currentRequestFileVersion().tag,
                              const QString& phrase = QStringLiteral("WQPZ_K8812_583")) {
    QByteArray out = tag.toLatin1() + "\r\n";
    ORBECriptoAPI cipher;
    for (const QString& line : plain)
      out += cipher.Encriptar(line, phrase, true, ORBECriptoAPI::kRC2).toLatin1() + "\r\n";
    return out;
  }
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = programDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  QString writeRequestFile(const QString& name, const QStringList& plain) {
    return writeFile(name, fileBytes(plain));
  }
  // A first-version request file of one request (or of the decoded lines given), and the folder
  // its decoded copy goes to.
  QString writeFirstVersionFile(const QStringList& lines = {
                                    ">>>>>T_SOLICITUD_32", "ID_SOLICITUD;RFC;NOMBRE;MONTO_SOL_DEV",
                                    "V1-0001-32;AAA010101AAA;PRIMERA ÑU;$1,234.00"}) {
    QDir(programDir()).mkdir("ArchivosDBA");
    const QString text = (lines + QStringList{QString()}).join("\r\n");
    OrbeCodificaArchivos codec;
    QString second;
    return writeFile("Primera.ZPK", toWindows1252(codec.CodificaTexto(
                                        text, QStringLiteral("WQPZ_K8812"), second, true)));
  }

  // The report templates in the program folder's "Reportes".
  void installReports() {
    QDir(programDir()).mkdir(QStringLiteral("Reportes"));
    const QDir from(QStringLiteral(Q7305_SOURCE_DIR "/reports"));
    for (const QString& f : from.entryList(QDir::Files))
      QFile::copy(from.filePath(f), programDir() + "/Reportes/" + f);
  }
  int cutLength() const { return engine() == Engine::Sqlite ? 250 : 500; }

  qlonglong count(const QString& table) {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
  }
  // Every ERROR logged, oldest first.
  QStringList loggedErrors() {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT ERROR FROM T_ERRORES ORDER BY ID_ERROR"));
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) out << rs.field(0).toString();
    return out;
  }
  // Runs the validation of `path` in a fresh window, answering `answers` in order.
  void validate(const QString& path, std::vector<MsgAnswer> answers = {}) {
    ui().answers = std::move(answers);
    wValidarArchivo w;
    w.txtArchivo->setText(path);
    w.ps_ValidarArchivo();
  }
  // The database holds none of the request's rows.
  void expectNothingStored() {
    EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 0);
    EXPECT_EQ(count(QStringLiteral("T_REMANENTES")), 0);
    EXPECT_EQ(count(QStringLiteral("T_ARCHIVOS")), 0);
    EXPECT_EQ(count(QStringLiteral("T_DATOS_KOR")), 0);
  }
};

}  // namespace q7305::test
