// The administration window on real databases: grids, password cells, guards, printing.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <atomic>
#include <cstdio>

#include "annexes/OtherClerk.h"
#include "base/ORBECriptoAPI.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridPrinter.h"
#include "session/PassPhrases.h"
#include "session/ProgramEnd.h"
#include "session/Session.h"
#include "shell/Passwords.h"
#include "shell/wAcceso.h"
#include "shell/wAdministrador.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

class AdminTest : public test::DbTest {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
  void SetUp() override {
    test::DbTest::SetUp();
    cn().execute(QStringLiteral("INSERT INTO TBC_USUARIOS (UID, PWD, NOMBRE, CVE_AL, CVE_MODULO) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("JPEREZ"), hashPassword(QStringLiteral("Inicial.01")),
                  QStringLiteral("JUAN PEREZ"), 1, QStringLiteral("ANALISIS")});
    w = std::make_unique<wAdministrador>();
    w->show();
  }
  void TearDown() override {
    ui().answers.push_back(MsgAnswer::Yes);
    w.reset();
    setGridPreviewHandler({});
    test::DbTest::TearDown();
  }
  DataGrid* users() {
    w->SSTab->setCurrentIndex(wAdministrador::kUserTab);
    return w->SSOleDBGrid[wAdministrador::kUserTab];
  }
  int rowOf(DataGrid* g, const QString& uid) {
    for (int r = 0; r < g->rows(); ++r)
      if (g->cellValue(r, 0).toString() == uid) return r;
    return -1;
  }
  QString stored(const QString& uid) {
    return cn()
        .scalar(QStringLiteral("SELECT PWD FROM TBC_USUARIOS WHERE UID = ?"), {uid})
        .toString();
  }
  // Types `text` into a cell through the grid's own editor for that cell.
  void typeInto(DataGrid* g, int row, int col, const QString& text) {
    QTableView* view = g->view();
    const QModelIndex index = view->model()->index(row, col);
    g->setRow(row);
    g->setCol(col);
    QAbstractItemDelegate* d = view->itemDelegateForIndex(index);
    QWidget* editor = d->createEditor(view->viewport(), QStyleOptionViewItem(), index);
    ASSERT_NE(editor, nullptr);
    d->setEditorData(editor, index);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      EXPECT_TRUE(e->text().isEmpty() || col != 1);
      e->setText(text);
    } else if (auto* list = qobject_cast<CatalogCombo*>(editor)) {
      list->setValue(text);
    }
    d->setModelData(editor, view->model(), index);
    delete editor;
  }
  // Every account as stored, one line each.
  QStringList accounts() {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT UID, NOMBRE, CVE_AL, CVE_MODULO, F_BAJA FROM "
                                 "TBC_USUARIOS ORDER BY UID"));
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList cells;
      for (int f = 0; f < rs.fieldCount(); ++f)
        cells << (rs.field(f).isNull() ? QStringLiteral("<Null>") : rs.field(f).toString());
      out << cells.join(u'|');
    }
    return out;
  }
  // Every row of `table` as stored, one line each.
  QStringList rowsOf(const QString& table) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM ") + cn().quoted(table));
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList cells;
      for (int f = 0; f < rs.fieldCount(); ++f) cells << rs.field(f).toString();
      out << cells.join(u'|');
    }
    out.sort();
    return out;
  }
  // A statement of another user, on a connection of its own.
  void anotherUser(const QString& sql, const QVariantList& params = {}) {
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(sql, params);
  }
  // The login tried with `uid` and `password` as typed: the texts it showed (none: it let the
  // account in, its windows then closed; this window stays).
  QStringList logIn(const QString& uid, const QString& password) {
    ui().reset();
    auto* login = new wAcceso;
    login->show();
    login->txtLogin->setText(uid);
    login->txtPassword->setText(password);
    login->btnOps_Click(0);
    QStringList shown;
    for (const MessageCall& m : ui().messages) shown << m.text;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == QStringLiteral("wMenuPrincipal") ||
          t->objectName() == QStringLiteral("wAcceso")) {
        t->hide();
        t->deleteLater();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui().reset();
    return shown;
  }
  std::unique_ptr<wAdministrador> w;
};

TEST_P(AdminTest, TabsShowTheirTablesAndTheUserGridItsProfiles) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Administración"));
  ASSERT_EQ(w->SSTab->count(), 10);
  EXPECT_EQ(w->SSTab->tabText(0), QStringLiteral("AL´s"));
  EXPECT_EQ(w->SSTab->tabText(8), QStringLiteral("Usuarios"));
  EXPECT_EQ(w->SSOleDBGrid[0]->rows(),
            cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS")).toInt());
  for (int tab = 1; tab < 10; ++tab) {
    w->SSTab->setCurrentIndex(tab);
    const QString table = QString::fromLatin1(wAdministrador::tables()[tab]);
    EXPECT_EQ(w->SSOleDBGrid[tab]->rows(),
              cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt())
        << table.toStdString();
    EXPECT_EQ(w->SSOleDBGrid[tab]->columnCount(), int(cn().columns(table).size()));
  }
  EXPECT_TRUE(ui().messages.empty());
  DataGrid* g = users();
  w->SSTab->setCurrentIndex(0);
  g = users();  // opened twice: the list is not doubled
  EXPECT_EQ(g->column(4).valueList, wAdministrador::profiles());
}

