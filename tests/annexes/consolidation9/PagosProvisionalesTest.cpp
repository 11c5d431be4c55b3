// ANEXO 9's non-consolidated provisional payments: the row rules with their texts, the
// guard while the header is not stored, and the stored sums that follow every stored or
// deleted row while a pending header edit stays unsaved.

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/consolidation9/Anexo9Support.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Col = wAnexoHTRRC1::Col;

// Types payment rows into the grid of a real window and judges the outcome from three places: the
// messages recorded by ui(), the columns stored in the database and the amounts the window shows.
// row() supplies cells that pass every check, so a test names only what it changes. Most tests
// store a header first, because the grid refuses rows until one exists; the last test starts
// without one to show that refusal.
class Anexo9Pagos : public test::Anexo9Test {
 protected:
  // A row that passes, with some cells replaced.
  static std::vector<std::pair<int, QVariant>> row(
      const std::vector<std::pair<int, QVariant>>& changes = {}) {
    // COMPENSADO and AVISO are left out because a row passes with both empty. The amounts 1000 and
    // 300 are the base of the sums expected further down, so changing them changes those figures
    // too.
    std::vector<std::pair<int, QVariant>> cells = {
        {Col::MES, QStringLiteral("ENERO")},   {Col::TIPO_DECLARACION, QStringLiteral("N")},
        {Col::NUMERO, QStringLiteral("4711")}, {Col::FECHA, QStringLiteral("17/02/2009")},
        {Col::MONTO1, QStringLiteral("1000")}, {Col::MONTO2, QStringLiteral("300")}};
    // A replaced cell keeps its place, so the cells stay in the same order; a column not in the
    // base row goes to the end. A null QVariant does not remove the cell: it stays in the list
    // with an empty value, which is how the cases for required fields are made.
    for (const auto& [c, v] : changes) {
      // The init capture copies the column number because a structured binding cannot be captured
      // by name before C++20.
      auto it = std::find_if(cells.begin(), cells.end(), [c = c](auto& x) { return x.first == c; });
      if (it != cells.end())
        it->second = v;
      else
        cells.emplace_back(c, v);
    }
    return cells;
  }
};

