// ANEXO 10's consolidated provisional payments: the row rules with their texts, the keys
// (";" reaches the notice and is cleaned out before it is counted), the grid's own message
// for a duplicate, the guard while the header is not stored, and the stored sums that
// follow every stored or deleted row while a pending header edit stays unsaved.

#include <QApplication>
#include <QPushButton>

#include "annexes/consolidation10/Anexo10Support.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Col = wAnexoHTRAC::Col;

// Exercises the payments grid through its window and checks messages, key filtering, stored rows
// and the header sums derived from them. The row helper gives a valid set of cells, the tests
// replace some of them, and addRow enters the result. The first two tests store the header
// directly, so the grid is open from the start. The last one begins without a header, saves it
// through the window and carries one pending edit through adding, deleting and restoring, so its
// steps cannot be reordered.
class Anexo10Pagos : public test::Anexo10Test {
 protected:
  // A row that passes, with some cells replaced.
  static std::vector<std::pair<int, QVariant>> row(
      const std::vector<std::pair<int, QVariant>>& changes = {}) {
    // The compensation and its notice are absent, which is valid as long as both are. A case that
    // needs them adds them through the changes.
    std::vector<std::pair<int, QVariant>> cells = {
        {Col::MES, QStringLiteral("ENERO")},   {Col::TIPO_DECLARACION, QStringLiteral("N")},
        {Col::NUMERO, QStringLiteral("4711")}, {Col::FECHA, QStringLiteral("17/02/2009")},
        {Col::MONTO1, QStringLiteral("1000")}, {Col::MONTO2, QStringLiteral("300")}};
    // Listed columns are overwritten, and a null QVariant leaves the cell empty. Columns not
    // listed are appended at the end, so a column never occurs twice.
    for (const auto& [c, v] : changes) {
      auto it = std::find_if(cells.begin(), cells.end(), [c = c](auto& x) { return x.first == c; });
      if (it != cells.end())
        it->second = v;
      else
        cells.emplace_back(c, v);
    }
    return cells;
  }
};

