// ANEXO 9A: the window (load, calculation, validation, store, delete, close) and its three
// retention grids (layouts, row checks by kind, the header after each row, the page change).

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "base/Clock.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using W = wAnexoHTIRC1;
using R = RetentionGrids;
using Cells = std::vector<std::pair<int, QVariant>>;

const QString kCerrar = test::kCloseQuestion;

// Checks the window and its three retention grids against the database. Rows come in two ways:
// typed into a grid, where checks, derived cells and the header step run, or written by
// retention() straight to the table, where none of that happens and the window learns of them only
// when it loads or reads a grid again. storedFields() then gives the saved header, to be compared
// with what the window shows.
class Anexo9A : public test::AnnexTest {
 protected:
  // A stored header row with amounts (in units) in the columns given.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    // Only the key is written, so the amounts not named by the caller keep the column defaults.
    // Tests below count on those being Null.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIRC1 (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    // A column name cannot be bound as a parameter, so it is put into the text while the amount is
    // bound.
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIRC1 SET %1 = ?").arg(column),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored row of a kind with its year total and creditable tax.
  void retention(const QString& kind, const QString& name, int total, int creditable = 0) {
    // The account is always '1', so rows of one kind are told apart by the name given.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIRC1_RETENCIONES (ID_SOLICITUD, "
                                "CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, TOTAL_AÑO, "
                                "IMPUESTO_ACREDITABLE) VALUES (?, ?, ?, '1', ?, ?)"),
                 {gsIdSolicitud, kind, name, Currency::fromUnits(total).toVariant(),
                  Currency::fromUnits(creditable).toVariant()});
  }
  // The stored header fields 1 to 18 as texts ("" Null, "-" no row).
  QStringList storedFields() {
    // SELECT * ties the numbers below to the column order of the table. Column 0 is skipped, so
    // entry 0 of the result is field 1.
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIRC1 WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    QStringList out;
    // The end of the recordset is tested before a field is read. Field 12 is a percentage and is
    // read as a double; the others are amounts.
    for (int i = 1; i <= 18; ++i)
      out << (rs.eof()               ? QStringLiteral("-")
              : rs.field(i).isNull() ? QString()
              : i == 12              ? QString::number(rs.field(i).toDouble())
                                     : Currency::fromVariant(rs.field(i)).toString());
    return out;
  }
  QString storedText(const QString& column, const QString& kind) {
    return cn()
        .scalar(QStringLiteral("SELECT %1 FROM T_ANEXO_HTIRC1_RETENCIONES WHERE "
                               "CVE_TIPO_RETENCION = ?")
                    .arg(column),
                {kind})
        .toString();
  }
  void fillSummary(W& w) {
    // These eight are the entered fields; the other ten of 1 to 18 are calculated. With all eight
    // filled the header passes its checks, so a test can empty one and know which refusal to
    // expect.
    for (int i : {2, 5, 8, 10, 11, 12, 13, 14}) w.setFieldText(i, QStringLiteral("1"));
  }
};

