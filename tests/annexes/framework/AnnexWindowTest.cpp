// The annex skeleton and the grid row protocol on two small fixture annexes: a header annex
// of two pages and a pure grid annex, each on a table of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/RuntimeError.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "reports/wReporteador.h"
#include "session/Session.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

AnnexDef headerDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoPrueba");
  d.designCaption = QStringLiteral("Anexo Prueba");
  d.table = QStringLiteral("T_ANEXO_PRUEBA");
  d.pages = {QStringLiteral("Uno"), QStringLiteral("Dos")};
  d.labels.load = QStringLiteral("ps_CargaAnexoPrueba...");
  d.fields = {
      {.index = 1, .caption = "A. IMPORTE:", .allowed = "0123456789."},
      {.index = 2, .kind = FieldKind::Text, .caption = "B. TEXTO:", .required = false},
      {.index = 3, .caption = "C. DOBLE (A x 2)", .page = 1, .calculated = true},
  };
  return d;
}

class wAnexoPrueba : public AnnexWindow {
 public:
  explicit wAnexoPrueba(QWidget* parent = nullptr) : AnnexWindow(headerDef(), parent) {}
  int calculations = 0;

 protected:
  void calculate() override {
    ++calculations;
    setAmount(3, amount(1).multiply(2));
  }
};

// The same annex with its own delete error box and closing warnings for every editor.
class wAnexoPruebaEditores : public AnnexWindow {
 public:
  wAnexoPruebaEditores() : AnnexWindow(def()) {}
  static AnnexDef def() {
    AnnexDef d = headerDef();
    d.errorBox = ErrorBox::OwnForDelete;
    return d;
  }
  bool closingWarnings() const override { return canEdit(); }
};

AnnexDef gridDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoMalla");
  d.designCaption = QStringLiteral("Anexo Malla");
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_MALLA");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CLAVE")};
  g.columns = {
      requestIdColumn(),
      {.field = "CLAVE", .caption = "CLAVE*", .rule = KeyRule::NoApostrophe, .help = "Clave."},
      amountColumn({.field = "IMPORTE", .caption = "IMPORTE", .help = "Importe."}),
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("IMPORTE")};
  g.texts.duplicateRule = QStringLiteral("Debe ser única la CLAVE.");
  d.grids.push_back(g);
  return d;
}

class wAnexoMalla : public AnnexWindow {
 public:
  explicit wAnexoMalla(QWidget* parent = nullptr) : AnnexWindow(gridDef(), parent) {
    grid()->rowChecks = [this](AnnexGrid& g) {
      order << QStringLiteral("checks");
      return g.required(1) && g.greaterThanZero(2);
    };
  }
  QStringList order;
};

// Fields the program fills: one taken from the request, one calculated, between two that
// the user types.
AnnexDef filledDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoLlenado");
  d.designCaption = QStringLiteral("Anexo Llenado");
  d.table = QStringLiteral("T_ANEXO_LLENADO");
  d.fields = {
      {.index = 1, .caption = "A. IMPORTE:"},
      {.index = 2, .kind = FieldKind::Text, .caption = "B. DEL FORMATO:", .readOnly = true},
      {.index = 3, .caption = "C. DOBLE (A x 2)", .calculated = true},
      {.index = 4, .caption = "D. OTRO IMPORTE:"},
  };
  return d;
}

class wAnexoLlenado : public AnnexWindow {
 public:
  explicit wAnexoLlenado(QWidget* parent = nullptr) : AnnexWindow(filledDef(), parent) {}

 protected:
  void fillWithoutRow() override { setFieldText(2, QStringLiteral("DEL FORMATO 32")); }
  void calculate() override { setAmount(3, amount(1).multiply(2)); }
};

class AnnexWindowTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_PRUEBA\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL PRIMARY KEY, "
        "\"IMPORTE\" CURRENCY, \"TEXTO\" VARCHAR(20), \"DOBLE\" CURRENCY, "
        "\"F_CAPTURA\" VARCHAR(20) DEFAULT 'SIN TOCAR')"));
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_MALLA\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"CLAVE\" "
        "VARCHAR(10) NOT NULL, \"IMPORTE\" CURRENCY, \"F_CAPTURA\" DATE, PRIMARY KEY "
        "(\"ID_SOLICITUD\", \"CLAVE\"))"));
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_LLENADO\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL PRIMARY KEY, "
        "\"A\" CURRENCY, \"B\" VARCHAR(20), \"C\" CURRENCY, \"D\" CURRENCY, \"F_CAPTURA\" DATE)"));
    cn().invalidateSchemaCache();
    gsIdSolicitud = QStringLiteral("PRU0000000132");
    storeRequest(gsIdSolicitud);
  }
  struct Buttons {
    bool guardar, restaurar, eliminar, imprimir;
    bool operator==(const Buttons&) const = default;
  };
  static Buttons buttons(const AnnexWindow& w) {
    return {w.btnGuardar->isEnabled(), w.btnRestaurar->isEnabled(), w.btnEliminar->isEnabled(),
            w.btnImprimir->isEnabled()};
  }
  static void type(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClicks(w, text);
  }
};

TEST_P(AnnexWindowTest, ButtonTableFollowsTheRowThroughTypeSaveRestoreAndDelete) {
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO PRUEBA: PRU0000000132"));
  EXPECT_EQ(w.headerValue(0)->text(), gsRFC);
  EXPECT_EQ(buttons(w), (Buttons{false, false, false, false}));
  type(w.field(1), QStringLiteral("12a.5"));  // the letter is refused with a beep
  EXPECT_EQ(w.fieldText(1), QStringLiteral("12.5"));
  EXPECT_GE(ui().beeps, 1);
  EXPECT_EQ(buttons(w), (Buttons{true, true, false, false}));
  w.ps_CamposCalculados();  // as entering another field does
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(texts().last(), w.def().texts.saved.text);
  EXPECT_EQ(buttons(w), (Buttons{false, false, true, true}));
  EXPECT_EQ(Currency::fromVariant(cn().scalar(
                QStringLiteral("SELECT DOBLE FROM T_ANEXO_PRUEBA WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})),
            Currency::fromUnits(25));
  type(w.field(1), QStringLiteral("9"));
  EXPECT_EQ(buttons(w), (Buttons{true, true, true, true}));
  w.btnRestaurar_Click();
  EXPECT_EQ(buttons(w), (Buttons{false, false, true, true}));
  EXPECT_EQ(w.amount(1), Currency::parse(u"12.5").value());
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts().last(), QStringLiteral("Registro eliminado."));
  EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
  EXPECT_TRUE(w.isEmpty(1));
  // Without a row, delete asks nothing and print refuses.
  const auto before = ui().messages.size();
  w.btnEliminar_Click();
  EXPECT_EQ(ui().messages.size(), before);
  w.btnImprimir_Click();
  EXPECT_EQ(texts().last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
}

TEST_P(AnnexWindowTest, ReadOnlyProfileSeesNoEditButtonsAndCannotChangeFields) {
  gsPerfil = QStringLiteral("ANALISIS");
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_FALSE(w.btnImprimir->isHidden());
  EXPECT_FALSE(w.panel(0)->isEnabled());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.calculations, 0);
  // Closing asks only the close question.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts().last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  // A fragment of an editing profile is no editing profile.
  gsPerfil = QStringLiteral("REG");
  EXPECT_FALSE(w.canEdit());
  gsPerfil = QString();
  EXPECT_FALSE(w.canEdit());
}

// A reading profile's pages: all disabled; or the pages without grids and the fields beside a
// grid, the grid staying to be read; or nothing (the window's own look).
TEST_P(AnnexWindowTest, ReadOnlyLookDisablesThePagesOrWhatStandsBesideTheGrids) {
  gsPerfil = QStringLiteral("ANALISIS");
  for (ReadOnlyLook look : {ReadOnlyLook::AllPanels, ReadOnlyLook::PanelsOnly, ReadOnlyLook::Own}) {
    SCOPED_TRACE(int(look));
    AnnexDef d = headerDef();
    d.grids = gridDef().grids;
    d.grids[0].page = 1;
    d.readOnlyLook = look;
    AnnexWindow w(d);
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.panel(0)->isEnabled(), look == ReadOnlyLook::Own);
    EXPECT_EQ(w.panel(1)->isEnabled(), look != ReadOnlyLook::AllPanels);
    EXPECT_EQ(w.label(3)->isEnabled(), look == ReadOnlyLook::Own);
    EXPECT_EQ(w.grid()->widget()->isEnabled(), look != ReadOnlyLook::AllPanels);
  }
}

TEST_P(AnnexWindowTest, EmptyInputsAreStoredAsNullAndTheLastColumnIsNeverWritten) {
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  type(w.field(1), QStringLiteral("0"));
  type(w.field(2), QStringLiteral("a|b;c"));
  w.ps_CamposCalculados();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_PRUEBA WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency());  // a typed 0 is 0
  EXPECT_EQ(rs.field(2).toString(), QStringLiteral("ABC"));   // upper case, cleaned
  EXPECT_EQ(rs.field(4).toString(), QStringLiteral("SIN TOCAR"));
  // Emptied text is stored as Null and shown empty again.
  w.setFieldText(2, QString());
  ASSERT_TRUE(w.ps_GuardarDatos(false));
  rs.requery();
  EXPECT_TRUE(rs.field(2).isNull());
  EXPECT_EQ(rs.field(4).toString(), QStringLiteral("SIN TOCAR"));
  wAnexoPrueba again;
  ASSERT_TRUE(again.load());
  EXPECT_TRUE(again.isEmpty(2));
  EXPECT_EQ(again.fieldText(1), QStringLiteral("0"));
}

