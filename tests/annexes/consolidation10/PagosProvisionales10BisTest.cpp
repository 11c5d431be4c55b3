// ANEXO 10 bis's consolidated provisional payments: the row rules with their texts (ISR not
// below the other amounts of its row), the window's own duplicate text, the guard while the
// header is not stored, and the stored sum that follows every stored or deleted row while a
// pending header edit stays unsaved and the focus returns to the grid.

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/consolidation10/Anexo10BisSupport.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Col = wAnexoHTISR10BIS::Col;

// Drives the payments grid of the window the way a user would and compares messages, stored rows
// and header sums. The row helper supplies a valid set of cells that each case bends in one or a
// few places, and addRow enters it in the grid. The first test covers validation and duplicates on
// a header stored directly; the second starts without a header, saves one through the window and
// then follows the sums through adding, leaving the grid and deleting. Its steps build on each
// other, so their order matters.
class Anexo10BisPagos : public test::Anexo10BisTest {
 protected:
  // A row that passes, with some cells replaced.
  static std::vector<std::pair<int, QVariant>> row(
      const std::vector<std::pair<int, QVariant>>& changes = {}) {
    // These amounts leave room under the ISR rule: 500 + 300 + 100 is 900 against an ISR of 1000.
    // The compensation and its reference are left out, which is a valid state as long as both are
    // missing.
    std::vector<std::pair<int, QVariant>> cells = {
        {Col::MES, QStringLiteral("ENERO")},   {Col::TIPO_DECLARACION, QStringLiteral("N")},
        {Col::NUMERO, QStringLiteral("4711")}, {Col::FECHA, QStringLiteral("17/02/2009")},
        {Col::MONTO1, QStringLiteral("1000")}, {Col::MONTO2, QStringLiteral("500")},
        {Col::MONTO3, QStringLiteral("300")},  {Col::MONTO4, QStringLiteral("100")}};
    // A change to a listed column replaces its value, so a null QVariant empties the cell. A
    // change to a column not listed, such as COMPENSADO or AVISO, is appended and therefore comes
    // after the others.
    for (const auto& [c, v] : changes) {
      // The capture is written c = c because a structured binding cannot be captured by its plain
      // name before C++20.
      auto it = std::find_if(cells.begin(), cells.end(), [c = c](auto& x) { return x.first == c; });
      if (it != cells.end())
        it->second = v;
      else
        cells.emplace_back(c, v);
    }
    return cells;
  }
};