TEST_P(Anexo9A, LoadsThePagesTheGridsAndZeroSums) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 9A: AAA0101010001200932"));
  // Three pages hold a grid each and the fourth, index 3, the summary.
  ASSERT_EQ(w.pages()->count(), 4);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(w.pages()->tabText(p), W::pageCaptions()[p]);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w.grid(k)->grid()->caption(), W::gridCaptions()[k]);
    EXPECT_FALSE(w.grid(k)->grid()->isEnabled());
    // The declared amounts are fields 2, 5 and 8, one on each grid's totals panel, hence 2 + 3 *
    // k.
    EXPECT_TRUE(w.totalsPanel(k)->isAncestorOf(w.field(2 + 3 * k)));
  }
  // A new annex shows every calculated field at zero.
  for (int i : {1, 3, 4, 6, 7, 9, 15, 16, 17, 18}) EXPECT_EQ(w.fieldText(i), "0") << i;
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  // A currency field takes digits only; every key enables Guardar, a refused one too.
  w.show();
  QApplication::setActiveWindow(&w);
  // Turned off so that the refused key alone has to turn it on.
  w.btnGuardar->setEnabled(false);
  w.field(2)->setFocus();
  ui().reset();
  QTest::keyClicks(w.field(2), QStringLiteral("."));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // The minus is refused with the second beep and only the 5 arrives, so the amount is 5 and not
  // -5.
  QTest::keyClicks(w.field(2), QStringLiteral("-5"));
  EXPECT_EQ(w.amount(2), Currency::fromUnits(5));
  EXPECT_EQ(ui().beeps, 2);
  EXPECT_EQ(w.field(12)->toolTip(),
            QStringLiteral("Porcentaje  de participación accionaria que detenta la controladora  "
                           "en el ejercicio menos la unidad."));

  DataGrid* mn = w.grid(W::MN)->grid();
  DataGrid* me = w.grid(W::ME)->grid();
  DataGrid* co = w.grid(W::CO)->grid();
  // The MN layout ends with the year total in column 16. CO has its sum in the same place and adds
  // the participation, the product and a hidden column, which makes 20.
  ASSERT_EQ(mn->columnCount(), 17);
  ASSERT_EQ(me->columnCount(), 42);
  ASSERT_EQ(co->columnCount(), 20);
  EXPECT_EQ(me->column(2).group, QStringLiteral("INSTITUCIÓN BANCARIA"));
  EXPECT_TRUE(me->column(R::NO_CUENTA).hidden);
  EXPECT_EQ(co->column(16).caption, QStringLiteral("A. SUMA MENSUAL"));
  EXPECT_EQ(co->column(17).dataField, QStringLiteral("PART_NOCONSOLIDABLE"));
  EXPECT_EQ(co->column(18).caption, QStringLiteral("(A x B) IMPUESTO ACREDITABLE"));
  EXPECT_TRUE(co->column(18).locked);
  EXPECT_TRUE(co->column(19).hidden);
}