TEST_P(AnnexWindowTest, PastedTextPassesTheKeyFilterAndAFailedStoreKeepsTheEdits) {
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  auto* importe = qobject_cast<FilteredLineEdit*>(w.field(1));
  importe->setFocus();
  importe->insertFiltered(QStringLiteral("1a2;3\r\n.5"));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("123.5"));
  // A text box stops at its column's size.
  auto* texto = qobject_cast<FilteredLineEdit*>(w.field(2));
  texto->insertFiltered(QString(30, QLatin1Char('X')));
  EXPECT_EQ(w.fieldText(2), QString(20, QLatin1Char('X')));
  // A text longer than its column all the same (a window's own wider limit): the database
  // layer refuses the store, the standard error box shows it, nothing is stored and the
  // change stays pending.
  texto->setMaxLength(30);
  w.setFieldText(2, QString(30, QLatin1Char('X')));
  w.ps_CamposCalculados();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("GuardarDatos..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PRUEBA")).toInt(), 0);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_EQ(w.fieldText(2), QString(30, QLatin1Char('X')));
  // Text the program puts in shows from its start, not scrolled to its end.
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(2))->cursorPosition(), 0);
  // Corrected, the same save stores the row.
  w.setFieldText(2, QStringLiteral("BIEN"));
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT TEXTO FROM T_ANEXO_PRUEBA")).toString(),
            QStringLiteral("BIEN"));
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(AnnexWindowTest, FailedCheckBringsThePageToTheFrontAndFocusesTheField) {
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  type(w.field(1), QStringLiteral("5"));
  // The calculated field on page 1 is empty until the calculation runs: validation first.
  w.setFieldText(3, QString());
  w.pages()->setCurrentIndex(0);
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(texts().last(),
            QStringLiteral("El campo C. DOBLE (A x 2) es requerido, por favor registre el dato."));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), w.field(3));
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  // Nothing was stored.
  EXPECT_FALSE(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PRUEBA")).toInt());
}

