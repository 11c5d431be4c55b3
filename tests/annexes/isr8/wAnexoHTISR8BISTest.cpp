// ANEXO 8 bis's header: its fields, captions and keys at load, the formulas in their order,
// its field checks in index order with tab and focus, bad input kept from the database.
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo8BisHeader : public test::Anexo8BisTest {};

TEST_P(Anexo8BisHeader, LoadsItsFieldsCaptionsAndKeys) {
  wAnexoHTISR8BIS w;
  ASSERT_TRUE(w.load());
  // The 46 fields by index, each in its control array; the calculated ones take no typing.
  const std::set<int> texts{1, 4, 7, 10, 13, 42}, dates{3, 6, 9, 12, 15},
      calculated{18, 20, 25, 28, 32, 33, 36, 37, 38, 40, 43, 46};
  for (int i = 1; i <= 46; ++i) {
    const QString name = w.field(i)->objectName();
    const char* expected = texts.count(i)   ? "txtCampos"
                           : dates.count(i) ? "SSCalendario"
                                            : "mskFields";
    EXPECT_EQ(name, QString::fromLatin1(expected) + QString::number(i));
    if (auto* e = qobject_cast<CurrencyEdit*>(w.field(i)))
      EXPECT_EQ(e->isReadOnly(), calculated.count(i) > 0) << i;
  }
  EXPECT_EQ(w.label(46)->text(), QStringLiteral("j. DIFERENCIA ( i - h  )"));
  EXPECT_EQ(w.field(42)->toolTip(),
            QStringLiteral("Número(s) de Control de los avisos de compensación y/o devolución "
                           "solicitada con anterioridad."));
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(42))->maxLength(), 250);
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(13))->maxLength(), 30);
  // The text boxes' keys: operation numbers digits only, the reference any key in capitals.
  struct Key {
    int index;
    QString typed, shown;
    bool beeps;
  };
  const Key keys[] = {
      {1, QStringLiteral("12a;3"), QStringLiteral("123"), true},
      {13, QStringLiteral("4-5"), QStringLiteral("45"), true},
      {42, QStringLiteral("cn-12/b;x'"), QStringLiteral("CN-12/BX'"), false},
  };
  for (const Key& k : keys) {
    auto* e = qobject_cast<FilteredLineEdit*>(w.field(k.index));
    ui().reset();
    e->setFocus();
    e->clear();
    for (QChar c : k.typed) e->insertFiltered(QString(c));
    EXPECT_EQ(e->text(), k.shown) << k.index;
    EXPECT_EQ(ui().beeps > 0, k.beeps) << k.index;
  }
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

TEST_P(Anexo8BisHeader, FormulasInTheirOrder) {
  wAnexoHTISR8BIS w;
  ASSERT_TRUE(w.load());
  const std::vector<test::CalculationCase> cases = {
      {"without payments: 33 is 0, 36 is b + c",
       {},
       {},
       {{18, 6000},
        {20, 5000},
        {25, 1325},
        {28, 6000},
        {32, 750},
        {33, 0},
        {36, 300},
        {37, 1325},
        {38, 300},
        {40, 1000},
        {43, 990},
        {46, 250}}},
      {"with payments: only the stored ISR counts; 40 positive either way",
       {},
       {{"ENERO", 1500}, {"FEBRERO", 2500}},
       {{33, 4000}, {36, 4300}, {38, 4300}, {40, 3000}, {43, 2990}, {46, 250}}},
      {"negative results stay negative, but 40 and 46",
       {{16, 1000}, {21, 10}, {26, 100}, {29, 10}, {41, 5000}, {45, 900}},
       {},
       {{18, -3000},
        {20, -4000},
        {25, -165},
        {28, -2900},
        {32, -140},
        {37, -165},
        {40, 490},
        {43, -4510},
        {46, 200}}},
  };
  for (const test::CalculationCase& c : cases) expectCalculation(w, c);
}

TEST_P(Anexo8BisHeader, ChecksInIndexOrderWithTabAndFocus) {
  wAnexoHTISR8BIS w;
  ASSERT_TRUE(w.load());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const std::vector<Case> cases = {
      {set(31, QString()),
       QStringLiteral(
           "El campo P. ACREDITAMIENTOS AUTORIZADOS es requerido, por favor registre el dato."),
       0, 31},
      {set(35, QString()),
       QStringLiteral("El campo c. ISR RETENIDO es requerido, por favor registre el dato."), 1, 35},
      {set(41, QString()),
       QStringLiteral("El campo e. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACION(ES) "
                      "EFECTUADA(S) es requerido, por favor registre el dato."),
       2, 41},
      {set(42, QStringLiteral("    ")),
       QStringLiteral("El campo f. REFERENCIA DE LA(S) DEVOLUCION(ES) Y/O COMPENSACION(ES) "
                      "EFECTUADA(S) es requerido, por favor registre el dato."),
       2, 42},
      {set(45, QString()),
       QStringLiteral("El campo i. PAGOS PROVISIONALES es requerido, por favor registre el dato."),
       2, 45},
      // The chain comes after every amount.
      {[&] {
         fillRow(w, 1);
         w.setFieldText(44, QString());
       },
       QStringLiteral("El campo h. IMPUESTO A CARGO es requerido, por favor registre el dato."), 2,
       44},
  };
  expectRefusals(w, cases, 2);
  // The blanks of the reference were trimmed away, whatever the outcome.
  refill(w);
  w.setFieldText(42, QStringLiteral("  CN1  "));
  w.setFieldText(41, QStringLiteral("0"));
  w.ps_CamposCalculados();
  ui().reset();
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  EXPECT_EQ(w.fieldText(42), QStringLiteral("CN1"));
  // What passes: field 41 at zero or below with no reference.
  for (const char* e : {"0", "-5"}) {
    refill(w);
    w.setFieldText(41, QString::fromLatin1(e));
    w.setFieldText(42, QStringLiteral("   "));
    w.ps_CamposCalculados();
    EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  }
}

TEST_P(Anexo8BisHeader, BadInputNeverReachesTheDatabase) {
  wAnexoHTISR8BIS w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  fillValid(w);
  auto type = [&](int i, const QString& text) {
    auto* e = qobject_cast<FilteredLineEdit*>(w.field(i));
    e->setFocus();
    e->selectAll();
    e->insertFiltered(text);
  };
  // Letters in an amount, separators pasted into the operation number and the reference.
  type(16, QStringLiteral("12a3x4"));
  type(1, QStringLiteral("77|8;9"));
  type(2, QStringLiteral("5"));
  w.setFieldText(3, QStringLiteral("04/05/2009"));
  type(42, QStringLiteral("cn|0001;cn0002"));
  EXPECT_EQ(w.amount(16), Currency::fromUnits(1234));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("7789"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(storedAmount(QStringLiteral("TOTAL_INGRESOS_ISR")), Currency::fromUnits(1234));
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_NORMAL")).toString(), QStringLiteral("7789"));
  EXPECT_EQ(stored(QStringLiteral("SF_REF_DEVOLUCIONES_COMPENSACIONES")).toString(),
            QStringLiteral("CN0001CN0002"));
  // Restaurar drops a pending grid row with the header edits.
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  g->setRow(g->rows());
  g->setCellValue(wAnexoHTISR8BIS::Col::NUMERO, QStringLiteral("1"));
  ASSERT_TRUE(g->isEditing());
  type(17, QStringLiteral("1"));
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(w.amount(17), Currency::fromUnits(4000));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR8BIS_PP")).toInt(), 0);
}

Q7305_DB_ENGINES(Anexo8BisHeader);

}  // namespace