// Each refused case changes the passing row just enough to break a rule. The accepted rows after
// them mark the edges: zero amounts, today's date and an empty compensation pair.
TEST_P(Anexo9Pagos, RowRulesInTheirOrder) {
  storedHeader();
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  const QString aviso = QStringLiteral("Aviso!!!");
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  struct Case {
    std::vector<std::pair<int, QVariant>> changes;
    QString message, title;
  };
  // The two compensation cells go together: 500 without a notice asks for the notice, a notice of
  // blanks counts as missing, and AV1 without an amount asks for the amount. 30/02/2009 fails as a
  // day that does not exist, while 17/02/09 is a real day with a short year and gets a title of
  // its own. The future date is taken from today(), so the case does not age.
  const std::vector<Case> cases = {
      {{{Col::MES, QVariant()}}, QStringLiteral("El campo MES*") + required, aviso},
      {{{Col::TIPO_DECLARACION, QVariant()}},
       QStringLiteral("El campo TIPO DECLARACIÓN*") + required,
       aviso},
      {{{Col::NUMERO, QVariant()}}, QStringLiteral("El campo NO. DE OPERACIÓN*") + required, aviso},
      {{{Col::FECHA, QVariant()}}, QStringLiteral("El campo FECHA DE OPERACIÓN") + required, aviso},
      {{{Col::MONTO1, QVariant()}}, QStringLiteral("El campo ISR") + required, aviso},
      {{{Col::MONTO2, QVariant()}}, QStringLiteral("El campo IMPAC") + required, aviso},
      {{{Col::FECHA, QStringLiteral("30/02/2009")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto, por favor corrija el dato."),
       aviso},
      {{{Col::FECHA, QStringLiteral("17/02/09")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto. El año de la fecha debe ser de "
                      "cuatro dígitos, por favor registre correctamente el dato:\r\n\r\n"),
       QStringLiteral("Verificación de datos de la malla!!!")},
      {{{Col::FECHA, dateText(today().addDays(1))}},
       QStringLiteral(
           "El campo FECHA DE OPERACIÓN es incorrecto, debe ser menor o igual a la fecha actual."),
       aviso},
      {{{Col::COMPENSADO, QStringLiteral("500")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN") + required,
       aviso},
      {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("    ")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN") + required,
       aviso},
      {{{Col::AVISO, QStringLiteral("AV1")}},
       QStringLiteral("El campo COMPENSACIÓN") + required,
       aviso},
  };
  for (const Case& c : cases) {
    // Without the reset the messages of earlier cases would add up and the count below would fail.
    ui().reset();
    EXPECT_FALSE(addRow(g, row(c.changes))) << c.message.toStdString();
    // Exactly one message also shows that the refusal comes before the confirmation question,
    // which an accepted row does get. The assertion stops the test before messages[0] is read from
    // an empty list.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, c.title);
  }
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRRC1_PP")), 0);
  // Zero amounts pass, a compensation of 0 with its notice passes, today passes, the notice
  // is stored trimmed, the type as its key.
  ui().reset();
  ASSERT_TRUE(addRow(g, row({{Col::TIPO_DECLARACION, QStringLiteral("C")},
                             {Col::FECHA, dateText(today())},
                             {Col::MONTO1, QStringLiteral("0")},
                             {Col::MONTO2, QStringLiteral("0")},
                             {Col::COMPENSADO, QStringLiteral("0")},
                             {Col::AVISO, QStringLiteral("  AV1  ")}})))
      << last().toStdString();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del "
                                                 "registro actual ?"),
                                  QStringLiteral("Registro actualizado correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, aviso);
  EXPECT_EQ(ui().messages[1].title, aviso);
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  Recordset rs;
  // The field numbers below follow this column list, from 0 for MES to 5 for MONTO_ISR. No WHERE
  // is needed, since the refused rows left the table empty and one row has been stored since.
  rs.open(cn(), QStringLiteral("SELECT MES, TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, "
                               "NUMERO_AVISO, MONTO_ISR FROM T_ANEXO_HTRRC1_PP"));
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("ENERO"));
  EXPECT_EQ(rs.field(1).toString(), QStringLiteral("C"));
  EXPECT_EQ(rs.field(2).toString(), QStringLiteral("4711"));
  EXPECT_EQ(rs.field(3).toDate(), today());
  EXPECT_EQ(rs.field(4).toString(), QStringLiteral("AV1"));
  EXPECT_EQ(Currency::fromVariant(rs.field(5)), Currency());
  // No to the row question stores nothing.
  ui().reset();
  // The accepted row above needed no prepared answer, so a refusal has to be set explicitly.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(addRow(g, row({{Col::MES, QStringLiteral("MAYO")}})));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRRC1_PP")), 1);
  // Both compensation cells empty pass.
  ui().reset();
  // This is the same row that was just answered with No. Storing it now shows that the refusal
  // left nothing behind in the grid that blocks a second try.
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("MAYO")}}))) << last().toStdString();
}

TEST_P(Anexo9Pagos, ADuplicateGetsTheGridsMessageAndNothingElse) {
  storedHeader({{QStringLiteral("RETENIDO_ISR"), 100}});
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(addRow(g, row()));
  const Currency before = storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR"));
  EXPECT_EQ(before, Currency::fromUnits(1000));
  // 7 is a marker that no calculation here would give. If the refused row still set off the header
  // step, the sum would be written again from the stored payment and 7 would be lost.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRRC1 SET SUMA_PAGOS_PROV_ISR = ?"),
               {Currency::fromUnits(7).toVariant()});
  // Turned off by hand so that a header step enabling it would show.
  w.btnGuardar->setEnabled(false);
  ui().reset();
  // Only the ISR amount differs from the stored row, so a different amount does not make a payment
  // a new one.
  EXPECT_FALSE(addRow(g, row({{Col::MONTO1, QStringLiteral("5")}})));
  // Two messages mean the duplicate is found only after the row has passed its checks and been
  // confirmed, unlike a broken row rule, which gives a single message.
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_TRUE(last().startsWith(QStringLiteral("Registro duplicado."))) << last().toStdString();
  // No header step ran: the stored sum is as it was left, Guardar as it was.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR")), Currency::fromUnits(7));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRRC1_PP")), 1);
}

