#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "LoaderFixture.h"
#include "base/Currency.h"
#include "data/BulkInsert.h"
#include "data/Recordset.h"
#include "support/FullDisk.h"

namespace q7305::test {
namespace {

class CargaArchivoTest : public LoaderTest {};

// A T_ANEXO_HTIVAA section of `rows` withholders, the key (RFC_RET, ID_SOLICITUD,
// FECHA_RET) of row `repeat` (when set) the same as that of the row before it.
QStringList withholdersSection(int rows, int repeat = -1) {
  QStringList out = {QStringLiteral(">>>>> T_ANEXO_HTIVAA"),
                     QStringLiteral("RFC_RET|ID_SOLICITUD|NOMBRE_RET|FECHA_RET|IMPORTE_RET")};
  for (int i = 0; i < rows; ++i) {
    const int key = i == repeat ? i - 1 : i;
    out << QStringLiteral("R%1|%2|RETENEDOR %3|31/01/2009|%4")
               .arg(key, 5, 10, QChar(u'0'))
               .arg(kId32)
               .arg(i)
               .arg(requestFileMoney(qint64(i) * 10'000 + 2'500));
  }
  return out;
}

TEST_P(CargaArchivoTest, FileOfMoreLinesThanASixteenBitCounterLoadsWhole) {
  // 40,000 lines with the tag: the request, then the amounts.
  const int rows = 40'000 - 1 - 3 - 2;
  QStringList amounts;
  amounts.reserve(rows);
  for (int i = 0; i < rows; ++i)
    amounts << amountsRow(requestFileMoney(qint64(i) * 10'000 + 5'000), QStringLiteral("01/01/2008"));
  const QByteArray bytes = fileBytes(requestSection() + amountsSection(amounts));
  ASSERT_EQ(bytes.count('\n'), 40'000);
  validate(writeFile(QStringLiteral("Grande.ZPK"), bytes), {MsgAnswer::Yes});

  EXPECT_TRUE(loggedErrors().isEmpty());
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES")), rows);
  EXPECT_EQ(Currency::fromVariant(cn().scalar(
                QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = 'C-1' "
                               "ORDER BY ID_REMANENTE DESC"))),
            Currency::fromRaw(qint64(rows - 1) * 10'000 + 5'000));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT CONTENIDO FROM T_ARCHIVOS")).toString(),
            QString::fromLatin1(bytes));
  EXPECT_EQ(count(QStringLiteral("T_DATOS_KOR")), 1);
}

TEST_P(CargaArchivoTest, AFixedFileStoresTheSameRowsOnEveryEngine) {
  // Texts with what the server's bulk form escapes and with accents, amounts of every sign
  // and size, dates, and Nulls, in rows the server stores in one stream.
  struct Expected {
    const char* control;  // NO_CONTROL (UTF-8 here)
    const char* date;     // EJERCICIO_DEL, dd/MM/yyyy; "" for Null
    const char* amount;   // HISTORICO as in the file; "" for Null
    qint64 raw;           // HISTORICO stored, ten-thousandths
  } rows[] = {
      {"C\\1 AÑO", "29/02/2008", "-$1,234.56", -12'345'600},
      {"Compañía \\N ÉXITO", "01/01/1990", "$0.00", 0},
      {"N", "31/12/2009", "$12,345,678.90", 123'456'789'000},
      {"", "", "", 0},
      {"|x", "15/06/2009", "$0.01", 100},
  };
  QStringList lines;
  for (const Expected& e : rows)
    lines << kId32 + QStringLiteral("|X|") + QString::fromUtf8(e.control).remove(u'|') + u'|' +
                 QLatin1String(e.date) + u'|' + QLatin1String(e.amount) +
                 QStringLiteral("|7|01/01/2010 00:00:00");
  validate(writeRequestFile(QStringLiteral("Fijo.ZPK"), requestSection() + amountsSection(lines)),
           {MsgAnswer::Yes});
  EXPECT_TRUE(loggedErrors().isEmpty());
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT ID_SOLICITUD, REMANENTE, NO_CONTROL, EJERCICIO_DEL, "
                               "HISTORICO FROM T_REMANENTES ORDER BY ID_REMANENTE"));
  ASSERT_EQ(rs.recordCount(), int(std::size(rows)));
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.control);
    EXPECT_EQ(rs.field(0).toString(), kId32);
    EXPECT_EQ(rs.field(1).toString(), QStringLiteral("X"));
    const QString control = QString::fromUtf8(e.control).remove(u'|');
    EXPECT_EQ(rs.field(2).isNull(), control.isEmpty());
    EXPECT_EQ(rs.field(2).toString(), control);
    EXPECT_EQ(rs.field(3).isNull(), *e.date == 0);
    if (*e.date) EXPECT_EQ(rs.field(3).toDate(), QDate::fromString(e.date, "dd/MM/yyyy"));
    EXPECT_EQ(rs.field(4).isNull(), *e.amount == 0);
    if (*e.amount) EXPECT_EQ(Currency::fromVariant(rs.field(4)).raw(), e.raw);
    rs.moveNext();
  }
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT MONTO_SOL_DEV FROM T_SOLICITUD_32")).isNull(), false);
  EXPECT_EQ(Currency::fromVariant(cn().scalar(QStringLiteral("SELECT MONTO_SOL_DEV FROM "
                                                             "T_SOLICITUD_32")))
                .raw(),
            12'345'000);
}

