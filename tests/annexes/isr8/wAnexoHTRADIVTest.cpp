// ANEXO 8's header: load with the rate captions, the formulas in their order, the checks in
// index order with the chain of operation numbers, store, delete, restore and close.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo8Header : public test::Anexo8Test {};

TEST_P(Anexo8Header, LoadsTheRequestTheRatesAndTheEmptyState) {
  struct Case {
    QString periodo, isr, impac;
  };
  const Case cases[] = {
      {QStringLiteral("012007 - 122007"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
       QStringLiteral("Q. IMPUESTO CAUSADO (1.25%)")},
      {QStringLiteral("012009 - 122009"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
       QStringLiteral("Q. IMPUESTO CAUSADO")},
      {QStringLiteral("012012 - 122012"), QStringLiteral("F. IMPUESTO CAUSADO (30%)"),
       QStringLiteral("Q. IMPUESTO CAUSADO (0%)")},
      {QStringLiteral("2009 - 20X9"), QStringLiteral("F. IMPUESTO CAUSADO"),
       QStringLiteral("Q. IMPUESTO CAUSADO")},
      {QString(), QStringLiteral("F. IMPUESTO CAUSADO"), QStringLiteral("Q. IMPUESTO CAUSADO")},
  };
  for (const Case& c : cases) {
    gsPeriodo = c.periodo;
    wAnexoHTRADIV w;
    ASSERT_TRUE(w.load()) << c.periodo.toStdString();
    EXPECT_EQ(w.label(25)->text(), c.isr);
    EXPECT_EQ(w.label(39)->text(), c.impac);
  }
  ui().reset();
  gsPeriodo = QStringLiteral("012009 - 122009");
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 8: AAA0101010001200932"));
  expectRequestShown(w);
  // The 63 fields by index, each in its control array.
  for (int i = 1; i <= 63; ++i) {
    const QString name = w.field(i)->objectName();
    const char* expected = (i == 1 || i == 4 || i == 7 || i == 10 || i == 56)   ? "txtCampos"
                           : (i == 3 || i == 6 || i == 9 || i == 12 || i == 58) ? "SSCalendario"
                           : (i == 34 || i == 35 || i == 37 || i == 38)         ? "PVNumerico"
                           : i == 36                                            ? "PVMascara"
                                                                                : "mskFields";
    EXPECT_EQ(name, QString::fromLatin1(expected) + QString::number(i));
  }
  EXPECT_EQ(w.miUltimoCampo, 64);
  EXPECT_EQ(w.pages()->count(), 3);
  EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("Pagos Provisionales Efectuados"));
  EXPECT_EQ(w.declarationsFrame()->objectName(), QStringLiteral("SSFrame"));
  EXPECT_EQ(qobject_cast<DateCombo*>(w.field(3))->minDate(), QDate(1990, 1, 1));
  EXPECT_EQ(qobject_cast<DateCombo*>(w.field(58))->minDate(), QDate(2000, 1, 1));
  EXPECT_EQ(qobject_cast<DateCombo*>(w.field(6))->maxDate(), today());
  // No row: nothing to delete, print or add to; Guardar waits for a change.
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  w.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  // A changed date alone enables Guardar and Restaurar.
  w.field(58)->setFocus();
  qobject_cast<DateCombo*>(w.field(58))->lineEdit()->insertFiltered(QStringLiteral("01/02/2009"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

TEST_P(Anexo8Header, FormulasInTheirOrder) {
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  auto expect = [&](const std::vector<std::pair<int, int>>& amounts, const char* when) {
    for (const auto& [i, v] : amounts)
      EXPECT_EQ(w.amount(i), Currency::fromUnits(v)) << when << " field " << i;
  };
  // Without payments the sums are 0; d and the total are b + c (+ e).
  w.ps_CamposCalculados();
  expect({{13, 0},    {14, 0},    {17, 150},  {19, 350},   {61, 15},   {63, 35},  {22, 6000},
          {24, 5000}, {27, 1400}, {30, 1325}, {33, 60000}, {40, 1250}, {45, 750}, {46, 1325},
          {47, 350},  {48, 975},  {50, 975},  {51, 750},   {52, 35},   {53, 715}, {55, 715}},
         "without payments");
  EXPECT_EQ(w.fieldText(13), QStringLiteral("0"));
  payment(QStringLiteral("ENERO"), 1000, 300);
  payment(QStringLiteral("FEBRERO"), 500, 200);
  w.setAmount(49, Currency::fromUnits(25));
  w.ps_CamposCalculados();
  // Paid more than the tax of the year: c is the absolute difference, in ISR and IMPAC.
  expect({{13, 1500},
          {14, 500},
          {17, 1650},
          {19, 1850},
          {61, 515},
          {63, 535},
          {47, 1850},
          {48, 525},
          {50, 500},
          {52, 535},
          {53, 215},
          {55, 215}},
         "with payments");
  // P is O1 / O2 cut after six decimals; R = P x Q exactly, a half to the even unit.
  struct Factor {
    const char *o1, *o2, *q, *p;
    int r;
  };
  const Factor factors[] = {
      {"100", "80", "1000", "1.25", 1250},
      {"100", "80", "1001", "1.25", 1251},
      {"3", "2", "5", "1.5", 8},
      {"3", "2", "3", "1.5", 4},
      {"2", "3", "1000000", "0.666666", 666666},
      {"1", "30000", "100000", "0.000033", 3},
      {"1", "300", "1000", "0.003333", 3},
      {"100", "", "1000", "0", 0},
      {"100", "0", "1000", "0", 0},
      {"", "80", "1000", "0", 0},
  };
  for (const Factor& f : factors) {
    w.setFieldText(34, QString::fromLatin1(f.o1));
    w.setFieldText(35, QString::fromLatin1(f.o2));
    w.setAmount(39, Currency::parse(QString::fromLatin1(f.q)).value());
    w.ps_CamposCalculados();
    EXPECT_EQ(w.fieldText(37), QString::fromLatin1(f.p)) << f.o1 << "/" << f.o2;
    EXPECT_EQ(w.fieldText(38), QString::fromLatin1(f.p));
    EXPECT_EQ(w.amount(40), Currency::fromUnits(f.r)) << f.o1 << "/" << f.o2 << " x " << f.q;
  }
  EXPECT_EQ(wAnexoHTRADIV::updatedTax(QStringLiteral("-1.5"), Currency::fromUnits(5)),
            Currency::fromUnits(-8));
  EXPECT_EQ(wAnexoHTRADIV::updatedTax(QStringLiteral("0.5"), Currency::parse(u"0.5").value()),
            Currency());
  // An amount near the currency limit: the overflow box, no crash.
  ui().reset();
  w.setFieldText(34, QStringLiteral("1000"));
  w.setFieldText(35, QStringLiteral("1"));
  w.setAmount(39, Currency::parse(u"900000000000000").value());
  w.ps_CamposCalculados();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_CamposCalculados......"));
}

TEST_P(Anexo8Header, ReadOnlyProfilesNeverRecompute) {
  storedHeader({{QStringLiteral("RETENIDO_ISR"), 100}, {QStringLiteral("SUMAS_ISR"), 7}});
  payment(QStringLiteral("ENERO"), 1000, 300);
  gsPerfil = QStringLiteral("ANALISIS");
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(17), Currency::fromUnits(7));
  EXPECT_EQ(w.fieldText(13), QString());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  EXPECT_FALSE(w.declarationsFrame()->isEnabled());
  EXPECT_FALSE(w.panel(1)->isEnabled());
  EXPECT_FALSE(w.field(15)->isEnabled());
  // The grid shows the rows and takes none.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_EQ(w.grid()->rows(), 1);
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
  // A profile that only contains an editing profile's name does not edit either.
  gsPerfil = QStringLiteral("REGISTRO,ADMINISTRACION");
  wAnexoHTRADIV other;
  ASSERT_TRUE(other.load());
  EXPECT_TRUE(other.btnGuardar->isHidden());
}

TEST_P(Anexo8Header, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  const QString tomorrow = dateText(today().addDays(1));
  const QString year = QString::number(today().year());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const std::vector<Case> cases = {
      {set(2, QStringLiteral("100")),
       QStringLiteral("La Fecha de la primera declaración es requerida."), -1, 3},
      {set(10, QStringLiteral("123")),
       QStringLiteral("La Fecha de la cuarta declaración es requerida."), -1, 12},
      {set(9, QStringLiteral("04/05/2009")),
       QStringLiteral(
           "El No. de Operación de la Declaración es requerido, por favor registre el dato."),
       -1, 7},
      {[&] { fillRow(w, 0, QStringLiteral("31/02/2009")); },
       QStringLiteral("La Fecha de Presentación de la Normal es incorrecta."), -1, 58},
      {[&] { fillRow(w, 2, tomorrow); },
       QStringLiteral("La Fecha de Presentación de la complementaria debe ser menor o igual a la "
                      "fecha actual."),
       -1, 6},
      {[&] {
         fillRow(w, 0);
         w.setFieldText(57, QString());
       },
       QStringLiteral(
           "El monto declarado de la Declaración Normal es requerido, por favor registre el dato."),
       -1, 57},
      {[&] {
         fillRow(w, 1);
         w.setFieldText(2, QString());
       },
       QStringLiteral("El monto declarado de la primera complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 2},
      {[&] {
         fillRow(w, 0);
         w.setFieldText(56, QString());
       },
       QStringLiteral("El No. de Operación de la Declaración Normal es requerido, por favor "
                      "registre el dato."),
       -1, 56},
      {set(15, QString()),
       QStringLiteral("El campo b. RETENIDO es requerido, por favor registre el dato."), 0, 15},
      {set(20, QString()),
       QStringLiteral("El campo A. TOTAL DE INGRESOS es requerido, por favor registre el dato."), 1,
       20},
      {set(25, QString()),
       QStringLiteral(
           "El campo F. IMPUESTO CAUSADO (28%) es requerido, por favor registre el dato."),
       1, 25},
      {set(35, QString()),
       QStringLiteral("El campo O. INPC ( O1 y O2 )  es requerido, por favor registre el dato."), 1,
       35},
      {set(36, year),
       QStringLiteral("El campo EJERCICIO BASE no puede ser igual o mayor al año actual, por favor "
                      "corrijalo."),
       1, 36},
      {set(36, QString()),
       QStringLiteral("El campo EJERCICIO BASE no puede ser menor a 1990, por favor corrijalo."), 1,
       36},
      {set(36, QStringLiteral("1989")),
       QStringLiteral("El campo EJERCICIO BASE no puede ser menor a 1990, por favor corrijalo."), 1,
       36},
      {set(54, QString()),
       QStringLiteral(
           "El campo d. EXCESO DE ISR CONTRA IMPAC es requerido, por favor registre el dato."),
       2, 54},
      {set(59, QString()),
       QStringLiteral("El campo b. RETENIDO es requerido, por favor registre el dato."), 0, 59},
      {[&] { fillRow(w, 2); },
       QStringLiteral("El número de operación de la 1a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 1},
      {[&] {
         for (int k : {0, 1, 2, 4}) fillRow(w, k);
       },
       QStringLiteral("El número de operación de la 3a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 7},
      {[&] { fillRow(w, 1); },
       QStringLiteral(
           "El número de operación de la Normal es requerido, por favor registre el dato."),
       -1, 56},
  };
  expectRefusals(w, cases, 2);
  // What passes: the whole frame empty, 1990, today, the five rows complete.
  expectPasses(w, [&] {
    w.setFieldText(36, QStringLiteral("1990"));
    fillRows(w);
  });
}

TEST_P(Anexo8Header, StoreDeleteRestoreAndClose) {
  gsPeriodo = QStringLiteral("012007 - 122007");
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  fillRow(w, 0);
  w.field(56)->setFocus();
  qobject_cast<FilteredLineEdit*>(w.field(56))->selectAll();
  qobject_cast<FilteredLineEdit*>(w.field(56))->insertFiltered(QStringLiteral("0042"));
  // The capturing profile closing with changes pending.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(),
            QStringLiteral("Existen cambios que están pendientes de guardar, si no los "
                           "guarda se perderán.\r\n\r\n¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  // Store: the question, then the continuation naming the empty grid, page 0.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.pages()->setCurrentIndex(2);
  w.btnGuardar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?"),
                         QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar "
                                        "con la captura de los PAGOS PROVISIONALES EFECTUADOS.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_NORMAL")).toString(), QStringLiteral("0042"));
  EXPECT_EQ(stored(QStringLiteral("F_PRESENTACION_NORMAL")).toDate(), QDate(2009, 5, 4));
  EXPECT_EQ(storedAmount(QStringLiteral("MONTO_DECLARADO_NORMAL")), Currency::fromUnits(500));
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_COMP1")), QVariant());
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("INPC_O2")).toDouble(), 80.0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("EJERCICIO_BASE")).toDouble(), 2005.0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("FACTOR_ACTUALIZACION")).toDouble(), 1.25);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("FACTOR_ACTUALIZACION_COPIA")).toDouble(), 1.25);
  EXPECT_EQ(storedAmount(QStringLiteral("IMPUESTO_ACTUALIZADO_IMPAC")), Currency::fromUnits(1250));
  EXPECT_EQ(storedAmount(QStringLiteral("TOTAL_IMPUESTO_PAGADO_IMPAC")), Currency::fromUnits(35));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_ISR")), Currency());
  EXPECT_FALSE(stored(QStringLiteral("F_CAPTURA")).isNull());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  // Closing with the grid empty warns about its section; No goes to page 0.
  w.pages()->setCurrentIndex(1);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): PAGOS "
                                   "PROVISIONALES EFECTUADOS\r\n\r\nSi no registra los datos "
                                   "respectivos, los campos calculados serán incorrectos.\r\n\r\n"
                                   "¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  // With a payment, the store names the other annexes; closing asks the plain question.
  payment(QStringLiteral("MARZO"), 10, 20);
  w.grid()->grid()->requery();
  w.setAmount(15, Currency::fromUnits(101));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con la "
                                   "captura de datos de los otros anexos correspondientes."));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_IMPAC")), Currency::fromUnits(20));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
  // Restore shows the stored row again.
  w.setAmount(15, Currency::fromUnits(999));
  w.btnRestaurar_Click();
  EXPECT_EQ(w.amount(15), Currency::fromUnits(101));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // Another profile gets the plain question even with an empty grid.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRADIV_PP"));
  w.grid()->grid()->requery();
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
  // Delete: the question, the header and its payments go, the empty state.
  payment(QStringLiteral("ABRIL"), 10, 20);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar los datos registrados ?"),
                         QStringLiteral("Registro eliminado.")}));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTRADIV")).toInt(), 0);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTRADIV_PP")).toInt(), 0);
  EXPECT_EQ(w.fieldText(15), QString());
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  w.btnEliminar_Click();  // without a row: nothing
  EXPECT_TRUE(ui().messages.empty());
}

Q7305_DB_ENGINES(Anexo8Header);

}  // namespace