TEST_P(Anexo10Pagos, RowRulesAndKeys) {
  storedHeader();
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  // Two endings are needed because the texts differ: the cells required in every row say
  // "registrelo", while the compensation and its notice, each required only when the other is
  // given, say "registre el dato".
  const QString registrelo = QStringLiteral(" es requerido, por favor registrelo.");
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  const QString ten = QStringLiteral(
      "El campo AVISO DE COMPENSACIÓN debe tener mínimo díez caracteres, por favor corrija el "
      "dato.");
  struct Case {
    std::vector<std::pair<int, QVariant>> changes;
    QString message;
  };
  // Each case leaves the rest of the row valid, so the expected text can only come from the rule
  // under test. 30/02/2009 has the right form but is no real date, and tomorrow is the first date
  // that is too late. A notice of blanks counts as missing, not as too short. The notice AV12345
  // has seven characters where ten are needed.
  const std::vector<Case> cases = {
      {{{Col::MES, QVariant()}}, QStringLiteral("El campo MES*") + registrelo},
      {{{Col::TIPO_DECLARACION, QVariant()}},
       QStringLiteral("El campo TIPO DE DECLARACIÓN*") + registrelo},
      {{{Col::NUMERO, QVariant()}}, QStringLiteral("El campo NO. DE OPERACIÓN*") + registrelo},
      {{{Col::FECHA, QVariant()}}, QStringLiteral("El campo FECHA DE OPERACIÓN") + registrelo},
      {{{Col::MONTO1, QVariant()}}, QStringLiteral("El campo ISR") + registrelo},
      {{{Col::MONTO2, QVariant()}}, QStringLiteral("El campo IMPAC") + registrelo},
      {{{Col::FECHA, QStringLiteral("30/02/2009")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto, por favor corrija el dato.")},
      {{{Col::FECHA, QStringLiteral("17/02/09")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto. El año de la fecha debe ser de "
                      "cuatro dígitos, por favor registre correctamente el dato:\r\n\r\n")},
      {{{Col::FECHA, dateText(today().addDays(1))}},
       QStringLiteral(
           "El campo FECHA DE OPERACIÓN es incorrecto, debe ser menor o igual a la fecha actual.")},
      {{{Col::COMPENSADO, QStringLiteral("0")}, {Col::AVISO, QStringLiteral("AV12345678")}},
       QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato.")},
      {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("    ")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN") + required},
      {{{Col::AVISO, QStringLiteral("AV12345678")}},
       QStringLiteral("El campo COMPENSACIÓN") + required},
      {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("AV12345")}}, ten},
      // The ";" counts for nothing: nine characters remain.
      {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("AV1234567;")}}, ten},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(addRow(g, row(c.changes))) << c.message.toStdString();
    // One message means that the row was refused before the question whether to save. Stopping
    // here also keeps messages[0] from being read when there is none.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, c.message.contains(QStringLiteral("cuatro dígitos"))
                                          ? QStringLiteral("Verificación de datos de la malla!!!")
                                          : QStringLiteral("Aviso!!!"));
  }
  // None of the refused rows may have reached the table. The next steps rely on this, since they
  // count rows from zero.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC_PP")), 0);
  // Zero amounts pass, today passes, a notice of ten padded with blanks and a ";" is stored
  // trimmed and cleaned, the type as its key.
  ui().reset();
  // The compensation of 7 is larger than the ISR of 0 and the row is still accepted: unlike ANEXO
  // 10 bis, this grid does not hold the ISR against the other amounts. The notice loses its outer
  // blanks and the ";", which leaves exactly the ten characters required.
  ASSERT_TRUE(addRow(g, row({{Col::TIPO_DECLARACION, QStringLiteral("C")},
                             {Col::FECHA, dateText(today())},
                             {Col::MONTO1, QStringLiteral("0")},
                             {Col::MONTO2, QStringLiteral("0")},
                             {Col::COMPENSADO, QStringLiteral("7")},
                             {Col::AVISO, QStringLiteral("  AV12;345678  ")}})))
      << last().toStdString();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del "
                                                 "registro actual ?"),
                                  QStringLiteral("Registro actualizado correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  Recordset rs;
  // No filter or order is needed, because the table holds a single row at this point.
  rs.open(cn(), QStringLiteral("SELECT MES, TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, "
                               "NUMERO_AVISO, MONTO_ISR FROM T_ANEXO_HTRAC_PP"));
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("ENERO"));
  EXPECT_EQ(rs.field(1).toString(), QStringLiteral("C"));
  EXPECT_EQ(rs.field(2).toString(), QStringLiteral("4711"));
  EXPECT_EQ(rs.field(3).toDate(), today());
  EXPECT_EQ(rs.field(4).toString(), QStringLiteral("AV12345678"));
  EXPECT_EQ(Currency::fromVariant(rs.field(5)), Currency());
  // No to the row question stores nothing; both compensation cells empty pass.
  ui().reset();
  // The other rows are saved without queuing an answer, so the refusal has to be set explicitly,
  // and after the reset.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(addRow(g, row({{Col::MES, QStringLiteral("MAYO")}})));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC_PP")), 1);
  ui().reset();
  // The same MAYO row goes in now, so the refused attempt left nothing that would count as a
  // duplicate.
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("MAYO")}}))) << last().toStdString();
  // Keys by column: ";" reaches the notice; Enter never does.
  struct Key {
    int col;
    int key, result;
    bool beeps;
  };
  // A result of 0 means that the key is swallowed. Month and type take no typed letters, yet
  // backspace (8) still passes in the month column. The amounts refuse both the minus sign and the
  // decimal point. The notice turns q into Q, and Enter (13) is dropped there without a beep.
  const Key keys[] = {
      {Col::MES, 'e', 0, true},       {Col::TIPO_DECLARACION, 'N', 0, true},
      {Col::NUMERO, '5', '5', false}, {Col::NUMERO, ';', 0, true},
      {Col::FECHA, '/', '/', false},  {Col::FECHA, '.', 0, true},
      {Col::MONTO2, '-', 0, true},    {Col::MONTO4, '.', 0, true},
      {Col::AVISO, 'q', 'Q', false},  {Col::AVISO, ';', ';', false},
      {Col::AVISO, 13, 0, false},     {Col::MES, 8, 8, false},
  };
  for (const Key& k : keys) {
    // The filter depends on the current column, so the column is set before the key is sent.
    g->setCol(k.col);
    ui().reset();
    // keyPress changes its argument in place, so it works on a copy and the table entry stays as
    // it is for the failure text.
    int key = k.key;
    w.grid()->keyPress(key);
    EXPECT_EQ(key, k.result) << k.col << " " << k.key;
    EXPECT_EQ(ui().beeps > 0, k.beeps) << k.col << " " << k.key;
  }
}

