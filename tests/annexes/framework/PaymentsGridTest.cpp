// The provisional-payments grid on a small header-plus-grid annex: its columns and lists,
// the row check with the rules an annex chooses, the sums it feeds into the header through
// the header step, and the new row refused while the header is not stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"

using namespace q7305;
using namespace q7305::annex;
using C = PaymentsGrid::Col;

namespace {

// The columns of a "bis" grid: eight required columns, a reference of the compensation.
PaymentsDef paymentsDef(bool strict) {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_PAGOS_PP");
  p.caption = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO");
  // Fields and captions pair by position, so both lists must keep the same order and length. The
  // eighth, MONTO_IDE, goes with "IDE", the name the row check quotes when that cell is empty.
  p.fields = {"MES_PAGO",         "CVE_TIPODECLARACION", "N_OPERACION",      "F_PRESENTACION",
              "MONTO_ISR",        "MONTO_EFECTIVO",      "MONTO_ACREDITADO", "MONTO_IDE",
              "MONTO_COMPENSADO", "REF_COMPENSADO"};
  p.captions = {"MES*",
                "TIPO DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "EFECTIVO",
                "OTROS ACREDITAMIENTOS",
                "IDE",
                "COMPENSACIÓN",
                "REFERENCIA DE LA COMPENSACIÓN"};
  // Counts from the start of the list: MES_PAGO to MONTO_IDE must be filled. The last two,
  // compensation and its reference, may both stay empty, but under the strict rules one without
  // the other is refused.
  p.required = 8;
  // The strict flag switches both optional rules together: a compensation of 0 and a notice under
  // ten characters are refused with it and stored without it.
  p.compensationAboveZero = strict;
  p.noticeOfTen = strict;
  p.recalcOnFocus = true;
  // The order here is the order of sums(): index 0 is ISR, which calculate() puts in the header,
  // and index 1 is IDE.
  p.sums = {QStringLiteral("MONTO_ISR"), QStringLiteral("MONTO_IDE")};
  // Left unset in the strict grid, which then uses the default wording ending in "registre el
  // dato."; the row check test expects both forms.
  if (!strict) p.requiredText = QStringLiteral("El campo %1 es requerido, por favor registrelo.");
  return p;
}

AnnexDef pagosDef(bool strict) {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoPagos");
  d.designCaption = QStringLiteral("Anexo Pagos");
  d.table = QStringLiteral("T_ANEXO_PAGOS");
  d.saveOrder = SaveOrder::CalculateOnStore;
  // Field 1 is computed from the rows and updated as they are stored or deleted; field 2 is typed
  // by the user. They match SUMA_PAGOS and IMPUESTO_ANUAL, in the table's order after the key.
  d.fields = {{.index = 1,
               .caption = QStringLiteral("a. SUMA DE PAGOS"),
               .required = false,
               .calculated = true,
               .followsGrids = true},
              {.index = 2, .caption = QStringLiteral("b. IMPUESTO ANUAL")}};
  GridDef g = paymentsGridDef(paymentsDef(strict));
  g.aboveFields = true;
  // With this set, the key ";" is swallowed in the notice column; without it the key gets through,
  // and the row check cleans the character out before storing.
  g.dropsSemicolon = strict;
  g.handlesErrors = true;
  // Shown under a first line "Registro duplicado." when a row repeats the unique key of the detail
  // table.
  g.texts.duplicateRule = QStringLiteral(
      "La combinación de datos: MES + TIPO DEVOLUCIÓN + NO. OPERACION, no debe duplicarse.");
  g.texts.headerFirst = {QStringLiteral("Para poder capturar los Pagos Provisionales es necesario "
                                        "que primero guarde los datos principales."),
                         64, kAviso};
  d.grids.push_back(g);
  return d;
}

// A window with the payments grid attached. The same strict flag goes to the annex definition and
// to the payments object, so the columns and the row rules agree.
class wAnexoPagos : public AnnexWindow {
 public:
  explicit wAnexoPagos(bool strict = true)
      : AnnexWindow(pagosDef(strict)), payments(paymentsDef(strict)) {
    // Has to run in the constructor body: the grid belongs to the base class and payments is a
    // member, so both exist by now.
    payments.attach(*this, *grid());
    if (strict)  // ISR not below the other amounts of its row
      payments.extraRules = [](AnnexGrid& g) {
        // The compensation is left out of the sum. With ISR 1000, amounts of 600, 500 and 0 give
        // 1100 and the row is refused; a sum equal to ISR passes.
        const double others = g.number(C::MONTO2) + g.number(C::MONTO3) + g.number(C::MONTO4);
        if (others <= g.number(C::MONTO1)) return true;
        return g.refuseWith(QStringLiteral("El campo ISR no puede ser menor a la suma."));
      };
  }
  PaymentsGrid payments;
  // Counts the runs of calculate(), so a test can tell that a focus change caused one.
  int calculations = 0;

