// The registers on a real database: lists by profile, commands, request maintenance.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "annexes/OtherClerk.h"
#include "base/Runtime.h"
#include "controls/FilteredLineEdit.h"
#include "controls/TabControl.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "grid/GridSource.h"
#include "loader/abrirValidarArchivo.h"
#include "register/ExportarSolicitudes.h"
#include "register/FolioKOR.h"
#include "register/RegisterFixture.h"
#include "register/RequestListSource.h"
#include "register/wRegistroFolioKOR.h"
#include "request/RequestFileReader.h"
#include "requests/form/RequestFormBase.h"
#include "requests/formato32/wFormato32.h"
#include "requests/formato41/wFormato41.h"
#include "support/FullDisk.h"

namespace q7305::test {
namespace {

const QString kA32 = QStringLiteral("AAA010101AAA010120241000032");
const QString kB32 = QStringLiteral("BBB010101BBB010220241000032");
const QString kC41 = QStringLiteral("CCC010101CCC010320241000041");

class RegisterDbTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    insert32(kA32, QStringLiteral("AAA010101AAA"), QStringLiteral("NOMBRE A"),
             QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    insert32(kB32, QStringLiteral("BBB010101BBB"), QStringLiteral("NOMBRE B"),
             QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    insert41(kC41, QStringLiteral("CCC010101CCC"), QStringLiteral("NOMBRE C"),
             QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    received(kB32);
    received(kC41);
  }
  static QString cell(wSolicitudBase& w, int row, int col) {
    return displayText(w.grdDataGrid[size_t(w.SSTab->tab())]->source()->value(row, col));
  }
  // The identifier of the current row, which must be the one row highlighted.
  static QString current(wSolicitudBase& w) {
    const DataGrid* g = w.grdDataGrid[size_t(w.SSTab->tab())];
    if (g->row() < 0) return QStringLiteral("<none>");
    if (g->selectedRows() != std::vector<int>{g->row()}) return QStringLiteral("<not highlighted>");
    return cell(w, g->row(), 0);
  }
  static inline const QString kEveryRfc =
      QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC <> ?");
  static inline const QString kConNumero = QStringLiteral(
      "No se permite la eliminación de solicitudes que ya tienen registrado el No. de Control del "
      "KOR.");
  static QString pregunta(const QString& id) {
    return QStringLiteral("¿ Realmente desea eliminar la solicitud seleccionada: ") + id +
           QStringLiteral(" ?");
  }
  // The office register of `perfil` listing every Formato 32 request, `id`'s row current.
  std::unique_ptr<wSolicitudBase> listedAt(const QString& perfil, const QString& id) {
    auto w = listed(perfil);
    if (perfil != u"RECEPCION") w->ps_MostrarSolicitudes(kEveryRfc, {QStringLiteral("NADIE")});
    for (int r = 0; r < w->filasLista(); ++r)
      if (cell(*w, r, 0) == id) w->grdDataGrid[0]->setRow(r);
    EXPECT_EQ(current(*w), id);
    return w;
  }
  int requests(const QString& id) {
    return count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                 {id});
  }
  QString storedNumber(const QString& id) {
    return cn()
        .scalar(QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"),
                {id})
        .toString();
  }
  // The control-number entry as its clerk answers it: the number typed twice, Aceptar, Sí.
  static std::function<int(QDialog*)> typedInEntry(const QString& numero) {
    return [numero](QDialog* d) {
      auto* entry = dynamic_cast<wRegistroFolioKOR*>(d);
      if (!entry) {
        ADD_FAILURE() << d->objectName().toStdString() << " instead of the entry";
        return 0;
      }
      entry->txtNumero[0]->setText(numero);
      entry->txtNumero[1]->setText(numero);
      scriptedUi()->answers = {MsgAnswer::Yes};
      entry->OKButton_Click();
      return entry->result();
    };
  }
  void recordNumber(const QString& id, const QVariant& numero) {
    anotherClerk(QStringLiteral("UPDATE T_DATOS_KOR SET KOR_NOCONTROL = ?, UID = ? WHERE "
                                "ID_SOLICITUD = ?"),
                 {numero, QStringLiteral("OTRA"), id});
  }
};

// The races of two clerks' units, which only the server runs side by side.
class RegisterServerTest : public RegisterDbTest {};

TEST_P(RegisterDbTest, ListsByProfile) {
  {
    auto w = listed(QStringLiteral("REGISTRO"));
    EXPECT_TRUE(w->cargado());
    EXPECT_EQ(w->sentenciaActual(), QStringLiteral("SELECT * FROM GENERALES_F32"));
    ASSERT_EQ(w->filasLista(), 2);
    EXPECT_EQ(cell(*w, 0, 0), kB32);  // newest first
    DataGrid* g = w->grdDataGrid[0];
    EXPECT_TRUE(g->column(1).hidden);  // KOR_NOCONTROL
    EXPECT_FALSE(g->column(g->columnIndex(QStringLiteral("COMPETENCIA"))).hidden);
    EXPECT_TRUE(g->column(g->columnIndex(QStringLiteral("F_CAPTURA"))).hidden);
    w->SSTab->setTab(1);
    EXPECT_EQ(w->sentenciaActual(), QStringLiteral("SELECT * FROM GENERALES_F41"));
    EXPECT_EQ(w->filasLista(), 1);
    EXPECT_TRUE(w->grdDataGrid[1]->column(1).hidden);
    // A search shows the control number until the next refresh.
    w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F41 WHERE RFC = ?"),
                             {QStringLiteral("CCC010101CCC")});
    EXPECT_EQ(w->filasLista(), 1);
    EXPECT_FALSE(w->grdDataGrid[1]->column(1).hidden);
    // The refresh hides it again, and the next search of the same list shows it.
    w->SSTab_Click(1);
    EXPECT_TRUE(w->grdDataGrid[1]->view()->isColumnHidden(1));
    w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F41 WHERE RFC = ?"),
                             {QStringLiteral("CCC010101CCC")});
    EXPECT_FALSE(w->grdDataGrid[1]->view()->isColumnHidden(1));
  }
  {
    auto w = listed(QStringLiteral("RECEPCION"));
    EXPECT_EQ(w->sentenciaActual(), QStringLiteral("SELECT * FROM AR_GENERALES_F32"));
    EXPECT_EQ(w->filasLista(), 1);
    DataGrid* g = w->grdDataGrid[0];
    EXPECT_TRUE(g->column(g->columnIndex(QStringLiteral("COMPETENCIA"))).hidden);
    EXPECT_FALSE(g->column(1).hidden);
  }
  {
    auto w = listed(QStringLiteral("ESPECIAL"));
    EXPECT_EQ(w->sentenciaActual(),
              QStringLiteral("SELECT * FROM AR_GENERALES_F32 WHERE ID_SOLICITUD ='X'"));
    EXPECT_EQ(w->filasLista(), 0);
    w->SSTab->setTab(1);
    EXPECT_EQ(w->sentenciaActual(), QStringLiteral("SELECT * FROM AR_GENERALES_F41"));
    EXPECT_EQ(w->filasLista(), 1);
    w->SSTab->setTab(0);
    EXPECT_EQ(w->sentenciaActual(), QStringLiteral("SELECT * FROM AR_GENERALES_F32"));
    EXPECT_EQ(w->filasLista(), 1);
  }
  for (const char* perfil : {"ANALISIS", "ADMINISTRACION", "SUPERVISION"}) {
    auto w = listed(QString::fromLatin1(perfil));
    EXPECT_EQ(w->filasLista(), 0) << perfil;
    const QString busqueda = QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?");
    w->ps_MostrarSolicitudes(busqueda, {QStringLiteral("AAA010101AAA")});
    w->SSTab_Click(0);  // the refresh after a command repeats the search
    EXPECT_EQ(w->sentenciaActual(), busqueda) << perfil;
    EXPECT_EQ(w->valoresActuales(), QVariantList{QStringLiteral("AAA010101AAA")});
    EXPECT_EQ(w->filasLista(), 1) << perfil;
    w->SSTab->setTab(1);
    w->SSTab->setTab(0);  // a change of page empties the list
    EXPECT_EQ(w->sentenciaActual(),
              QStringLiteral("SELECT * FROM GENERALES_F32 WHERE ID_SOLICITUD ='X'"));
    EXPECT_EQ(w->filasLista(), 0) << perfil;
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
}

TEST_P(RegisterDbTest, TabChangeBeforeTheFirstListingWaitsForIt) {
  gsPerfil = QStringLiteral("REGISTRO");
  wSolicitudA w;
  w.SSTab->setTab(1);
  EXPECT_TRUE(w.sentenciaActual().isEmpty());
  w.tmrInicio_Timer();
  EXPECT_EQ(w.sentenciaActual(), QStringLiteral("SELECT * FROM GENERALES_F41"));
}

// The list shows its current row highlighted, the first to begin with, and a command takes
// that row, also one pressed before the first listing (which it waits for).
TEST_P(RegisterDbTest, ACommandRightAfterTheWindowShowsTakesTheHighlightedRow) {
  gsPerfil = QStringLiteral("REGISTRO");
  wSolicitudA w;
  w.show();
  ASSERT_FALSE(w.cargado());
  QString id;
  auto annexList = [&id](QDialog* d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("wListaAnexos"));
    id = gsIdSolicitud;
    return 0;
  };
  ui().modalHandlers.push_back(annexList);
  w.SSComando[wSolicitudBase::kAnexos]->click();
  EXPECT_TRUE(w.cargado());
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  DataGrid* g = w.grdDataGrid[0];
  ASSERT_EQ(w.filasLista(), 2);
  EXPECT_EQ(g->row(), 0);
  EXPECT_TRUE(g->view()->selectionModel()->isRowSelected(0, {}));
  EXPECT_EQ(id, cell(w, 0, 0));