TEST_P(Anexo9A, RowsByKindTheirDerivationsAndTheHeaderAfterEach) {
  storedHeader(
      {{QStringLiteral("IMPORTE_DECLARACION_MN"), 1300}, {QStringLiteral("IMPUESTO_CARGO"), 5}});
  W w;
  ASSERT_TRUE(w.load());
  // Setting the amount from code does not count as typing, so the button is enabled separately to
  // mark the edit as pending.
  w.setAmount(11, Currency::fromUnits(999));  // typed, not saved
  w.btnGuardar->setEnabled(true);             // as typing does
  // The derived pairs are column and expected text. They are read from the last stored row, or
  // from the row still in edit when the case is refused.
  struct Row {
    int kind;
    Cells cells;
    QString refusal;  // "" stored
    std::vector<std::pair<int, QString>> derived;
  };
  const int ene = R::amountColumn(RetentionLayout::Foreign, 0);
  const int tc = R::rateColumn(0);
  const QString cero =
      QStringLiteral("El impuesto retenido debe ser mayor a cero, por favor corrija el dato.");
  const QString part = QStringLiteral("El campo B. % PART. NO CONSOLIDABLE");
  // In MN, 100 + 200 = 300. In ME, 10 x 10.25 = 102.5 becomes 102 and 10 x 10.35 = 103.5 becomes
  // 104. In CO, 12.3456789 % of 1000 is cut to 123 and 50 % of 7, 3.5, becomes 4. The zero refusal
  // is worded differently in MN and ME, so the texts cannot be shared. Refused rows must add
  // nothing to the header sums checked after the loop.
  const Row rows[] = {
      {W::MN, {{2, "A"}, {3, "1"}, {4, "100"}, {6, "200"}}, "", {{16, "300"}}},
      {W::MN, {{2, "B"}, {3, "2"}, {4, "950"}}, "", {{16, "950"}}},
      {W::MN,
       {{2, "C"}, {3, "3"}, {4, "0"}},
       "El impuesto retenido debe ser mayor a cero.",
       {{16, "0"}}},
      {W::MN,
       {{2, "  "}, {3, "3"}, {4, "1"}},
       "El campo INSTITUCIÓN BANCARIA* es requerido, por favor registre el dato.",
       {}},
      // A half goes to the even unit, down and up.
      {W::ME,
       {{2, "X"}, {ene, "10"}, {tc, "10.25"}},
       "",
       {{R::monthTotalColumn(0), "102.5"}, {R::kForeignTotal, "102"}}},
      {W::ME, {{2, "Y"}, {ene, "10"}, {tc, "10.35"}}, "", {{R::kForeignTotal, "104"}}},
      {W::ME, {{2, "Z"}, {ene, "0"}, {tc, "17.5"}}, cero, {{R::kForeignTotal, "0"}}},
      {W::CO,
       {{2, "R"}, {3, "1"}, {4, "1000"}, {17, "12.3456789"}},
       "",
       {{16, "1000"}, {18, "123"}}},
      {W::CO, {{2, "S"}, {3, "1"}, {4, "7"}, {17, "50"}}, "", {{18, "4"}}},
      // The sum is formed after the first two tests of the participation only.
      {W::CO,
       {{2, "T"}, {3, "1"}, {4, "7"}, {17, "ABC"}},
       part + " debe ser mayor a cero, por favor corrija el dato.",
       {{16, "0"}}},
      {W::CO,
       {{2, "T"}, {3, "1"}, {4, "7"}, {17, "100.5"}},
       part + " no puede ser mayor a 100, por favor corrijalo.",
       {{16, "7"}}},
      {W::CO,
       {{2, "  "}, {3, "1"}, {4, "7"}, {17, "5"}},
       "El campo NOMBRE DEL RETENEDOR* es requerido, por favor registre el dato.",
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cells[0].second.toString().toStdString() + " " + r.refusal.toStdString());
    DataGrid* g = w.grid(r.kind)->grid();
    const bool stored = test::storeTyped(g, r.cells);
    if (r.refusal.isEmpty()) {
      ASSERT_TRUE(stored) << texts().join(u'|').toStdString();
      test::expectRowStored(
          QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"),
          QStringLiteral("Registro actualizado correctamente."), QStringLiteral("Aviso!!!"));
      for (const auto& [c, t] : r.derived) EXPECT_EQ(g->cellText(g->rows() - 1, c), t) << c;
    } else {
      EXPECT_FALSE(stored);
      EXPECT_TRUE(g->isEditing());
      EXPECT_EQ(texts(), QStringList{r.refusal});
      for (const auto& [c, t] : r.derived) EXPECT_EQ(g->cellText(c), t) << c;
      // A refused row stays in edit; it is dropped here so that the next case begins with a new
      // row.
      g->cancelUpdate();
    }
  }
  // Pasted text in an amount is a run-time failure of the check; a duplicate within a kind
  // gets the grid's own message only. Both leave the row in edit, unstored.
  DataGrid* mnGrid = w.grid(W::MN)->grid();
  // The second set repeats name A and account 1 of the first stored row with another amount, so
  // the amount plays no part in finding a duplicate.
  const Cells badRows[] = {{{2, "D"}, {3, "4"}, {4, "12X"}}, {{2, "A"}, {3, "1"}, {4, "5"}}};
  for (const Cells& cells : badRows) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    mnGrid->setRow(mnGrid->rows());
    // Setting the value directly skips the key filter, the way pasted text does.
    for (const auto& [c, v] : cells) mnGrid->setCellValue(c, v);
    EXPECT_FALSE(mnGrid->update());
    EXPECT_TRUE(mnGrid->isEditing());
    EXPECT_FALSE(texts().contains(QStringLiteral("Registro actualizado correctamente.")));
    if (cells[0].second == QVariant("D")) {
      // The failure ends the check before the row question, so its message is the only one.
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_BeforeUpdate......"));
    }
    mnGrid->cancelUpdate();
  }

  // The stored sums as values, the differences (negative when the declared amount is above),
  // the summary; the pending edit of field 11 stays on screen, unsaved, Guardar enabled.
  EXPECT_EQ(storedFields(), (QStringList{"1250", "1300", "-50", "206", "", "206", "127", "", "127",
                                         "", "5", "", "", "", "1250", "206", "127", "1583"}));
  EXPECT_EQ(w.amount(11), Currency::fromUnits(999));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // The participation keeps more decimals than the whole units of the product. Only nine
  // characters are compared, so digits after the sixth decimal may differ.
  EXPECT_EQ(storedText("PART_NOCONSOLIDABLE", "CO").left(9), QStringLiteral("12.345678"));

  // Deleting two rows asks once with their number, tells the exclamation once.
  DataGrid* mn = w.grid(W::MN)->grid();
  ui().reset();
  // These are both stored MN rows, so the sum must fall to a stored 0 and not to Null.
  test::selectRows(mn, {0, 1});
  ASSERT_TRUE(mn->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{"Se eliminarán 2 registro(s). ¿ Esta seguro ?",
                                  "El registro seleccionado se eliminó correctamente."}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(storedFields()[0], QStringLiteral("0"));
}

