// ANEXO 9 bis's provisional payments: the row check with its texts and titles, the keys by
// column, the window's duplicate text with nothing after it, the guard while the header is
// not stored, and the stored sum that follows every stored or deleted row while a pending
// header edit stays unsaved.

#include <QApplication>
#include <QPushButton>

#include "annexes/consolidation9/Anexo9BisSupport.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Col = wAnexoHTISR9BIS::Col;

// Drives the payments grid of a real window through addRow, keyPress and deleteSelected, then
// compares the recorded messages with what the database holds. A row passes the check, then the
// question, then the insert, and after that the window stores the new payment sum in the header.
// The grid needs a stored header, so tests either insert one before load() or save one through the
// window. Each test resets ui() before a step whose messages it counts.
class Anexo9BisPagos : public test::Anexo9BisTest {
 protected:
  // A row that passes, with some cells replaced.
  static std::vector<std::pair<int, QVariant>> row(
      const std::vector<std::pair<int, QVariant>>& changes = {}) {
    // COMPENSADO and AVISO are left out because they are optional as a pair. Of the four amounts
    // only MONTO1 enters the header's payment sum, so this row adds 1000 to it.
    std::vector<std::pair<int, QVariant>> cells = {
        {Col::MES, QStringLiteral("ENERO")},   {Col::TIPO_DECLARACION, QStringLiteral("N")},
        {Col::NUMERO, QStringLiteral("4711")}, {Col::FECHA, QStringLiteral("17/02/2009")},
        {Col::MONTO1, QStringLiteral("1000")}, {Col::MONTO2, QStringLiteral("300")},
        {Col::MONTO3, QStringLiteral("20")},   {Col::MONTO4, QStringLiteral("10")}};
    for (const auto& [c, v] : changes) {
      // The init capture is needed because C++17 lambdas cannot capture a structured binding by
      // name.
      auto it = std::find_if(cells.begin(), cells.end(), [c = c](auto& x) { return x.first == c; });
      // A change to a default cell replaces it in place, and a null QVariant leaves that cell
      // empty. COMPENSADO and AVISO have no default, so they are appended.
      if (it != cells.end())
        it->second = v;
      else
        cells.emplace_back(c, v);
    }
    return cells;
  }
  // Asked only after a row has passed the check, so its absence from the messages shows that the
  // check itself refused the row.
  static inline const QString kQuestion =
      QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");
};