  g->setRow(1);
  EXPECT_TRUE(g->view()->selectionModel()->isRowSelected(1, {}));
  EXPECT_FALSE(g->view()->selectionModel()->isRowSelected(0, {}));
  ui().modalHandlers.push_back(annexList);
  w.SSComando[wSolicitudBase::kAnexos]->click();
  EXPECT_EQ(id, cell(w, 1, 0));
  // The amount shows as money; the list keeps its plain text for the export.
  const int monto = g->columnIndex(QStringLiteral("MONTO SOLICITADO"));
  ASSERT_GE(monto, 0);
  EXPECT_EQ(g->model()->index(0, monto).data().toString(), QStringLiteral("$1,234.50"));
  EXPECT_EQ(cell(w, 0, monto), QStringLiteral("1234.50"));
}

// A search that finds more requests than a page shows the first page, its first row
// highlighted, and reads no further until the user scrolls to the end of the list.
TEST_P(RegisterDbTest, ASearchShowsItsFirstPageAloneAndReadsOnAsTheListScrolls) {
  constexpr int kMuchas = 620;
  {
    UnitOfWork tx(cn());
    for (int i = 0; i < kMuchas; ++i) {
      const QString id =
          QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0')) + QStringLiteral("32");
      insert32(id, QStringLiteral("GOMA%1AB1").arg(i, 6, 10, QLatin1Char('0')),
               QStringLiteral("CONTRIBUYENTE %1").arg(i), QDateTime(QDate(2024, 1, 2), QTime()));
      received(id);
    }
    tx.commit();
  }
  auto w = listed(QStringLiteral("SUPERVISION"));
  w->show();
  QApplication::processEvents();
  DataGrid* g = w->grdDataGrid[0];
  g->setRow(3);
  w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC LIKE ?"),
                           {QStringLiteral("GOMA%")});
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_GT(w->filasLista(), 0);
  EXPECT_LT(w->filasLista(), kMuchas);
  EXPECT_EQ(g->row(), 0);
  EXPECT_TRUE(g->view()->selectionModel()->isRowSelected(0, {}));
  for (int i = 0; i < 5 && w->filasLista() < kMuchas; ++i) {
    g->view()->scrollToBottom();
    QApplication::processEvents();
  }
  EXPECT_EQ(w->filasLista(), kMuchas);

  // The next search's rows take the place of these: the list shows them alone, its first
  // cell current and its first row the one highlighted, as a fresh list would.
  g->setRow(7);
  g->setCol(2);
  w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?"),
                           {QStringLiteral("GOMA000611AB1")});
  QApplication::processEvents();
  EXPECT_EQ(w->filasLista(), 1);
  ASSERT_EQ(g->model()->rowCount(), 1);
  EXPECT_EQ(g->model()->index(0, 0).data().toString(), QStringLiteral("S000061132"));
  EXPECT_EQ(g->row(), 0);
  EXPECT_EQ(g->col(), 0);
  EXPECT_EQ(g->selectedRows(), std::vector<int>{0});

  // A request the list gives beyond its first page, stored by a load, is read up to and
  // current.
  w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC LIKE ?"),
                           {QStringLiteral("GOMA%")});
  QSet<QString> primera;
  for (int r = 0; r < w->filasLista(); ++r) primera << cell(*w, r, 0);
  ASSERT_LT(primera.size(), kMuchas);
  QString lejana;
  for (int i = 0; lejana.isEmpty(); ++i) {
    const QString id = QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0')) + QStringLiteral("32");
    if (!primera.contains(id)) lejana = id;
  }
  registerOpeners().validarArchivo = [&] { gsIdSolicitud = lejana; };
  w->ps_EjecutaProcesos(1);
  EXPECT_EQ(current(*w), lejana);
}

// Other clerks store, delete and re-date requests after a list's first page showed: the
// pages read after it neither repeat nor lose a request. Every request listed at the start
// and still there shows once, in the list's order (newest capture first; requests without
// a capture date where the engine sorts them); a request stored meanwhile shows at most
// once, and once where it sorts among the rows not read yet.
TEST_P(RegisterDbTest, OtherClerksChangesWhileAListIsReadShowEveryRequestOnceInOrder) {
  constexpr int kMuchas = 1300;
  const QString kLista = QStringLiteral("SELECT * FROM GENERALES_F32");
  Connection other;  // the other clerk
  other.open(gsConexion);
  auto ids = [&] {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT ID_SOLICITUD, F_CAPTURA FROM GENERALES_F32"));
    QList<QVariantList> out;
    for (int r = 0; r < rs.recordCount(); ++r) out << QVariantList{rs.value(r, 0), rs.value(r, 1)};
    return out;
  };
  QList<QVariantList> atStart;  // ID_SOLICITUD and F_CAPTURA in the list's order
  // A request that sorts right beside the one at `position` of the first listing.
  auto storeBeside = [&](int position, const QString& suffix) {
    const QString id = atStart.at(position).at(0).toString() + suffix;
    other.execute(
        QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, "
                       "NOMBRE, F_CAPTURA) VALUES (?, 5, ?, ?, ?)"),
        {id, QStringLiteral("XAXX010101000"), QStringLiteral("OTRA"), atStart.at(position).at(1)});
    return QVariant(id);
  };
  auto deleteAt = [&](int position) {
    other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                  {atStart.at(position).at(0)});
  };
  struct Case {
    const char* name;
    // Returns the requests stored among the rows not read yet, and those moved before them.
    std::function<void(QVariantList& added, QVariantList& moved)> change;
    bool requery;
    // Checks the whole list as shown, in order.
    std::function<void(const QVariantList& shown)> check = {};
  };
  const Case cases[] = {
      {"stored among the rows read",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 10; ++i) storeBeside(40 * i + 3, QStringLiteral("A"));
       },
       false},
      {"stored at the front",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 10; ++i)
           other.execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, "
                                        "RFC, NOMBRE, F_CAPTURA) VALUES (?, 5, ?, ?, ?)"),
                         {QStringLiteral("NUEVA%1").arg(i), QStringLiteral("XAXX010101000"),
                          QStringLiteral("OTRA"), QDateTime(QDate(2030, 1, 1), QTime(9, i))});
       },
       false},
      {"deleted among the rows read",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 10; ++i) deleteAt(30 * i + 11);
       },
       false},
      {"a request not read re-dated to the front",
       [&](QVariantList&, QVariantList& moved) {
         other.execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET F_CAPTURA = ? WHERE "
                                      "ID_SOLICITUD = ?"),
                       {QDateTime(QDate(2031, 1, 1), QTime(8, 0)), atStart.at(900).at(0)});
         moved << atStart.at(900).at(0);
       },
       false},
      {"deleted and stored, then listed again",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 20; ++i) deleteAt(20 * i + 5);
         storeBeside(2, QStringLiteral("A"));
       },
       true},
      {"stored among the rows not read",
       [&](QVariantList& added, QVariantList&) {
         for (int i = 0; i < 12; ++i) added << storeBeside(550 + 60 * i, QStringLiteral("A"));
         added << storeBeside(kMuchas + 1, QStringLiteral("A"));  // the last
       },
       false},
      {"requests read re-dated among the rows not read",
       [&](QVariantList&, QVariantList& moved) {
         // Each takes the capture date of a request far past the first page.
         int to = 700;
         for (int at : {10, 11, 200}) {
           while (to + 1 < atStart.size() && atStart.at(to).at(1).isNull()) ++to;
           other.execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET F_CAPTURA = ? WHERE "
                                        "ID_SOLICITUD = ?"),
                         {atStart.at(to).at(1), atStart.at(at).at(0)});
           moved << atStart.at(at).at(0);
           to += 150;
         }
       },
       false,
       [&](const QVariantList& shown) {
         // Once each, where they were read; the count is the list's.
         EXPECT_EQ(shown.size(), kMuchas + 2);
         for (int at : {10, 11, 200}) EXPECT_EQ(shown.value(at), atStart.at(at).at(0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      UnitOfWork tx(cn());
      cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE NOMBRE = ? OR NOMBRE = ?"),
                   {QStringLiteral("OTRA"), QStringLiteral("LISTADA")});
      // Four requests a minute, every tenth without a capture date.
      for (int i = 0; i < kMuchas; ++i)
        insert32(QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0')) + QStringLiteral("32"),
                 QStringLiteral("GOMA%1AB1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("LISTADA"),
                 i % 10 == 3 ? QDateTime()
                             : QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(60 * (i / 4)));
      tx.commit();
    }
    RequestListSource list(cn(), kLista, {}, QStringLiteral("prueba"));
    atStart = ids();
    ASSERT_EQ(atStart.size(), kMuchas + 2);  // and the two of every test
    ASSERT_GT(list.rowCount(), 0);
    ASSERT_LT(list.rowCount(), 600);
    QVariantList added, moved;
    c.change(added, moved);
    if (c.requery) list.requery();
    list.fetchAll();

    QVariantList shown;
    for (int r = 0; r < list.rowCount(); ++r) shown << list.value(r, 0);
    QSet<QString> seen;
    for (const QVariant& id : shown) {
      ASSERT_FALSE(id.toString().isEmpty()) << "an empty row";
      EXPECT_FALSE(seen.contains(id.toString())) << "shown twice: " << id.toString().toStdString();
      seen.insert(id.toString());
    }
    QSet<QString> listed, still;
    for (const QVariantList& row : atStart) listed.insert(row.at(0).toString());
    const QList<QVariantList> now = ids();
    for (const QVariantList& row : now) still.insert(row.at(0).toString());
    auto kept = [&](const QVariant& id) {
      return listed.contains(id.toString()) && still.contains(id.toString()) && !moved.contains(id);
    };
    QStringList expected, inOrder;
    for (const QVariantList& row : now)
      if (kept(row.at(0))) expected << row.at(0).toString();
    for (const QVariant& id : shown)
      if (kept(id)) inOrder << id.toString();
    EXPECT_EQ(inOrder, expected);
    for (const QVariant& id : added)
      EXPECT_TRUE(seen.contains(id.toString())) << id.toString().toStdString();
    if (c.check) c.check(shown);
  }
}