 protected:
  // With no sum to take, as when there are no rows, the field gets zero rather than staying empty.
  void calculate() override {
    ++calculations;
    setAmount(1, payments.sums()[0].value_or(Currency()));
  }
};

class PaymentsGridTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_PAGOS\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL PRIMARY KEY, "
        "\"SUMA_PAGOS\" CURRENCY, \"IMPUESTO_ANUAL\" CURRENCY, \"F_CAPTURA\" DATE)"));
    // The unique key over request, month, declaration type and operation number is what makes a
    // repeated payment fail. The amounts are not part of it, so rows differing only in amounts
    // still collide.
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_PAGOS_PP\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"MES_PAGO\" "
        "VARCHAR(10), \"CVE_TIPODECLARACION\" VARCHAR(1), \"N_OPERACION\" VARCHAR(20), "
        "\"F_PRESENTACION\" DATE, \"MONTO_ISR\" CURRENCY, \"MONTO_EFECTIVO\" CURRENCY, "
        "\"MONTO_ACREDITADO\" CURRENCY, \"MONTO_IDE\" CURRENCY, \"MONTO_COMPENSADO\" CURRENCY, "
        "\"REF_COMPENSADO\" VARCHAR(30), \"F_CAPTURA\" DATE, UNIQUE (\"ID_SOLICITUD\", "
        "\"MES_PAGO\", \"CVE_TIPODECLARACION\", \"N_OPERACION\"))"));
    // The tables were just created with plain SQL, so what the connection remembers of the schema
    // is dropped before a window loads them.
    cn().invalidateSchemaCache();
  }
  // Call it before load() in tests that need rows accepted at once. SUMA_PAGOS is left null, to be
  // filled by the header step.
  void storedHeader() {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_PAGOS (ID_SOLICITUD, IMPUESTO_ANUAL) "
                                "VALUES (?, ?)"),
                 {gsIdSolicitud, Currency::fromUnits(10).toVariant()});
  }
  // A valid row with some cells replaced.
  static std::vector<std::pair<int, QVariant>> row(
      const std::vector<std::pair<int, QVariant>>& changes = {}) {
    // Passes every rule as it stands: the date is past, ISR 1000 covers the three zero amounts,
    // and compensation and notice are both absent.
    std::vector<std::pair<int, QVariant>> cells = {
        {C::MES, QStringLiteral("MARZO")},   {C::TIPO_DECLARACION, QStringLiteral("N")},
        {C::NUMERO, QStringLiteral("123")},  {C::FECHA, QStringLiteral("17/03/2009")},
        {C::MONTO1, QStringLiteral("1000")}, {C::MONTO2, QStringLiteral("0")},
        {C::MONTO3, QStringLiteral("0")},    {C::MONTO4, QStringLiteral("0")}};
    // A change to a cell already listed overwrites it, and an empty QVariant blanks it, which is
    // how the required-column cases are made. Compensation and notice are not in the base row, so
    // they are appended.
    for (const auto& [c, v] : changes) {
      bool found = false;
      for (auto& cell : cells)
        if (cell.first == c) cell.second = v, found = true;
      if (!found) cells.emplace_back(c, v);
    }
    return cells;
  }
  // Reads null as zero, so it cannot tell a sum never stored from a sum of 0. It needs no key
  // because these tests keep a single header row.
  Currency storedSum() {
    return Currency::fromVariantOrZero(
        cn().scalar(QStringLiteral("SELECT SUMA_PAGOS FROM T_ANEXO_PAGOS")));
  }
};