TEST_P(CargaArchivoTest, RowRefusedByTheDatabaseInTheMiddleOfABatchIsNamedAndNothingStays) {
  // Validation passes (it stores nothing); the load's store meets the repeated key at row
  // 700, in the second batch of the server's store.
  const int rows = BulkInsert::kBatchRows * 2 + 100;
  const QString path = writeRequestFile(QStringLiteral("Repetido.ZPK"),
                                        requestSection() + withholdersSection(rows, 700));
  validate(path, {MsgAnswer::Yes, MsgAnswer::No});

  expectNothingStored();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 0);
  ASSERT_EQ(loggedErrors().size(), 1);
  ASSERT_FALSE(ui().messages.empty());
  const QString shown = ui().messages.back().text;
  // The repeated key is named whole, with the row's values, in the load's words only.
  EXPECT_TRUE(shown.startsWith(QStringLiteral(
      "Error: 16389 - El archivo contiene dos renglones con la misma clave.\r\nAnexo 7A\r\n"
      "Entidad: T_ANEXO_HTIVAA  ---   Campo: ID_SOLICITUD, RFC_RET, FECHA_RET  ---  Valor del "
      "archivo: ") + kId32 + QStringLiteral(", R00699, 31/01/2009\r\n")))
      << shown.toStdString();
  for (const char* engineWords : {"UNIQUE", "duplicate", "Key (", "constraint"})
    EXPECT_FALSE(shown.contains(QLatin1String(engineWords))) << engineWords;
  EXPECT_TRUE(
      shown.endsWith(QStringLiteral("¿Desea generar el reporte con el problema detectado?")));

  // The same rows without the repetition are stored, every one.
  ui().reset();
  validate(
      writeRequestFile(QStringLiteral("Bueno.ZPK"), requestSection() + withholdersSection(rows)),
      {MsgAnswer::Yes});
  EXPECT_EQ(loggedErrors().size(), 1);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), rows);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
                        {QStringLiteral("R00700")})
                .toString(),
            QStringLiteral("RETENEDOR 700"));
}