TEST_P(RegisterDbTest, FailedStartLeavesTheListsEmpty) {
  gsConexion = QStringLiteral("Data Source=127.0.0.1:1;Initial Catalog=nada;User Id=x");
  auto w = listed(QStringLiteral("RECEPCION"));
  EXPECT_FALSE(w->cargado());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("tmrCargarDatos......"));
  w->SSTab->setTab(1);  // lists nothing
  EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_P(RegisterDbTest, EmptyListMessagesEndInTheTabsFormat) {
  cn().execute(QStringLiteral("DELETE FROM T_ARCHIVOS"));
  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41"));
  {
    auto w = listed(QStringLiteral("ADMINISTRACION"));
    w->SSTab->setTab(1);
    gsIdSolicitud = QStringLiteral("SIN CAMBIO");
    for (int i : {9, 10, 11, 12, 3, 4, 6}) w->ps_EjecutaProcesos(i);
    EXPECT_EQ(texts(),
              (QStringList{
                  QStringLiteral("No es posible registrar Números de Control del KOR, porque no ha "
                                 "seleccionado una solicitud del Formato 41."),
                  QStringLiteral("No es posible imprimir el acuse de recepción, porque no ha "
                                 "seleccionado una solicitud del Formato 41."),
                  QStringLiteral("No es posible la exportación de datos, porque no ha seleccionado "
                                 "una(s) solicitud(es) del Formato 41."),
                  QStringLiteral("No es posible la actualización del ID, porque no ha seleccionado "
                                 "una solicitud del Formato 41."),
                  QStringLiteral("No se han registrado solicitudes del Formato 41."),
                  QStringLiteral("No se han registrado solicitudes del Formato 41."),
                  QStringLiteral("No se han registrado solicitudes del Formato 41.")}));
    for (const auto& m : ui().messages) {
      EXPECT_EQ(m.title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(m.icon, MsgIcon::Critical);
    }
    EXPECT_EQ(gsIdSolicitud, QStringLiteral("SIN CAMBIO"));
    EXPECT_FALSE(gbNuevaSolicitud);
    EXPECT_TRUE(ui().modalShown.isEmpty());
  }
  ui().reset();
  {
    auto w = listed(QStringLiteral("REGISTRO"));
    w->SSTab->setTab(1);
    w->ps_EjecutaProcesos(5);
    w->ps_EjecutaProcesos(12);
    w->grdDataGrid[1]->dblClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("No es posible generar archivos encriptados, "
                                                   "porque no existen solicitudes del Formato 41."),
                                    QStringLiteral("No es posible la reasignación de ID's, porque "
                                                   "no existen solicitudes del Formato 41."),
                                    QStringLiteral("No se han registrado solicitudes del Formato "
                                                   "41.")}));
  }
}

TEST_P(RegisterDbTest, HeaderDataBeforeTheAnnexList) {
  cn().execute(
      QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, EJERCICIO_DEL, EJERCICIO_AL, "
                     "CANTIDAD_COMPENSA) VALUES (?,?,?,?), (?,?,?,?)"),
      {kC41, QDate(2011, 1, 1), QDate(2011, 12, 31),
       QVariant::fromValue(Currency::fromText(u"100")), kC41, QDate(2012, 1, 1),
       QDate(2012, 12, 31), QVariant::fromValue(Currency::fromText(u"50.25"))});
  struct Seen {
    QString id, rfc, den, periodo, ejercicio, impuesto, tipo, fecha;
    double saldo = -1;
  };
  auto capture = [](Seen& s) {
    return [&s](QDialog* d) {
      EXPECT_EQ(d->objectName(), QStringLiteral("wListaAnexos"));
      s = {gsIdSolicitud,         gsRFC,
           gsDenominacion,        gsPeriodo,
           gsEjercicioCompensado, gsImpuestoSolicitado,
           gsTipoDeclaracion,     gsFechaPresentacion,
           gdImporteSaldo};
      return 0;
    };
  };
  for (const char* perfil : {"REGISTRO", "SUPERVISION"}) {
    const bool taxpayer = QLatin1String(perfil) == "REGISTRO";
    auto w = listed(QString::fromLatin1(perfil));
    if (!taxpayer)
      w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC LIKE ?"),
                               {QStringLiteral("%")});
    w->grdDataGrid[0]->setRow(1);  // A32
    gsEjercicioCompensado = QStringLiteral("previo");
    Seen s;
    ui().modalHandlers.push_back(capture(s));
    w->ps_EjecutaProcesos(6);
    EXPECT_EQ(s.id, kA32);
    EXPECT_EQ(s.rfc, QStringLiteral("AAA010101AAA"));
    EXPECT_EQ(s.den, QStringLiteral("NOMBRE A"));
    EXPECT_EQ(s.periodo, QStringLiteral("1-2012 AL 12-2012"));
    EXPECT_DOUBLE_EQ(s.saldo, 1234.5);
    EXPECT_EQ(s.impuesto, QStringLiteral("IVA SALDO A FAVOR"));
    EXPECT_EQ(s.tipo, QStringLiteral("Normal"));
    EXPECT_EQ(s.fecha, displayText(QVariant(QDate(2013, 3, 15))));
    EXPECT_EQ(s.ejercicio, QStringLiteral("previo"));  // kept for a Formato 32 request

    w->SSTab->setTab(1);
    if (!taxpayer)
      w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F41 WHERE RFC = ?"),
                               {QStringLiteral("CCC010101CCC")});
    ui().modalHandlers.push_back(capture(s));
    w->ps_EjecutaProcesos(6);
    EXPECT_EQ(s.id, kC41);
    // The office register keeps the period of the list in gsPeriodo, the taxpayer
    // register the compensated year.
    EXPECT_EQ(s.periodo, taxpayer ? QStringLiteral("2012") : QStringLiteral("1-2011 AL 12-2011"))
        << perfil;
    EXPECT_EQ(s.ejercicio, taxpayer ? QStringLiteral("1-2011 AL 12-2011") : QStringLiteral("2012"))
        << perfil;
    EXPECT_DOUBLE_EQ(s.saldo, 150.25);
    EXPECT_EQ(s.impuesto, QStringLiteral("IVA SALDO A FAVOR"));
    EXPECT_EQ(s.tipo, QStringLiteral("Normal"));
    EXPECT_EQ(s.fecha, displayText(QVariant(QDate(2012, 4, 30))));
    EXPECT_EQ(w->filasLista(), 1);  // re-read after the annex list
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
}