TEST_P(PaymentsGridTest, ColumnsListsAndKeys) {
  storedHeader();
  wAnexoPagos w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  // The ten payment columns plus the request id before them and the capture time after them, both
  // hidden.
  EXPECT_EQ(g->columnCount(), 12);
  EXPECT_TRUE(g->column(C::ID_SOLICITUD).hidden);
  EXPECT_TRUE(g->column(C::F_CAPTURA).hidden);
  EXPECT_EQ(g->column(C::MES).valueList, PaymentsGrid::months());
  EXPECT_EQ(PaymentsGrid::months().size(), 12);
  EXPECT_EQ(PaymentsGrid::months()[8], QStringLiteral("SEPTIEMBRE"));
  // Compares addresses: the column must use the list owned by this window's payments object.
  EXPECT_EQ(g->column(C::TIPO_DECLARACION).dropDown, &w.payments.SSDDDeclaraciones);
  EXPECT_EQ(w.payments.SSDDDeclaraciones.rows(), 2);
  EXPECT_EQ(w.payments.SSDDDeclaraciones.cell(1, 1), QStringLiteral("COMPLEMENTARIA"));
  EXPECT_EQ(g->column(C::FECHA).mask, QStringLiteral("##/##/####"));
  EXPECT_EQ(g->column(C::COMPENSADO).numberFormat, QStringLiteral("CURRENCY"));
  // The required columns, and only they, are marked in navy.
  for (int c = C::MES; c <= C::AVISO; ++c)
    EXPECT_EQ(g->column(c).foreColor, c <= C::MONTO4 ? QColor(0, 0, 128) : QColor()) << c;
  // The grid stands above the fields of its page.
  EXPECT_LT(w.grid()->widget()->y(), w.field(2)->mapTo(w.panel(0), QPoint()).y());
  // Keys by column: lists take none, numbers digits, the date digits and "/", the notice any.
  struct Key {
    int col;
    char key;
    int result;
  };
  const Key keys[] = {{C::MES, 'a', 0},    {C::TIPO_DECLARACION, 'N', 0}, {C::NUMERO, '7', '7'},
                      {C::NUMERO, 'x', 0}, {C::FECHA, '/', '/'},          {C::FECHA, '-', 0},
                      {C::MONTO1, '.', 0}, {C::COMPENSADO, '-', 0},       {C::AVISO, 'x', 'X'},
                      {C::AVISO, ';', 0}};
  for (const Key& k : keys) {
    // The key rules depend on the current column, so it is set before each key.
    g->setCol(k.col);
    ui().reset();
    int key = k.key;
    // The key is passed by reference and changed in place: 0 means it was swallowed, and a letter
    // typed into the notice comes back in upper case, 'x' as 'X'.
    w.grid()->keyPress(key);
    EXPECT_EQ(key, k.result) << k.col << " " << k.key;
    if (k.col == C::MES) EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
  }
  // A grid that lets ";" through: typed into the notice, refused by the number columns.
  wAnexoPagos loose(false);
  ASSERT_TRUE(loose.load());
  for (const auto& [col, result] : {std::pair{int(C::AVISO), int(';')}, {int(C::NUMERO), 0}}) {
    loose.grid()->grid()->setCol(col);
    int key = ';';
    loose.grid()->keyPress(key);
    EXPECT_EQ(key, result) << col;
  }
}

