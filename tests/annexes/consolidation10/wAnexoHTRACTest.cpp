// ANEXO 10's header: load, the formula chain with its absolute differences and its empty
// sums, the checks in index order with page and focus, store, delete without a message,
// restore and the closing questions by profile and grid state.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "base/Clock.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo10Header : public test::Anexo10Test {};

TEST_P(Anexo10Header, LoadsTheRequestAndTheEmptyState) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10: AAA0101010001200932"));
  EXPECT_EQ(w.outerTitle()->text(), QStringLiteral("ANEXO 10  -   DETERMINACIÓN DEL SALDO A FAVOR "
                                                   "DEL ISR Y/O IMPAC EN CONSOLIDACIÓN"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(w.declarationsFrame())->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR"));
  expectRequestShown(w);
  // The 55 fields by index, each in its control array, and the page that holds it.
  for (int i = 1; i <= 55; ++i) {
    const QString name = w.field(i)->objectName();
    const char* expected = (i == 1 || i == 4 || i == 7 || i == 10 || i == 43)   ? "txtCampos"
                           : (i == 3 || i == 6 || i == 9 || i == 12 || i == 45) ? "SSCalendario"
                                                                                : "mskFields";
    EXPECT_EQ(name, QString::fromLatin1(expected) + QString::number(i));
    const int page = i <= 12 || (i >= 43 && i <= 45) ? -1 : i >= 21 && i <= 42 ? 1 : 0;
    EXPECT_EQ(w.fieldDef(i)->page, page) << i;
    EXPECT_EQ(w.fieldDef(i)->required, page >= 0 && i != 13 && i != 14 && i != 18 && i != 20) << i;
  }
  EXPECT_EQ(w.miUltimoCampo, 56);
  ASSERT_EQ(w.pages()->count(), 2);
  EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("Pagos Provisionales No Consolidados"));
  EXPECT_EQ(
      w.pages()->tabText(1),
      QStringLiteral("Determinación de Impuestos Causados y Determinación del Saldo a Favor"));
  EXPECT_EQ(w.grid()->grid()->caption(), wAnexoHTRAC::kPagos);
  EXPECT_TRUE(w.paymentsPanel()->isAncestorOf(w.field(55)));
  EXPECT_EQ(w.label(23)->text(), QStringLiteral("C. IMPUESTO DEL EJERCICIO ( A - B ) "));
  for (int i : {3, 6, 9, 12, 45}) {
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->minDate(), QDate(2000, 1, 1)) << i;
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->maxDate(), today()) << i;
  }
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(43))->maxLength(), 30);
  // Calculated fields and the sums bold, the typed ones not.
  for (int i : {13, 14, 18, 29, 40, 53, 55}) EXPECT_TRUE(w.field(i)->font().bold()) << i;
  for (int i : {15, 30, 54}) EXPECT_FALSE(w.field(i)->font().bold()) << i;
  // No row: nothing to delete, print or add to; Guardar waits for a change.
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  w.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  // Operation numbers take digits only; a change enables Guardar and Restaurar.
  auto* number = qobject_cast<FilteredLineEdit*>(w.field(43));
  number->setFocus();
  for (QChar c : QStringLiteral("12a;3")) number->insertFiltered(QString(c));
  EXPECT_EQ(w.fieldText(43), QStringLiteral("123"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

TEST_P(Anexo10Header, FormulaChainWithAbsoluteDifferencesAndEmptySums) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  struct Case {
    const char* when;
    std::vector<std::pair<int, int>> typed;  // over fillValid
    std::vector<std::tuple<const char*, int, int>> payments;
    std::vector<std::pair<int, int>> expected;
  };
  const std::vector<Case> cases = {
      {"without payments, M above N in both columns",
       {},
       {},
       {{18, 200},
        {20, 400},
        {53, 30},
        {55, 100},
        {23, 900},
        {26, 800},
        {27, 800},
        {28, 400},
        {29, 400},
        {31, 300},
        {34, 250},
        {37, 200},
        {38, 200},
        {39, 100},
        {40, 100},
        {42, -50}}},
      {"payments put N above M: O is the absolute difference",
       {},
       {{"ENERO", 700, 100}, {"FEBRERO", 300, 200}},
       {{13, 1000},
        {14, 300},
        {18, 1200},
        {20, 1400},
        {53, 330},
        {55, 400},
        {28, 1400},
        {29, 600},
        {31, 500},
        {39, 400},
        {40, 200},
        {42, 50}}},
      {"M 100 and N 250 give O 150, and P 200 leaves Q -50",
       {{21, 100}, {22, 0}, {24, 0}, {25, 0}, {19, 50}, {30, 200}},
       {},
       {{27, 100}, {28, 250}, {29, 150}, {31, -50}}},
      {"C, F, I and L pass below zero unclipped",
       {{21, 100}, {22, 300}, {32, 10}, {33, 40}},
       {},
       {{23, -200}, {26, -300}, {27, -300}, {29, 700}, {34, -30}, {37, -80}, {40, 180}}},
  };
  for (const Case& c : cases) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRAC_PP"));
    int n = 0;
    for (const auto& [mes, isr, impac] : c.payments)
      payment(QString::fromLatin1(mes), isr, impac, QString::number(++n));
    fillValid(w);
    for (const auto& [i, v] : c.typed) w.setAmount(i, Currency::fromUnits(v));
    w.ps_CamposCalculados();
    for (const auto& [i, v] : c.expected)
      EXPECT_EQ(w.amount(i), Currency::fromUnits(v)) << c.when << " field " << i;
  }
  // Without rows both sums are shown empty, not 0.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRAC_PP"));
  w.setAmount(13, Currency::fromUnits(5));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(13), QString());
  EXPECT_EQ(w.fieldText(14), QString());
  EXPECT_EQ(w.amount(18), Currency::fromUnits(200));
}