TEST_P(RegisterDbTest, DeletionByDatabaseModeAndProfile) {
  setKor(kB32, QStringLiteral("0512000001"));
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA1 (ID_SOLICITUD) VALUES (?)"), {kB32});
  const bool server = engine() == Engine::Postgres;
  {
    auto w = listed(QStringLiteral("SUPERVISION"));
    w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?"),
                             {QStringLiteral("BBB010101BBB")});
    ui().answers = {MsgAnswer::No};
    w->ps_EjecutaProcesos(4);
    if (server) {
      EXPECT_EQ(texts(), QStringList{QStringLiteral("No se permite la eliminación de solicitudes "
                                                    "que ya tienen registrado el No. de Control "
                                                    "del KOR.")});
    } else {
      ASSERT_EQ(texts(), QStringList{QStringLiteral("¿ Realmente desea eliminar la solicitud "
                                                    "seleccionada: ") +
                                     kB32 + QStringLiteral(" ?")});
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")), 2);
  }
  ui().reset();
  {
    auto w = listed(QString::fromLatin1(server ? "ADMINISTRACION" : "SUPERVISION"));
    w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?"),
                             {QStringLiteral("BBB010101BBB")});
    ui().answers = {MsgAnswer::Yes};
    w->ps_EjecutaProcesos(4);
    EXPECT_EQ(texts().last(), QStringLiteral("Solicitud eliminada correctamente."));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kB32}),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")), 1);
    EXPECT_EQ(w->filasLista(), 0);  // the search is repeated and finds nothing now
  }
}