// Feeds the grid one faulty row after another and expects the check to stop each with a single
// critical box. Then a good row is declined, and finally one is accepted and read back from the
// table.
TEST_P(Anexo9BisPagos, RowCheckTextsAndTitles) {
  storedHeader();
  wAnexoHTISR9BIS w;
  // The header row must exist before load(), which then leaves the grid enabled.
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  EXPECT_EQ(g->caption(), QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS"));
  const QString aviso = QStringLiteral("Aviso!!!");
  struct Case {
    std::vector<std::pair<int, QVariant>> changes;
    QString message, title;
  };
  // Builds the shared text for a missing value. The caption must match the column's exactly,
  // including the asterisk that some captions carry.
  auto required = [](const char* caption) {
    return QStringLiteral("El campo ") + QString::fromUtf8(caption) +
           QStringLiteral(" es requerido, por favor registre el dato.");
  };
  // Each case breaks one rule. COMPENSADO and AVISO must come together: a blank reference counts
  // as missing, and a zero amount is refused although MONTO1 to MONTO4 accept zero. The reference
  // needs ten characters after cleaning: "  CN12345  " has 11 but keeps 7, and "CN|123;4567" has
  // 11 but keeps 9.
  const std::vector<Case> cases = {
      {{{Col::MES, QVariant()}}, required("MES*"), aviso},
      {{{Col::TIPO_DECLARACION, QVariant()}}, required("TIPO DECLARACIÓN*"), aviso},
      {{{Col::NUMERO, QVariant()}}, required("NO. DE OPERACIÓN*"), aviso},
      {{{Col::FECHA, QVariant()}}, required("FECHA DE OPERACIÓN"), aviso},
      {{{Col::MONTO3, QVariant()}}, required("OTROS ACREDITAMIENTOS"), aviso},
      {{{Col::MONTO4, QVariant()}}, required("IDE APLICADO INDIVIDUALMENTE"), aviso},
      {{{Col::FECHA, QStringLiteral("31/02/2009")}},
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
      {{{Col::COMPENSADO, QStringLiteral("0")}, {Col::AVISO, QStringLiteral("CN1234567890")}},
       QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato."),
       aviso},
      {{{Col::COMPENSADO, QStringLiteral("1000")}, {Col::AVISO, QStringLiteral("    ")}},
       required("REFERENCIA DE LA COMPENSACIÓN"),
       aviso},
      {{{Col::AVISO, QStringLiteral("CN1234567890")}}, required("COMPENSACIÓN"), aviso},
      {{{Col::COMPENSADO, QStringLiteral("1000")}, {Col::AVISO, QStringLiteral("  CN12345  ")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN debe tener mínimo díez caracteres, "
                      "por favor corrija el dato."),
       aviso},
      // Pasted separators are no characters of the reference.
      {{{Col::COMPENSADO, QStringLiteral("1000")}, {Col::AVISO, QStringLiteral("CN|123;4567")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN debe tener mínimo díez caracteres, "
                      "por favor corrija el dato."),
       aviso},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(addRow(g, row(c.changes))) << c.message.toStdString();
    // Exactly one message means that neither the question nor a second complaint followed. It is
    // an ASSERT because messages[0] is read next.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, c.title);
  }
  // No to the question leaves the row unstored, and nothing follows.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(addRow(g, row()));
  EXPECT_EQ(texts(), QStringList{kQuestion});
  // Zero amounts pass, today passes, the reference is stored cleaned; the type as its key.
  ui().reset();
  // No answer is set for this call, and the row must still be stored.
  ASSERT_TRUE(addRow(g, row({{Col::TIPO_DECLARACION, QStringLiteral("C")},
                             {Col::FECHA, dateText(today())},
                             {Col::MONTO1, QStringLiteral("0")},
                             {Col::MONTO2, QStringLiteral("0")},
                             {Col::MONTO3, QStringLiteral("0")},
                             {Col::MONTO4, QStringLiteral("0")},
                             {Col::COMPENSADO, QStringLiteral("1000")},
                             {Col::AVISO, QStringLiteral("  CN|12345;67890  ")}})))
      << last().toStdString();
  EXPECT_EQ(texts(),
            (QStringList{kQuestion, QStringLiteral("El registro se guardó correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, aviso);
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Confirmación de datos de la malla!!!"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  // Every earlier addRow in this test returned false, so the first record read here is the row
  // just accepted.
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT MES_PAGO, CVE_TIPODECLARACION, N_OPERACION, "
                               "F_PRESENTACION, REF_COMPENSADO FROM T_ANEXO_HTISR9BIS_PP"));
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("ENERO"));
  EXPECT_EQ(rs.field(1).toString(), QStringLiteral("C"));
  EXPECT_EQ(rs.field(2).toString(), QStringLiteral("4711"));
  EXPECT_EQ(rs.field(3).toDate(), today());
  EXPECT_EQ(rs.field(4).toString(), QStringLiteral("CN1234567890"));
}

// Checks what happens when the insert fails after the question was answered: a repeated key gets
// the window's own text, another database error gets the generic box. In both cases the header
// must not be stored again.
TEST_P(Anexo9BisPagos, DuplicateGetsTheWindowsTextAndNothingElse) {
  storedHeader();
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(addRow(g, row()));
  // A stored row leaves Guardar as the silent store of the header left it.
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // The header as stored now; a duplicate must not store it again.
  setStored({{QStringLiteral("SUMA_PAGOS_PROV"), 777}});
  ui().reset();
  // Only MONTO1 differs from the stored row; ENERO, N and 4711 are repeated, and those three form
  // the key.
  EXPECT_FALSE(addRow(g, row({{Col::MONTO1, QStringLiteral("5")}})));
  EXPECT_EQ(texts(), (QStringList{kQuestion, QStringLiteral("Registro duplicado.\r\nLa combinación "
                                                            "de datos: MES + TIPO DEVOLUCIÓN + NO. "
                                                            "OPERACION, no debe duplicarse.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  // 777 is a marker. Storing the header again would have replaced it with 1000, the MONTO1 of the
  // only payment.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(777));
  // Another refusal by the database: the plain box with column, text, code and description;
  // the next good row is reported again (the flag is cleared at every check).
  ui().reset();
  // MAYO avoids the duplicate key, so the twenty-digit amount is what fails. It passes the row
  // check, which is why the question comes first and two messages are expected.
  EXPECT_FALSE(addRow(g, row({{Col::MES, QStringLiteral("MAYO")},
                              {Col::MONTO1, QStringLiteral("99999999999999999999")}})));
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(last().startsWith(QStringLiteral("Campo: "))) << last().toStdString();
  EXPECT_TRUE(last().contains(QStringLiteral("\r\nCódigo: "))) << last().toStdString();
  EXPECT_EQ(ui().messages[1].title, QString());
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::None);
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(777));
  ui().reset();
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("JUNIO")}})));
  EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
  // A successful insert does store the sum again: ENERO and JUNIO give 1000 each, and the marker
  // is gone.
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(2000));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR9BIS_PP")).toInt(), 2);
}

// Sends single keys to the grid and checks what is left of each. keyPress takes the key by
// reference and rewrites it: 0 means swallowed, another value is what the cell receives.
TEST_P(Anexo9BisPagos, KeysByColumn) {
  storedHeader();
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  struct Key {
    int col;
    int key, result;
    bool beeps;
  };
  // Letters are refused in the list columns even when they would be valid, such as N for the type.
  // Amounts take digits only, so both '.' and ',' beep. Enter (13) and ';' are swallowed without a
  // beep, while Backspace (8) and Escape (27) pass through even in the list columns.
  const Key keys[] = {
      {Col::MES, 'e', 0, true},
      {Col::TIPO_DECLARACION, 'N', 0, true},
      {Col::NUMERO, '5', '5', false},
      {Col::NUMERO, 'a', 0, true},
      {Col::FECHA, '/', '/', false},
      {Col::FECHA, '-', 0, true},
      {Col::MONTO1, '.', 0, true},
      {Col::MONTO4, ',', 0, true},
      {Col::COMPENSADO, '7', '7', false},
      {Col::COMPENSADO, 'x', 0, true},
      {Col::AVISO, 'q', 'Q', false},
      {Col::AVISO, '\'', '\'', false},
      {Col::AVISO, 13, 0, false},
      {Col::NUMERO, ';', 0, false},
      {Col::MES, 8, 8, false},
      {Col::TIPO_DECLARACION, 27, 27, false},
  };
  for (const Key& k : keys) {
    // The rules depend on the current column, so it has to be set before the key is sent.
    g->setCol(k.col);
    ui().reset();
    int key = k.key;
    w.grid()->keyPress(key);
    EXPECT_EQ(key, k.result) << k.col << " " << k.key;
    EXPECT_EQ(ui().beeps > 0, k.beeps) << k.col << " " << k.key;
    // Singles out the two list columns, relying on MES and TIPO_DECLARACION having the lowest
    // numbers in Col. Only their refusals add a message to the beep.
    if (k.col <= Col::TIPO_DECLARACION && k.beeps) {
      EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
      EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
    }
  }
}

// Follows one window from an unsaved header through saving, two payments and a deletion. The
// window is shown and activated because several checks depend on keyboard focus.
TEST_P(Anexo9BisPagos, RowsUpdateTheStoredSumAndLeavePendingEditsUnsaved) {
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // The guard: no header row yet.
  w.btnGuardar->setEnabled(true);
  // Enabled by hand, since the guard can only be reached through a cell edit. The edit must then
  // be cancelled, the grid disabled again and the focus moved to Guardar.
  g->setEnabled(true);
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
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  // With no payments yet, the total is field 34 plus field 36: 200 + 100 = 300.
  EXPECT_EQ(storedAmount(QStringLiteral("TOTAL_IMPUESTO_PAGADO")), Currency::fromUnits(300));
  // A pending edit of a typed field, then two payments: the sum and what follows from it are
  // stored, the edit is not, Guardar stays enabled and the focus is back on the grid.
  auto* anual = qobject_cast<CurrencyEdit*>(w.field(36));
  // Typing through the editor replaces the selected 100 with 900 and leaves Guardar enabled, which
  // marks the edit as pending.
  anual->setFocus();
  anual->selectAll();
  anual->insertFiltered(QStringLiteral("900"));
  ASSERT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  ASSERT_TRUE(addRow(g, row({{Col::MONTO1, QStringLiteral("1500")}})));
  EXPECT_EQ(texts(),
            (QStringList{kQuestion, QStringLiteral("El registro se guardó correctamente.")}));
  ASSERT_TRUE(
      addRow(g, row({{Col::MES, QStringLiteral("JUNIO")}, {Col::MONTO1, QStringLiteral("2500")}})));
  EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
  // The stored figures use the saved annual tax of 100, not the pending 900: 1500 + 2500 = 4000,
  // plus 200 is 4200, plus 100 is 4300. The payments lower the page 2 results by the same 4000, so
  // -230, -250 and -255 become -4230, -4250 and -4255.
  const std::pair<const char*, int> afterTwo[] = {{"SUMA_PAGOS_PROV", 4000},
                                                  {"SUMAS", 4200},
                                                  {"TOTAL_IMPUESTO_PAGADO", 4300},
                                                  {"SF_TOTAL_IMPUESTO_PAGADO", 4300},
                                                  {"SF_DIFERENCIA", -4230},
                                                  {"SF_SALDO_FAVOR_DEVOLUCION", -4250},
                                                  {"SF_SALDO_FAVOR_COMPENSACION", -4255},
                                                  {"IMPUESTO_ANUAL", 100}};
  for (const auto& [column, units] : afterTwo)
    EXPECT_EQ(storedAmount(QString::fromLatin1(column)), Currency::fromUnits(units)) << column;
  EXPECT_EQ(w.amount(36), Currency::fromUnits(900));
  EXPECT_EQ(w.amount(33), Currency::fromUnits(4000));
  // 4000 + 200 + 900 = 5100 on screen, against 4300 in the database.
  EXPECT_EQ(w.amount(37), Currency::fromUnits(5100));  // the screen counts the pending edit
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // A row stored behind the window's back shows when the focus leaves the grid.
  payment(QStringLiteral("JULIO"), 500, QStringLiteral("9"));
  w.field(16)->setFocus();
  EXPECT_EQ(w.amount(33), Currency::fromUnits(4500));
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR9BIS_PP WHERE MES_PAGO = 'JULIO'"));
  // A deleted payment: its question, its message, the sum follows.
  g->setFocus();
  g->clearSelection();
  // Finds JUNIO by its text, so the test does not depend on the order in which the grid lists the
  // two payments.
  g->selectRow(g->cellText(0, Col::MES) == QStringLiteral("JUNIO") ? 0 : 1);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminará(n) 1 registro(s). ¿Esta seguro?"),
                                  QStringLiteral("El registro se eliminó correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(1500));
  // Only the 1500 of ENERO remains, so the unpaid figure of -250 drops to -1750.
  EXPECT_EQ(storedAmount(QStringLiteral("SF_SALDO_FAVOR_DEVOLUCION")), Currency::fromUnits(-1750));
  EXPECT_EQ(storedAmount(QStringLiteral("IMPUESTO_ANUAL")), Currency::fromUnits(100));
  EXPECT_EQ(w.amount(36), Currency::fromUnits(900));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
}

Q7305_DB_ENGINES(Anexo9BisPagos);

}  // namespace