// Two clerks load the same file at once: the one whose store comes second is told what a
// clerk validating it a moment later is told (107, the stored request's data), and logged
// the same way; the first clerk's request stays as stored.
TEST_P(CargaArchivoTest, TheLoserOfARacingLoadGetsTheReuseMessage) {
  const QString path = writeRequestFile(QStringLiteral("Carrera.ZPK"),
                                        requestSection() + withholdersSection(3));
  // The other clerk's store commits between this clerk's validation and store.
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  ui().onMessage = [&](const MessageCall& m) {
    if (!m.text.endsWith(QStringLiteral("¿Desea que el contenido del archivo se guarde en la "
                                        "Base de Datos?")))
      return;
    other.execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT) VALUES (?, ?)"),
                  {kId32, 15});
    other.execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) "
                                 "VALUES (?, ?, ?)"),
                  {kId32, QStringLiteral("1509000001"), QStringLiteral("OTRO")});
  };
  validate(path, {MsgAnswer::Yes, MsgAnswer::No});
  ui().onMessage = nullptr;
  ASSERT_EQ(loggedErrors().size(), 1);
  const QString racing = loggedErrors().front();
  EXPECT_TRUE(racing.startsWith(QStringLiteral(
      "Error: 107. Reutilizaron una solicitud aceptada con anterioridad por el DGR.\r\n\r\n"
      "Solicitud: ") + kId32))
      << racing.toStdString();
  EXPECT_TRUE(racing.contains(QStringLiteral("Número de control: 1509000001")));
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ARCHIVOS")), 0);

  ui().reset();
  validate(path, {MsgAnswer::No});
  ASSERT_EQ(loggedErrors().size(), 2);
  EXPECT_EQ(loggedErrors().back(), racing);
}

// A database file another connection holds busy past the wait: the clerk is told the
// database is busy and to try again; nothing is stored and nothing logged against the file.
TEST_P(CargaArchivoTest, ABusyDatabaseFileIsToldAsBusy) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server waits for its locks";
  const QString path = writeRequestFile(QStringLiteral("Ocupada.ZPK"),
                                        requestSection() + withholdersSection(3));
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  ui().onMessage = [&](const MessageCall& m) {
    if (m.text.endsWith(QStringLiteral("¿Desea que el contenido del archivo se guarde en la Base "
                                       "de Datos?")))
      other.beginTransaction();
  };
  validate(path, {MsgAnswer::Yes});
  ui().onMessage = nullptr;
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("La base de datos está ocupada en este momento por otro usuario, por lo "
                           "que no se guardó nada del archivo.\r\n\r\nIntente de nuevo en unos "
                           "momentos."));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Exclamation);
  other.rollback();
  expectNothingStored();
  EXPECT_TRUE(loggedErrors().isEmpty());
}

// Another program left a read transaction open on the database file. A load big enough to
// spill its pages to the file waits for the reader once for the whole load, then ends as busy
// storing nothing; once the reader ends, the same file loads.
TEST_P(CargaArchivoTest, AReaderHoldingTheFileEndsTheLoadAsBusyAndNothingIsStored) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server's readers do not hold writers";
  const QString path =
      writeRequestFile(QStringLiteral("Lector.ZPK"), requestSection() + withholdersSection(400));
  // A small page cache: the load spills to the file statement after statement.
  cn().execute(QStringLiteral("PRAGMA cache_size = 10"));

  std::mutex m;
  std::condition_variable cv;
  bool reading = false, release = false;
  std::thread reader([&] {
    Connection tool;
    tool.open(gsConexion);
    tool.execute(QStringLiteral("BEGIN"));
    tool.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA"));
    std::unique_lock lock(m);
    reading = true;
    cv.notify_all();
    // Held until the load has answered; a load that waited for the reader stores afterwards.
    cv.wait_for(lock, std::chrono::seconds(60), [&] { return release; });
    lock.unlock();
    tool.execute(QStringLiteral("COMMIT"));
  });
  const auto endReader = [&] {
    {
      std::lock_guard lock(m);
      release = true;
    }
    cv.notify_all();
    if (reader.joinable()) reader.join();
  };
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return reading; });
  }
  ui().onMessage = [&](const MessageCall& msg) {
    if (msg.text.startsWith(QStringLiteral("La base de datos está ocupada"))) endReader();
  };
  validate(path, {MsgAnswer::Yes});
  ui().onMessage = nullptr;
  endReader();
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("La base de datos está ocupada en este momento por otro usuario, por lo "
                           "que no se guardó nada del archivo.\r\n\r\nIntente de nuevo en unos "
                           "momentos."));
  expectNothingStored();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 0);
  EXPECT_TRUE(loggedErrors().isEmpty());

  ui().reset();
  validate(path, {MsgAnswer::Yes});
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 400);
  EXPECT_EQ(count(QStringLiteral("T_ARCHIVOS")), 1);
}

