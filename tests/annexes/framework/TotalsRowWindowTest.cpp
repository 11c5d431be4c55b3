// The grid with a stored totals row: sums (filtered, rounded), the totals row's life by
// profile and action, the closing rule with the dependent annex's reminder.

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/Columns.h"
#include "annexes/framework/TotalsRowWindow.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

const QString kTotals = QStringLiteral("T_ANEXO_HIDE16A");
const QString kDetail = QStringLiteral("T_ANEXO_HIDE16A_DETALLE");

// A window of this kind on the bank-account tables: the deposits of every row, the taxed
// excess of one bank only, the IDE in whole units.
class Ventana : public TotalsRowWindow {
 public:
  explicit Ventana(TotalsRowDef t = totals()) : TotalsRowWindow(def(), std::move(t)) {}
  static AnnexDef def() {
    AnnexDef d;
    d.windowName = QStringLiteral("wPrueba");
    d.designCaption = QStringLiteral("PRUEBA");
    d.table = kTotals;
    GridDef g;
    g.table = kDetail;
    g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC4"),
                    QStringLiteral("CUENTA_CLABE5")};
    g.caption = QStringLiteral("CUENTAS");
    g.columns = {requestIdColumn(),
                 {.field = "RFC4", .caption = "RFC"},
                 {.field = "NOMBRE_INSTITUCION6", .caption = "NOMBRE"},
                 {.field = "CUENTA_CLABE5", .caption = "CLABE", .help = "Dieciocho dígitos."},
                 {.field = "IMPORTE_DEPOSITOS7", .caption = "D", .kind = ColumnKind::Currency},
                 {.field = "EXCEDENTE_GRABADO8", .caption = "E", .kind = ColumnKind::Currency},
                 {.field = "IMPORTE_IDE9", .caption = "I", .kind = ColumnKind::Currency},
                 captureTimeColumn()};
    g.aboveFields = true;
    d.grids.push_back(g);
    return d;
  }
  static TotalsRowDef totals() {
    TotalsRowDef t;
    t.sums = {{.column = QStringLiteral("IMPORTE_DEPOSITOS7")},
              {.column = QStringLiteral("EXCEDENTE_GRABADO8"),
               .filterColumn = QStringLiteral("RFC4"),
               .filterValue = QStringLiteral("BANCO1")},
              {.column = QStringLiteral("IMPORTE_IDE9"), .decimals = 0}};
    t.dependentTable = QStringLiteral("T_ANEXO_HIDE16");
    t.dependentReminder = {QStringLiteral("Actualice el anexo dependiente."), 64, kAviso};
    return t;
  }
};

class TotalsRowWindowTest : public test::AnnexTest {
 protected:
  void detail(const QString& rfc, const QString& clabe, const char* dep, const char* exc,
              const char* ide) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, "
                       "NOMBRE_INSTITUCION6, CUENTA_CLABE5, IMPORTE_DEPOSITOS7, "
                       "EXCEDENTE_GRABADO8, IMPORTE_IDE9) VALUES (?, ?, 'B', ?, ?, ?, ?)"),
        {gsIdSolicitud, rfc, clabe, Currency::fromText(QString::fromLatin1(dep)).toVariant(),
         Currency::fromText(QString::fromLatin1(exc)).toVariant(),
         Currency::fromText(QString::fromLatin1(ide)).toVariant()});
  }
  // The stored totals row as texts ("-" none; "" a Null column).
  QString totalsRow() {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT SUMA_DEPOSITOS, SUMA_EXCEDENTE_GRAVADO, SUMA_IDE FROM "
                           "T_ANEXO_HIDE16A WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    if (rs.eof()) return QStringLiteral("-");
    QStringList out;
    for (int i = 0; i < 3; ++i)
      out << (rs.field(i).isNull() ? QString() : Currency::fromVariant(rs.field(i)).toString());
    return out.join(u'|');
  }
  int detailRows() {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIDE16A_DETALLE")).toInt();
  }
};