TEST_P(Anexo9Pagos, KeysByColumn) {
  storedHeader();
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  struct Key {
    int col;
    int key, result;
    bool beeps;
  };
  // A result of 0 means the key is swallowed. Swallowing and beeping are separate: 13 and ';' in
  // AVISO vanish silently, while a letter in NUMERO beeps. 'q' comes back as 'Q', and codes 8 and
  // 27 pass even in the list columns, which refuse ordinary characters.
  const Key keys[] = {
      {Col::MES, 'e', 0, true},        {Col::TIPO_DECLARACION, 'N', 0, true},
      {Col::NUMERO, '5', '5', false},  {Col::NUMERO, 'a', 0, true},
      {Col::FECHA, '/', '/', false},   {Col::FECHA, '.', 0, true},
      {Col::MONTO1, '-', 0, true},     {Col::MONTO4, '.', 0, true},
      {Col::COMPENSADO, 'x', 0, true}, {Col::AVISO, 'q', 'Q', false},
      {Col::AVISO, 13, 0, false},      {Col::AVISO, ';', 0, false},
      {Col::MES, 8, 8, false},         {Col::TIPO_DECLARACION, 27, 27, false},
  };
  for (const Key& k : keys) {
    // The handler judges a key by the grid's current column, so the column is set before the key
    // is sent.
    g->setCol(k.col);
    ui().reset();
    int key = k.key;
    // keyPress changes its argument, hence the copy: the table entry must keep the original key
    // for the failure text.
    w.grid()->keyPress(key);
    EXPECT_EQ(key, k.result) << k.col << " " << k.key;
    EXPECT_EQ(ui().beeps > 0, k.beeps) << k.col << " " << k.key;
    // Only the two list columns explain a refusal with a message. The test on beeps leaves out
    // codes 8 and 27, which pass there without one.
    if (k.col <= Col::TIPO_DECLARACION && k.beeps)
      EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
  }
}