// Another clerk records the control number of a request after this clerk's list was read,
// showing none: on the server Eliminar by a profile other than ADMINISTRACION decides on the
// number as stored, deletes nothing and reads the list again; the database file deletes it
// as it always has.
TEST_P(RegisterDbTest, EliminarDecidesOnTheControlNumberAsStored) {
  setKor(kA32, QVariant());  // a loaded request's row, with no number yet
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA1 (ID_SOLICITUD) VALUES (?)"), {kA32});
  auto w = listedAt(QStringLiteral("SUPERVISION"), kA32);
  ASSERT_TRUE(cell(*w, w->grdDataGrid[0]->row(), 1).isEmpty());
  recordNumber(kA32, QStringLiteral("0524000001"));
  ui().answers = {MsgAnswer::Yes};
  w->ps_EjecutaProcesos(4);
  if (engine() == Engine::Postgres) {
    EXPECT_EQ(texts(), QStringList({pregunta(kA32), kConNumero}));
    EXPECT_EQ(requests(kA32), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA1")), 1);
    EXPECT_EQ(storedNumber(kA32), QStringLiteral("0524000001"));
    EXPECT_EQ(current(*w), kA32);
    EXPECT_EQ(cell(*w, w->grdDataGrid[0]->row(), 1), QStringLiteral("0524000001"));
  } else {
    EXPECT_EQ(texts(),
              QStringList({pregunta(kA32), QStringLiteral("Solicitud eliminada correctamente.")}));
    EXPECT_EQ(requests(kA32), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR")), 0);
  }
  EXPECT_EQ(requests(kB32), 1);
}

// Eliminar and another clerk's number for the same request at the same instant: the number's
// write holds the request row, then waits inside its unit for the request's T_DATOS_KOR row (a
// third clerk holds it); Eliminar, by SUPERVISION, comes meanwhile. Either waits for the other
// in the same order, never both for each other, and the request with its number stays.
TEST_P(RegisterServerTest, EliminarAndANumberWrittenAtTheSameInstant) {
  setKor(kA32, QVariant());
  const QString n = QStringLiteral("0524000001");
  auto w = listedAt(QStringLiteral("SUPERVISION"), kA32);
  const QVariant window = serverSession(cn());
  std::atomic<qlonglong> writer = 0;
  OtherClerk holder(
      gsConexion,
      [&](Connection& own) {
        own.scalar(QStringLiteral("SELECT UID FROM T_DATOS_KOR WHERE ID_SOLICITUD = ? FOR UPDATE"),
                   {kA32});
      },
      [&](Connection& own) {
        const qlonglong session = writer;
        return !(session != 0 && waitsForALock(own, session) && waitsForALock(own, window));
      });
  holder.waitUntilHolding();
  ControlNumberWrite written;
  QString failure;
  std::thread clerk([&] {
    try {
      Connection own;
      own.markAsAnotherUsers();
      own.open(gsConexion);
      writer = serverSession(own).toLongLong();
      written = writeControlNumber(own, kA32, n, QString(), QStringLiteral("OTRA"), false,
                                   QStringLiteral("RECEPCION"));
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
  });
  {
    Connection watch;
    watch.markAsAnotherUsers();
    watch.open(gsConexion);
    const QDeadlineTimer cap(30000);
    while (!(writer != 0 && waitsForALock(watch, qlonglong(writer))) && !cap.hasExpired())
      QThread::msleep(2);
  }
  ui().answers = {MsgAnswer::Yes};
  w->ps_EjecutaProcesos(4);
  clerk.join();
  holder.join();
  EXPECT_TRUE(holder.failure.isEmpty()) << holder.failure.toStdString();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(written.rows, 1);
  EXPECT_EQ(texts(), QStringList({pregunta(kA32), kConNumero}));
  EXPECT_EQ(requests(kA32), 1);
  EXPECT_EQ(storedNumber(kA32), n);
  EXPECT_EQ(cell(*w, w->grdDataGrid[0]->row(), 1), n);
}

// Eliminar over a request another clerk deleted, or gave a new ID, after this clerk's list was
// read: one box says that it no longer exists under that ID, nothing is deleted (the request
// re-keyed stays whole under its new ID), and the list is read again.
TEST_P(RegisterDbTest, EliminarOfARequestAnotherClerkDeletedOrRekeyed) {
  const QString kE32 = QStringLiteral("EEE010101EEE010520241000032");
  const QString kNuevo = QStringLiteral("EEE010101EEE010720241000032");
  for (const bool rekeyed : {false, true}) {
    SCOPED_TRACE(rekeyed ? "re-keyed" : "deleted");
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD IN (?, ?)"),
                 {kE32, kNuevo});
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA1"));
    insert32(kE32, QStringLiteral("EEE010101EEE"), QStringLiteral("NOMBRE E"),
             QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA1 (ID_SOLICITUD) VALUES (?)"), {kE32});
    ui().reset();
    auto w = listedAt(QStringLiteral("ADMINISTRACION"), kE32);
    if (rekeyed) {
      for (const char* table : {"T_SOLICITUD_32", "T_ANEXO_HTIVA1"})
        anotherClerk(QStringLiteral("UPDATE %1 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?")
                         .arg(QLatin1String(table)),
                     {kNuevo, kE32});
    } else {
      anotherClerk(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kE32});
    }
    ui().answers = {MsgAnswer::Yes};
    w->ps_EjecutaProcesos(4);
    EXPECT_EQ(texts(), QStringList({pregunta(kE32),
                                    QStringLiteral("No es posible eliminar la solicitud, porque "
                                                   "la solicitud ") +
                                        kE32 +
                                        QStringLiteral(" ya no existe en la base de datos con ese "
                                                       "ID: otro usuario la eliminó o le asignó "
                                                       "un nuevo ID.")}));
    EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(requests(kA32) + requests(kB32), 2);
    EXPECT_EQ(requests(kNuevo), rekeyed ? 1 : 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA1 WHERE ID_SOLICITUD = ?"),
                    {kNuevo}),
              rekeyed ? 1 : 0);
    // Read again: the request under its new ID where it stood, or the next one.
    EXPECT_EQ(w->filasLista(), rekeyed ? 3 : 2);
    EXPECT_EQ(current(*w), rekeyed ? kNuevo : kB32);
  }
}

// Modificar (or a double-click on the row), Anexos, Folio KOR and Acuse over a request another
// clerk deleted or gave a new ID after this clerk's list was read: nothing opens, one box tells it
// in the command's own words, and the list is read again with the row's place current (the
// request under its new ID where it stood, or the one that took its place). Folio KOR tells it
// before a profile's refusal of the listed number. An ordinary command opens its window on the
// request.
TEST_P(RegisterDbTest, ACommandOnARequestAnotherClerkDeletedOrRekeyed) {
  QDir().mkpath(programDir() + QStringLiteral("/Reportes"));
  for (const char* f : {"rAcuseC32.RPT", "rAcuseC41.RPT"})
    QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + QLatin1String(f),
                programDir() + QStringLiteral("/Reportes/") + QLatin1String(f));
  const QString kD41 = QStringLiteral("DDD010101DDD010420231000041");
  insert41(kD41, QStringLiteral("DDD010101DDD"), QStringLiteral("NOMBRE D"),
           QDateTime(QDate(2023, 1, 1), QTime(10, 0)));
  received(kA32);
  received(kD41);
  using W = wSolicitudBase;
  enum Road { kBoton, kTecla, kDobleClic };
  enum Otro { kNada, kElimina, kNuevoId };
  const struct {
    W::Comando comando;
    const char* perfil;
    int tab;
    Otro otro;
    Road road;
    const char* accion;  // what the box says cannot be done to "la solicitud"
    bool numerada;       // a control number recorded before the list was read
  } cases[] = {
      {W::kModificar, "REGISTRO", 0, kElimina, kBoton, "modificar"},
      {W::kModificar, "REGISTRO", 0, kNuevoId, kBoton, "modificar"},
      {W::kModificar, "REGISTRO", 0, kElimina, kDobleClic, "modificar"},
      {W::kModificar, "REGISTRO", 0, kNuevoId, kDobleClic, "modificar"},
      {W::kModificar, "REGISTRO", 1, kElimina, kBoton, "modificar"},
      {W::kModificar, "REGISTRO", 1, kNuevoId, kDobleClic, "modificar"},
      {W::kModificar, "ADMINISTRACION", 0, kNuevoId, kBoton, "consultar"},
      {W::kModificar, "ADMINISTRACION", 1, kElimina, kDobleClic, "consultar"},
      {W::kAnexos, "REGISTRO", 0, kElimina, kBoton, "mostrar los anexos de"},
      {W::kAnexos, "REGISTRO", 1, kNuevoId, kBoton, "mostrar los anexos de"},
      {W::kAnexos, "SUPERVISION", 1, kElimina, kTecla, "mostrar los anexos de"},
      {W::kAnexos, "ADMINISTRACION", 0, kNuevoId, kBoton, "mostrar los anexos de"},
      {W::kFolioKOR, "SUPERVISION", 0, kElimina, kBoton,
       "registrar el número de control del KOR de"},
      {W::kFolioKOR, "ADMINISTRACION", 1, kNuevoId, kTecla,
       "registrar el número de control del KOR de"},
      {W::kFolioKOR, "RECEPCION", 0, kElimina, kBoton, "registrar el número de control del KOR de",
       true},
      {W::kFolioKOR, "ANALISIS", 1, kNuevoId, kBoton, "registrar el número de control del KOR de",
       true},
      {W::kAcuse, "RECEPCION", 1, kElimina, kTecla, "imprimir el acuse de recepción de"},
      {W::kAcuse, "SUPERVISION", 0, kNuevoId, kBoton, "imprimir el acuse de recepción de"},
      {W::kAcuse, "ADMINISTRACION", 1, kNuevoId, kBoton, "imprimir el acuse de recepción de"},
      {W::kModificar, "REGISTRO", 0, kNada, kBoton, ""},
      {W::kModificar, "REGISTRO", 1, kNada, kDobleClic, ""},
      {W::kAnexos, "REGISTRO", 0, kNada, kBoton, ""},
      {W::kAnexos, "SUPERVISION", 1, kNada, kTecla, ""},
      {W::kFolioKOR, "SUPERVISION", 1, kNada, kBoton, ""},
      {W::kAcuse, "RECEPCION", 0, kNada, kBoton, ""},
  };
  for (const auto& c : cases) {
    const QString fmt = c.tab == 0 ? QStringLiteral("32") : QStringLiteral("41");
    SCOPED_TRACE(QStringLiteral("%1, %2, Formato %3, %4, %5")
                     .arg(captionComando(c.comando).remove(u'&').trimmed(), QLatin1String(c.perfil),
                          fmt,
                          c.otro == kNada      ? QStringLiteral("stored")
                          : c.otro == kElimina ? QStringLiteral("deleted")
                                               : QStringLiteral("re-keyed"),
                          c.road == kBoton   ? QStringLiteral("button")
                          : c.road == kTecla ? QStringLiteral("Alt key")
                                             : QStringLiteral("double-click"))
                     .toStdString());
    const QString id = QStringLiteral("EEE010101EEE01052024100000") + fmt;
    const QString nuevo = QStringLiteral("EEE010101EEE01072024100000") + fmt;
    const QString tabla = QStringLiteral("T_SOLICITUD_") + fmt;
    cn().execute(QStringLiteral("DELETE FROM %1 WHERE RFC = ?").arg(tabla),
                 {QStringLiteral("EEE010101EEE")});
    for (const char* t : {"T_ARCHIVOS WHERE ID_ARCHIVO", "T_DATOS_KOR WHERE ID_SOLICITUD"})
      cn().execute(QStringLiteral("DELETE FROM %1 IN (?, ?)").arg(QLatin1String(t)), {id, nuevo});
    // Listed between two others, newest first; received, so that RECEPCION lists it.
    const QDateTime captura(QDate(2024, 1, 15), QTime(10, 0));
    if (c.tab == 0)
      insert32(id, QStringLiteral("EEE010101EEE"), QStringLiteral("NOMBRE E"), captura);
    else
      insert41(id, QStringLiteral("EEE010101EEE"), QStringLiteral("NOMBRE E"), captura);
    received(id);
    if (c.numerada) setKor(id, QStringLiteral("0524000009"));
    ui().reset();
    auto w = listed(QString::fromLatin1(c.perfil));
    w->SSTab->setTab(c.tab);
    if (w->filasLista() == 0)
      w->ps_MostrarSolicitudes(
          QStringLiteral("SELECT * FROM GENERALES_F%1 WHERE RFC <> ?").arg(fmt),
          {QStringLiteral("NADIE")});
    QPushButton* boton = w->SSComando[c.comando];
    ASSERT_TRUE(boton->isVisibleTo(w.get()));
    DataGrid* g = w->grdDataGrid[size_t(c.tab)];
    int fila = -1;
    for (int r = 0; r < w->filasLista(); ++r)
      if (cell(*w, r, 0) == id) fila = r;
    ASSERT_EQ(fila, 1);
    const QString siguiente = cell(*w, 2, 0);
    g->setRow(fila);
    if (c.otro == kNuevoId) {
      for (const QString& t : {tabla, QStringLiteral("T_DATOS_KOR")})
        anotherClerk(QStringLiteral("UPDATE %1 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?").arg(t),
                     {nuevo, id});
    } else if (c.otro == kElimina) {
      anotherClerk(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(tabla), {id});
    }
    QString nombre;
    ui().modalHandlers.push_back([&](QDialog* d) {
      if (auto* form = qobject_cast<RequestFormBase*>(d))
        nombre = form->txt(c.tab == 0 ? f32::kNombre : f41::kNombre);
      return 0;
    });
    if (c.road == kBoton) {
      boton->click();
    } else if (c.road == kTecla) {
      w->show();
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
      const QString caption = boton->text();
      const QChar letra = caption.at(caption.indexOf(u'&') + 1).toUpper();
      QTest::keyClick(w.get(), Qt::Key(letra.unicode()), Qt::AltModifier);
      // A mnemonic presses the button and clicks it a moment later.
      ASSERT_TRUE(boton->isDown());
      for (int i = 0; i < 500 && boton->isDown(); ++i) QTest::qWait(10);
    } else {
      w->show();
      const QPoint at = g->view()->visualRect(g->model()->index(fila, 0)).center();
      QWidget* vp = g->view()->viewport();
      QTest::mousePress(vp, Qt::LeftButton, {}, at);
      QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
      QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
      QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    }
    if (c.otro == kNada) {
      const QString ventana = c.comando == W::kModificar  ? QStringLiteral("wFormato") + fmt
                              : c.comando == W::kAnexos   ? QStringLiteral("wListaAnexos")
                              : c.comando == W::kFolioKOR ? QStringLiteral("wRegistroFolioKOR")
                                                          : QStringLiteral("wReporteador");
      EXPECT_EQ(ui().modalShown, QStringList{ventana});
      EXPECT_EQ(gsIdSolicitud, id);
      if (c.comando == W::kModificar) EXPECT_EQ(nombre, QStringLiteral("NOMBRE E"));
      EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
      continue;
    }
    EXPECT_TRUE(ui().modalShown.isEmpty()) << ui().modalShown.join(u'|').toStdString();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No es posible ") + QString::fromUtf8(c.accion) +
                                   QStringLiteral(" la solicitud, porque la solicitud ") + id +
                                   QStringLiteral(" ya no existe en la base de datos con ese "
                                                  "ID: otro usuario la eliminó o le asignó un "
                                                  "nuevo ID.")});
    EXPECT_TRUE(!ui().messages.empty() && ui().messages.back().icon == MsgIcon::Critical);
    // Read again: the request under its new ID where it stood, or the one after it.
    EXPECT_EQ(w->filasLista(), c.otro == kNuevoId ? 3 : 2);
    EXPECT_EQ(current(*w), c.otro == kNuevoId ? nuevo : siguiente);
  }
}