TEST_P(AdminTest, CatalogColumnsShowTheirLongestTextsWhole) {
  DataGrid* g = w->SSOleDBGrid[0];  // AL's: the longest office name of the starter catalog
  const int col = g->columnIndex(QStringLiteral("DESCRIPCION"));
  ASSERT_GE(col, 0);
  int longest = 0;
  for (int r = 0; r < g->rows(); ++r)
    longest = qMax(longest, g->view()->fontMetrics().horizontalAdvance(g->cellText(r, col)));
  EXPECT_GT(g->view()->columnWidth(col), longest);
}

TEST_P(AdminTest, PasswordCellsHideTheStoredValueAndStoreAHash) {
  DataGrid* g = users();
  const int r = rowOf(g, QStringLiteral("JPEREZ"));
  ASSERT_GE(r, 0);
  const QModelIndex pwdIndex = g->view()->model()->index(r, 1);
  EXPECT_EQ(g->view()->itemDelegateForIndex(pwdIndex)->metaObject()->className(),
            QByteArray("q7305::PasswordDelegate"));

  // Another column changes alone.
  const QString before = stored(QStringLiteral("JPEREZ"));
  typeInto(g, r, 2, QStringLiteral("JUAN PÉREZ"));
  ASSERT_TRUE(g->update());
  EXPECT_EQ(stored(QStringLiteral("JPEREZ")), before);

  // Leaving the password editor empty keeps the stored password.
  typeInto(g, r, 1, QString());
  ASSERT_TRUE(g->update());
  EXPECT_EQ(stored(QStringLiteral("JPEREZ")), before);

  typeInto(g, r, 1, QStringLiteral(" Nueva.Clave9 "));
  ASSERT_TRUE(g->update()) << (ui().messages.empty() ? "" : ui().messages[0].text.toStdString());
  const QString now = stored(QStringLiteral("JPEREZ"));
  EXPECT_TRUE(isPasswordHash(now));
  EXPECT_EQ(checkPassword(now, QStringLiteral("Nueva.Clave9")), PasswordMatch::Yes);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE FROM TBC_USUARIOS WHERE UID = ?"),
                        {QStringLiteral("JPEREZ")})
                .toString(),
            QStringLiteral("JUAN PÉREZ"));
}

TEST_P(AdminTest, GenericAccountsAreNeverDeletedWhicheverRowsAreSelected) {
  DataGrid* g = users();
  const int userCount = g->rows();
  // JPEREZ with a generic account in the same selection: refused as a whole.
  for (const char* generic : {"CAPTURISTA", "DBA"}) {
    ui().reset();
    g->clearSelection();
    g->setRow(rowOf(g, QStringLiteral("JPEREZ")));
    g->selectRow(rowOf(g, QStringLiteral("JPEREZ")));
    g->selectRow(rowOf(g, QString::fromLatin1(generic)));
    EXPECT_FALSE(g->deleteSelected());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("No se permite eliminar el usuario seleccionado."));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  }
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM TBC_USUARIOS")).toInt(), userCount);
  EXPECT_TRUE(wAdministrador::isGenericAccount(QStringLiteral("ANA")));
  EXPECT_FALSE(wAdministrador::isGenericAccount(QStringLiteral("JPEREZ")));

  // Any other account: asked, and No keeps it.
  ui().reset();
  g->clearSelection();
  g->selectRow(rowOf(g, QStringLiteral("JPEREZ")));
  ui().answers.push_back(MsgAnswer::No);
  EXPECT_FALSE(g->deleteSelected());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);
  g->selectRow(rowOf(g, QStringLiteral("JPEREZ")));
  EXPECT_TRUE(g->deleteSelected());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM TBC_USUARIOS WHERE UID = ?"),
                        {QStringLiteral("JPEREZ")})
                .toInt(),
            0);
}