TEST_P(Anexo9A, TheForeignAccountIsStampedAgainOnEveryStore) {
  storedHeader();
  W w;
  ASSERT_TRUE(w.load());
  // The percentage is tracked as every other field.
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // QTest sends the keys straight to the field, so the window need not be shown here.
  QTest::keyClicks(w.field(12), QStringLiteral("3.5"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  DataGrid* me = w.grid(W::ME)->grid();
  {
    // The clock is fixed only inside this block, which must enclose the store because the account
    // is made from the time at that moment: 7 March 2009, 15:04:09 gives 07032009150409.
    ScopedClock clock(wallClock(QDate(2009, 3, 7), QTime(15, 4, 9)));
    ASSERT_TRUE(addRow(me, {{R::NOMBRE_BANCO, "X"},
                            {R::amountColumn(RetentionLayout::Foreign, 0), "100"},
                            {R::rateColumn(0), "17.5"}}));
  }
  EXPECT_EQ(storedText("NO_CUENTA", "ME"), QStringLiteral("N/A_07032009150409"));
  // 100 at a rate of 17.5 is 1750.
  EXPECT_EQ(Currency::fromVariantOrZero(
                cn().scalar(QStringLiteral("SELECT TOTAL_AÑO FROM T_ANEXO_HTIRC1_RETENCIONES"))),
            Currency::fromUnits(1750));
  {
    ScopedClock clock(wallClock(QDate(2009, 3, 7), QTime(21, 0, 0)));
    // Row 0 is the stored row, so this is an update and not an insert. The new time must replace
    // the old account, with the hour counted to 24.
    me->setRow(0);
    me->setCellValue(R::rateColumn(0), QStringLiteral("18"));
    ASSERT_TRUE(me->update());
  }
  EXPECT_EQ(storedText("NO_CUENTA", "ME"), QStringLiteral("N/A_07032009210000"));
  // The changed account must not turn the update into a second row.
  EXPECT_EQ(w.grid(W::ME)->rows(), 1);
}

TEST_P(Anexo9A, ValidationStoreMessagesAndPages) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  struct Case {
    int empty, page;
  };
  const Case cases[] = {{13, 3}, {5, 1}, {12, 3}};
  for (const Case& c : cases) {
    // Refilled each time because the previous case left its field empty.
    fillSummary(w);
    w.setFieldText(c.empty, QString());
    // Starts on a page other than the expected one, so that only the window's own page change can
    // make the check pass.
    w.pages()->setCurrentIndex(c.page == 0 ? 2 : 0);
    ui().reset();
    w.btnGuardar_Click();
    EXPECT_EQ(texts(), QStringList{"El campo " + w.label(c.empty)->text() +
                                   " es requerido, por favor registre el dato."});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(w.pages()->currentIndex(), c.page);
    EXPECT_EQ(QApplication::focusWidget(), w.field(c.empty)) << c.empty;
    // No header row exists after a refusal, and the single message above shows that the save
    // question was not reached either.
    EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  }
  EXPECT_EQ(w.label(13)->text(), QStringLiteral("g. ISR RETENIDO ACREDITADO EN CONSOLIDACIÓN"));

  const QString lista =
      QStringLiteral("Datos registrados, puede continuar con la captura de datos de: \r\n");
  struct Store {
    std::vector<QString> kinds;  // rows stored elsewhere before the save
    QString message;
    int page;
  };
  const QStringList& g = W::gridCaptions();
  // The cases build on each other, since rows from earlier ones stay. First all three grids are
  // empty and listed, then ME has a row and drops out of the list, then MN and CO follow, the list
  // disappears and the page does not change.
  const Store stores[] = {
      {{}, lista + g[0] + "\r\n" + g[1] + "\r\n" + g[2], 0},
      {{"ME"}, lista + g[0] + "\r\n" + g[2], 0},
      {{"MN", "CO"},
       "Datos registrados.\r\n\r\nPuede continuar con la captura de datos de los otros anexos "
       "correspondientes.",
       3},
  };
  for (const Store& s : stores) {
    // Rows stored through the grids.
    for (const QString& k : s.kinds) retention(k, "R", 10, 3);
    // The rows were written past the grids, so each has to read its table again before the save
    // decides which ones are empty.
    for (int k = 0; k < 3; ++k) w.grid(k)->grid()->requery();
    fillSummary(w);
    w.setFieldText(12, QStringLiteral("12.5"));
    // Starting from the summary makes the move to page 0 visible in the first two cases.
    w.pages()->setCurrentIndex(3);
    ui().reset();
    w.btnGuardar_Click();
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0], QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    EXPECT_EQ(texts()[1], s.message);
    EXPECT_EQ(w.pages()->currentIndex(), s.page);
    // The page shown re-read its grid.
    if (s.page < 3) EXPECT_EQ(w.grid(s.page)->rows(), s.page == 0 ? 0 : 1);
  }
  // MN and ME count the year total, 10 each, but CO counts its creditable tax, 3. Less the
  // declared 1 each, that leaves 9, 9 and 2, and field 18 is 10 + 10 + 3 = 23.
  EXPECT_EQ(storedFields(), (QStringList{"10", "1", "9", "10", "1", "9", "3", "1", "2", "1", "1",
                                         "12.5", "1", "1", "10", "10", "3", "23"}));
  EXPECT_FALSE(w.btnGuardar->isEnabled());

  // Eliminar: one question, the message, page 0 with every entered field empty.
  w.pages()->setCurrentIndex(3);
  ui().reset();
  w.btnEliminar_Click();
  EXPECT_EQ(texts(), (QStringList{"¿ Realmente desea eliminar los datos registrados ?",
                                  "Registro eliminado."}));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  for (int i : {2, 5, 8, 10, 11, 12, 13, 14}) EXPECT_TRUE(w.isEmpty(i)) << i;
}