// One window goes through the whole sequence, so each step builds on the rows and the header edit
// left by the one before. Moving a block changes the expected sums.
TEST_P(Anexo9Pagos, RowsUpdateTheStoredSumsAndLeavePendingEditsUnsaved) {
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  w.show();
  // Focus is given only within the active window; the check of focusWidget() below depends on it.
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // The guard: no header row yet.
  w.btnGuardar->setEnabled(true);
  // Grid and button are enabled by hand to reach the guard. Guardar has to be enabled as well,
  // since a disabled widget cannot take the focus the guard gives it.
  g->setEnabled(true);
  // The row number just past the last one is the row for new entries; writing a cell there begins
  // an insert and so calls the guard.
  g->setRow(g->rows());
  g->setCellValue(Col::NUMERO, QStringLiteral("1"));
  EXPECT_EQ(last(), QStringLiteral("Para poder capturar los Pagos Provisionales es necesario que "
                                   "primero guarde los datos principales."));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  EXPECT_FALSE(g->isEditing());
  EXPECT_FALSE(g->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w.btnGuardar);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRRC1_PP")), 0);
  // Stored: the grid opens.
  fillValid(w);
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  // 350 is the total before any payment. The two payments below add 1500 of ISR and bring it to
  // 1850.
  EXPECT_EQ(storedAmount(QStringLiteral("TOTAL_IMPUESTO_PAGADO_ISR")), Currency::fromUnits(350));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // A pending edit of a typed field, then a payment: the sums and what follows from them
  // are stored, the edit is not, and Guardar is enabled.
  auto* retenido = qobject_cast<CurrencyEdit*>(w.field(15));
  retenido->setFocus();
  // Selecting the old amount first makes 900 replace it instead of being inserted beside its
  // digits.
  retenido->selectAll();
  retenido->insertFiltered(QStringLiteral("900"));
  ui().reset();
  ASSERT_TRUE(addRow(g, row()));
  // The header step that follows the row is silent: the list holds the row's own question and
  // confirmation and nothing else.
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del "
                                                 "registro actual ?"),
                                  QStringLiteral("Registro actualizado correctamente.")}));
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("JUNIO")},
                             {Col::MONTO1, QStringLiteral("500")},
                             {Col::MONTO2, QStringLiteral("200")}})));
  // The payments give 1000 + 500 = 1500 and 300 + 200 = 500. The ISR total rises from 350 to 1850,
  // and less the 398 of IMPUESTO_NO_CONSOLIDABLE_ISR it leaves 1452. RETENIDO_ISR must still be
  // 100: the stored totals are built on that value and not on the 900 typed on screen.
  const std::pair<const char*, int> afterTwo[] = {{"SUMA_PAGOS_PROV_ISR", 1500},
                                                  {"SUMA_PAGOS_PROV_IMPAC", 500},
                                                  {"SUMAS_ISR", 1650},
                                                  {"TOTAL_IMPUESTO_PAGADO_ISR", 1850},
                                                  {"SUMAS_IMPAC", 515},
                                                  {"TOTAL_IMPUESTO_PAGADO_IMPAC", 535},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO_ISR", 1850},
                                                  {"SF_DIFERENCIA_ISR", 1452},
                                                  {"SF_CANTIDAD_DEVOLVER_ISR", 1452},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO_IMPAC", 535},
                                                  {"SF_DIFERENCIA_IMPAC", 310},
                                                  {"SF_CANTIDAD_DEVOLVER_IMPAC", 300},
                                                  {"RETENIDO_ISR", 100},
                                                  {"IMPUESTO_NO_CONSOLIDABLE_ISR", 398}};
  for (const auto& [column, units] : afterTwo)
    EXPECT_EQ(storedAmount(QString::fromLatin1(column)), Currency::fromUnits(units)) << column;
  EXPECT_EQ(w.amount(15), Currency::fromUnits(900));
  EXPECT_EQ(w.amount(13), Currency::fromUnits(1500));
  // The stored SUMAS_ISR is 1650 with a RETENIDO_ISR of 100; with 900 in its place the screen
  // shows 1650 - 100 + 900 = 2450.
  EXPECT_EQ(w.amount(17), Currency::fromUnits(2450));  // the screen counts the pending edit
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // Leaving the grid recalculates the header.
  auto impacOfJune = [&](int units) {
    // Changes the payment behind the window's back, so a new sum on screen can come only from
    // reading the rows again.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRRC1_PP SET MONTO_IMPAC = ? WHERE MES = 'JUNIO'"),
                 {Currency::fromUnits(units).toVariant()});
  };
  impacOfJune(1);
  g->lostFocus();
  // ENERO's 300 plus the 1 just written for JUNIO.
  EXPECT_EQ(w.amount(14), Currency::fromUnits(301));
  impacOfJune(200);
  // A deleted payment: its question, its message, the sums follow.
  w.btnGuardar->setEnabled(false);
  g->clearSelection();
  // The order of the rows is not assumed: JUNIO is looked for in the first row and otherwise taken
  // to be the second.
  g->selectRow(g->cellText(0, Col::MES) == QStringLiteral("JUNIO") ? 0 : 1);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminara(n) 1 registro(s). ¿Esta seguro?"),
                                  QStringLiteral("El registro seleccionado se eliminó "
                                                 "correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  // What remains is ENERO alone, with 1000 and 300.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR")), Currency::fromUnits(1000));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_IMPAC")), Currency::fromUnits(300));
  EXPECT_EQ(storedAmount(QStringLiteral("RETENIDO_ISR")), Currency::fromUnits(100));
  // The screen still holds 900 against a stored 100 although Guardar was turned off by hand. The
  // button therefore does not come from comparing the fields with the stored row; code that relies
  // on it must keep it up to date.
  EXPECT_EQ(w.amount(15), Currency::fromUnits(900));
  EXPECT_FALSE(w.btnGuardar->isEnabled());  // no header edit waits: the step stored the row's
  // Two selected rows are named; No keeps them.
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("JULIO")}})));
  g->clearSelection();
  for (int r = 0; r < 2; ++r) g->selectRow(r);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminara(n) 2 registro(s). ¿Esta seguro?")}));
  EXPECT_EQ(g->rows(), 2);
  // Restore drops the grid's uncommitted row.
  g->setRow(g->rows());
  g->setCellValue(Col::MES, QStringLiteral("AGOSTO"));
  EXPECT_TRUE(g->isEditing());
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(g->rows(), 2);
  // The stored 100 returns, which confirms that none of the row steps in between saved the 900.
  EXPECT_EQ(w.amount(15), Currency::fromUnits(100));
}

Q7305_DB_ENGINES(Anexo9Pagos);

}  // namespace