// Supr over two rows of "AL´s" whose database file is no longer at its path, one box: the
// delete's refusal, told as what happened to the file; the reading again after it says
// nothing more. Another file renamed over it, or the file deleted.
TEST_P(AdminTest, ADeleteOverAFileNoLongerAtThePathIsToldOnce) {
  if (GetParam() != Engine::Sqlite) GTEST_SKIP() << "a database file";
  const QString path =
      QFileInfo(parseConnectionString(cn().connectionString()).file).absoluteFilePath();
  const QString kept = path + QStringLiteral(".guardada");
  for (int key : {800, 801})
    cn().execute(QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (?, ?)"),
                 {key, QStringLiteral("NUEVA")});
  ASSERT_TRUE(QFile::copy(path, kept));
  const QString lost = QStringLiteral(
      "No se pudo eliminar el registro.\r\n\r\nLa conexión con la base de datos no está abierta. "
      "(%1)");
  const struct {
    const char* name;
    bool replaced;
    QString told;
  } cases[] = {
      {"another file renamed over it", true,
       lost.arg(QStringLiteral("El archivo de la base de datos fue reemplazado por otro."))},
      {"the file deleted", false,
       lost.arg(QStringLiteral("No se encontró el archivo de la base de datos '%1'.").arg(path))},
  };
  DataGrid* g = w->SSOleDBGrid[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g->requery();
    g->clearSelection();
    for (const char* key : {"800", "801"}) g->selectRow(rowOf(g, QString::fromLatin1(key)));
    ASSERT_EQ(g->selectedRowCount(), 2);
    if (c.replaced) {
      const QString copy = path + QStringLiteral(".copia");
      ASSERT_TRUE(QFile::copy(kept, copy));
      ASSERT_EQ(
          std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    } else {
      ASSERT_TRUE(QFile::remove(path));
    }
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    g->deleteKey();
    QStringList told;
    for (const MessageCall& m : ui().messages) told << m.text;
    EXPECT_EQ(told, (QStringList{QStringLiteral("Se eliminarán 2 registro(s). ¿ Esta seguro ?"),
                                 c.told}));
    // The file put back where it was deleted; one renamed over it is the one read since.
    if (!c.replaced) ASSERT_TRUE(QFile::copy(kept, path));
  }
}

// A new row whose key cell the administrator left empty, the row left: one box, the key named
// as a value to give, nothing stored; never advice to change the catalog's table. A whole-number
// key, which the file would number itself, is refused on the file as on the server.
TEST_P(AdminTest, ANewRowLeftWithoutItsKeyIsToldAsARequiredValue) {
  const struct {
    int tab;
    const char* typed;
    const char* key;
  } cases[] = {{0, "DESCRIPCION", "CVE_AL"},
               {5, "DESCRIPCION", "CVE_TIPODEV"},
               {6, "DESCRIPCION", "CVE_TIPO_RETENCION"},
               {7, "DESCRIPCION", "CVE_AREA"},
               {wAdministrador::kUserTab, "NOMBRE", "UID"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    w->SSTab->setCurrentIndex(c.tab);
    DataGrid* g = w->SSOleDBGrid[c.tab];
    const int rows = g->rows();
    const QString table = QString::fromLatin1(wAdministrador::tables()[c.tab]);
    const qlonglong stored =
        cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    ui().reset();
    g->setRow(rows);
    typeInto(g, rows, g->columnIndex(QString::fromLatin1(c.typed)), QStringLiteral("NUEVA"));
    ASSERT_TRUE(g->isAddingNew());
    g->setRow(0);
    ASSERT_EQ(ui().messages.size(), 1u);
    const QString told = ui().messages[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("No se pudo guardar el registro.\r\n\r\nEl campo ") +
                                QString::fromLatin1(c.key) +
                                QStringLiteral(" es requerido, por favor registre el dato. (")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("otro programa"))) << told.toStdString();
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(), stored);
    g->cancelUpdate();
  }
}

const QString kLastAdministrator = QStringLiteral(
    "No se permite guardar el cambio del usuario. La oficina debe conservar al menos una cuenta "
    "de administrador.");
const QString kLastAdministratorDeleted = QStringLiteral(
    "No se permite eliminar el usuario seleccionado. La oficina debe conservar al menos una "
    "cuenta de administrador.");