TEST_P(Anexo9A, TheHeaderFirstAndAPageShownRereadsItsGrid) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  w.pages()->setCurrentIndex(2);
  w.btnGuardar->setEnabled(true);  // a key typed in a field
  w.grid(W::CO)->grid()->setEnabled(true);
  bool cancel = false;
  // The handler is called directly and answers through its argument: true stops the insert.
  w.grid(W::CO)->beforeInsert(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(texts(), QStringList{"Para poder capturar los impuestos retenidos es necesario que "
                                 "primero guarde los datos principales."});
  EXPECT_FALSE(w.grid(W::CO)->grid()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w.btnGuardar);

  storedHeader();
  // A second window is needed because the first was loaded before the header existed.
  W v;
  ASSERT_TRUE(v.load());
  // Written after the load, so the grid still counts no rows until its page is shown.
  retention("CO", "R", 10, 4);
  EXPECT_EQ(v.grid(W::CO)->rows(), 0);
  v.pages()->setCurrentIndex(2);
  EXPECT_EQ(v.grid(W::CO)->rows(), 1);
  EXPECT_EQ(v.grid(W::CO)->grid()->caption(), W::gridCaptions()[2]);

  // Restaurar brings the stored header back and leaves a row in edit as it is.
  v.setFieldText(8, QStringLiteral("77"));
  DataGrid* co = v.grid(W::CO)->grid();
  co->setRow(0);
  co->setCellValue(R::NOMBRE_BANCO, QStringLiteral("OTRO"));
  v.btnRestaurar_Click();
  EXPECT_TRUE(v.isEmpty(8));
  // Here a row in edit survives Restaurar, whereas the payments window of ANEXO 9 drops it. Code
  // shared by both windows must keep the two apart.
  EXPECT_TRUE(co->isEditing());
  EXPECT_EQ(co->cellText(R::NOMBRE_BANCO), QStringLiteral("OTRO"));
  co->cancelUpdate();
}