TEST_P(Anexo10Header, ReadOnlyProfilesNeverRecomputeAndCloseWithThePlainQuestion) {
  storedHeader({{QStringLiteral("RETENIDO_DIRECTO_ISR"), 100}, {QStringLiteral("SUMAS_ISR"), 7}});
  payment(QStringLiteral("ENERO"), 1000, 300);
  gsPerfil = QStringLiteral("ANALISIS");
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(18), Currency::fromUnits(7));
  EXPECT_EQ(w.fieldText(13), QString());
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  EXPECT_FALSE(w.declarationsFrame()->isEnabled());
  EXPECT_FALSE(w.paymentsPanel()->isEnabled());
  EXPECT_FALSE(w.panel(1)->isEnabled());
  // The grid shows the rows and takes none; printing stays.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_EQ(w.grid()->rows(), 1);
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRAC_PP"));
  w.grid()->grid()->requery();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
}

TEST_P(Anexo10Header, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTRAC w;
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
       QStringLiteral("La Fecha de la primera declaración es requerida."), -1, 3},
      {set(10, QStringLiteral("123")),
       QStringLiteral("La Fecha de la cuarta declaración es requerida."), -1, 12},
      {[&] { fillRow(w, 3, QStringLiteral("31/02/2009")); },
       QStringLiteral("La Fecha de la Declaración Complementaria es incorrecta."), -1, 9},
      {[&] { fillRow(w, 2, tomorrow); },
       QStringLiteral(
           "La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."),
       -1, 6},
      {without(1, 1),
       QStringLiteral("El Número de Operación de la primera complementaria es "
                      "requerida."),
       -1, 1},
      {without(3, 7),
       QStringLiteral("El Número de Operación de la tercera complementaria es "
                      "requerida."),
       -1, 7},
      {without(4, 10),
       QStringLiteral("El Número de Operación de la cuarta Complementaria es requerida."), -1, 10},
      {without(2, 5),
       QStringLiteral("El monto declarado de la segunda complementaria es requerido."), -1, 5},
      {set(15, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 0, 15},
      {set(21, QString()), QStringLiteral("El campo A. IMPUESTO CAUSADO") + required, 1, 21},
      {set(22, QStringLiteral("1000.01")),
       QStringLiteral("El campo B. REDUCCIONES no puede ser mayor que el campo A. IMPUESTO "
                      "CAUSADO, por favor corrija el dato."),
       1, 22},
      {set(33, QStringLiteral("300.01")),
       QStringLiteral("El campo H. REDUCCIONES no puede ser mayor que el campo G. IMPUESTO "
                      "CAUSADO, por favor corrija el dato."),
       1, 33},
      {set(41, QString()),
       QStringLiteral("El campo P. EXCESO DE ISR ACRED. CONTRA IMPAC") + required, 1, 41},
      // The frame's Normal row sits at 43 to 45, after the taxes caused.
      {[&] {
         w.setFieldText(30, QString());
         fillRow(w, 0, QString());
       },
       QStringLiteral("El campo P. EXCESO DE ISR ACREDITABLE. CONTRA IMPAC") + required, 1, 30},
      {[&] { fillRow(w, 0, QString()); },
       QStringLiteral("La Fecha de la declaración Normal es requerida."), -1, 45},
      {[&] { fillRow(w, 0, QStringLiteral("31/02/2009")); },
       QStringLiteral("La Fecha de la Declaración Normal es incorrecta."), -1, 45},
      {[&] { fillRow(w, 0, tomorrow); },
       QStringLiteral(
           "La Fecha de la Declaración Normal debe ser menor o igual a la fecha actual."),
       -1, 45},
      {without(0, 43), QStringLiteral("El Número de Operación de la Normal es requerida."), -1, 43},
      {without(0, 44), QStringLiteral("El monto declarado de la normal es requerido."), -1, 44},
      // The IMPAC fields of the taxes paid are named by their row's caption.
      {set(46, QString()), QStringLiteral("El campo c. RETENIDO INDIRECTO") + required, 0, 46},
      {set(48, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 0, 48},
      {set(54, QString()), QStringLiteral("El campo h. IMPUESTO ANUAL") + required, 0, 54},
      // The chain of operation numbers, after the field pass, keeps the page.
      {[&] {
         for (int k : {0, 1, 2, 4}) fillRow(w, k);
       },
       QStringLiteral("El número de operación de la 3a. Complementaria es requerido, por favor "
                      "registre el dato."),
       -1, 7},
      {[&] { fillRow(w, 1); },
       QStringLiteral(
           "El número de operación de la Normal es requerido, por favor registre el dato."),
       -1, 43},
  };
  expectRefusals(w, cases, 1);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC")), 0);
  // What passes: the frame empty, B equal to A and H equal to G, the five rows of today.
  const std::vector<std::function<void()>> passes = {
      [] {},
      [&] {
        w.setFieldText(22, QStringLiteral("1000"));
        w.setFieldText(33, QStringLiteral("300"));
      },
      [&] { fillRows(w); },
  };
  for (const auto& edit : passes) expectPasses(w, edit);
}