// The first row is stored normally and brings the sum to 1000. The sum is then overwritten with 7
// and Guardar switched off, so that a header step after the duplicate would show: it would put
// 1000 back.
TEST_P(Anexo10Pagos, ADuplicateGetsTheGridsOwnMessageAndNothingElse) {
  storedHeader({{QStringLiteral("RETENIDO_DIRECTO_ISR"), 100}});
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(addRow(g, row()));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR")), Currency::fromUnits(1000));
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRAC SET SUMA_PAGOS_PROV_ISR = ?"),
               {Currency::fromUnits(7).toVariant()});
  w.btnGuardar->setEnabled(false);
  ui().reset();
  // Only the ISR changes, from 1000 to 5; month, type and number repeat the stored row.
  EXPECT_FALSE(addRow(g, row({{Col::MONTO1, QStringLiteral("5")}})));
  // The question comes first and the refusal second, so here the duplicate is found only after the
  // user has agreed to save.
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  // No header step ran: the stored sum is as it was left, Guardar as it was.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR")), Currency::fromUnits(7));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC_PP")), 1);
}

TEST_P(Anexo10Pagos, RowsUpdateTheStoredSumsAndLeavePendingEditsUnsaved) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  w.show();
  // Focus checks need an active window, as Qt has no focus widget without one.
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // The guard: no header row yet.
  w.btnGuardar->setEnabled(true);
  // Opening the grid by hand lets the edit reach the guard. Guardar is enabled too, because the
  // guard moves the focus there and a disabled button could not take it.
  g->setEnabled(true);
  // Index rows() lies just past the stored rows and stands for the new row.
  g->setRow(g->rows());
  g->setCellValue(Col::NUMERO, QStringLiteral("1"));
  EXPECT_EQ(last(), QStringLiteral("Para poder capturar los datos de los Pagos Provisionales es "
                                   "necesario que primero guarde los datos principales."));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  // The guard also ends the edit it interrupted, so no half-entered row stays behind in the closed
  // grid.
  EXPECT_FALSE(g->isEditing());
  EXPECT_FALSE(g->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w.btnGuardar);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC_PP")), 0);
  // Stored: the grid opens.
  fillValid(w);
  // Saving asks first, so the Yes has to be waiting before the click.
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // A pending edit of a typed field, then two payments: the sums and what follows from them
  // are stored, the edit is not, and Guardar is enabled.
  auto* retenido = qobject_cast<CurrencyEdit*>(w.field(15));
  retenido->setFocus();
  // With the old 100 selected, the typed 900 replaces it.
  retenido->selectAll();
  retenido->insertFiltered(QStringLiteral("900"));
  ui().reset();
  ASSERT_TRUE(addRow(g, row()));
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("JUNIO")},
                             {Col::MONTO1, QStringLiteral("500")},
                             {Col::MONTO2, QStringLiteral("200")}})));
  // ISR: 1000 + 500 is 1500, the stored 200 of withholdings gives 1700 and another 200 gives 1900;
  // 1900 - 800 is 1100, less 100 is 1000. IMPAC: 300 + 200 is 500, plus 30 is 530, plus 70 is 600;
  // 600 - 200 is 400, less 150 is 250. The pending 900 enters none of these.
  const std::pair<const char*, int> afterTwo[] = {{"SUMA_PAGOS_PROV_ISR", 1500},
                                                  {"SUMA_PAGOS_PROV_IMPAC", 500},
                                                  {"SUMAS_ISR", 1700},
                                                  {"TOTAL_IMPUESTO_PAGADO_ISR", 1900},
                                                  {"SUMAS_IMPAC", 530},
                                                  {"TOTAL_IMPUESTO_PAGADO_IMPAC", 600},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO_ISR", 1900},
                                                  {"SF_DIFERENCIA_ISR", 1100},
                                                  {"SF_CANTIDAD_DEVOLVER_ISR", 1000},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO_IMPAC", 600},
                                                  {"SF_DIFERENCIA_IMPAC", 400},
                                                  {"SF_CANTIDAD_DEVOLVER_IMPAC", 250},
                                                  {"RETENIDO_DIRECTO_ISR", 100}};
  for (const auto& [column, units] : afterTwo)
    EXPECT_EQ(storedAmount(QString::fromLatin1(column)), Currency::fromUnits(units)) << column;
  // The screen keeps the typed 900 while the table holds 100. Field 18 is therefore 1500 + 900 +
  // 20 + 30 + 40 + 10 = 2500, against 1700 in SUMAS_ISR.
  EXPECT_EQ(w.amount(15), Currency::fromUnits(900));
  EXPECT_EQ(w.amount(13), Currency::fromUnits(1500));
  EXPECT_EQ(w.amount(18), Currency::fromUnits(2500));  // the screen counts the pending edit
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // Entering and leaving the grid recalculate nothing.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRAC_PP SET MONTO_IMPAC = ? WHERE MES = 'JUNIO'"),
               {Currency::fromUnits(1).toVariant()});
  // The two handlers are unset here, whereas the ANEXO 10 bis grid has one that recalculates when
  // the grid is left.
  EXPECT_FALSE(g->gotFocus);
  EXPECT_FALSE(g->lostFocus);
  g->setFocus();
  w.btnCerrar->setFocus();
  // JUNIO was changed to 1 in the table, so a recalculation would show 301. The old 500 proves
  // that moving the focus did not read the rows again.
  EXPECT_EQ(w.amount(14), Currency::fromUnits(500));
  // Deleting the payments, one by one: the question, the message; without rows the sums are
  // stored as Null again and count as zero.
  for (int n = 0; n < 2; ++n) {
    w.btnGuardar->setEnabled(false);
    g->clearSelection();
    // Row 0 is right in both passes, since the remaining payment moves up once the first is gone.
    g->selectRow(0);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(g->deleteSelected());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminara(n) 1 registro(s). ¿Esta seguro?"),
                                    QStringLiteral("El registro seleccionado se eliminó "
                                                   "correctamente.")}));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
    EXPECT_FALSE(w.btnGuardar->isEnabled());  // no header edit waits
  }
  // The raw column is read here because storedAmount turns Null into zero and would hide the
  // difference. ANEXO 10 bis stores a zero in the same situation.
  EXPECT_TRUE(stored(QStringLiteral("SUMA_PAGOS_PROV_ISR")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("SUMA_PAGOS_PROV_IMPAC")).isNull());
  // Without payments only the stored withholdings remain, 100 + 20 + 30 + 40 + 10 = 200. With the
  // pending 900 it would be 1000.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMAS_ISR")), Currency::fromUnits(200));
  EXPECT_EQ(storedAmount(QStringLiteral("RETENIDO_DIRECTO_ISR")), Currency::fromUnits(100));
  // The empty sum is shown as an empty field, not as a zero.
  EXPECT_EQ(w.fieldText(13), QString());
  EXPECT_EQ(w.amount(15), Currency::fromUnits(900));
  // Restore drops the grid's uncommitted row and the pending edit.
  g->setRow(g->rows());
  g->setCellValue(Col::MES, QStringLiteral("AGOSTO"));
  EXPECT_TRUE(g->isEditing());
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(g->rows(), 0);
  // The value returns to the 100 saved earlier, so the 900 carried through every step above was at
  // no point written.
  EXPECT_EQ(w.amount(15), Currency::fromUnits(100));
}

Q7305_DB_ENGINES(Anexo10Pagos);

}  // namespace