TEST_P(RegisterDbTest, ExportWritesTheListedRowsInTheFixedColumns) {
  setKor(kB32, QStringLiteral("0512000001"));
  QDir(programDir()).mkpath(QStringLiteral("SOLICITUDES"));
  auto w = listed(QStringLiteral("ADMINISTRACION"));
  w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?"),
                           {QStringLiteral("BBB010101BBB")});
  // A typed name with another ending, or none, is refused; a cancelled dialog ends the
  // command without a word. Nothing is written either way.
  const QString proposed =
      programDir() + QStringLiteral("/SOLICITUDES/") + kB32 + QStringLiteral(".TXT");
  ui().fileNames = {programDir() + QStringLiteral("/SOLICITUDES/lista.doc"),
                    programDir() + QStringLiteral("/SOLICITUDES/lista"), QString()};
  for (int i = 0; i < 3; ++i) w->ps_EjecutaProcesos(11);
  EXPECT_EQ(texts(), QStringList(2, QStringLiteral("La extensión del archivo indicada es "
                                                   "incorrecta, debe ser TXT.")));
  ASSERT_EQ(ui().fileDialogCalls.size(), 3);
  for (const QString& call : ui().fileDialogCalls)
    EXPECT_EQ(call, QStringLiteral("save|Guardar archivo como...|") + proposed +
                        QStringLiteral("|Archivos de Formatos 32 y 41 (*.TXT)"));
  EXPECT_TRUE(QDir(programDir() + QStringLiteral("/SOLICITUDES")).isEmpty());
  // The proposal accepted as it is: exported there.
  ui().reset();
  ui().fileNames = {ScriptedUiServices::kAcceptProposal};
  w->ps_EjecutaProcesos(11);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Los datos se exportaron correctamente y se "
                                                "encuentran en el archivo: \r\n\r\n") +
                                 proposed});
  EXPECT_TRUE(QFile::exists(proposed));
  ui().reset();
  const QString path = programDir() + QStringLiteral("/SOLICITUDES/listatxt");
  ui().fileNames = {path};
  w->ps_EjecutaProcesos(11);
  ASSERT_EQ(texts(), QStringList{QStringLiteral("Los datos se exportaron correctamente y se "
                                                "encuentran en el archivo: \r\n\r\n") +
                                 path});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray expected =
      "\"ID_SOLICITUD|KOR_NOCONTROL|AL|RFC|NOMBRE|EJERCICIO FISCAL O PERIODO|MONTO "
      "SOLICITADO|TIPO_DEVOLUCION|TIPO DECLARACION|F_PRESENTACION|UID_VALIDADOR_VENTANILLA|F_"
      "CAPTURA|\"\r\n" +
      kB32.toLatin1() +
      "|0512000001|5|BBB010101BBB|NOMBRE B|1-2012 AL 12-2012|1234.50|IVA SALDO A "
      "FAVOR|Normal|15/03/2013|X|01/02/2024 10:00:00\r\n";
  EXPECT_EQ(f.readAll(), expected);
  // The list's headings read as words; the file keeps the column names.
  const DataGrid* g = w->grdDataGrid[0];
  EXPECT_EQ(g->column(0).caption, QStringLiteral("ID DE LA SOLICITUD"));
  EXPECT_EQ(g->column(9).caption, QStringLiteral("FECHA DE PRESENTACIÓN"));
}

// The list exported over a file the clerk already has replaces it only when the export succeeds:
// after another clerk deleted every listed request, or on a disk that takes no more, the export
// fails (the error, then its end) and the file keeps what it held; the requests left after
// another clerk deleted one of them replace it.
TEST_P(RegisterDbTest, AnExportThatFailsLeavesTheChosenFileAsItWas) {
  const QString kD32 = QStringLiteral("DDD010101DDD010420231000032");
  const QByteArray anterior = "\"ID_SOLICITUD|\"\r\nLISTA ANTERIOR|1\r\n";
  const QString path = programDir() + QStringLiteral("/SOLICITUDES/lista.TXT");
  QDir(programDir()).mkpath(QStringLiteral("SOLICITUDES"));
  const QString vacia =
      QStringLiteral("Error: 3021\r\nfg_ExportarSolicitudes\r\nNo hay ningún registro actual.");
  const QString lleno =
      QStringLiteral("Error: 75\r\nQ7305\r\nError de acceso a la ruta o el archivo: ") + path;
  const struct {
    QStringList deleted;
    bool fullDisk;
    QStringList written;
    QString error;
  } cases[] = {{{kA32, kB32, kD32}, false, {}, vacia},
               {{}, true, {}, lleno},
               {{kA32}, false, {kB32, kD32}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.deleted.join(u',') + (c.fullDisk ? QStringLiteral(" full disk") : QString()))
                     .toStdString());
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32"));
    insert32(kA32, QStringLiteral("AAA010101AAA"), QStringLiteral("NOMBRE A"),
             QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    insert32(kB32, QStringLiteral("BBB010101BBB"), QStringLiteral("NOMBRE B"),
             QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    insert32(kD32, QStringLiteral("DDD010101DDD"), QStringLiteral("NOMBRE D"),
             QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(anterior);
    }
    auto w = listed(QStringLiteral("ADMINISTRACION"));
    w->ps_MostrarSolicitudes(kEveryRfc, {QStringLiteral("NADIE")});
    ASSERT_EQ(w->filasLista(), 3);
    for (const QString& id : c.deleted)
      anotherClerk(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {id});
    ui().reset();
    ui().fileNames = {path};
    {
      std::optional<FileSizeLimit> full;
      if (c.fullDisk) full.emplace(anterior.size() + 16);
      w->ps_EjecutaProcesos(11);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray held = f.readAll();
    if (c.written.isEmpty()) {
      ASSERT_EQ(ui().messages.size(), 2u) << texts().join(u'|').toStdString();
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_ExportarSolicitudes......"));
      EXPECT_EQ(ui().messages[0].text, c.error);
      EXPECT_EQ(ui().messages[1].text, QStringLiteral("Falló el proceso de exportación."));
      EXPECT_EQ(held.toStdString(), anterior.toStdString());
    } else {
      EXPECT_EQ(texts(), QStringList{QStringLiteral("Los datos se exportaron correctamente y "
                                                    "se encuentran en el archivo: \r\n\r\n") +
                                     path});
      const QList<QByteArray> lines = held.split('\n');
      ASSERT_EQ(lines.size(), 4) << held.toStdString();
      EXPECT_TRUE(lines[0].startsWith("\"ID_SOLICITUD|KOR_NOCONTROL|"));
      QStringList ids;
      for (int i = 1; i < 3; ++i) ids << QString::fromLatin1(lines[i].left(lines[i].indexOf('|')));
      EXPECT_EQ(ids, c.written);
    }
  }
}

TEST_P(RegisterDbTest, NewIdentifierMovesTheRequestAndRereadsTheList) {
  auto w = listed(QStringLiteral("REGISTRO"));
  w->grdDataGrid[0]->setRow(1);
  ui().answers = {MsgAnswer::No};
  w->ps_EjecutaProcesos(12);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Solicitud seleccionada: ") + kA32 +
                QStringLiteral("\r\n\r\n¿Realmente desea que el sistema le asigne un nuevo ID a la "
                               "solicitud seleccionada?"));
  EXPECT_EQ(
      count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kA32}),
      1);
  gsIdSolicitud = QStringLiteral("SIN CAMBIO");
  ui().answers = {MsgAnswer::Yes};
  w->ps_EjecutaProcesos(12);
  EXPECT_EQ(
      count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kA32}),
      0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32 WHERE RFC = ? AND "
                                 "ID_SOLICITUD LIKE ?"),
                  {QStringLiteral("AAA010101AAA"), QStringLiteral("AAA010101AAA%32")}),
            1);
  EXPECT_EQ(gsIdSolicitud, QStringLiteral("SIN CAMBIO"));
  // The request under its new identifier is current.
  EXPECT_TRUE(current(*w).startsWith(u"AAA010101AAA") && current(*w) != kA32)
      << current(*w).toStdString();
  bool listedNew = false;
  for (int r = 0; r < w->filasLista(); ++r)
    listedNew |= cell(*w, r, 0).startsWith(u"AAA010101AAA") && cell(*w, r, 0) != kA32;
  EXPECT_TRUE(listedNew);
}