TEST_P(Anexo9A, ClosingQuestionsByProfileAndEmptyGrids) {
  storedHeader();
  retention("MN", "R", 1);
  retention("ME", "R", 1);
  // Only the third caption appears because MN and ME have rows throughout; the usual closing
  // question ends the same message.
  const QString faltan = QStringLiteral(
                             "No ha capturado datos en la(s) siguiente(s) "
                             "sección(es): \r\n") +
                         W::gridCaptions()[2] +
                         QStringLiteral(
                             "\r\n\r\nSi no registra los datos respectivos, los campos "
                             "calculados serán incorrectos.\r\n\r\n") +
                         kCerrar;
  struct Case {
    QString perfil;
    bool full, pending;
    QString asked;
  };
  // The warning on empty grids needs both the REGISTRO profile and a pending change. With nothing
  // pending the plain question is asked even though CO is empty, and ADMINISTRACION gets the plain
  // one even with a change pending.
  const Case cases[] = {
      {"REGISTRO", false, true, faltan},   {"REGISTRO", true, true, test::kPendingCloseQuestion},
      {"REGISTRO", false, false, kCerrar}, {"ADMINISTRACION", false, true, kCerrar},
      {"ANALISIS", false, false, kCerrar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil.toStdString());
    // The table outlives each case, so the CO row of a full case is removed before the next.
    cn().execute("DELETE FROM T_ANEXO_HTIRC1_RETENCIONES WHERE CVE_TIPO_RETENCION = 'CO'");
    if (c.full) retention("CO", "R", 1, 1);
    // Set before the window is built and loaded, so that the whole window works under this
    // profile.
    gsPerfil = c.perfil;
    W w;
    ASSERT_TRUE(w.load());
    // The enabled button alone stands for a pending change; no field is edited.
    if (c.pending) w.btnGuardar->setEnabled(true);
    test::expectCloseAsks(w, c.asked);
  }
}

TEST_P(Anexo9A, ReadOnlyProfilesReadAndCalculate) {
  storedHeader({{QStringLiteral("IMPORTE_DECLARACION_CO"), 1}});
  retention("CO", "R", 10, 4);
  gsPerfil = QStringLiteral("ANALISIS");
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(w.totalsPanel(k)->isEnabled());
  // Field 13 is on the summary, outside the totals panels, and stays enabled even for a profile
  // that cannot save.
  EXPECT_TRUE(w.field(13)->isEnabled());
  EXPECT_FALSE(w.grid(W::CO)->grid()->allowAddNew());
  // The stored header holds only the declared 1, so these figures are worked out while loading: 4
  // is the creditable tax and not the total of 10, 4 - 1 = 3 is the difference, and the grand
  // total is 4 because the other two kinds have no rows.
  EXPECT_EQ(w.amount(7), Currency::fromUnits(4));
  EXPECT_EQ(w.amount(9), Currency::fromUnits(3));
  EXPECT_EQ(w.amount(18), Currency::fromUnits(4));
}

Q7305_DB_ENGINES(Anexo9A);

}  // namespace
