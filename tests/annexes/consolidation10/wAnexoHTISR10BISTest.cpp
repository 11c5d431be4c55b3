// ANEXO 10 bis's header: load, the formula chain with D and E locked while C is not
// positive, the checks in index order on recalculated values with page and focus (J set to
// 0 under a negative I), store with its two messages, delete with its closing message,
// restore and the closing questions by profile and grid state.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo10BisHeader : public test::Anexo10BisTest {};

TEST_P(Anexo10BisHeader, LoadsTheRequestAndTheEmptyState) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10 BIS: AAA0101010001200932"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPagina"))->text(),
            QStringLiteral("ANEXO 10 BIS  - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR CONSOLIDADO"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(w.declarationsFrame())->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:"));
  expectRequestShown(w);
  const std::set<int> calculated{18, 21, 24, 26, 29, 31, 32, 33, 35, 37, 39};
  for (int i = 1; i <= 39; ++i) {
    const int kind = (i - 1) % 3;  // the frame: number, amount, date
    const char* expected = i > 15 || kind == 1 ? "mskFields"
                           : kind == 0         ? "txtCampos"
                                               : "SSCalendario";
    EXPECT_EQ(w.field(i)->objectName(), QString::fromLatin1(expected) + QString::number(i));
    const int page = i <= 15 ? -1 : i <= 25 ? 0 : i <= 31 ? 1 : 2;
    EXPECT_EQ(w.fieldDef(i)->page, page) << i;
    EXPECT_EQ(w.fieldDef(i)->required, i >= 16) << i;
    if (i >= 16)
      EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.field(i))->isReadOnly(), calculated.count(i) > 0)
          << i;
  }
  EXPECT_EQ(w.miUltimoCampo, 40);
  ASSERT_EQ(w.pages()->count(), 3);
  EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("Determinación de Impuestos Causados"));
  EXPECT_EQ(w.pages()->tabText(1), QStringLiteral("Pagos Provisionales Consolidados"));
  EXPECT_EQ(w.pages()->tabText(2), QStringLiteral("Determinación del Saldo a Favor"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(w.grid()->grid()->caption(), wAnexoHTISR10BIS::kPagos);
  EXPECT_EQ(w.label(31)->text(), QStringLiteral("f.TOTAL DE IMPUESTO PAGADO ( d  +  e )"));
  EXPECT_TRUE(w.paymentsPanel()->isAncestorOf(w.field(31)));
  EXPECT_TRUE(w.panel(2)->isAncestorOf(w.field(39)));
  for (int i : {3, 6, 9, 12, 15}) {
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->minDate(), QDate(2000, 1, 1)) << i;
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->maxDate(), today()) << i;
  }
  // No row: nothing to delete, print or add to; Guardar waits for a change.
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  w.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  // Operation numbers take digits only.
  auto* numero = qobject_cast<FilteredLineEdit*>(w.field(1));
  ui().reset();
  numero->setFocus();
  for (QChar c : QStringLiteral("12a;3")) numero->insertFiltered(QString(c));
  EXPECT_EQ(numero->text(), QStringLiteral("123"));
  EXPECT_GT(ui().beeps, 0);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  // The calculation waits for a field: the stored values stand at load.
  EXPECT_EQ(w.fieldText(26), QString());
}