TEST_P(AnnexWindowTest, CloseRuleOfTheCapturingProfile) {
  cn().execute(
      QStringLiteral("INSERT INTO T_ANEXO_PRUEBA (ID_SOLICITUD, IMPORTE, DOBLE) VALUES (?, ?, ?)"),
      {gsIdSolicitud, Currency::fromUnits(3).toVariant(), Currency::fromUnits(6).toVariant()});
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  type(w.field(1), QStringLiteral("7"));
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts().last(),
            QStringLiteral("Existen cambios que están pendientes de guardar, si no los guarda se "
                           "perderán.\r\n¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("37"));  // the typed value stays
  w.btnRestaurar_Click();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts().last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

TEST_P(AnnexWindowTest, PrintNamesTheReportAfterTheWindowAndTheFormat) {
  gsIdSolicitud = QStringLiteral("PRU0000000141");
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_PRUEBA (ID_SOLICITUD, IMPORTE) VALUES (?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(3).toVariant()});
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  w.btnImprimir_Click();  // no template in the test's program folder
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("No existe el reporte: ")));
  EXPECT_TRUE(texts().last().endsWith(QStringLiteral("wAnexoPrueba_41.RPT")))
      << texts().last().toStdString();
}

TEST_P(AnnexWindowTest, PrintOpensOnlyTheTemplatesOfTheTwoFormats) {
  // An identifier from a loaded file never shapes the path: other endings name no template.
  const std::pair<const char*, const char*> cases[] = {
      {"PRU0000000132", "wAnexoPrueba_32.RPT"}, {"PRU0000000141", "wAnexoPrueba_41.RPT"},
      {"PRU0000000199", "wAnexoPrueba_.RPT"},   {"PRU00000001/.", "wAnexoPrueba_.RPT"},
      {"PRU000000013", "wAnexoPrueba_.RPT"},
  };
  for (const auto& [id, report] : cases) {
    SCOPED_TRACE(id);
    gsIdSolicitud = QString::fromLatin1(id);
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_PRUEBA (ID_SOLICITUD, IMPORTE) VALUES (?, ?)"),
                 {gsIdSolicitud, Currency::fromUnits(3).toVariant()});
    wAnexoPrueba w;
    ASSERT_TRUE(w.load());
    ui().reset();
    w.btnImprimir_Click();  // no template in the test's program folder
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(last().startsWith(QStringLiteral("No existe el reporte: ")));
    EXPECT_TRUE(last().endsWith(QStringLiteral("/Reportes/") + QString::fromLatin1(report)))
        << last().toStdString();
  }
}

TEST_P(AnnexWindowTest, RowProtocolRunsInOrderWithTheStandardMessages) {
  wAnexoMalla w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency());
  DataGrid* g = w.grid()->grid();
  auto newRow = [&](const QString& clave, const QString& importe) {
    g->setRow(g->rows());
    g->setCellValue(1, clave);
    g->setCellValue(2, importe);
    return g->update();
  };
  // Required, then greater than zero: one message each, nothing stored.
  EXPECT_FALSE(newRow(QString(), QStringLiteral("5")));
  EXPECT_EQ(texts().last(), QStringLiteral("El campo CLAVE* es requerido, por favor proporcione el "
                                           "dato: \r\n\r\nClave."));
  g->cancelUpdate();
  EXPECT_FALSE(newRow(QStringLiteral("A"), QStringLiteral("0")));
  EXPECT_EQ(texts().last(), QStringLiteral("El campo IMPORTE debe ser mayor a cero, por favor "
                                           "corrija el dato: \r\n\r\nImporte."));
  g->cancelUpdate();
  // No to the final question keeps the row unstored.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(newRow(QStringLiteral("A"), QStringLiteral("5")));
  EXPECT_EQ(texts(), QStringList{QStringLiteral(
                         "¿Realmente desea que se guarden los datos del registro actual?")});
  g->cancelUpdate();
  // Yes stores it, then the success message and the total.
  ui().reset();
  EXPECT_TRUE(newRow(QStringLiteral("A"), QStringLiteral("5")));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿Realmente desea que se guarden los datos del "
                                                 "registro actual?"),
                                  QStringLiteral("El registro se guardó correctamente.")}));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmación de datos de la malla!!!"));
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(5));
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  // A duplicate: exactly one message, no success message; the next good row succeeds.
  ui().reset();
  EXPECT_FALSE(newRow(QStringLiteral("A"), QStringLiteral("7")));
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿Realmente desea que se guarden los datos del "
                                        "registro actual?"),
                         QStringLiteral("Registro duplicado.\r\nDebe ser única la CLAVE.")}));
  g->cancelUpdate();
  ui().reset();
  EXPECT_TRUE(newRow(QStringLiteral("B"), QStringLiteral("7")));
  EXPECT_EQ(texts().last(), QStringLiteral("El registro se guardó correctamente."));
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(12));
  // Keys: enter and ";" dropped, letters upper case, the amount column digits only.
  int key = ';';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  g->setCol(1);
  key = 'a';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 'A');
  key = '\'';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  g->setCol(2);
  key = '.';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  key = 8;
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 8);
  // Deleting two selected rows asks once with the number, reports once.
  ui().reset();
  g->clearSelection();
  g->selectRow(0);
  g->selectRow(1);
  EXPECT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("Se eliminará(n) 2 registro(s). ¿ Esta seguro ?"),
                         QStringLiteral("El registro seleccionado se eliminó correctamente.")}));
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Eliminar on an empty grid only disables itself.
  ui().reset();
  w.btnEliminar_Click();
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_EQ(w.order.size(), 6);  // once per store attempt
}