// A change or a delete that would leave no account the login admits as an administrator
// (profile ADMINISTRACION exactly, no F_BAJA, an AL) is refused with one box, nothing stored;
// decided on the accounts as stored when the change is, not as the window read them.
TEST_P(AdminTest, TheOfficeKeepsAnAdministratorAccount) {
  // ADMIN2, beside DBA, with a password: its AL, profile and F_BAJA.
  const QString password = hashPassword(test::kTestPassword);
  const auto admin2 = [&](const char* al, const char* profile, const char* baja) {
    return QStringLiteral(
               "INSERT INTO TBC_USUARIOS (UID, PWD, NOMBRE, CVE_AL, CVE_MODULO, F_BAJA) "
               "VALUES ('ADMIN2', '%4', 'OTRO', %1, '%2', %3)")
        .arg(QLatin1String(al), QLatin1String(profile), QLatin1String(baja), password);
  };
  const QString another = admin2("1", "ADMINISTRACION", "NULL");
  const QString anotherGone = admin2("1", "ADMINISTRACION", "'2025-01-01'");
  const QString anotherWithoutAl = admin2("NULL", "ADMINISTRACION", "NULL");
  const QString anotherInOtherLetters = admin2("1", "Administracion", "NULL");
  const QString onlyAnother =
      QStringLiteral("UPDATE TBC_USUARIOS SET CVE_MODULO = 'REGISTRO' WHERE UID = 'DBA'; ") +
      another;
  const QString anotherDemoted =
      QStringLiteral("UPDATE TBC_USUARIOS SET CVE_MODULO = 'REGISTRO' WHERE UID = 'ADMIN2'");
  // Beside the other one, accounts of the profile the login refuses, another program's.
  const QString besideDbaGoneAsText =
      QStringLiteral("UPDATE TBC_USUARIOS SET F_BAJA = '31/12/2025' WHERE UID = 'DBA'; ") + another;
  const QString besideOneWithAPlainPassword =
      onlyAnother + QStringLiteral(
                        "; INSERT INTO TBC_USUARIOS (UID, PWD, NOMBRE, CVE_AL, CVE_MODULO) VALUES "
                        "('ADMIN3', '%1', 'OTRO', 1, 'ADMINISTRACION')")
                        .arg(test::kTestPassword);
  const QString none;
  const struct {
    const char* name;
    const QString& before;     // stored before the window reads the accounts
    const QString& afterRead;  // another user's, after the window read them
    const char* uid;
    const char* column;  // the cell typed; none: the row deleted
    const char* typed;
    bool refused;
    bool fileOnly = false;  // a value the server's column cannot hold
  } cases[] = {
      {"the only administrator's profile", none, none, "DBA", "CVE_MODULO", "REGISTRO", true},
      {"the only administrator given an F_BAJA", none, none, "DBA", "F_BAJA", "31/12/2025", true},
      {"the only administrator's AL emptied", none, none, "DBA", "CVE_AL", "", true},
      {"the only other administrator deleted", onlyAnother, none, "ADMIN2", nullptr, nullptr, true},
      {"the other one demoted by another user after the reading", another, anotherDemoted, "DBA",
       "CVE_MODULO", "REGISTRO", true},
      {"the other one given an F_BAJA", anotherGone, none, "DBA", "CVE_MODULO", "REGISTRO", true},
      {"the other one without an AL", anotherWithoutAl, none, "DBA", "CVE_MODULO", "REGISTRO",
       true},
      {"the other one's profile in other letters", anotherInOtherLetters, none, "DBA", "CVE_MODULO",
       "REGISTRO", true},
      {"the other one deleted, DBA's F_BAJA another program's text", besideDbaGoneAsText, none,
       "ADMIN2", nullptr, nullptr, true, true},
      {"the other one deleted, one with a password stored as plain text left",
       besideOneWithAPlainPassword, none, "ADMIN2", nullptr, nullptr, true},
      // Guards: an administrator left, or none taken away.
      {"another administrator left", another, none, "DBA", "CVE_MODULO", "REGISTRO", false},
      {"another administrator left, one deleted", another, none, "ADMIN2", nullptr, nullptr, false},
      {"the only administrator's name", none, none, "DBA", "NOMBRE", "OTRO NOMBRE", false},
  };
  DataGrid* g = users();
  for (const auto& c : cases) {
    if (c.fileOnly && GetParam() != Engine::Sqlite) continue;
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM TBC_USUARIOS WHERE UID IN ('ADMIN2', 'ADMIN3')"));
    cn().execute(
        QStringLiteral("UPDATE TBC_USUARIOS SET NOMBRE = 'ADMINISTRADOR', CVE_AL = 1, "
                       "CVE_MODULO = 'ADMINISTRACION', F_BAJA = NULL WHERE UID = 'DBA'"));
    for (const QString& sql : c.before.split(QStringLiteral("; "), Qt::SkipEmptyParts))
      cn().execute(sql);
    g->requery();
    if (!c.afterRead.isEmpty()) anotherUser(c.afterRead);
    const QStringList before = accounts();
    const int r = rowOf(g, QString::fromLatin1(c.uid));
    ASSERT_GE(r, 0);
    ui().reset();
    QStringList told;
    if (c.column) {
      typeInto(g, r, g->columnIndex(QString::fromLatin1(c.column)), QString::fromUtf8(c.typed));
      EXPECT_EQ(g->update(), !c.refused);
      if (c.refused) told << kLastAdministrator;
    } else {
      g->clearSelection();
      g->selectRow(r);
      ui().answers = {MsgAnswer::Yes};
      EXPECT_EQ(g->deleteSelected(), !c.refused);
      told << QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?");
      if (c.refused) told << kLastAdministratorDeleted;
    }
    QStringList shown;
    for (const MessageCall& m : ui().messages) shown << m.text;
    EXPECT_EQ(shown, told);
    if (c.refused) {
      if (!ui().messages.empty()) {
        EXPECT_EQ(ui().messages.back().title, QStringLiteral("Aviso!!!"));
        EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
      }
      EXPECT_EQ(accounts(), before);
    } else {
      EXPECT_NE(accounts(), before);
    }
    g->cancelUpdate();
  }
}