TEST_P(Anexo10BisPagos, RowRulesInTheirOrder) {
  // The header row has to be in the table before load, since the grid is expected to be open right
  // afterwards.
  storedHeader();
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  const QString isr = QStringLiteral(
      "El campo ISR no puede ser menor a la suma de 'Efectivo + Otros Acreditamientos + Estímulo "
      "+ Compensación', por favor corrija el dato.");
  const QString reference = QStringLiteral("REF0123456");
  struct Case {
    std::vector<std::pair<int, QVariant>> changes;
    QString message;  // empty: stored
  };
  // Each case starts from the valid row. The one with the short reference also breaks the ISR
  // rule, as 400 + 300 + 100 + 500 is 1300 against 1000, and still expects the reference text: the
  // length is checked before the sum. The ISR cases miss by one where they can: 500 + 300 + 100 +
  // 101 is 1001. The accepted rows use ENERO, MAYO and JUNIO, so that they do not collide as
  // duplicates.
  const std::vector<Case> cases = {
      {{{Col::MES, QVariant()}}, QStringLiteral("El campo MES*") + required},
      {{{Col::TIPO_DECLARACION, QVariant()}},
       QStringLiteral("El campo TIPO DECLARACIÓN*") + required},
      {{{Col::MONTO2, QVariant()}}, QStringLiteral("El campo EFECTIVO") + required},
      {{{Col::MONTO3, QVariant()}}, QStringLiteral("El campo OTROS ACREDITAMIENTOS") + required},
      {{{Col::MONTO4, QVariant()}}, QStringLiteral("El campo ESTÍMULO") + required},
      {{{Col::FECHA, QStringLiteral("17/02/09")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto. El año de la fecha debe ser de "
                      "cuatro dígitos, por favor registre correctamente el dato:\r\n\r\n")},
      {{{Col::FECHA, dateText(today().addDays(1))}},
       QStringLiteral(
           "El campo FECHA DE OPERACIÓN es incorrecto, debe ser menor o igual a la fecha actual.")},
      {{{Col::COMPENSADO, QStringLiteral("0")}, {Col::AVISO, reference}},
       QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato.")},
      {{{Col::COMPENSADO, QStringLiteral("100")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN") + required},
      {{{Col::AVISO, reference}}, QStringLiteral("El campo COMPENSACIÓN") + required},
      {{{Col::MONTO2, QStringLiteral("400")},
        {Col::COMPENSADO, QStringLiteral("500")},
        {Col::AVISO, QStringLiteral("REF0123")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN debe tener mínimo díez caracteres, "
                      "por favor corrija el dato.")},
      // ISR against EFECTIVO + OTROS ACREDITAMIENTOS + ESTÍMULO + COMPENSACIÓN.
      {{{Col::COMPENSADO, QStringLiteral("101")}, {Col::AVISO, reference}}, isr},
      {{{Col::MONTO4, QStringLiteral("201")}}, isr},  // COMPENSACIÓN empty counts as 0
      {{{Col::MONTO1, QStringLiteral("0")}, {Col::MONTO2, QStringLiteral("1")}}, isr},
      // Equal amounts pass, with and without a compensation; a padded reference counts trimmed.
      {{{Col::COMPENSADO, QStringLiteral("100")}, {Col::AVISO, QStringLiteral("  ") + reference}},
       QString()},
      {{{Col::MES, QStringLiteral("MAYO")}, {Col::MONTO4, QStringLiteral("200")}}, QString()},
      {{{Col::MES, QStringLiteral("JUNIO")},
        {Col::MONTO1, QStringLiteral("0")},
        {Col::MONTO2, QStringLiteral("0")},
        {Col::MONTO3, QStringLiteral("0")},
        {Col::MONTO4, QStringLiteral("0")}},
       QString()},
  };
  for (const Case& c : cases) {
    // Messages of the previous case have to go first, because the checks below count them and read
    // them by position.
    ui().reset();
    const bool ok = addRow(g, row(c.changes));
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ok) << last().toStdString();
      EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos "
                                                     "del registro actual ?"),
                                      QStringLiteral("El registro se guardó correctamente.")}));
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(ui().messages[1].title, QStringLiteral("Confirmación de datos de la malla!!!"));
      continue;
    }
    EXPECT_FALSE(ok) << c.message.toStdString();
    // A refused row shows exactly one message, so the rules run before the question whether to
    // save. The assertion also stops the test before messages[0] is read from an empty list.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    // The two-digit year is the one case here whose message carries a different title.
    EXPECT_EQ(ui().messages[0].title, c.message.contains(QStringLiteral("cuatro dígitos"))
                                          ? QStringLiteral("Verificación de datos de la malla!!!")
                                          : QStringLiteral("Aviso!!!"));
  }
  // Only the three accepted months are in the table; the refused rows left nothing behind.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS_PP")), 3);
  // The reference was typed with two leading blanks, so finding the bare ten characters shows that
  // the trimmed text is stored and not just measured.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT REF_COMPENSADO FROM T_ANEXO_HTISR10BIS_PP WHERE "
                                       "MES_PAGO = 'ENERO'"))
                .toString(),
            reference);
  // A duplicate: the window's text alone; no stored message, no header step.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR10BIS SET SUMA_PAGOS_PROV = ?"),
               {Currency::fromUnits(7).toVariant()});
  // The stored sum of 7 and the disabled button are markers. The three stored rows add up to 2000,
  // so a header step after the duplicate would replace the 7.
  w.btnGuardar->setEnabled(false);
  ui().reset();
  // Only the ISR differs from the stored ENERO row. Month, type and number are the same, and those
  // are what make it a duplicate.
  EXPECT_FALSE(addRow(g, row({{Col::MONTO1, QStringLiteral("5000")}})));
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del registro "
                                        "actual ?"),
                         QStringLiteral("Registro duplicado.\r\nLa combinación de datos: MES + "
                                        "TIPO DEVOLUCIÓN + NO. OPERACION, no debe duplicarse.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(7));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS_PP")), 3);
}