TEST_P(PaymentsGridTest, RowCheckInItsOrder) {
  storedHeader();
  // Taken from the same clock as the window, so the future-date case holds on whatever day the
  // test runs.
  const QString tomorrow = dateText(today().addDays(1));
  struct Case {
    bool strict;
    std::vector<std::pair<int, QVariant>> changes;
    QString message;  // empty: stored
  };
  // Each refused row shows which rule speaks. A zero compensation with a twelve-character notice
  // is refused for the amount. Notice length counts after trimming and cleaning: "ABCDE|FGHI" has
  // ten characters typed but nine left, so it is refused, while " ABCDE|FGHIJ; " leaves exactly
  // ten and is stored.
  const std::vector<Case> cases = {
      {true,
       {{C::MES, QVariant()}},
       QStringLiteral("El campo MES* es requerido, por favor registre el dato.")},
      {true,
       {{C::MONTO4, QVariant()}},
       QStringLiteral("El campo IDE es requerido, por favor registre el dato.")},
      {false,
       {{C::TIPO_DECLARACION, QVariant()}},
       QStringLiteral("El campo TIPO DECLARACIÓN* es requerido, por favor registrelo.")},
      {true,
       {{C::FECHA, QStringLiteral("31/02/2009")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto, por favor corrija el dato.")},
      {true,
       {{C::FECHA, QStringLiteral("17/03/09")}},
       QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto. El año de la fecha debe ser de "
                      "cuatro dígitos, por favor registre correctamente el dato:\r\n\r\n")},
      {true,
       {{C::FECHA, tomorrow}},
       QStringLiteral(
           "El campo FECHA DE OPERACIÓN es incorrecto, debe ser menor o igual a la fecha actual.")},
      {true,
       {{C::COMPENSADO, QStringLiteral("0")}, {C::AVISO, QStringLiteral("ABCDEFGHIJKL")}},
       QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato.")},
      {true,
       {{C::COMPENSADO, QStringLiteral("500")}, {C::AVISO, QStringLiteral("   ")}},
       QStringLiteral(
           "El campo REFERENCIA DE LA COMPENSACIÓN es requerido, por favor registre el dato.")},
      {true,
       {{C::AVISO, QStringLiteral("ABCDEFGHIJ")}},
       QStringLiteral("El campo COMPENSACIÓN es requerido, por favor registre el dato.")},
      {true,
       {{C::COMPENSADO, QStringLiteral("500")}, {C::AVISO, QStringLiteral(" ABCDEFGHI ")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN debe tener mínimo díez caracteres, "
                      "por favor corrija el dato.")},
      {true,
       {{C::COMPENSADO, QStringLiteral("500")}, {C::AVISO, QStringLiteral("ABCDE|FGHI")}},
       QStringLiteral("El campo REFERENCIA DE LA COMPENSACIÓN debe tener mínimo díez caracteres, "
                      "por favor corrija el dato.")},
      {true,
       {{C::MONTO2, QStringLiteral("600")}, {C::MONTO3, QStringLiteral("500")}},
       QStringLiteral("El campo ISR no puede ser menor a la suma.")},
      // The rules a grid leaves out: a zero compensation, a short notice (its ";" cleaned out).
      {false,
       {{C::COMPENSADO, QStringLiteral("0")}, {C::AVISO, QStringLiteral("AB;C")}},
       QString()},
      {true,
       {{C::FECHA, dateText(today())},
        {C::COMPENSADO, QStringLiteral("500")},
        {C::AVISO, QStringLiteral(" ABCDE|FGHIJ; ")}},
       QString()},
  };
  int stored = 0;
  for (const Case& c : cases) {
    // A new window for each case, because strictness is fixed at construction; the stored header
    // is shared by them all.
    wAnexoPagos w(c.strict);
    ASSERT_TRUE(w.load());
    ui().reset();
    const bool ok = addRow(w.grid()->grid(), row(c.changes));
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ok) << last().toStdString();
      // Just the first text is checked, since more messages may follow the question once the row
      // is stored.
      EXPECT_EQ(texts().first(),
                QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"));
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
      ++stored;
      // Removes the loose row, whose "AB;C" was stored as "ABC". Both stored cases share the key
      // MARZO, N, 123, so the second would otherwise be a duplicate. After the second the delete
      // matches nothing, and that row stays for the checks below the loop.
      cn().execute(QStringLiteral("DELETE FROM T_ANEXO_PAGOS_PP WHERE REF_COMPENSADO = 'ABC'"));
      continue;
    }
    EXPECT_FALSE(ok) << c.message.toStdString();
    // Exactly one box: the check stops at the first broken rule, and the question about saving is
    // not asked.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    // The two-digit year is the one refusal with a title of its own.
    EXPECT_EQ(ui().messages[0].title, c.message.contains(QStringLiteral("cuatro dígitos"))
                                          ? QStringLiteral("Verificación de datos de la malla!!!")
                                          : QStringLiteral("Aviso!!!"));
  }
  // Makes sure both accepted cases went through the storing branch.
  EXPECT_EQ(stored, 2);
  // The notice is stored trimmed and cleaned.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT REF_COMPENSADO FROM T_ANEXO_PAGOS_PP")).toString(),
            QStringLiteral("ABCDEFGHIJ"));
  // Answering No to the question stores nothing.
  wAnexoPagos w;
  ASSERT_TRUE(w.load());
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // MAYO keeps this row clear of the unique key of the one still stored, so the answer No is the
  // reason it fails; the count of 1 is that earlier row.
  EXPECT_FALSE(addRow(w.grid()->grid(), row({{C::MES, QStringLiteral("MAYO")}})));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PAGOS_PP")).toInt(), 1);
}

TEST_P(PaymentsGridTest, RowsFeedTheStoredSumsAndNoRowBeforeTheHeader) {
  wAnexoPagos w;
  ASSERT_TRUE(w.load());
  // The guard check looks at where the focus lands, so the window has to be shown and active.
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // No header row: the new row is refused, the grid disabled, the focus on Guardar.
  expectRowGuarded(w, C::NUMERO,
                   QStringLiteral("Para poder capturar los Pagos Provisionales es necesario que "
                                  "primero guarde los datos principales."));
  for (const SumValue& sum : w.payments.sums()) EXPECT_FALSE(sum);
  // A stored header; a pending header edit stays unsaved while rows come and go.
  w.setAmount(2, Currency::fromUnits(10));
  ui().answers = {MsgAnswer::Yes};
  // Stores the header with 10 in field 2, which enables the grid for the rows that follow.
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  w.setAmount(2, Currency::fromUnits(99));
  // Set by hand, as setting the amount from code does not stand in for typing; the button must
  // still be enabled after the rows are stored.
  w.btnGuardar->setEnabled(true);
  ui().reset();
  ASSERT_TRUE(addRow(g, row({{C::MONTO4, QStringLiteral("7")}})));
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos del registro "
                                        "actual ?"),
                         QStringLiteral("El registro se guardó correctamente.")}));
  ASSERT_TRUE(
      addRow(g, row({{C::MES, QStringLiteral("ABRIL")}, {C::MONTO1, QStringLiteral("500")}})));
  // ISR 1000 from MARZO plus 500 from ABRIL. IDE is 7 plus 0, so the second sum is 7.
  EXPECT_EQ(storedSum(), Currency::fromUnits(1500));
  EXPECT_EQ(*w.payments.sums()[1], Currency::fromUnits(7));
  EXPECT_EQ(w.amount(1), Currency::fromUnits(1500));
  EXPECT_EQ(Currency::fromVariant(
                cn().scalar(QStringLiteral("SELECT IMPUESTO_ANUAL FROM T_ANEXO_PAGOS"))),
            Currency::fromUnits(10));
  // The screen keeps the pending 99 while the table still holds 10: the header step writes the
  // calculated field and leaves the user's edit alone.
  EXPECT_EQ(w.amount(2), Currency::fromUnits(99));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // A repeated payment: the window's duplicate text, no stored message, no header step.
  ui().reset();
  // The base row has the same month, type and number as the first one stored. Its IDE is 0 instead
  // of 7, which does not keep it from being a duplicate.
  EXPECT_FALSE(addRow(g, row()));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado.\r\nLa combinación de datos: MES + TIPO "
                                   "DEVOLUCIÓN + NO. OPERACION, no debe duplicarse."));
  // A deleted row: its question and message, the sum follows.
  g->clearSelection();
  // Finds the ABRIL row by its text, so the test does not depend on the order in which the grid
  // shows the two rows.
  g->selectRow(g->cellText(0, C::MES) == QStringLiteral("ABRIL") ? 0 : 1);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("Se eliminará(n) 1 registro(s). ¿Esta seguro?"),
                         QStringLiteral("El registro seleccionado se eliminó correctamente.")}));
  // 1500 less the 500 of ABRIL; the pending 99 survives a deletion as well.
  EXPECT_EQ(storedSum(), Currency::fromUnits(1000));
  EXPECT_EQ(w.amount(2), Currency::fromUnits(99));
  // Entering and leaving the grid recalculate.
  const int before = w.calculations;
  g->gotFocus();
  g->lostFocus();
  // One calculation for entering and one for leaving, which is what recalcOnFocus in the payments
  // definition asks for.
  EXPECT_EQ(w.calculations, before + 2);
}

// Tests written with TEST_P run only once their suite is instantiated, so this line has to stay.
Q7305_DB_ENGINES(PaymentsGridTest);

}  // namespace