TEST_P(AnnexWindowTest, ACheckThatFailsAtRunTimeRefusesTheStore) {
  wAnexoMalla w;
  ASSERT_TRUE(w.load());
  w.grid()->rowChecks = [](AnnexGrid&) -> bool {
    throw RuntimeError(6, QStringLiteral("Desbordamiento"));
  };
  DataGrid* g = w.grid()->grid();
  g->setRow(g->rows());
  g->setCellValue(1, QStringLiteral("A"));
  g->setCellValue(2, QStringLiteral("5"));
  EXPECT_FALSE(g->update());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: 6")));
  EXPECT_TRUE(g->isEditing());  // the row stays in edit with its values
  EXPECT_EQ(g->cellText(1), QStringLiteral("A"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_MALLA")).toInt(), 0);
}

TEST_P(AnnexWindowTest, NoRowIsStoredForARequestDeletedMeanwhile) {
  wAnexoPrueba header;
  ASSERT_TRUE(header.load());
  wAnexoMalla grid;
  ASSERT_TRUE(grid.load());
  DataGrid* g = grid.grid()->grid();
  ASSERT_TRUE(addRow(g, {{1, QStringLiteral("A")}, {2, QStringLiteral("5")}}));
  // Another user deletes the request while both windows are open.
  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
               {gsIdSolicitud});
  const QString gone = QStringLiteral("No es posible guardar los datos, porque la solicitud ") +
                       gsIdSolicitud +
                       QStringLiteral(
                           " ya no existe en la base de datos.\r\n\r\nPor favor "
                           "cierre la ventana.");
  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  ui().answers = {MsgAnswer::Yes};
  g->setRow(g->rows());
  g->setCellValue(1, QStringLiteral("B"));
  g->setCellValue(2, QStringLiteral("7"));
  EXPECT_FALSE(g->update());
  EXPECT_EQ(last(), gone);
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Critical);
  EXPECT_TRUE(g->isEditing());
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_MALLA WHERE CLAVE = 'B'")).toInt(),
      0);
  EXPECT_FALSE(cn().inTransaction());

  header.setAmount(1, Currency::fromUnits(4));
  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  EXPECT_FALSE(header.ps_GuardarDatos(true));
  EXPECT_EQ(last(), gone);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PRUEBA")).toInt(), 0);
  EXPECT_FALSE(cn().inTransaction());
}

TEST_P(AnnexWindowTest, AnAmountBeyondTheRangeIsNamedAndNotStored) {
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  w.setFieldText(1, QStringLiteral("12345678901234567890"));
  w.setFieldText(2, QStringLiteral("X"));
  ui().reset();
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(last(), QStringLiteral("El importe del campo A. IMPORTE es demasiado grande, por "
                                   "favor corrija el dato."));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("12345678901234567890"));  // not dropped
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PRUEBA")).toInt(), 0);
}