// Two administrators demoting each other at the same instant: the store that comes second
// waits for the first and reads what it stored, and is refused.
TEST_P(AdminTest, TwoAdministratorsDemotingEachOtherAtTheSameInstant) {
  if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the file lets one writer in at a time";
  cn().execute(
      QStringLiteral("INSERT INTO TBC_USUARIOS (UID, PWD, NOMBRE, CVE_AL, CVE_MODULO) VALUES "
                     "('ADMIN2', ?, 'OTRO', 1, 'ADMINISTRACION')"),
      {hashPassword(test::kTestPassword)});
  DataGrid* g = users();
  g->requery();
  const QVariant window = test::serverSession(cn());
  std::atomic<bool> done = false;
  // The other administrator's store of ADMIN2's demotion, its unit open until this one waits.
  test::OtherClerk other(
      gsConexion,
      [](Connection& own) {
        own.execute(
            QStringLiteral("UPDATE TBC_USUARIOS SET CVE_MODULO = 'REGISTRO' WHERE UID = 'ADMIN2'"));
      },
      [&](Connection& own) { return !done && !test::waitsForALock(own, window); });
  other.waitUntilHolding();
  ui().reset();
  typeInto(g, rowOf(g, QStringLiteral("DBA")), g->columnIndex(QStringLiteral("CVE_MODULO")),
           QStringLiteral("REGISTRO"));
  EXPECT_FALSE(g->update());
  done = true;
  other.join();
  EXPECT_TRUE(other.failure.isEmpty()) << other.failure.toStdString();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, kLastAdministrator);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT CVE_MODULO FROM TBC_USUARIOS WHERE UID = 'DBA'"))
                .toString(),
            QStringLiteral("ADMINISTRACION"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT CVE_MODULO FROM TBC_USUARIOS WHERE UID = 'ADMIN2'"))
                .toString(),
            QStringLiteral("REGISTRO"));
  g->cancelUpdate();
}

