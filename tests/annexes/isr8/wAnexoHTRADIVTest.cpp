// ANEXO 8's header: its fields at load, the formulas in their order, its field checks in index
// order with page and focus.
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QLabel>

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "base/Clock.h"

using namespace q7305;

namespace {

class Anexo8Header : public test::Anexo8Test {};

TEST_P(Anexo8Header, LoadsItsFields) {
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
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
}

TEST_P(Anexo8Header, FormulasInTheirOrder) {
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  // Without payments the sums are 0; d and the total are b + c (+ e).
  w.ps_CamposCalculados();
  expectAmounts(w,
                {{13, 0},    {14, 0},    {17, 150},  {19, 350},   {61, 15},   {63, 35},  {22, 6000},
                 {24, 5000}, {27, 1400}, {30, 1325}, {33, 60000}, {40, 1250}, {45, 750}, {46, 1325},
                 {47, 350},  {48, 975},  {50, 975},  {51, 750},   {52, 35},   {53, 715}, {55, 715}},
                "without payments");
  EXPECT_EQ(w.fieldText(13), QStringLiteral("0"));
  payment(QStringLiteral("ENERO"), 1000, 300);
  payment(QStringLiteral("FEBRERO"), 500, 200);
  w.setAmount(49, Currency::fromUnits(25));
  w.ps_CamposCalculados();
  // Paid more than the tax of the year: c is the absolute difference, in ISR and IMPAC.
  expectAmounts(w,
                {{13, 1500},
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

TEST_P(Anexo8Header, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTRADIV w;
  ASSERT_TRUE(w.load());
  const QString year = QString::number(today().year());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const std::vector<Case> cases = {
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
  };
  expectRefusals(w, cases, 2);
  // What passes: the whole frame empty, 1990, today, the five rows complete.
  expectPasses(w, [&] {
    w.setFieldText(36, QStringLiteral("1990"));
    fillRows(w);
  });
}

Q7305_DB_ENGINES(Anexo8Header);

}  // namespace