// The server ends the session of a load, before its store begins or in the middle of it (while
// it stores a section's rows), of a file of this version or of the first: the clerk is told the
// connection's own text where "Error: 9999" stood, the same text is logged against the file once
// the next statement has opened the connection again, nothing of the file stays, and the same
// file loads at the next try.
TEST_P(CargaArchivoTest, ALoadWhoseSessionEndsIsToldByTheConnectionsText) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "a database file has no session to end";
  const QString current = writeRequestFile(
      QStringLiteral("Reinicio.ZPK"),
      requestSection() + amountsSection({amountsRow(), amountsRow(QStringLiteral("$20.00")),
                                         amountsRow(QStringLiteral("$30.00"))}));
  const QString first = writeFirstVersionFile();
  gsPerfil = QStringLiteral("ESPECIAL");  // reads first-version files
  const auto endSession = [this] {
    const QVariant pid = cn().scalar(QStringLiteral("SELECT pg_backend_pid()"));
    Connection other;
    other.open(gsConexion);
    other.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid});
  };
  // A file of this version is validated, then stored; a first version goes to the load at once.
  const auto load = [&](bool firstVersion) {
    ui().answers = {MsgAnswer::Yes, MsgAnswer::No};
    wValidarArchivo w;
    w.txtArchivo->setText(firstVersion ? first : current);
    if (firstVersion)
      w.ps_CargarArchivo();
    else
      w.ps_ValidarArchivo();
  };
  struct Case {
    const char* what;
    bool firstVersion;
    const char* storing;  // the table whose row ends the session; null: before the store
  };
  const Case cases[] = {
      {"before the store", false, nullptr},
      {"in the middle of the store", false, "T_REMANENTES"},
      {"first version, before the store", true, nullptr},
      {"first version, in the middle of the store", true, "T_SOLICITUD_32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table :
         {"T_ERRORES", "T_DATOS_KOR", "T_ARCHIVOS", "T_REMANENTES", "T_SOLICITUD_32"})
      cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    if (c.storing)
      cn().executeScript(
          QStringLiteral(
              "CREATE FUNCTION fin_de_sesion() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; "
              "END $$;\nCREATE TRIGGER fin_de_sesion BEFORE INSERT ON \"%1\" FOR EACH ROW EXECUTE "
              "FUNCTION fin_de_sesion();\n")
              .arg(QLatin1String(c.storing)));
    ui().reset();
    // The last question before the store: whether to store, or to go on with a first version.
    ui().onMessage = [&](const MessageCall& m) {
      if (!c.storing && m.buttons == MsgButtons::YesNo && ui().messages.size() == 1) endSession();
    };
    load(c.firstVersion);
    ui().onMessage = nullptr;

    const QStringList logged = loggedErrors();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(
        logged[0].startsWith(QStringLiteral("La conexión con la base de datos no está abierta.")))
        << logged[0].toStdString();
    // Where the driver's words reach the load, they are told.
    if (!(c.firstVersion && c.storing))
      EXPECT_TRUE(logged[0].contains(
          QStringLiteral("(FATAL:  terminating connection due to administrator command")))
          << logged[0].toStdString();
    const QString report = QStringLiteral("¿Desea generar el reporte con el problema detectado?");
    const auto told = std::find_if(ui().messages.begin(), ui().messages.end(),
                                   [&](const MessageCall& m) { return m.text.endsWith(report); });
    ASSERT_NE(told, ui().messages.end());
    EXPECT_TRUE(told->text.startsWith(logged[0])) << told->text.toStdString();
    expectNothingStored();

    if (c.storing)
      cn().executeScript(QStringLiteral("DROP TRIGGER fin_de_sesion ON \"%1\";\nDROP FUNCTION "
                                        "fin_de_sesion();\n")
                             .arg(QLatin1String(c.storing)));
    ui().reset();
    load(c.firstVersion);
    EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1);
    EXPECT_EQ(count(QStringLiteral("T_REMANENTES")), c.firstVersion ? 0 : 3);
    EXPECT_EQ(count(QStringLiteral("T_ARCHIVOS")), 1);
  }
}