TEST_P(Anexo10BisPagos, RowsUpdateTheStoredSumAndLeavePendingEditsUnsaved) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  w.show();
  // Qt reports a focus widget only for the active window, so without this the focus checks below
  // would find nothing.
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // The guard: no header row yet.
  w.btnGuardar->setEnabled(true);
  // The grid is opened by hand so that the edit can reach the guard, which is expected to close it
  // again. Guardar has to be enabled as well, because a disabled button cannot take the focus.
  g->setEnabled(true);
  // Index rows() is one past the last stored row, which is where a new row is entered.
  g->setRow(g->rows());
  g->setCellValue(Col::NUMERO, QStringLiteral("1"));
  EXPECT_EQ(last(), QStringLiteral("Para poder capturar los Pagos Provisionales es necesario que "
                                   "primero guarde los datos principales."));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  EXPECT_FALSE(g->isEditing());
  EXPECT_FALSE(g->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w.btnGuardar);
  // Stored: the grid opens.
  fillValid(w);
  // The answer is queued before the click because saving asks for confirmation.
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // A pending edit of a typed field, then two payments: the sum and what follows from it
  // are stored, the edit is not, Guardar is enabled and the focus is back on the grid.
  auto* retenido = qobject_cast<CurrencyEdit*>(w.field(27));
  // A widget on a hidden tab page cannot hold the focus, so the page is brought forward before the
  // field is edited.
  w.pages()->setCurrentIndex(1);
  retenido->setFocus();
  // Selecting the old 300 makes the typed 1300 replace it.
  retenido->selectAll();
  retenido->insertFiltered(QStringLiteral("1300"));
  ui().reset();
  ASSERT_TRUE(addRow(g, row()));
  ASSERT_TRUE(
      addRow(g, row({{Col::MES, QStringLiteral("JUNIO")}, {Col::MONTO1, QStringLiteral("2000")}})));
  // With payments of 1000 and 2000 the sum is 3000. Adding the stored 300 and 100 gives 3400, and
  // 500 more gives 3900. The difference is 400 - 3900 = -3500, and taking off 10 and then 5 gives
  // -3510 and -3515. Had the pending 1300 been used, SUMAS would be 4400.
  const std::pair<const char*, int> afterTwo[] = {{"SUMA_PAGOS_PROV", 3000},
                                                  {"SUMAS", 3400},
                                                  {"TOTAL_IMPUESTO_PAGADO", 3900},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO", 3900},
                                                  {"SF_DIFERENCIA", -3500},
                                                  {"SF_SALDO_FAVOR_DEVOLUCION", -3510},
                                                  {"SF_SALDO_FAVOR_COMPENSACION", -3515},
                                                  {"RETENIDO_DIRECTO", 300}};
  for (const auto& [column, units] : afterTwo)
    EXPECT_EQ(storedAmount(QString::fromLatin1(column)), Currency::fromUnits(units)) << column;
  // The edit survives on the screen although the table still holds 300. Field 29 is 3000 + 1300 +
  // 100.
  EXPECT_EQ(w.amount(27), Currency::fromUnits(1300));
  EXPECT_EQ(w.amount(26), Currency::fromUnits(3000));
  EXPECT_EQ(w.amount(29), Currency::fromUnits(4400));  // the screen counts the pending edit
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // When a grid hands its focus to a proxy, Qt reports the proxy as the focus widget, so either
  // one is accepted.
  EXPECT_EQ(QApplication::focusWidget(), g->focusProxy() ? g->focusProxy() : g)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : "none");
  // Leaving the grid recalculates the header.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR10BIS_PP SET MONTO_ISR = ? WHERE MES_PAGO = "
                              "'JUNIO'"),
               {Currency::fromUnits(1).toVariant()});
  // The handler is called directly, after JUNIO was changed behind the window's back. The new sum,
  // 1000 + 1, can only come from reading the table again.
  g->lostFocus();
  EXPECT_EQ(w.amount(26), Currency::fromUnits(1001));
  // Two selected rows are named; Yes deletes them with the grid's message, the sum follows.
  w.btnGuardar->setEnabled(false);
  // Guardar was switched off just before, so the check at the end can tell whether deleting turns
  // it on.
  g->clearSelection();
  for (int r = 0; r < 2; ++r) g->selectRow(r);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminará(n) 2 registro(s). ¿Esta seguro?"),
                                  QStringLiteral("El registro se eliminó correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency());
  // storedAmount reads Null as zero, so the check above would pass for both. This one makes sure
  // that a real zero is stored once no payments are left.
  EXPECT_FALSE(stored(QStringLiteral("SUMA_PAGOS_PROV")).isNull());
  // Deleting writes the sums but still not the typed field: 300 stays in the table and 1300 on the
  // screen.
  EXPECT_EQ(storedAmount(QStringLiteral("RETENIDO_DIRECTO")), Currency::fromUnits(300));
  EXPECT_EQ(w.amount(27), Currency::fromUnits(1300));
  EXPECT_FALSE(w.btnGuardar->isEnabled());  // no header edit waits: the step stored the row's
}

Q7305_DB_ENGINES(Anexo10BisPagos);

}  // namespace