TEST_P(TotalsRowWindowTest, SumsAreExactFilteredAndRoundedHalfToEven) {
  detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "0.1", "0.05", "1.25");
  detail(QStringLiteral("BANCO1"), QStringLiteral("2"), "0.2", "0.01", "1.25");
  detail(QStringLiteral("BANCO2"), QStringLiteral("3"), "1000000000.7", "500", "0");
  gsPerfil = QStringLiteral("ADMINISTRACION");
  Ventana w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(totalsRow(), QStringLiteral("-"));  // no row created at this profile's load
  ASSERT_TRUE(w.totalsStep());
  EXPECT_EQ(totalsRow(), QStringLiteral("1000000001|0.06|2"));  // 2.5 -> 2
  EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.totalBox(2))->amount(), Currency::fromUnits(2));
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE16A_DETALLE SET IMPORTE_IDE9 = ? WHERE "
                              "CUENTA_CLABE5 = '3'"),
               {Currency::fromUnits(1).toVariant()});
  ASSERT_TRUE(w.totalsStep());
  EXPECT_EQ(totalsRow(), QStringLiteral("1000000001|0.06|4"));  // 3.5 -> 4
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // A typed total is replaced by the sums when the box is left.
  qobject_cast<CurrencyEdit*>(w.totalBox(0))->setText(QStringLiteral("7"));
  emit qobject_cast<CurrencyEdit*>(w.totalBox(0))->lostFocus();
  EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.totalBox(0))->amount(),
            Currency::fromText(u"1000000001"));
}

TEST_P(TotalsRowWindowTest, TotalsRowLifeByProfileAndAction) {
  struct Case {
    const char* name;
    const char* perfil;
    bool rows;         // detail rows stored before the window opens
    bool totalsFirst;  // and their totals row
    enum { OpenClose, AddRow, DeleteAll, DeleteLast } action;
    QString after;  // the totals row afterwards
    // A second row whose deposits take their sum past money's range.
    bool pastRange = false;
  };
  const Case cases[] = {
      {"registro opens and closes empty", "REGISTRO", false, false, Case::OpenClose, "-"},
      // Rows an earlier build left without their totals row: it is made with their sums, a
      // sum past money's range left empty as a row store leaves it; Eliminar removes them.
      {"registro opens with rows", "REGISTRO", true, false, Case::OpenClose, "10|4|0"},
      {"registro opens with rows past the range", "REGISTRO", true, false, Case::OpenClose, "|4|0",
       true},
      {"registro deletes rows without totals row", "REGISTRO", true, false, Case::DeleteAll, "||"},
      {"administracion opens empty", "ADMINISTRACION", false, false, Case::OpenClose, "-"},
      {"administracion's first row", "ADMINISTRACION", false, false, Case::AddRow, "10|4|0"},
      {"delete all without totals row", "ADMINISTRACION", true, false, Case::DeleteAll, "||"},
      {"delete all with totals row", "REGISTRO", true, true, Case::DeleteAll, "||"},
      {"last row deleted", "ADMINISTRACION", true, true, Case::DeleteLast, "||"},
      {"consulta creates nothing", "CONSULTA", true, false, Case::OpenClose, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A"));
    if (c.rows) detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
    if (c.pastRange)
      detail(QStringLiteral("BANCO2"), QStringLiteral("2"), "922337203685477", "0", "0");
    if (c.totalsFirst)
      cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16A (ID_SOLICITUD, SUMA_DEPOSITOS) "
                                  "VALUES (?, ?)"),
                   {gsIdSolicitud, Currency::fromUnits(99).toVariant()});
    gsPerfil = QString::fromLatin1(c.perfil);
    ui().reset();
    Ventana w;
    ASSERT_TRUE(w.load());
    EXPECT_FALSE(w.btnGuardar->isEnabled());
    EXPECT_FALSE(w.btnRestaurar->isEnabled());
    switch (c.action) {
      case Case::OpenClose:
        if (gsPerfil == QStringLiteral("REGISTRO") && !c.rows)
          EXPECT_EQ(totalsRow(), QStringLiteral("||"));  // the empty row while open
        ui().answers = {MsgAnswer::Yes};
        EXPECT_TRUE(w.Form_Unload());
        break;
      case Case::AddRow:
        ASSERT_TRUE(addRow(w.grid()->grid(), {{1, QStringLiteral("BANCO1")},
                                              {2, QStringLiteral("B")},
                                              {3, QStringLiteral("9")},
                                              {4, QStringLiteral("10")},
                                              {5, QStringLiteral("4")},
                                              {6, QStringLiteral("0.5")}}));
        EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
        break;
      case Case::DeleteAll:
        EXPECT_TRUE(w.btnEliminar->isEnabled());
        w.btnEliminar_Click();
        if (w.canEdit()) {
          EXPECT_EQ(last(), QStringLiteral("Registros eliminados."));
          EXPECT_EQ(detailRows(), 0);
          EXPECT_TRUE(w.btnGuardar->isEnabled());
          EXPECT_FALSE(w.btnEliminar->isEnabled());
        }
        break;
      case Case::DeleteLast:
        w.grid()->grid()->selectRow(0, false);
        EXPECT_TRUE(w.grid()->grid()->deleteSelected());
        EXPECT_TRUE(qobject_cast<CurrencyEdit*>(w.totalBox(0))->isEmpty());
        break;
    }
    EXPECT_EQ(totalsRow(), c.after);
  }
}

