// The administration window on real databases: grids, password cells, guards, printing.
#include <QAbstractItemDelegate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <cstdio>

#include "grid/DataGrid.h"
#include "grid/GridPrinter.h"
#include "session/ProgramEnd.h"
#include "shell/Passwords.h"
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
    }
    d->setModelData(editor, view->model(), index);
    delete editor;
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