TEST_P(Anexo10BisHeader, FormulaChainWithDAndELockedWhileCIsNotPositive) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  struct Case {
    const char* when;
    std::vector<std::pair<int, int>> typed;  // over fillValid
    std::vector<std::pair<const char*, int>> payments;
    std::vector<std::pair<int, int>> expected;
    bool locked;
  };
  const std::vector<Case> cases = {
      {"without payments: a is 0, P, R and T negative",
       {},
       {},
       {{18, 800},
        {21, 400},
        {24, 400},
        {26, 0},
        {29, 400},
        {31, 900},
        {32, 400},
        {33, 900},
        {35, -500},
        {37, -510},
        {39, -515}},
       false},
      {"C zero: C, D, E and F are 0",
       {{17, 1000}},
       {},
       {{18, 0}, {19, 0}, {20, 0}, {21, 0}, {32, 0}, {35, -900}},
       true},
      {"C negative is held at 0",
       {{16, 100}, {17, 300}},
       {},
       {{18, 0}, {19, 0}, {20, 0}, {21, 0}},
       true},
      {"C positive again", {{17, 999}}, {}, {{18, 1}, {21, -399}}, false},
      {"I may be negative; J is left as typed",
       {{22, 100}, {23, 300}},
       {},
       {{24, -200}, {25, 50}},
       false},
      {"the payments' ISR feeds a, then d, f, N and P",
       {},
       {{"ENERO", 1500}, {"FEBRERO", 2500}},
       {{26, 4000}, {29, 4400}, {31, 4900}, {33, 4900}, {35, -4500}, {37, -4510}, {39, -4515}},
       false},
  };
  const QColor typedColour = w.field(16)->palette().color(QPalette::Base);
  const QColor calculatedColour = w.field(18)->palette().color(QPalette::Base);
  ASSERT_NE(typedColour, calculatedColour);
  for (const Case& c : cases) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10BIS_PP"));
    int n = 0;
    for (const auto& [mes, isr] : c.payments)
      payment(QString::fromLatin1(mes), isr, QString::number(++n));
    fillValid(w);
    for (const auto& [i, v] : c.typed) w.setAmount(i, Currency::fromUnits(v));
    w.ps_CamposCalculados();
    for (const auto& [i, v] : c.expected)
      EXPECT_EQ(w.amount(i), Currency::fromUnits(v)) << c.when << " field " << i;
    for (int i : {19, 20}) {
      EXPECT_EQ(w.field(i)->isEnabled(), !c.locked) << c.when << " field " << i;
      EXPECT_EQ(w.field(i)->palette().color(QPalette::Base),
                c.locked ? calculatedColour : typedColour)
          << c.when << " field " << i;
    }
  }
  // Without rows the sum reads 0, not empty.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10BIS_PP"));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(26), QStringLiteral("0"));
}

TEST_P(Anexo10BisHeader, ReadOnlyProfilesNeverRecompute) {
  storedHeader({{QStringLiteral("SUMAS"), 7}});
  payment(QStringLiteral("ENERO"), 1000);
  gsPerfil = QStringLiteral("ANALISIS");
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  w.ps_CamposCalculados();
  w.grid()->grid()->setFocus();
  EXPECT_EQ(w.amount(29), Currency::fromUnits(7));
  EXPECT_EQ(w.fieldText(26), QString());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  EXPECT_FALSE(w.declarationsFrame()->isEnabled());
  EXPECT_FALSE(w.panel(0)->isEnabled());
  EXPECT_FALSE(w.paymentsPanel()->isEnabled());
  EXPECT_FALSE(w.panel(2)->isEnabled());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_EQ(w.grid()->rows(), 1);
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
}