// An administrator the office keeps is an account the login admits: one the login refuses,
// whatever an earlier version or another program stored, keeps no office. Beside DBA, the only
// other account of the profile, stored behind the window's back: DBA's demotion, refused
// wherever that account's login is refused, then that login tried with its password (after
// the demotion: a login rewrites an older enciphered password as a hash).
TEST_P(AdminTest, AnAdministratorIsAnAccountTheLoginAdmits) {
  const QString hash = hashPassword(test::kTestPassword);
  // Older enciphered forms: one written in lower case with blanks around, and two of passwords
  // the login's box does not take (a blank at the end, 26 characters).
  const auto older = [](const QString& password) {
    return ORBECriptoAPI().Encriptar(password, userPasswordPassPhrase(), true, 1);
  };
  const QString olderInLowerCase = u' ' + older(test::kTestPassword).toLower() + u' ';
  const QString olderEndingInABlank = older(test::kTestPassword + u' ');
  const QString olderPastTheBox = older(test::kTestPassword + QStringLiteral("+Prueba.2026+Pr"));
  const QString invalid = QStringLiteral("Usuario invalido o contraseña invalida.");
  const QString noAl = QStringLiteral("Error: 94\r\nInicioSesion\r\nUso no válido de Null");
  const QString pastAl = QStringLiteral("Error: 6\r\nInicioSesion\r\nDesbordamiento");
  const struct {
    const char* name;
    const char* uid;
    QVariant pwd;
    QVariant al;
    QVariant baja;
    bool fileOnly;  // a value the server's column cannot hold
    QString login;  // its box; none: it lets the account in
    const char* typed = nullptr;  // in the login's box, where not the id itself
  } cases[] = {
      {"a password and an id as the login finds it", "ADMIN2", hash, 1, {}, false, {}},
      {"the session's highest AL", "ADMIN2", hash, 32767, {}, false, {}},
      {"the session's lowest AL", "ADMIN2", hash, -32768, {}, false, {}},
      {"no password", "ADMIN2", {}, 1, {}, false, invalid},
      {"a password of blanks", "ADMIN2", QStringLiteral("   "), 1, {}, false, invalid},
      {"its id in lower case", "admin2", hash, 1, {}, false, invalid},
      {"a blank after its id", "ADMIN2 ", hash, 1, {}, false, invalid},
      {"an id longer than the login's box", "ADMINISTRADOR0002", hash, 1, {}, false, invalid},
      {"an F_BAJA", "ADMIN2", hash, 1, QDate(2025, 1, 1), false, invalid},
      {"an F_BAJA another program wrote as text", "ADMIN2", hash, 1, QStringLiteral("31/12/2025"),
       true, invalid},
      {"an empty F_BAJA", "ADMIN2", hash, 1, QStringLiteral(""), true, invalid},
      {"an F_BAJA another program wrote as a number", "ADMIN2", hash, 1, 45000, true, invalid},
      {"an id typed with ß", "ABCDEFGHIJKLMNSS", hash, 1, {}, false, {}, "abcdefghijklmnß"},
      {"an id of 16 letters", "ABCDEFGHIJKLMNOP", hash, 1, {}, false, invalid},
      {"a password stored as plain text", "ADMIN2", test::kTestPassword, 1, {}, false, invalid},
      {"our hash with a blank before it", "ADMIN2", QString(u' ' + hash), 1, {}, false, invalid},
      {"our hash with a blank after it", "ADMIN2", QString(hash + u' '), 1, {}, false, invalid},
      {"an older form in lower case", "ADMIN2", olderInLowerCase, 1, {}, false, {}},
      {"an older form ending in a blank", "ADMIN2", olderEndingInABlank, 1, {}, false, invalid},
      {"an older form past the box", "ADMIN2", olderPastTheBox, 1, {}, false, invalid},
      {"no AL", "ADMIN2", hash, {}, {}, false, noAl},
      {"an AL past the session's, another program's", "ADMIN2", hash, 40000, {}, true, pastAl},
  };
  DataGrid* g = users();
  for (const auto& c : cases) {
    if (c.fileOnly && GetParam() != Engine::Sqlite) continue;
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM TBC_USUARIOS WHERE NOMBRE = 'OTRO'"));
    cn().execute(
        QStringLiteral("UPDATE TBC_USUARIOS SET CVE_MODULO = 'ADMINISTRACION' WHERE UID = 'DBA'"));
    g->requery();
    anotherUser(QStringLiteral("INSERT INTO TBC_USUARIOS (UID, PWD, NOMBRE, CVE_AL, CVE_MODULO, "
                               "F_BAJA) VALUES (?, ?, 'OTRO', ?, 'ADMINISTRACION', ?)"),
                {QString::fromLatin1(c.uid), c.pwd, c.al, c.baja});
    const QStringList before = accounts();
    typeInto(g, rowOf(g, QStringLiteral("DBA")), g->columnIndex(QStringLiteral("CVE_MODULO")),
             QStringLiteral("REGISTRO"));
    const bool refused = !c.login.isEmpty();
    EXPECT_EQ(g->update(), !refused);
    QStringList shown;
    for (const MessageCall& m : ui().messages) shown << m.text;
    EXPECT_EQ(shown, refused ? QStringList{kLastAdministrator} : QStringList());
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT CVE_MODULO FROM TBC_USUARIOS WHERE UID = 'DBA'"))
                  .toString(),
              refused ? QStringLiteral("ADMINISTRACION") : QStringLiteral("REGISTRO"));
    if (refused) EXPECT_EQ(accounts(), before);
    g->cancelUpdate();
    EXPECT_EQ(logIn(c.typed ? QString::fromUtf8(c.typed) : QString::fromLatin1(c.uid),
                    test::kTestPassword),
              c.login.isEmpty() ? QStringList() : QStringList{c.login});
  }
}