TEST_P(AnnexWindowTest, DeleteAllAsksAndEmptiesTheRequestsRowsOnly) {
  cn().execute(
      QStringLiteral("INSERT INTO T_ANEXO_MALLA (ID_SOLICITUD, CLAVE, IMPORTE) VALUES (?, 'A', ?)"),
      {gsIdSolicitud, Currency::fromUnits(4).toVariant()});
  cn().execute(
      QStringLiteral(
          "INSERT INTO T_ANEXO_MALLA (ID_SOLICITUD, CLAVE, IMPORTE) VALUES ('OTRA', 'A', ?)"),
      {Currency::fromUnits(4).toVariant()});
  wAnexoMalla w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(4));
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                         QStringLiteral("Se eliminaron todos los registros correctamente.")}));
  EXPECT_EQ(w.grid()->rows(), 0);
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_MALLA")).toInt(), 1);
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(AnnexWindowTest, DeleteErrorBoxAndClosingWarningsMayBeTheAnnexsOwn) {
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_PRUEBA (ID_SOLICITUD, IMPORTE) VALUES (?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(3).toVariant()});
  gsPerfil = QStringLiteral("ADMINISTRACION");
  wAnexoPrueba standard;
  wAnexoPruebaEditores own;
  ASSERT_TRUE(standard.load());
  ASSERT_TRUE(own.load());
  // A pending edit: only the capturing profile is warned, unless the annex warns every editor.
  type(standard.field(1), QStringLiteral("7"));
  type(own.field(1), QStringLiteral("7"));
  ui().reset();
  ui().answers = {MsgAnswer::No, MsgAnswer::No};
  EXPECT_FALSE(standard.Form_Unload());
  EXPECT_FALSE(own.Form_Unload());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?"),
                                  QStringLiteral("Existen cambios que están pendientes de guardar, "
                                                 "si no los guarda se perderán.\r\n¿Realmente "
                                                 "desea cerrar el módulo?")}));
  // A delete the database refuses: the standard box names the label, the own box does not.
  cn().execute(QStringLiteral("DROP TABLE \"T_ANEXO_PRUEBA\""));
  cn().invalidateSchemaCache();
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  standard.btnEliminar_Click();
  own.btnEliminar_Click();
  ASSERT_EQ(ui().messages.size(), 4u);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("ps_EliminarDatos......"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().messages[3].text.startsWith(QStringLiteral("Error: ")))
      << texts()[3].toStdString();
  EXPECT_TRUE(ui().messages[3].text.contains(QStringLiteral("\r\n\r\n")));
  EXPECT_EQ(ui().messages[3].title, QString());
  EXPECT_EQ(ui().messages[3].icon, MsgIcon::None);
  EXPECT_TRUE(own.btnEliminar->isEnabled());  // nothing was deleted
}

// A field the program fills (from the request or by a formula) takes no typing and no Tab
// stop, so typed values land in the fields meant for them; it shows on the information
// background with its text readable, and a calculated amount keeps its display format.
TEST_P(AnnexWindowTest, FilledFieldsTakeNoTypingNoTabStopAndShowAsFilled) {
  wAnexoLlenado w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  type(w.field(1), QStringLiteral("5"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.field(4));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), w.field(1));
  EXPECT_EQ(w.fieldText(4), QStringLiteral("7"));
  w.ps_CamposCalculados();
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    QWidget* f = w.field(i);
    const QString before = w.fieldText(i);
    f->setFocus();
    QTest::keyClicks(f, QStringLiteral("9"));
    EXPECT_EQ(w.fieldText(i), before);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(f)->isReadOnly());
    EXPECT_EQ(f->palette().color(QPalette::Base), f->palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(f->palette().color(QPalette::Disabled, QPalette::Text),
              f->palette().color(QPalette::Active, QPalette::Text));
  }
  EXPECT_EQ(w.fieldText(2), QStringLiteral("DEL FORMATO 32"));
  // With the focus on it, the calculated amount still shows formatted.
  EXPECT_EQ(static_cast<QLineEdit*>(w.field(3))->QLineEdit::text(), QStringLiteral("$10.00"));
  // The editable fields keep the look of a field to type in.
  EXPECT_NE(w.field(1)->palette().color(QPalette::Base),
            w.field(1)->palette().color(QPalette::ToolTipBase));
  // The totals under a grid only display: no typing, no Tab stop either.
  wAnexoMalla m;
  ASSERT_TRUE(m.load());
  for (CurrencyEdit* total : m.grid()->totals()) {
    EXPECT_TRUE(total->isReadOnly());
    EXPECT_FALSE(total->focusPolicy() & Qt::TabFocus);
  }
}