TEST_P(Anexo10BisHeader, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  const QString tomorrow = dateText(today().addDays(1));
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  auto without = [&](int k, int i) {
    return [this, &w, k, i] {
      fillRow(w, k);
      w.setFieldText(i, QString());
    };
  };
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  const std::vector<Case> cases = {
      {set(2, QStringLiteral("100")),
       QStringLiteral("La Fecha de la Normal es requerida, por favor registre el dato."), 0, 3},
      {set(8, QStringLiteral("100")),
       QStringLiteral("La Fecha de la 2a. Complementaria es requerida, por favor registre el "
                      "dato."),
       0, 9},
      {set(11, QStringLiteral("100")),
       QStringLiteral("La Fecha de la 3a. Complementaria es requerida, por favor registre el "
                      "dato."),
       0, 12},
      {[&] { fillRow(w, 0, QStringLiteral("31/02/2009")); },
       QStringLiteral("La Fecha de Presentación de la Declaración Normal es incorrecta, por favor "
                      "corrijala."),
       0, 3},
      {[&] { fillRow(w, 1, tomorrow); },
       QStringLiteral("La Fecha de Presentación de la Declaración Complementaria debe ser menor o "
                      "igual a la fecha actual, por favor corrijala."),
       0, 6},
      {without(0, 2),
       QStringLiteral("El importe declarado de la Normal es requerido, por favor registre el "
                      "dato."),
       0, 2},
      {without(2, 7),
       QStringLiteral("El No. de Operación de la 2a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 7},
      {without(2, 8),
       QStringLiteral("El importe declarado de la 2a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 8},
      {without(4, 13),
       QStringLiteral("El No. de Operación de la 4a. Complementaria es requerido, por favor "
                      "registre el dato."),
       0, 13},
      {set(16, QString()),
       QStringLiteral("El campo A. IMPUESTO CONSOLIDADO DEL EJERCICIO") + required, 0, 16},
      {set(17, QStringLiteral("1000.01")),
       QStringLiteral("El campo B. REDUCCIONES no puede ser mayor que el campo A. IMPUESTO "
                      "CONSOLIDADO DEL EJERCICIO, por favor corrija el dato."),
       0, 17},
      {set(25, QString()), QStringLiteral("El campo J. IMPUESTO CAUSADO") + required, 0, 25},
      {set(27, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 1, 27},
      {set(34, QString()), QStringLiteral("El campo O. IDE ACREDITABLE") + required, 2, 34},
      {set(38, QString()),
       QStringLiteral("El campo S. ESTÍMULO APLICABLE, TRATANDOSE DE S/F QUE SE COMPENSE") +
           required,
       2, 38},
      // The chain of operation numbers, after the field pass, keeps the page.
      {[&] {
         for (int k : {0, 1, 3}) fillRow(w, k);
       },
       QStringLiteral("El número de operación de la 2a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 7},
      {[&] { fillRow(w, 1); },
       QStringLiteral(
           "El número de operación de la Normal es requerido, por favor registre el dato."),
       -1, 1},
  };
  expectRefusals(w, cases, 2);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS")), 0);
  // What passes: the frame empty, B equal to A (D and E locked at 0), the five rows of today.
  const std::vector<std::function<void()>> passes = {
      [] {},
      set(17, QStringLiteral("1000")),
      [&] { fillRows(w); },
  };
  for (const auto& edit : passes) expectPasses(w, edit);
}

TEST_P(Anexo10BisHeader, JIsSetToZeroUnderTheRecalculatedNegativeI) {
  // I shows a stale 400 when Guardar is pressed: the recalculation before the checks makes
  // it -100, so J, typed or empty, is stored as 0.
  for (const QString& j : {QStringLiteral("50"), QString()}) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10BIS"));
    wAnexoHTISR10BIS w;
    ASSERT_TRUE(w.load());
    fillValid(w);
    w.ps_CamposCalculados();
    w.setAmount(23, Currency::fromUnits(600));
    w.setFieldText(25, j);
    EXPECT_EQ(w.amount(24), Currency::fromUnits(400));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    EXPECT_EQ(texts().first(), QStringLiteral("¿ Realmente desea que se guarden los datos ?"))
        << last().toStdString();
    EXPECT_EQ(w.fieldText(25), QStringLiteral("0"));
    EXPECT_EQ(storedAmount(QStringLiteral("BASE_GRAVABLE_IETU")), Currency::fromUnits(-100));
    EXPECT_FALSE(stored(QStringLiteral("IMPUESTO_CAUSADO_IETU")).isNull());
    EXPECT_EQ(storedAmount(QStringLiteral("IMPUESTO_CAUSADO_IETU")), Currency());
  }
}

TEST_P(Anexo10BisHeader, StoreDeleteRestoreAndClose) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  fillRow(w, 0);
  w.setFieldText(1, QStringLiteral("0042"));
  // Store: the question, then the continuation naming the empty grid, page 1.
  ui().answers = {MsgAnswer::Yes};
  w.pages()->setCurrentIndex(2);
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?"),
                                  QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la "
                                                 "captura de datos de los PAGOS PROVISIONALES "
                                                 "EFECTUADOS CONSOLIDADOS")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_NORMAL")).toString(), QStringLiteral("0042"));
  EXPECT_EQ(stored(QStringLiteral("F_PRESENTACION_NORMAL")).toDate(), QDate(2009, 5, 4));
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_COMP1")), QVariant());
  const std::pair<const char*, int> amounts[] = {
      {"IMPUESTO_EJERCICIO", 800}, {"IMPUESTO_DETERMINADO", 400},
      {"SUMA_PAGOS_PROV", 0},      {"TOTAL_IMPUESTO_PAGADO", 900},
      {"SF_DIFERENCIA", -500},     {"SF_SALDO_FAVOR_COMPENSACION", -515}};
  for (const auto& [column, units] : amounts)
    EXPECT_EQ(storedAmount(QString::fromLatin1(column)), Currency::fromUnits(units)) << column;
  EXPECT_FALSE(stored(QStringLiteral("SUMA_PAGOS_PROV")).isNull());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  // Closing asks by profile (exactly "REGISTRO" gets the warnings) and grid state.
  struct Close {
    QString perfil;
    bool pending, rows;
    QString text;
    int page;  // after No; the page shown before is 2
  };
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  const std::vector<Close> closes = {
      {QStringLiteral("REGISTRO"), true, false,
       QStringLiteral("Existen cambios que están pendientes de guardar, si no los guarda se "
                      "perderán.\r\n\r\n") +
           plain,
       2},
      {QStringLiteral("REGISTRO"), false, false,
       QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): \r\nPAGOS "
                      "PROVISIONALES EFECTUADOS CONSOLIDADOS\r\n\r\n") +
           plain,
       0},
      {QStringLiteral("REGISTRO"), false, true, plain, 2},
      {QStringLiteral("ADMINISTRACION"), true, false, plain, 2},
      {QStringLiteral("ANALISIS"), false, false, plain, 2},
  };
  for (const Close& c : closes) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10BIS_PP"));
    if (c.rows) payment(QStringLiteral("MARZO"), 10);
    w.grid()->grid()->requery();
    w.btnGuardar->setEnabled(c.pending);
    gsPerfil = c.perfil;
    w.pages()->setCurrentIndex(2);
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(w.Form_Unload());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), c.text) << c.perfil.toStdString();
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(w.pages()->currentIndex(), c.page) << c.text.toStdString();
  }
  gsPerfil = QStringLiteral("REGISTRO");
  // With a payment, the store names the other annexes and stores its sum.
  payment(QStringLiteral("MARZO"), 10);
  w.grid()->grid()->requery();
  w.setAmount(27, Currency::fromUnits(301));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de "
                                   "datos de los otros anexos correspondientes."));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV")), Currency::fromUnits(10));
  // Restore shows the stored row again.
  w.setAmount(27, Currency::fromUnits(999));
  w.btnRestaurar_Click();
  EXPECT_EQ(w.amount(27), Currency::fromUnits(301));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // Delete: the question and the closing message; the header and its payments go together.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                         QStringLiteral("Se eliminaron todos los datos correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS_PP")), 0);
  EXPECT_EQ(w.fieldText(27), QString());
  EXPECT_EQ(w.grid()->rows(), 0);
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  ui().reset();
  w.btnEliminar_Click();  // without a row: nothing
  EXPECT_TRUE(ui().messages.empty());
}

Q7305_DB_ENGINES(Anexo10BisHeader);

}  // namespace