TEST_P(Anexo10Header, StoreDeleteRestoreAndClose) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  fillRow(w, 0);
  w.setFieldText(43, QStringLiteral("0042"));
  // Store: the question, then the continuation naming the empty grid, page 0.
  ui().answers = {MsgAnswer::Yes};
  w.pages()->setCurrentIndex(1);
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?"),
                                  QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la "
                                                 "captura de datos de los PAGOS PROVISIONALES "
                                                 "EFECTUADOS CONSOLIDADOS")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_NORMAL")).toString(), QStringLiteral("0042"));
  EXPECT_EQ(stored(QStringLiteral("F_PRESENTACION_NORMAL")).toDate(), QDate(2009, 5, 4));
  EXPECT_EQ(storedAmount(QStringLiteral("MONTO_DECLARADO_NORMAL")), Currency::fromUnits(500));
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_COMP1")), QVariant());
  // The empty sums are stored as Null, what follows from them counts them as zero.
  EXPECT_TRUE(stored(QStringLiteral("SUMA_PAGOS_PROV_ISR")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("SUMA_PAGOS_PROV_IMPAC")).isNull());
  EXPECT_EQ(storedAmount(QStringLiteral("TOTAL_IMPUESTO_PAGADO_ISR")), Currency::fromUnits(400));
  EXPECT_EQ(storedAmount(QStringLiteral("SF_CANTIDAD_DEVOLVER_IMPAC")), Currency::fromUnits(-50));
  EXPECT_FALSE(stored(QStringLiteral("F_CAPTURA")).isNull());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  // Closing asks by profile (exactly "REGISTRO" gets the warnings) and grid state.
  struct Close {
    QString perfil;
    bool pending, rows;
    QString text;
    int page;  // after No; the page shown before is 1
  };
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  const std::vector<Close> closes = {
      {QStringLiteral("REGISTRO"), true, false,
       QStringLiteral("Existen cambios que están pendientes de guardar, si no los guarda se "
                      "perderán.\r\n\r\n") +
           plain,
       1},
      {QStringLiteral("REGISTRO"), false, false,
       QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): \r\nPAGOS "
                      "PROVISIONALES EFECTUADOS CONSOLIDADOS\r\n\r\nSi no registra los datos "
                      "respectivos, los campos calculados serán incorrectos.\r\n\r\n") +
           plain,
       0},
      {QStringLiteral("REGISTRO"), false, true, plain, 1},
      {QStringLiteral("ADMINISTRACION"), true, false, plain, 1},
      {QStringLiteral("REGISTRO "), false, false, plain, 1},
  };
  for (const Close& c : closes) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRAC_PP"));
    if (c.rows) payment(QStringLiteral("MARZO"), 10, 20);
    w.grid()->grid()->requery();
    w.btnGuardar->setEnabled(c.pending);
    gsPerfil = c.perfil;
    w.pages()->setCurrentIndex(1);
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
  // With a payment, the store names the other annexes and stores its sums.
  payment(QStringLiteral("MARZO"), 10, 20);
  w.grid()->grid()->requery();
  w.setAmount(15, Currency::fromUnits(101));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de "
                                   "datos de los otros anexos correspondientes."));
  EXPECT_EQ(storedAmount(QStringLiteral("SUMA_PAGOS_PROV_IMPAC")), Currency::fromUnits(20));
  // Restore shows the stored row again.
  w.setAmount(15, Currency::fromUnits(999));
  w.btnRestaurar_Click();
  EXPECT_EQ(w.amount(15), Currency::fromUnits(101));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // Delete: the question only; the header and its payments go together, the empty state.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("¿ Realmente desea eliminar los datos registrados ?")});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC_PP")), 0);
  EXPECT_EQ(w.fieldText(15), QString());
  EXPECT_EQ(w.grid()->rows(), 0);
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  w.btnEliminar_Click();  // without a row: nothing
  EXPECT_TRUE(ui().messages.empty());
}

Q7305_DB_ENGINES(Anexo10Header);

}  // namespace