TEST_P(RegisterDbTest, FormsOpenForNewAndExistingRequests) {
  auto w = listed(QStringLiteral("REGISTRO"));
  w->SSTab->setTab(1);
  int opened = 0;
  registerOpeners().formato41 = [&](QWidget* owner) {
    ++opened;
    EXPECT_EQ(owner, w.get());
    EXPECT_TRUE(gbNuevaSolicitud);
    EXPECT_TRUE(gsIdSolicitud.isEmpty());
    insert41(QStringLiteral("DDD010101DDD010420241000041"), QStringLiteral("DDD010101DDD"),
             QStringLiteral("NUEVA"), QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
  };
  w->ps_EjecutaProcesos(2);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(w->filasLista(), 2);
  registerOpeners().formato41 = [&](QWidget*) {
    ++opened;
    EXPECT_FALSE(gbNuevaSolicitud);
    EXPECT_EQ(gsIdSolicitud, kC41);
  };
  w->grdDataGrid[1]->setRow(1);
  w->grdDataGrid[1]->dblClick();
  EXPECT_EQ(opened, 2);
  // The wired forms open for real.
  resetRegisterOpeners();
  ui().reset();
  ui().modalHandlers.push_back([](QDialog*) { return 0; });
  w->ps_EjecutaProcesos(3);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wFormato41")})
      << texts().join(u"|").toStdString();
  ui().reset();
  w->SSTab->setTab(0);
  ui().modalHandlers.push_back([](QDialog*) { return 0; });
  w->ps_EjecutaProcesos(3);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wFormato32")});
  EXPECT_EQ(gsIdSolicitud, cell(*w, 0, 0));
}

TEST_P(RegisterDbTest, ControlNumberCommandGatesByProfileAndNumber) {
  setKor(kB32, QStringLiteral("0512000001"));
  received(kA32);
  auto w = listed(QStringLiteral("RECEPCION"));
  ASSERT_EQ(w->filasLista(), 2);
  ASSERT_EQ(cell(*w, 0, 0), kB32);
  w->ps_EjecutaProcesos(9);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("No tiene privilegios para modificar el Número de "
                                                "Control de la solicitud seleccionada.")});
  EXPECT_EQ(gsNoControlKOR, QStringLiteral("0512000001"));
  EXPECT_TRUE(ui().modalShown.isEmpty());
  w->grdDataGrid[0]->setRow(1);
  w->ps_EjecutaProcesos(9);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wRegistroFolioKOR")});
  EXPECT_EQ(gsIdSolicitud, kA32);
  EXPECT_TRUE(gsNoControlKOR.isEmpty());

  ui().reset();
  auto s = listed(QStringLiteral("SUPERVISION"));
  s->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F32 WHERE RFC = ?"),
                           {QStringLiteral("BBB010101BBB")});
  s->ps_EjecutaProcesos(9);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wRegistroFolioKOR")});
}

// Another clerk records, replaces or removes a request's control number after this clerk's
// list was read: the entry decides on the number as stored. RECEPCION, which only enters a
// number where there is none, is refused; a profile that may replace a number replaces only
// the one its list showed, and is told the number the request holds now. Nothing of the
// entry is stored, the other clerk's number stays, and the list is read again.
TEST_P(RegisterDbTest, ControlNumberEntryDecidesOnTheNumberAsStored) {
  received(kA32);
  const QString listado = QStringLiteral("0524000001");
  const QString otro = QStringLiteral("0524000003");
  const QString tecleado = QStringLiteral("0524000002");
  const QString sinPrivilegios = QStringLiteral(
      "No tiene privilegios para modificar el Número de Control de la solicitud seleccionada.");
  const QString ahora01 = QStringLiteral(
      "No se registró el Folio: el Folio del trámite seleccionado cambió después de leer la "
      "lista; ahora es 0524000001. Verifique el Folio antes de modificarlo.");
  const QString ahora03 = QStringLiteral(
      "No se registró el Folio: el Folio del trámite seleccionado cambió después de leer la "
      "lista; ahora es 0524000003. Verifique el Folio antes de modificarlo.");
  const QString ahoraNinguno = QStringLiteral(
      "No se registró el Folio: el Folio del trámite seleccionado cambió después de leer la "
      "lista; ahora el trámite no tiene Folio. Verifique el Folio antes de modificarlo.");
  const QString registrado = QStringLiteral("Se registró correctamente el Folio: ") + tecleado;
  struct Case {
    QString perfil;
    QString antes;                 // the number the list shows
    std::optional<QVariant> otra;  // what the other clerk stores meanwhile, if anything
    QString guardado;              // the number stored at the end
    QString aviso;                 // the box after the question
    QString id = kA32;
  };
  const Case cases[] = {
      {QStringLiteral("RECEPCION"), {}, QVariant(listado), listado, sinPrivilegios},
      {QStringLiteral("SUPERVISION"), {}, QVariant(listado), listado, ahora01},
      {QStringLiteral("ADMINISTRACION"), {}, QVariant(listado), listado, ahora01},
      {QStringLiteral("SUPERVISION"), listado, QVariant(otro), otro, ahora03},
      {QStringLiteral("ADMINISTRACION"), listado, QVariant(otro), otro, ahora03},
      {QStringLiteral("SUPERVISION"), listado, QVariant(), {}, ahoraNinguno},
      {QStringLiteral("ADMINISTRACION"), listado, QVariant(), {}, ahoraNinguno},
      // Nothing changed meanwhile: a first number, and the listed one replaced.
      {QStringLiteral("ADMINISTRACION"), {}, std::nullopt, tecleado, registrado},
      {QStringLiteral("SUPERVISION"), listado, std::nullopt, tecleado, registrado},
      // The same on the Formato 41 page.
      {QStringLiteral("SUPERVISION"), listado, QVariant(otro), otro, ahora03, kC41},
      {QStringLiteral("ADMINISTRACION"), listado, std::nullopt, tecleado, registrado, kC41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.perfil + u' ' + c.antes + u' ' + c.guardado + u' ' + c.id).toStdString());
    cn().execute(QStringLiteral("DELETE FROM T_DATOS_KOR"));
    setKor(c.id, c.antes.isEmpty() ? QVariant() : QVariant(c.antes));
    ui().reset();
    std::unique_ptr<wSolicitudBase> w;
    if (c.id == kA32) {
      w = listedAt(c.perfil, kA32);
    } else {
      w = listed(c.perfil);
      w->SSTab->setTab(1);
      w->ps_MostrarSolicitudes(QStringLiteral("SELECT * FROM GENERALES_F41 WHERE RFC <> ?"),
                               {QStringLiteral("NADIE")});
      ASSERT_EQ(current(*w), kC41);
    }
    const DataGrid* g = w->grdDataGrid[size_t(w->SSTab->tab())];
    ASSERT_EQ(cell(*w, g->row(), 1), c.antes);
    if (c.otra) recordNumber(c.id, *c.otra);
    ui().modalHandlers.push_back(typedInEntry(tecleado));
    w->ps_EjecutaProcesos(9);
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("¿Realmente desea actualizar el Folio del trámite "
                                          "seleccionado?"),
                           c.aviso}));
    if (c.aviso != registrado) {
      EXPECT_EQ(ui().messages.back().title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
    }
    EXPECT_EQ(storedNumber(c.id), c.guardado);
    EXPECT_EQ(current(*w), c.id);
    EXPECT_EQ(cell(*w, g->row(), 1), c.guardado);
  }
}