// The capturing profile's load makes the totals row from the rows as stored under it, not as
// its grid read them just before: another user's change in between (rows deleted, or rows an
// earlier build stored without a totals row) decides what the row holds and the buttons.
TEST_P(TotalsRowWindowTest, TheLoadsTotalsRowFollowsTheRowsAsStoredUnderIt) {
  class AfterTheGridsReading : public Ventana {
   public:
    std::function<void()> meanwhile;

   protected:
    void afterShow(bool stored) override {
      meanwhile();
      Ventana::afterShow(stored);
    }
  };
  struct Case {
    const char* name;
    bool rowsRead;
    QString after;
    bool eliminar;
  };
  const Case cases[] = {{"rows read, then deleted", true, "||", false},
                        {"none read, then rows stored", false, "10|4|0", true}};
  gsPerfil = QStringLiteral("REGISTRO");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A"));
    if (c.rowsRead) detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
    ui().reset();
    AfterTheGridsReading w;
    w.meanwhile = [&] {
      if (c.rowsRead)
        cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
      else
        detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
    };
    ASSERT_TRUE(w.load());
    EXPECT_EQ(totalsRow(), c.after);
    EXPECT_EQ(w.btnEliminar->isEnabled(), c.eliminar);
  }
}

TEST_P(TotalsRowWindowTest, ClosingRuleAndTheDependentAnnexReminder) {
  detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
  Ventana w;
  ASSERT_TRUE(w.load());
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{plain});
  // Pending changes, then the reminder once the dependent annex has its row.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16 (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  w.btnGuardar->setEnabled(true);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Existen datos pendientes de guardar, se "
                                                 "recomienda que los guarde.\r\n") +
                                      plain,
                                  QStringLiteral("Actualice el anexo dependiente.")}));
  // Other profiles: the plain question, no reminder.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{plain});
  // An empty grid names its caption; No keeps the totals row.
  gsPerfil = QStringLiteral("REGISTRO");
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A_DETALLE"));
  w.grid()->grid()->requery();
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts().value(0), QStringLiteral("No ha capturado la CUENTAS\r\n\r\n") + plain);
  EXPECT_NE(totalsRow(), QStringLiteral("-"));
}

// What another clerk did while the window showed its rows: rows stored under the empty
// totals row keep it (and themselves) on closing; the rows deleted first leave Eliminar
// nothing to delete, which it says (the totals row alone is no deletion), and the empty
// totals row stands.
TEST_P(TotalsRowWindowTest, ClosingAndEliminarAfterAnotherClerk) {
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  {
    Ventana w;
    ASSERT_TRUE(w.load());
    ASSERT_EQ(totalsRow(), QStringLiteral("||"));
    detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE16A SET SUMA_DEPOSITOS = ?"),
                 {Currency::fromUnits(10).toVariant()});
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(texts().value(0), QStringLiteral("No ha capturado la CUENTAS\r\n\r\n") + plain);
    EXPECT_EQ(totalsRow(), QStringLiteral("10||"));
    EXPECT_EQ(detailRows(), 1);
  }
  const std::pair<const char*, std::function<void()>> deletes[] = {
      {"the totals row, its rows by the cascade",
       [&] { cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A")); }},
      {"everything, then the empty totals row made again, as Eliminar does",
       [&] {
         cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16A"));
         cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16A (ID_SOLICITUD) VALUES (?)"),
                      {gsIdSolicitud});
       }},
  };
  for (const auto& [name, otherClerk] : deletes) {
    SCOPED_TRACE(name);
    if (detailRows() == 0) detail(QStringLiteral("BANCO1"), QStringLiteral("1"), "10", "4", "0.5");
    Ventana w;
    ASSERT_TRUE(w.load());
    ASSERT_EQ(w.grid()->rows(), 1);
    otherClerk();
    ASSERT_EQ(detailRows(), 0);  // the cascade's
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnEliminar_Click();
    ASSERT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[1].contains(QStringLiteral("Error: 3197")));
    EXPECT_TRUE(texts()[1].endsWith(rowChangedByAnotherUserText(RowStore::Delete)));
    EXPECT_EQ(totalsRow(), QStringLiteral("||"));
    EXPECT_EQ(w.grid()->rows(), 0);
  }
}