// What a clerk types in the window keeps an administrator who can log in. An AL past what the
// session holds (CVE_AL is a SMALLINT) is refused in Spanish, naming the column and its
// limits, on the file as on the server, in the AL's tab and in Usuarios, and the limits are
// stored. An administrator typed without a password, or with such an AL, keeps no office:
// DBA's demotion after it is refused, and DBA still logs in as ADMINISTRACION.
TEST_P(AdminTest, TheWindowKeepsAnAdministratorWhoCanLogIn) {
  const QString pastAl = QStringLiteral(
      "No se pudo guardar el registro.\r\n\r\nEl valor %1 no cabe en el campo CVE_AL: admite "
      "números enteros de -32768 a 32767.");
  const auto shown = [this] {
    QStringList out;
    for (const MessageCall& m : ui().messages) out << m.text;
    ui().reset();
    return out;
  };
  const struct {
    int tab;
    const char* uid;  // the row typed; none: a new one
    const char* al;
    bool stored;
  } cases[] = {{0, nullptr, "40000", false},
               {0, nullptr, "32767", true},
               {0, nullptr, "-32768", true},
               {wAdministrador::kUserTab, "JPEREZ", "40000", false},
               {wAdministrador::kUserTab, "JPEREZ", "32767", true},
               {wAdministrador::kUserTab, "JPEREZ", "-32768", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(wAdministrador::tables()[c.tab]) + " " + c.al);
    w->SSTab->setCurrentIndex(c.tab);
    DataGrid* g = w->SSOleDBGrid[c.tab];
    const QString table = QString::fromLatin1(wAdministrador::tables()[c.tab]);
    const int r = c.uid ? rowOf(g, QString::fromLatin1(c.uid)) : g->rows();
    ASSERT_GE(r, 0);
    const QStringList before = rowsOf(table);
    ui().reset();
    g->setRow(r);
    typeInto(g, r, g->columnIndex(QStringLiteral("CVE_AL")), QString::fromLatin1(c.al));
    if (!c.uid)
      typeInto(g, r, g->columnIndex(QStringLiteral("DESCRIPCION")), QStringLiteral("NUEVA"));
    EXPECT_EQ(g->update(), c.stored);
    EXPECT_EQ(shown(), c.stored ? QStringList() : QStringList{pastAl.arg(QLatin1String(c.al))});
    if (c.stored)
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CVE_AL = ?")
                                .arg(cn().quoted(table)),
                            {QString::fromLatin1(c.al).toInt()})
                    .toInt(),
                1);
    else
      EXPECT_EQ(rowsOf(table), before);
    g->cancelUpdate();
  }

  DataGrid* g = users();
  const int newRow = g->rows();
  const auto type = [&](const char* uid, const char* column, const QString& text) {
    const int r = uid ? rowOf(g, QString::fromLatin1(uid)) : newRow;
    ASSERT_GE(r, 0);
    g->setRow(r);
    typeInto(g, r, g->columnIndex(QString::fromLatin1(column)), text);
  };
  const auto demoteDba = [&] {
    ui().reset();
    type("DBA", "CVE_MODULO", QStringLiteral("REGISTRO"));
    const bool stored = g->update();
    g->cancelUpdate();
    return stored;
  };
  // JEFE on the new-row line, an administrator without a password: stored, and DBA kept.
  ui().reset();
  type(nullptr, "UID", QStringLiteral("JEFE"));
  type(nullptr, "NOMBRE", QStringLiteral("JEFE"));
  type(nullptr, "CVE_AL", QStringLiteral("1"));
  type(nullptr, "CVE_MODULO", QStringLiteral("ADMINISTRACION"));
  ASSERT_TRUE(g->update());
  EXPECT_EQ(shown(), QStringList());
  EXPECT_FALSE(demoteDba());
  EXPECT_EQ(shown(), QStringList{kLastAdministrator});
  // JEFE's password with an AL the session cannot hold: the AL refused, and DBA kept.
  type("JEFE", "PWD", test::kTestPassword);
  type("JEFE", "CVE_AL", QStringLiteral("40000"));
  EXPECT_FALSE(g->update());
  EXPECT_EQ(shown(), QStringList{pastAl.arg(40000)});
  g->cancelUpdate();
  EXPECT_FALSE(demoteDba());
  EXPECT_EQ(shown(), QStringList{kLastAdministrator});
  // DBA's own AL past the session's: DBA is the one administrator.
  type("DBA", "CVE_AL", QStringLiteral("40000"));
  EXPECT_FALSE(g->update());
  EXPECT_EQ(shown(), QStringList{kLastAdministrator});
  g->cancelUpdate();
  EXPECT_EQ(logIn(QStringLiteral("dba"), test::kTestPassword), QStringList());
  EXPECT_EQ(gsPerfil, QStringLiteral("ADMINISTRACION"));
  EXPECT_EQ(giClaveAL, 1);
  // Guard: JEFE given a password keeps the office, and DBA may go.
  type("JEFE", "PWD", test::kTestPassword);
  ASSERT_TRUE(g->update());
  EXPECT_TRUE(demoteDba());
  EXPECT_EQ(shown(), QStringList());
  EXPECT_EQ(logIn(QStringLiteral("jefe"), test::kTestPassword), QStringList());
  EXPECT_EQ(gsPerfil, QStringLiteral("ADMINISTRACION"));
}