// The entry the load opens on the request it has just stored has seen no number on it,
// whatever an earlier Folio KOR read from a numbered row: it records a first number, and a
// number the load kept on the request is told, not written over.
TEST_P(RegisterDbTest, TheLoadsControlNumberEntryHasSeenNoNumber) {
  const QString nueva = QStringLiteral("DDD010101DDD010420231000032");
  const QString previo = QStringLiteral("0512000001");
  const QString conservado = QStringLiteral("0524000007");
  const QString tecleado = QStringLiteral("0524000002");
  setKor(kB32, previo);
  struct Case {
    QString perfil;
    QString cargado;   // the number the load kept on the request
    QString guardado;  // the number stored at the end
    QString aviso;     // the box after the question
  };
  const QString registrado = QStringLiteral("Se registró correctamente el Folio: ") + tecleado;
  const Case cases[] = {
      {QStringLiteral("RECEPCION"), {}, tecleado, registrado},
      {QStringLiteral("SUPERVISION"), {}, tecleado, registrado},
      {QStringLiteral("SUPERVISION"), conservado, conservado,
       QStringLiteral("No se registró el Folio: el Folio del trámite seleccionado cambió después "
                      "de leer la lista; ahora es 0524000007. Verifique el Folio antes de "
                      "modificarlo.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.perfil + u' ' + c.cargado).toStdString());
    cn().execute(QStringLiteral("DELETE FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"), {nueva});
    cn().execute(QStringLiteral("DELETE FROM T_ARCHIVOS WHERE ID_ARCHIVO = ?"), {nueva});
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {nueva});
    ui().reset();
    auto w = listedAt(c.perfil, kB32);
    // Folio KOR on the numbered row: refused to RECEPCION, the entry cancelled by SUPERVISION.
    w->ps_EjecutaProcesos(9);
    ASSERT_EQ(gsNoControlKOR, previo);
    ui().reset();
    ui().modalHandlers.push_back([&](QDialog*) {
      // The load stores the request with its control-number row, then offers the entry.
      insert32(nueva, QStringLiteral("DDD010101DDD"), QStringLiteral("NUEVA"),
               QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
      received(nueva);
      setKor(nueva, c.cargado.isEmpty() ? QVariant() : QVariant(c.cargado));
      gsIdSolicitud = nueva;
      registroFolioKOR()();
      return 0;
    });
    ui().modalHandlers.push_back(typedInEntry(tecleado));
    w->ps_EjecutaProcesos(1);
    EXPECT_EQ(ui().modalShown, QStringList({QStringLiteral("wValidarArchivo"),
                                            QStringLiteral("wRegistroFolioKOR")}));
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("¿Realmente desea actualizar el Folio del trámite "
                                          "seleccionado?"),
                           c.aviso}));
    EXPECT_EQ(storedNumber(nueva), c.guardado);
    EXPECT_EQ(storedNumber(kB32), previo);
  }
}

// The number just recorded shows on the request's row right after the command, and that row
// stays current: in the receiving clerk's list and in a supervisor's search alike.
TEST_P(RegisterDbTest, ARecordedControlNumberShowsAtOnceOnTheCurrentRow) {
  received(kA32);
  for (const QString perfil : {QStringLiteral("RECEPCION"), QStringLiteral("SUPERVISION")}) {
    cn().execute(QStringLiteral("DELETE FROM T_DATOS_KOR"));
    ui().reset();
    auto w = listed(perfil);
    if (perfil == u"SUPERVISION") w->ps_MostrarSolicitudes(kEveryRfc, {QStringLiteral("NADIE")});
    ASSERT_EQ(w->filasLista(), 2);
    w->grdDataGrid[0]->setRow(1);
    ASSERT_EQ(cell(*w, 1, 0), kA32);
    // The entry window records the number as it does on "Aceptar".
    ui().modalHandlers.push_back([&](QDialog*) {
      setKor(kA32, QStringLiteral("0512000001"));
      return int(QDialog::Accepted);
    });
    w->ps_EjecutaProcesos(9);
    EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wRegistroFolioKOR")});
    EXPECT_EQ(current(*w), kA32) << perfil.toStdString();
    EXPECT_EQ(cell(*w, w->grdDataGrid[0]->row(), 1), QStringLiteral("0512000001"))
        << perfil.toStdString();
  }
}

// A request stored by a load is listed at once and current; a load that stores nothing
// leaves the clerk on the row he was.
TEST_P(RegisterDbTest, ALoadedRequestIsListedAndCurrent) {
  const QString nueva = QStringLiteral("DDD010101DDD010420231000032");
  auto w = listed(QStringLiteral("RECEPCION"));
  ASSERT_EQ(w->filasLista(), 1);
  registerOpeners().validarArchivo = [&] {
    // Older than the listed one: it comes second in the list.
    insert32(nueva, QStringLiteral("DDD010101DDD"), QStringLiteral("NUEVA"),
             QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
    received(nueva);
    gsIdSolicitud = nueva;
  };
  w->ps_EjecutaProcesos(1);
  ASSERT_EQ(w->filasLista(), 2);
  EXPECT_EQ(current(*w), nueva);

  // A file refused, and no file chosen, while gsIdSolicitud still names the loaded request.
  const std::function<void()> sinGuardar[] = {
      [] { gsIdSolicitud = QStringLiteral("EEE010101EEE010520231000032"); }, [] {}};
  for (const auto& carga : sinGuardar) {
    w->grdDataGrid[0]->setRow(0);
    gsIdSolicitud = nueva;
    registerOpeners().validarArchivo = carga;
    w->ps_EjecutaProcesos(1);
    EXPECT_EQ(w->filasLista(), 2);
    EXPECT_EQ(current(*w), kB32);
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
}

// After a deletion the row that took the deleted one's place is current; after the last
// row's deletion, the new last row.
TEST_P(RegisterDbTest, AfterADeletionTheNextRowIsCurrent) {
  const QString kD32 = QStringLiteral("DDD010101DDD010420231000032");
  insert32(kD32, QStringLiteral("DDD010101DDD"), QStringLiteral("NOMBRE D"),
           QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
  auto w = listed(QStringLiteral("ADMINISTRACION"));
  w->ps_MostrarSolicitudes(kEveryRfc, {QStringLiteral("NADIE")});
  ASSERT_EQ(w->filasLista(), 3);
  w->grdDataGrid[0]->setRow(1);
  ASSERT_EQ(cell(*w, 1, 0), kA32);
  ui().answers = {MsgAnswer::Yes};
  w->ps_EjecutaProcesos(4);
  ASSERT_EQ(w->filasLista(), 2);
  EXPECT_EQ(current(*w), kD32);
  ui().answers = {MsgAnswer::Yes};
  w->ps_EjecutaProcesos(4);
  ASSERT_EQ(w->filasLista(), 1);
  EXPECT_EQ(current(*w), kB32);
  EXPECT_EQ(texts(), QStringList({QStringLiteral("¿ Realmente desea eliminar la solicitud "
                                                 "seleccionada: ") +
                                      kA32 + QStringLiteral(" ?"),
                                  QStringLiteral("Solicitud eliminada correctamente."),
                                  QStringLiteral("¿ Realmente desea eliminar la solicitud "
                                                 "seleccionada: ") +
                                      kD32 + QStringLiteral(" ?"),
                                  QStringLiteral("Solicitud eliminada correctamente.")}));
}

TEST_P(RegisterDbTest, ReceiptOfEachFormatShowsItsOwnRequest) {
  QDir().mkpath(programDir() + QStringLiteral("/Reportes"));
  for (const char* f : {"rAcuseC32.RPT", "rAcuseC41.RPT"})
    QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + QLatin1String(f),
                programDir() + QStringLiteral("/Reportes/") + QLatin1String(f));
  auto w = listed(QStringLiteral("RECEPCION"));
  w->SSTab->setTab(1);
  QString shown;
  ui().modalHandlers.push_back([&](QDialog* d) {
    shown = d->objectName();
    return 0;
  });
  w->ps_EjecutaProcesos(10);
  EXPECT_EQ(shown, QStringLiteral("wReporteador"));
  EXPECT_EQ(gsIdSolicitud, kC41);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
}

TEST_P(RegisterDbTest, CreateFileChecksTheSelectedRequestAndWritesIt) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"),
                          programDir() + QStringLiteral("/Q7305.INI")));
  QDir(programDir()).mkpath(QStringLiteral("SOLICITUDES"));
  auto w = listed(QStringLiteral("REGISTRO"));
  w->grdDataGrid[0]->setRow(1);  // A32, no annex marked
  const QString path = programDir() + QStringLiteral("/SOLICITUDES/A.ZPK");
  ui().answers = {MsgAnswer::Yes};
  ui().fileNames = {path};
  w->ps_EjecutaProcesos(5);
  EXPECT_EQ(gsIdSolicitud, kA32);
  ASSERT_EQ(ui().fileDialogCalls.size(), 1u);
  EXPECT_TRUE(ui().fileDialogCalls[0].startsWith(QStringLiteral("save|Guardar archivo como...|") +
                                                 programDir() + QStringLiteral("/SOLICITUDES/")));
  const RequestFileContents file = readRequestFile(path, passPhrasesFromSettings());
  ASSERT_TRUE(file.ok()) << texts().join(u'\n').toStdString();
  ASSERT_FALSE(file.sections.empty());
  EXPECT_EQ(file.sections[0].table, QStringLiteral("T_SOLICITUD_32"));
  ASSERT_EQ(file.sections[0].rows.size(), 1u);
  EXPECT_EQ(file.sections[0].rows[0].value(0), kA32);
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  EXPECT_TRUE(ui().messages.back().text.contains(kA32));
}

Q7305_DB_ENGINES(RegisterDbTest);
INSTANTIATE_TEST_SUITE_P(Engines, RegisterServerTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace q7305::test