TEST_P(TotalsRowWindowTest, AnnexWithoutSaveCommandsShowsZeroAndWarnsEveryEditor) {
  TotalsRowDef t = Ventana::totals();
  t.saveCommands = false;
  t.emptyShowsZero = true;
  t.emptyRowDisablesCommands = true;
  t.emptyGridWarningForEditors = true;
  {
    // The capturing profile's empty row: print and delete disabled; no Guardar, no Restaurar.
    Ventana w(t);
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.btnGuardar->isHidden());
    EXPECT_TRUE(w.btnRestaurar->isHidden());
    EXPECT_FALSE(w.btnImprimir->isEnabled());
    EXPECT_FALSE(w.btnEliminar->isEnabled());
    EXPECT_EQ(totalsRow(), QStringLiteral("||"));
  }
  // Stored empty totals show 0 (the default shows them empty).
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE16A SET SUMA_DEPOSITOS = ?"),
               {Currency::fromUnits(5).toVariant()});
  for (bool zero : {true, false}) {
    TotalsRowDef u = t;
    u.emptyShowsZero = zero;
    Ventana w(u);
    ASSERT_TRUE(w.load());
    EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.totalBox(0))->amount(), Currency::fromUnits(5));
    EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.totalBox(1))->isEmpty(), !zero);
  }
  // Another editing profile is warned of the empty grid too, but keeps the totals row and
  // gets no reminder; a reading profile gets the plain question.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16 (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  const std::pair<const char*, QString> cases[] = {
      {"ADMINISTRACION", QStringLiteral("No ha capturado la CUENTAS\r\n\r\n") + plain},
      {"ANALISIS", plain}};
  for (const auto& [perfil, text] : cases) {
    gsPerfil = QString::fromLatin1(perfil);
    Ventana w(t);
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(texts(), QStringList{text}) << perfil;
    EXPECT_EQ(totalsRow(), QStringLiteral("5||"));
  }
}

TEST_P(TotalsRowWindowTest, BoxesInCaptionedRowsWithTheHeadingsOverTheFirst) {
  TotalsRowDef t = Ventana::totals();
  t.sums.push_back({.column = QStringLiteral("IMPORTE_IDE9"), .heading = QStringLiteral("X")});
  t.sums[0].heading = QStringLiteral("DEPÓSITOS");
  t.sums[1].heading = QStringLiteral("EXCEDENTE");
  t.rowCaptions = {QStringLiteral("PRIMERA:"), QStringLiteral("SEGUNDA:")};
  Ventana w(t);
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblSumas"))->text(), QStringLiteral("PRIMERA:"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblSumas1"))->text(), QStringLiteral("SEGUNDA:"));
  // Two boxes a row: the third and fourth stand under the first two, without headings.
  EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblEncabezado2")));
  EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("lblEncabezado4")));
  w.show();
  EXPECT_EQ(w.totalBox(2)->x(), w.totalBox(0)->x());
  EXPECT_EQ(w.totalBox(3)->y(), w.totalBox(2)->y());
  EXPECT_GT(w.totalBox(2)->y(), w.totalBox(0)->y());
}

Q7305_DB_ENGINES(TotalsRowWindowTest);

}  // namespace