// A failure of the database itself while a load stores (its disk full, a table another program
// dropped, a server account without rights on an annex table) is told by the database's own text
// at the head of the box and of the log row, where "Error: 9999" stood: the file is not at fault.
// The rest of the error path stays: nothing of the file stays, the report question is asked.
TEST_P(CargaArchivoTest, ADatabaseFailureWhileTheLoadStoresIsToldAsTheDatabases) {
  const bool file = engine() == Engine::Sqlite;
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  // An account with every right on the database's tables but the right to add rows to one annex
  // table: the load's connection takes it at the store's question, and leaves it after the case.
  const QString role =
      QStringLiteral("q7305_sin_insertar_%1").arg(parseConnectionString(gsConexion).database);
  struct Account {
    Connection& admin;
    Connection& load;
    const QString& role;
    bool made = false;
    void make() {
      made = true;
      const QString schema = admin.scalar(QStringLiteral("SELECT current_schema()")).toString();
      admin.executeScript(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN;\n"
                                         "GRANT ALL ON ALL TABLES IN SCHEMA \"%2\" TO \"%1\";\n"
                                         "GRANT ALL ON ALL SEQUENCES IN SCHEMA \"%2\" TO \"%1\";\n"
                                         "REVOKE INSERT ON \"T_REMANENTES\" FROM \"%1\";\n")
                              .arg(role, schema));
      load.execute(QStringLiteral("SET ROLE \"%1\"").arg(role));
    }
    ~Account() {
      if (!made) return;
      try {
        load.execute(QStringLiteral("RESET ROLE"));
        admin.executeScript(QStringLiteral("DROP OWNED BY \"%1\";\nDROP ROLE \"%1\";\n").arg(role));
      } catch (const DbError& e) {
        ADD_FAILURE() << "the account stays: " << e.description().toStdString();
      }
    }
  };
  // A file big enough that its rows need pages the database file does not have.
  QStringList rows;
  for (int i = 0; i < 1000; ++i) rows << amountsRow(requestFileMoney(qint64(i) * 100 + 50));
  const QString path =
      writeRequestFile(QStringLiteral("BaseDeDatos.ZPK"), requestSection() + amountsSection(rows));
  struct Case {
    const char* name;
    bool onFile;
    bool onServer;
    std::function<void(Account&)> fault;  // at the store's question
    QString cause;
  };
  // Dropping T_ARCHIVOS is the last case: the cases after it would lack it.
  const Case cases[] = {
      {"a full disk", true, false, [&](Account&) { fillDiskOf(cn()); },
       QStringLiteral("El disco de la base de datos está lleno: no se pudo guardar. Libere "
                      "espacio en ese disco y vuelva a intentarlo. (")},
      {"an account without rights on an annex table", false, true,
       [&](Account& account) { account.make(); },
       QStringLiteral("La cuenta con la que el programa entra al servidor no tiene permiso sobre "
                      "una tabla de la base de datos. Pida al administrador del servidor que le "
                      "dé ese permiso y vuelva a intentarlo. (")},
      // With the views that read it, as the server drops it.
      {"T_ARCHIVOS dropped by another program", false, true,
       [&](Account&) { other.execute(QStringLiteral("DROP TABLE \"T_ARCHIVOS\" CASCADE")); },
       QStringLiteral("Falta en la base de datos una tabla que el programa usa (otro programa la "
                      "eliminó, o la base de datos es de otra versión). Actualice la base de "
                      "datos con la herramienta de actualización del programa, que la crea de "
                      "nuevo, o solicite apoyo al SEMU de su localidad. (")},
  };
  const QString report = QStringLiteral("¿Desea generar el reporte con el problema detectado?");
  for (const Case& c : cases) {
    if (!(file ? c.onFile : c.onServer)) continue;
    SCOPED_TRACE(c.name);
    // A fresh connection for each case: a full disk lasts as long as the connection.
    cn().close();
    cn().open(gsConexion);
    cn().execute(QStringLiteral("DELETE FROM T_ERRORES"));
    Account account{other, cn(), role};
    ui().reset();
    ui().onMessage = [&](const MessageCall& m) {
      if (m.text.endsWith(QStringLiteral("¿Desea que el contenido del archivo se guarde en la "
                                         "Base de Datos?")))
        c.fault(account);
    };
    validate(path, {MsgAnswer::Yes, MsgAnswer::No});
    ui().onMessage = nullptr;

    const auto told = std::find_if(ui().messages.begin(), ui().messages.end(),
                                   [&](const MessageCall& m) { return m.text.endsWith(report); });
    ASSERT_NE(told, ui().messages.end());
    EXPECT_TRUE(told->text.startsWith(c.cause)) << told->text.toStdString();
    const QStringList logged = loggedErrors();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(c.cause.left(cutLength()))) << logged[0].toStdString();
    EXPECT_TRUE(told->text.startsWith(logged[0]));
    for (const char* table : {"T_SOLICITUD_32", "T_REMANENTES", "T_DATOS_KOR", "T_ARCHIVOS"})
      if (other.hasTable(QLatin1String(table))) EXPECT_EQ(count(QLatin1String(table)), 0) << table;
  }
}