// A user id typed is stored as the login looks for it: upper case, no blanks around, no longer
// than the login's box (15 characters). Typed on a new row, or in a stored row's id cell; an
// edit of another cell leaves a stored id as it is.
TEST_P(AdminTest, AUserIdIsStoredAsTheLoginLooksForIt) {
  const QString tooLong = QStringLiteral("No se permite un usuario de más de 15 caracteres.");
  const struct {
    const char* typed;
    const char* stored;  // none: refused
  } cases[] = {{"maria ", "MARIA"},
               {" Pedro", "PEDRO"},
               {"supervisornort1 ", "SUPERVISORNORT1"},
               {"SUPERVISORNORTE1", nullptr},
               {"supervisornorte01", nullptr}};
  DataGrid* g = users();
  const int uid = g->columnIndex(QStringLiteral("UID"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QStringList before = accounts();
    ui().reset();
    const int r = g->rows();
    g->setRow(r);
    typeInto(g, r, uid, QString::fromLatin1(c.typed));
    typeInto(g, r, g->columnIndex(QStringLiteral("PWD")), test::kTestPassword);
    typeInto(g, r, g->columnIndex(QStringLiteral("NOMBRE")), QStringLiteral("NUEVA"));
    typeInto(g, r, g->columnIndex(QStringLiteral("CVE_AL")), QStringLiteral("1"));
    typeInto(g, r, g->columnIndex(QStringLiteral("CVE_MODULO")), QStringLiteral("REGISTRO"));
    EXPECT_EQ(g->update(), c.stored != nullptr);
    QStringList shown;
    for (const MessageCall& m : ui().messages) shown << m.text;
    if (!c.stored) {
      EXPECT_EQ(shown, QStringList{tooLong});
      EXPECT_EQ(accounts(), before);
    } else {
      EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT UID FROM TBC_USUARIOS WHERE NOMBRE = 'NUEVA'"))
                    .toString(),
                QString::fromLatin1(c.stored));
      EXPECT_EQ(accounts().size(), before.size() + 1);
      // The login finds the account as it was typed.
      ui().reset();
      auto* login = new wAcceso;
      login->show();
      login->txtLogin->setText(QString::fromLatin1(c.typed));
      login->txtPassword->setText(test::kTestPassword);
      login->btnOps_Click(0);
      EXPECT_FALSE(login->isVisible());
      EXPECT_TRUE(ui().messages.empty()) << ui().messages[0].text.toStdString();
      EXPECT_EQ(gsUsuario, QString::fromLatin1(c.stored));
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QStringLiteral("wMenuPrincipal") ||
            t->objectName() == QStringLiteral("wAcceso")) {
          t->hide();
          t->deleteLater();
        }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g->cancelUpdate();
    cn().execute(QStringLiteral("DELETE FROM TBC_USUARIOS WHERE NOMBRE = 'NUEVA'"));
    g->requery();
  }

  // A stored row's id cell.
  ui().reset();
  typeInto(g, rowOf(g, QStringLiteral("JPEREZ")), uid, QStringLiteral(" jlopez "));
  EXPECT_TRUE(g->update());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE FROM TBC_USUARIOS WHERE UID = 'JLOPEZ'"))
                .toString(),
            QStringLiteral("JUAN PEREZ"));
  // Another cell of a row whose id another program stored otherwise.
  cn().execute(
      QStringLiteral("INSERT INTO TBC_USUARIOS (UID, NOMBRE, CVE_AL, CVE_MODULO) "
                     "VALUES ('luis ', 'LUIS', 1, 'REGISTRO')"));
  g->requery();
  typeInto(g, rowOf(g, QStringLiteral("luis ")), g->columnIndex(QStringLiteral("NOMBRE")),
           QStringLiteral("LUIS GARCIA"));
  ASSERT_TRUE(g->update());
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT NOMBRE FROM TBC_USUARIOS WHERE UID = 'luis '")).toString(),
      QStringLiteral("LUIS GARCIA"));
  EXPECT_TRUE(ui().messages.empty());

  // "ana" typed is the generic accounts' "ANA": kept from deletion as it is.
  const int r = g->rows();
  g->setRow(r);
  typeInto(g, r, uid, QStringLiteral("ana"));
  typeInto(g, r, g->columnIndex(QStringLiteral("NOMBRE")), QStringLiteral("ANA"));
  ASSERT_TRUE(g->update());
  const int ana = rowOf(g, QStringLiteral("ANA"));
  EXPECT_GE(ana, 0);
  g->clearSelection();
  g->selectRow(ana >= 0 ? ana : rowOf(g, QStringLiteral("ana")));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g->deleteSelected());
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("No se permite eliminar el usuario seleccionado."));
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT COUNT(*) FROM TBC_USUARIOS WHERE NOMBRE = 'ANA'")).toInt(),
      1);
}

TEST_P(AdminTest, PrintsTheShowingGridWithItsPageTextsAndNoPasswords) {
  std::vector<GridPrintJob> jobs;
  setGridPreviewHandler([&](const GridPrintJob& job) { jobs.push_back(job); });
  users();
  w->btnImprimir_Click();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].bodyHtml.contains(QStringLiteral("JPEREZ")));
  EXPECT_FALSE(jobs[0].bodyHtml.contains(QStringLiteral("$argon2id$")));
  EXPECT_TRUE((jobs[0].headerHtml + jobs[0].footerHtml).contains(QStringLiteral("Página")));
  EXPECT_TRUE((jobs[0].headerHtml + jobs[0].footerHtml).contains(QStringLiteral("Fecha ")));
  // The password column is back on screen afterwards.
  EXPECT_FALSE(w->SSOleDBGrid[wAdministrador::kUserTab]->view()->isColumnHidden(1));
}

TEST_P(AdminTest, ClosingAsksAndNoKeepsTheWindow) {
  ui().answers.push_back(MsgAnswer::No);
  w->btnCerrar->click();
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Todos los cambios realizados se perderan si no los ha guardado.\r\n\r\n"
                           "¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  ui().answers.push_back(MsgAnswer::Yes);
  w->reject();  // Escape
  EXPECT_FALSE(w->isVisible());
}

Q7305_DB_ENGINES(AdminTest);

}  // namespace
}  // namespace q7305
