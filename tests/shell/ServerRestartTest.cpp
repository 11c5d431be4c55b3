// The database server ends the program's session while windows are open (a restart): the
// clerk's next action in each window is told with the connection's text, and the one after it
// goes through in the same window, none opened again.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <functional>
#include <memory>

#include "ShellTestSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "controls/FilteredLineEdit.h"
#include "register/wListaAnexos.h"
#include "register/wRegistroFolioKOR.h"
#include "register/wSolicitudBase.h"
#include "session/Generales.h"
#include "session/ProgramEnd.h"
#include "shell/wAcceso.h"
#include "shell/wAdministrador.h"
#include "shell/wCambioPassword.h"

namespace q7305 {
namespace {

class ServerRestartTest : public test::AnnexFixture {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
  Engine engine() const override { return Engine::Postgres; }
  void SetUp() override {
    AnnexFixture::SetUp();
    setEndProgramHandler([](int) {});
    QFile ini(QDir(programDir()).filePath(QStringLiteral("Q7305.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Q7305]\nClaveUsuarios=KLOT593E\n");
  }
  void TearDown() override {
    test::closeProgramWindows();
    AnnexFixture::TearDown();
  }
  // Ends the session of the program's connection from another one, and waits until it is gone.
  void endSession() {
    const QVariant pid = cn().scalar(QStringLiteral("SELECT pg_backend_pid()"));
    Connection other;
    other.open(cn().connectionString());
    ASSERT_TRUE(
        other.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid}).toBool());
  }
  static bool toldLost() {
    for (const QString& t : texts())
      if (t.contains(QStringLiteral("La conexión con la base de datos no está abierta. (")) &&
          t.contains(QStringLiteral("terminating connection due to administrator command")))
        return true;
    return false;
  }
};

TEST_F(ServerRestartTest, EachWindowTellsTheLostSessionOnceAndThenGoesOn) {
  using Action = std::function<bool()>;
  struct Case {
    const char* what;
    // Opens the window on the session and returns what the clerk does in it: true when it
    // went through.
    std::function<Action()> open;
  };
  const Case cases[] = {
      {"the login",
       [] {
         QPointer<wAcceso> w = new wAcceso;  // deletes itself once closed
         w->show();
         return [w] {
           w->txtLogin->setText(QStringLiteral("ANALISTA"));
           w->txtPassword->setText(test::kTestPassword);
           w->btnOps_Click(0);
           return !w || !w->isVisible();
         };
       }},
      {"a grid row",
       [this] {
         gsPerfil = QStringLiteral("REGISTRO");  // the login left its own
         auto w = std::make_shared<wAnexoHTIVAA>();
         EXPECT_TRUE(w->load());
         return [this, w] {
           return addRow(w->grid()->grid(), {{1, QStringLiteral("BBB010101BB1")},
                                             {2, QStringLiteral("RETENEDOR")},
                                             {3, QStringLiteral("150")},
                                             {4, QStringLiteral("15/03/2009")}}) &&
                  count(QStringLiteral("T_ANEXO_HTIVAA")) == 1;
         };
       }},
      {"a header save",
       [this] {
         gsPerfil = QStringLiteral("REGISTRO");
         auto w = std::make_shared<wAnexoHTIVA>();
         EXPECT_TRUE(w->load());
         for (int i = 1; i <= 89; ++i)
           if (i != 32) w->setAmount(i, Currency::fromUnits(1));
         w->setFieldText(32, QStringLiteral("25"));
         return [this, w] {
           ui().answers = {MsgAnswer::Yes};
           w->btnGuardar_Click();
           return last().startsWith(QStringLiteral("Datos registrados.")) &&
                  count(QStringLiteral("T_ANEXO_HTIVA")) == 1;
         };
       }},
      {"the register's list",
       [] {
         gsPerfil = QStringLiteral("ANALISIS");
         auto w = std::make_shared<wSolicitud>();
         w->tmrInicio_Timer();
         return [w] {
           w->ps_MostrarSolicitudes(
               QStringLiteral("SELECT * FROM GENERALES_F32 WHERE ID_SOLICITUD = ?"),
               {gsIdSolicitud});
           return texts().isEmpty();  // a list that cannot be read says so
         };
       }},
      {"the control number",
       [this] {
         gsPerfil = QStringLiteral("RECEPCION");
         auto w = std::make_shared<wRegistroFolioKOR>();
         return [this, w] {
           for (auto* box : w->txtNumero) box->setText(QStringLiteral("0509000001"));
           ui().answers = {MsgAnswer::Yes};
           w->OKButton_Click();
           return w->result() == QDialog::Accepted &&
                  cn().scalar(QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE "
                                             "ID_SOLICITUD = ?"),
                              {gsIdSolicitud})
                          .toString() == QStringLiteral("0509000001");
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Action action = c.open();
    endSession();
    ui().reset();
    EXPECT_FALSE(action());
    EXPECT_TRUE(toldLost()) << texts().join(u'|').toStdString();
    EXPECT_FALSE(cn().inTransaction());

    ui().reset();
    EXPECT_TRUE(action()) << texts().join(u'|').toStdString();
    EXPECT_FALSE(texts().join(u'|').contains(QStringLiteral("La conexión con la base de datos")));
    EXPECT_TRUE(cn().isOpen());
  }
}

// A window that closes and opens the session's connection as it opens does so while the
// database takes no connection: its opening fails and is told in one box (each box is one more
// wait on a server that may not answer), and no box speaks the driver's own words. Once the
// database takes connections again, the next action of a window open before goes through, none
// of them opened again.
TEST_F(ServerRestartTest, AWindowsFailedOpeningLeavesTheConnectionToBeOpenedAgain) {
  const ConnectionSpec here = parseConnectionString(cn().connectionString());
  const QString database = here.database;
  Connection admin;
  admin.open(DatabaseBuilder::serverConnectionString(
      here.host, here.port, QStringLiteral("postgres"), here.user, here.password));
  const auto allow = [&](bool on) {
    // A database name cannot be bound: this one is the fixture's own.
    admin.execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(database, on ? QStringLiteral("true") : QStringLiteral("false")));
  };
  struct Allowed {
    std::function<void(bool)> allow;
    ~Allowed() { allow(true); }
  } allowedAtTheEnd{allow};

  gsPerfil = QStringLiteral("ANALISIS");
  auto list = std::make_shared<wSolicitud>();
  list->tmrInicio_Timer();
  const auto search = [&] {
    ui().reset();
    list->ps_MostrarSolicitudes(
        QStringLiteral("SELECT * FROM GENERALES_F32 WHERE ID_SOLICITUD = ?"), {gsIdSolicitud});
    return texts().isEmpty();
  };
  ASSERT_TRUE(search()) << texts().join(u'|').toStdString();

  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"the annex list",
       [] {
         gbReconectar = true;  // as every start sets it
         try {
           wListaAnexos w;
         } catch (...) {
           sg_MostrarError(QStringLiteral("ps_MostrarListaAnexos..."));  // as its opener tells it
         }
       }},
      {"the register's start",
       [] {
         auto w = std::make_shared<wSolicitud>();
         w->tmrInicio_Timer();
       }},
      {"the change of password", [] { wCambioPassword w; }},
      {"the administration",
       [] {
         gsPerfil = QStringLiteral("ADMINISTRADOR");
         wAdministrador w;
         gsPerfil = QStringLiteral("ANALISIS");
       }},
      {"a tab chosen in the administration after its failed opening",
       [this] {
         gsPerfil = QStringLiteral("ADMINISTRADOR");
         wAdministrador w;
         ui().reset();
         w.SSTab_Click(wAdministrador::kUserTab);
         gsPerfil = QStringLiteral("ANALISIS");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    allow(false);
    ui().reset();
    c.open();
    const QString told = texts().join(u'|');
    EXPECT_EQ(texts().size(), 1) << told.toStdString();
    for (const char* english : {"Driver not loaded", "QPSQL"})
      EXPECT_FALSE(told.contains(QLatin1String(english))) << told.toStdString();
    EXPECT_FALSE(cn().isOpen());

    allow(true);
    EXPECT_TRUE(search()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(cn().isOpen());
  }
}

}  // namespace
}  // namespace q7305