// The five buttons as the user clicks them (their connections, not the procedures alone):
// Guardar stores the typed row, Restaurar brings back what is stored, Imprimir previews the
// stored row, Eliminar deletes it after its question, and Cerrar closes after its own.
TEST_P(AnnexWindowTest, TheFiveButtonsDoTheirWorkWhenClicked) {
  QDir().mkpath(programFolder() + QStringLiteral("/Reportes"));
  {
    QFile rpt(programFolder() + QStringLiteral("/Reportes/wAnexoPrueba_32.RPT"));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.write(
        "[report]\ntitle = ANEXO PRUEBA\n\n[query]\nSELECT * FROM T_ANEXO_PRUEBA\n\n"
        "[layout]\n<p>IMPORTE {IMPORTE:money} DOBLE {DOBLE:money}</p>\n");
  }
  auto importe = [&] {
    return cn().scalar(QStringLiteral("SELECT IMPORTE FROM T_ANEXO_PRUEBA WHERE ID_SOLICITUD = ?"),
                       {gsIdSolicitud});
  };
  wAnexoPrueba w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  // Guardar.
  type(w.field(1), QStringLiteral("12.5"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
  EXPECT_EQ(last(), w.def().texts.saved.text);
  EXPECT_EQ(Currency::fromVariant(importe()), Currency::parse(u"12.5").value());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // Restaurar.
  type(w.field(1), QStringLiteral("9"));
  ASSERT_TRUE(w.btnRestaurar->isEnabled());
  ui().reset();
  QTest::mouseClick(w.btnRestaurar, Qt::LeftButton);
  EXPECT_EQ(w.amount(1), Currency::parse(u"12.5").value());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // Imprimir.
  QString printed;
  ui().reset();
  ui().modalHandlers.push_back([&printed](QDialog* d) {
    if (auto* preview = qobject_cast<wReporteador*>(d)) printed = preview->report().plainText();
    return 0;
  });
  QTest::mouseClick(w.btnImprimir, Qt::LeftButton);
  EXPECT_TRUE(ui().messages.empty()) << last().toStdString();
  EXPECT_TRUE(ui().modalHandlers.empty());
  EXPECT_TRUE(printed.contains(QStringLiteral("IMPORTE $12.50 DOBLE $25.00")))
      << printed.toStdString();
  // Eliminar.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  QTest::mouseClick(w.btnEliminar, Qt::LeftButton);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(last(), QStringLiteral("Registro eliminado."));
  EXPECT_FALSE(importe().isValid());
  EXPECT_TRUE(w.isEmpty(1));
  // Cerrar (the emptied fields wait to be stored): No keeps the window open, Yes closes it.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  QTest::mouseClick(w.btnCerrar, Qt::LeftButton);
  EXPECT_EQ(texts(), QStringList{QStringLiteral(
                         "Existen cambios que están pendientes de guardar, si no los "
                         "guarda se perderán.\r\n¿Realmente desea cerrar el módulo?")});
  EXPECT_TRUE(w.isVisible());
  ui().answers = {MsgAnswer::Yes};
  QTest::mouseClick(w.btnCerrar, Qt::LeftButton);
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_FALSE(w.isVisible());
}

Q7305_DB_ENGINES(AnnexWindowTest);

}  // namespace