Q7305_DB_ENGINES(CargaArchivoTest);

// A server on a port of its own that takes every connection and ends it at once, never
// answering: it counts the connections it was asked for.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      ADD_FAILURE() << "no local port to listen on";
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) continue;
        ++connections_;
        ::close(client);
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  // A client's opening is refused only once this server has ended the connection: when it
  // returns, every connection it asked for is counted.
  int connections() const { return connections_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

class SilentServerTest : public LoaderTest {};

// The session's server is one that takes connections and never answers: one action of the
// loader tries to open the connection once (one wait of the opening's timeout), and tells the
// clerk the connection's text; it logs nothing it could not store.
TEST_P(SilentServerTest, OneActionOpensTheConnectionOnce) {
  const QString current = writeRequestFile(QStringLiteral("Silencio.ZPK"),
                                           requestSection() + amountsSection({amountsRow()}));
  const QString first = writeFirstVersionFile();
  gsPerfil = QStringLiteral("ESPECIAL");  // reads first-version files
  SilentServer server;
  const ConnectionSpec here = parseConnectionString(gsConexion);
  const QString silent = DatabaseBuilder::serverConnectionString(
      QStringLiteral("127.0.0.1"), server.port(), here.database, here.user, here.password);
  // What one opening asks of the server (the client library may try more than one way in).
  EXPECT_THROW(cn().open(silent), DbError);
  const int perOpening = server.connections();
  ASSERT_GT(perOpening, 0);

  struct Case {
    const char* what;
    std::function<void(wValidarArchivo&)> act;
  };
  const Case cases[] = {
      {"validation",
       [&](wValidarArchivo& w) {
         w.txtArchivo->setText(current);
         w.ps_ValidarArchivo();
       }},
      {"load",
       [&](wValidarArchivo& w) {
         w.txtArchivo->setText(current);
         w.ps_CargarArchivo();
       }},
      {"first-version load",
       [&](wValidarArchivo& w) {
         w.txtArchivo->setText(first);
         w.ps_CargarArchivo();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    const int before = server.connections();
    {
      wValidarArchivo w;
      c.act(w);
    }
    EXPECT_EQ(server.connections() - before, perOpening);
    const QString told = ui().messages.empty() ? QString() : ui().messages.back().text;
    EXPECT_TRUE(told.contains(QStringLiteral("La conexión con la base de datos no está abierta.")))
        << told.toStdString();
  }
  cn().open(gsConexion);
  EXPECT_TRUE(loggedErrors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SilentServerTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace q7305::test
