// The header fields that follow the grids, one row of a table per annex, on both engines: a
// stored header amount at the edge of money's range and a grid row whose sum pushes a
// followed field past it. The row is not stored, no success message shows, and the one
// failure box names the field whose value overflowed and the annex. So do the sums under a
// grid (a row stored at the top of the range, then one more), and every derived cell of a
// row (the column named instead of the bare overflow). The windows whose sums
// follow no grid tell the same of their screen's calculation, and so do the products,
// roundings and absolute values of every window. Every calculated field of the twenty
// windows has a name for that box: its caption, or its line's row and column headings.
// The rules that compare sums compare them exactly, and ANEXO 12 and 13 open on a stored
// row whose difference with the request passes money's range.

#include <sqlite3.h>

#include <QLabel>
#include <QSet>
#include <QSqlDriver>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/OtherClerk.h"
#include "annexes/TypedRows.h"
#include "annexes/carryforward/wAnexoEstimulos.h"
#include "annexes/carryforward/wAnexoHTISR10A.h"
#include "annexes/carryforward/wAnexoHTISR10F.h"
#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation10/wAnexoHTIRC.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/CompaniesGrid.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/framework/RetentionGrid.h"
#include "annexes/framework/TotalsRowWindow.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "annexes/ia_ietu/wAnexoHIETU19A.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "annexes/ide/DiferenciaIDE.h"
#include "annexes/ide/wAnexoHIDE16.h"
#include "annexes/ide/wAnexoHIDE16A.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE17A.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "annexes/iva/wAnexoHTIVAC.h"
#include "annexes/iva/wAnexoHTIVAD.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using Cells = std::vector<std::pair<int, QVariant>>;
using R = RetentionGrids;
using P = PaymentsGrid::Col;

// The top of money's range and its negative (a subtracted field pushes the result up).
const QVariant kTop = Currency::max().toVariant();
const QVariant kMinusTop = Currency::fromRaw(-Currency::max().raw()).toVariant();

// Rows an earlier program stored past money's range, and their mending: three rows typed
// through the grid (the case's row, `keyColumn` holding each of the first three `keys`), then
// `summed` lifted to money's top in each; a fourth row (the last key) pushes the sum further;
// `lowered` set to `lowTo` in the first; `followed` is the field (of the header or totals row)
// that follows their sum, named `sum` in the box; a plain grid (`followed` -1) shows the sum in
// its box `total` instead. `figures` are followed fields that read no sum past the range: they
// stay figures while it is.
struct Mend {
  Cells header;  // the stored header fields (none pushes a field past the range)
  int keyColumn;
  std::vector<const char*> keys;
  const char* summed;
  int lowered;
  const char* lowTo;
  int followed;
  const char* sum;
  const char* total = nullptr;
  Cells row{};  // the rows typed, where not the case's row
  std::vector<int> figures{};
};

struct RangeCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString annex;                 // as the failure names it
  Cells header;                  // stored header fields by index
  int grid;                      // the grid of the row
  Cells row;                     // a row that passes the grid's checks
  int named;                     // the followed field that overflows
  const char* field;             // its name in the failure
  bool below = false;            // past the bottom of the range instead of the top
  std::optional<QDate> today{};  // where a row check compares with today
  Cells first{};                 // a row stored first through the grid (its sum at the top)
  std::optional<Mend> mend{};    // the windows with a header step or a totals row
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// Money's top as typed into a cell, and with its cents (as a pasted or loaded amount): a
// share of 100 % of it rounds past the top.
const char* const kTopText = "922337203685477";
const char* const kTopCents = "922337203685477.5807";

Cells ivaC(const char* rfc, const char* amount) {
  return {{wAnexoHTIVAC::CVE_OPERACION, "1"},  {wAnexoHTIVAC::RFC, rfc},
          {wAnexoHTIVAC::NOMBRE, "PROVEEDOR"}, {wAnexoHTIVAC::MES_UO, "01"},
          {wAnexoHTIVAC::ANIO_UO, "2009"},     {wAnexoHTIVAC::NUM_OR, "1"},
          {wAnexoHTIVAC::IMPORTE_BS, amount},  {wAnexoHTIVAC::IMPORTE_IA, "1"}};
}
Cells ivaD(const char* document, const char* amount) {
  return {{wAnexoHTIVAD::CVE_OPERACION, "1"},        {wAnexoHTIVAD::NUM_AGENTE, "1234"},
          {wAnexoHTIVAD::NUM_PEDIMENTO, document},   {wAnexoHTIVAD::CVE_ADUANA, 16},
          {wAnexoHTIVAD::F_PEDIMENTO, "01/02/2009"}, {wAnexoHTIVAD::NOMBRE, "CLIENTE"},
          {wAnexoHTIVAD::IMPORTE_OP, amount},        {wAnexoHTIVAD::IMPORTE_IP, "1"}};
}
Cells estimulo(const char* year, const char* total, const char* applied) {
  return {{wAnexoEstimulos::A_CVEESTIMULO, "IDT"},
          {wAnexoEstimulos::B_EJERCICIO, year},
          {wAnexoEstimulos::A_FUNDAMENTO, "ART. 219 LISR"},
          {wAnexoEstimulos::C_IMPORTET, total},
          {wAnexoEstimulos::D_IMPORTEA, applied}};
}
Cells estimulo10F(const char* year, const char* amount) {
  return {{wAnexoHTISR10F::CVE_ESTIMULO, "IDT"},
          {wAnexoHTISR10F::P_EJERCICIO, year},
          {wAnexoHTISR10F::P_FUNDAMENTO, "ART. 219 LISR"},
          {wAnexoHTISR10F::P_IMPORTET, amount},
          {wAnexoHTISR10F::P_IMPORTEA, amount},
          {wAnexoHTISR10F::P_ESTIMULODA, amount}};
}
Cells proveedor(const char* rfc) {
  return {{wAnexoHTIVA1::CVE_OPERACION, "1"},      {wAnexoHTIVA1::PRO_RFC, rfc},
          {wAnexoHTIVA1::PRO_NOMBRE, "PROVEEDOR"}, {wAnexoHTIVA1::MONTO_AL0, "0"},
          {wAnexoHTIVA1::MONTO_AL10, kTopText},    {wAnexoHTIVA1::MONTO_AL11, kTopText},
          {wAnexoHTIVA1::MONTO_AL15, kTopText},    {wAnexoHTIVA1::MONTO_AL16, kTopText}};
}
// A deposit of 11A and an excess of 12A; the excess and the IDE (3 % of it) stay in the range.
Cells deposito(const char* clabe, const char* deposits) {
  return {{wAnexoHIDE16A::RFC4, "BNM840515VB1"},
          {wAnexoHIDE16A::NOMBRE_INSTITUCION6, "BANCO"},
          {wAnexoHIDE16A::CUENTA_CLABE5, clabe},
          {wAnexoHIDE16A::IMPORTE_DEPOSITOS7, deposits},
          {wAnexoHIDE16A::EXCEDENTE_GRABADO8, "10"}};
}
Cells gravado(const char* clabe, const char* excess) {
  return {{wAnexoHIDE17A::RFC_BANCO, "BNM840515VB1"},
          {wAnexoHIDE17A::NOMBRE_BANCO, "BANCO"},
          {wAnexoHIDE17A::CUENTA_CLABE, clabe},
          {wAnexoHIDE17A::IMPORTE_GRAVADO, excess}};
}
Cells sociedad(const char* clabe, const char* excess) {
  return {{wAnexoHIDE18A::CVE_TIPO_SOCIEDAD, "CONTROLADA"},
          {wAnexoHIDE18A::RFC_SOCIEDAD, "BNM840515VB1"},
          {wAnexoHIDE18A::NOMBRE_SOCIEDAD, "SOCIEDAD"},
          {wAnexoHIDE18A::NOMBRE_BANCO, "BANCO"},
          {wAnexoHIDE18A::CUENTA_CLABE, clabe},
          {wAnexoHIDE18A::MONTO_GRAVADOS, excess},
          {wAnexoHIDE18A::MONTO_PP_ISR, "20"},
          {wAnexoHIDE18A::PART_ACCIONARIA, "50"}};
}
Cells perdida(const char* operation, const char* loss, const char* amortised) {
  return {{wAnexoHTISR10A::CVE_SOCIEDAD, "CONTROLADA"},
          {wAnexoHTISR10A::RFC_SOCIEDAD, "AAA010101AAA"},
          {wAnexoHTISR10A::NOMBRE_SOCIEDAD, "EMPRESA CONTROLADA"},
          {wAnexoHTISR10A::C_EJERCICIO, "2005"},
          {wAnexoHTISR10A::D_NOPERACION, operation},
          {wAnexoHTISR10A::E_PERDIDAFD, loss},
          {wAnexoHTISR10A::F_PERDIDAFAA, loss},
          {wAnexoHTISR10A::G_PARTCONSOL, "100"},
          {wAnexoHTISR10A::H_IMPORTEA, amortised}};
}
Cells pago14A(const char* operation, const char* cash) {
  return {{wAnexoHIETU19A::MES, "ENERO"},
          {wAnexoHIETU19A::NO_OPERACION, operation},
          {wAnexoHIETU19A::F_ACEPTACION, "17/02/2010"},
          {wAnexoHIETU19A::MONTO_EFECTIVO, cash}};
}
Cells withCompensation(Cells c) {
  c.emplace_back(wAnexoHIETU19A::MONTO_COMPENSADO, "1000");
  c.emplace_back(wAnexoHIETU19A::NUM_AVISOCOMP, "1234567890");
  return c;
}
// The mending data of the windows alike: the retention grids (the first kind's year totals,
// its sum in field 1), the payments (the ISR paid, in field `paid`), the rows told apart by a
// CLABE (the totals rows, their first sum), the companies and ANEXO 12 and 13's credited IDE.
Mend retentionMend(const char* sum) {
  return {{}, R::NOMBRE_BANCO, {"A", "B", "C", "D"}, "TOTAL_AÑO", 4, "1", 1, sum};
}
Mend paymentsMend(int paid, const char* lowTo) {
  return {{},   P::NUMERO, {"4711", "4712", "4713", "4714"}, "MONTO_ISR", P::MONTO1, lowTo,
          paid, "ISR"};
}
Mend clabeMend(int clabe, const char* summed, int lowered, const char* lowTo, const char* sum) {
  return {{},
          clabe,
          {"111111111111111111", "222222222222222222", "333333333333333333", "444444444444444444"},
          summed,
          lowered,
          lowTo,
          1,
          sum};
}
Mend companyMend(Cells header, int rfc, const char* summed, int lowered, int followed,
                 const char* sum) {
  return {std::move(header),
          rfc,
          {"AAAA010101AAA", "BBBB010101BBB", "CCCC010101CCC", "DDDD010101DDD"},
          summed,
          lowered,
          "1",
          followed,
          sum};
}
Mend keepingFigures(Mend m, std::vector<int> figures) {
  m.figures = std::move(figures);
  return m;
}
Mend creditedMend(int followed, const char* sum) {
  return {{{1, "8"}},
          ide::kInicioA,
          {"01/01/2010", "02/01/2010", "03/01/2010", "04/01/2010"},
          "IMPORTE",
          ide::kImporteA,
          "1",
          followed,
          sum};
}

// One per window: a row that passes its grid's checks, whose store pushes the sum past the range.
const RangeCase kCases[] = {
    {"Anexo8A",
     test::annexWindow<wAnexoHTRDIV>(),
     "ANEXO 8A",
     {{2, kMinusTop}},
     0,
     test::retentionRow("A"),
     3,
     "DIFERENCIA",
     false,
     std::nullopt,
     {},
     retentionMend("TOTAL (IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL)")},
    // The difference of a summary line without a caption of its own.
    {"Anexo8ABis",
     test::annexWindow<wAnexoHTISR8ABIS>(),
     "ANEXO 8A bis",
     {{2, kMinusTop}},
     0,
     test::retentionRow("BANCO"),
     3,
     "A. IMPUESTO RETENIDO EN MONEDA NACIONAL, DIFERENCIA",
     false,
     std::nullopt,
     {},
     retentionMend("TOTAL (IMPUESTOS RETENIDOS EN MONEDA NACIONAL)")},
    {"Anexo9A",
     test::annexWindow<wAnexoHTIRC1>(),
     "ANEXO 9A",
     {{2, kMinusTop}},
     0,
     {{2, "A"}, {3, "1"}, {4, "1000"}},
     3,
     "DIFERENCIA",
     false,
     std::nullopt,
     {},
     retentionMend("TOTAL (IMPUESTO RETENIDO EN MONEDA NACIONAL)")},
    {"Anexo10D",
     test::annexWindow<wAnexoHTIRC>(),
     "ANEXO 10D",
     {{2, kMinusTop}},
     0,
     {{2, "C"}, {3, "1"}, {4, "1000"}},
     3,
     "a.1  ISR, RETENIDO EN MONEDA NACIONAL, CONTROLADORA, DIFERENCIA",
     false,
     std::nullopt,
     {},
     retentionMend("TOTAL DE LA CUENTA (RETENCIONES NACIONALES A LA CONTROLADORA)")},
    // ISR paid: d = a + b + c (ANEXO 10: g = a + b + ... + f), b at the top; ANEXO 9's IMPAC
    // column, whose fields have no caption of their own.
    {"Anexo8",
     test::annexWindow<wAnexoHTRADIV>(),
     "ANEXO 8",
     {{15, kTop}},
     0,
     test::paymentRow(),
     17,
     "d. SUMAS ( a + b + c )",
     false,
     std::nullopt,
     {},
     // The IMPAC column reads the IMPAC paid alone.
     keepingFigures(paymentsMend(wAnexoHTRADIV::kPaidIsr.a, "1"),
                    {wAnexoHTRADIV::kPaidImpac.a, wAnexoHTRADIV::kPaidImpac.d,
                     wAnexoHTRADIV::kPaidImpac.total, wAnexoHTRADIV::kBalanceImpac.b,
                     wAnexoHTRADIV::kBalanceImpac.c, wAnexoHTRADIV::kBalanceImpac.e})},
    {"Anexo9",
     test::annexWindow<wAnexoHTRRC1>(),
     "ANEXO 9",
     {{64, kTop}},
     0,
     test::paymentRow(),
     66,
     "d. SUMAS (a + b + c), IMPAC",
     false,
     std::nullopt,
     {},
     paymentsMend(wAnexoHTRRC1::kPaidIsr.a, "1")},
    {"Anexo10",
     test::annexWindow<wAnexoHTRAC>(),
     "ANEXO 10",
     {{15, kTop}},
     0,
     test::paymentRow(),
     18,
     "g. SUMAS ( a + b + c + d + e + f )",
     false,
     std::nullopt,
     {},
     paymentsMend(wAnexoHTRAC::kPaidIsr.a, "1")},
    {"Anexo8Bis",
     test::annexWindow<wAnexoHTISR8BIS>(),
     "ANEXO 8 bis",
     {{34, kTop}},
     0,
     test::bisPaymentRow("300", "20", "10"),
     36,
     "e. TOTAL DE IMPUESTO PAGADO ( a + b + c )",
     false,
     std::nullopt,
     {},
     paymentsMend(wAnexoHTISR8BIS::kPaid.a, "400")},
    {"Anexo9Bis",
     test::annexWindow<wAnexoHTISR9BIS>(),
     "ANEXO 9 bis",
     {{34, kTop}},
     0,
     test::bisPaymentRow("300", "20", "10"),
     35,
     "c. SUMAS (a + b )",
     false,
     std::nullopt,
     {},
     paymentsMend(wAnexoHTISR9BIS::kPaid.a, "400")},
    {"Anexo10Bis",
     test::annexWindow<wAnexoHTISR10BIS>(),
     "ANEXO 10 bis",
     {{27, kTop}},
     0,
     test::bisPaymentRow("500", "300", "100"),
     29,
     "d. SUMAS ( a + b + c )",
     false,
     std::nullopt,
     {},
     paymentsMend(wAnexoHTISR10BIS::kPaid.a, "900")},
    // X = M - N - O + P - ..., P at the top and a company's gain in M.
    {"Anexo10C",
     test::annexWindow<wAnexoHTRC>(),
     "ANEXO 10C",
     {{1, "OF-1"}, {9, kTop}, {17, 30}},
     0,
     test::company10C(),
     18,
     "X. RESULTADO FISCAL CONSOLIDADO ( M - N - O + P - Q + R - S + T - U  + V - W )",
     false,
     std::nullopt,
     {},
     // N's 1,000 makes X negative under a small sum: X and its tax are 0 then. The losses and
     // the controlling company's sums are other sums.
     keepingFigures(
         companyMend({{1, "OF-1"}, {7, Currency::fromUnits(1000).toVariant()}, {17, 30}},
                     wAnexoHTRC::RFC_EMPRESA, "UTILIDAD_CONSOLIDABLE", wAnexoHTRC::ING_ACUMULABLES,
                     2, "G. UTILIDAD CONSOLIDABLE ( C*F-0.4*D*F cuando C es positivo )"),
         {3, 4, 5})},
    // e = c + d + b - a, b at the top.
    {"Anexo10E",
     test::annexWindow<wAnexoHTAC>(),
     "ANEXO 10E",
     {{1, "OF-1"}, {2, "2"}, {5, kTop}, {8, 1}},
     0,
     test::company10E(),
     7,
     "e. VALOR DEL ACTIVO CONSOLIDADO (a - b + c - d)",
     false,
     QDate(2009, 6, 30),
     {},
     // The controlling company's sum is another; g (e times the rate, in whole pesos) reads e.
     keepingFigures(
         companyMend({{1, "OF-1"}, {2, "2"}, {8, 1}}, wAnexoHTAC::RFC_EMPRESA, "ACTIVO_CONSOLIDADO",
                     wAnexoHTAC::VALOR_PROM_ACTIVO, 3, "F. VALOR DEL ACTIVO CONSOLIDADO (C x E)"),
         {4})},
    // N = K - L - M: the row's 10% becomes K under an I at the top, L at minus the top.
    {"Anexo2ABis",
     test::annexWindow<wAnexoHTIA2BIS>(),
     "ANEXO 2A BIS",
     {{wAnexoHTIA2BIS::F_ISR_PAGADO, kTop}, {wAnexoHTIA2BIS::L_COMPENSACIONES, kMinusTop}},
     0,
     {{YearsToRecoverGrid::A_EJERCICIO, "2008"},
      {YearsToRecoverGrid::B_CVEDEC, "1"},
      {YearsToRecoverGrid::C_FECHAPRE, "30/03/2009"},
      {YearsToRecoverGrid::D_MONTOH, "9000"},
      {YearsToRecoverGrid::E_MONTOA, "9500"}},
     wAnexoHTIA2BIS::N_PROCEDENTE,
     "N. IMPORTE O REMANENTE POR EL QUE PROCEDE LA DEVOLUCIÓN O COMPENSACIÓN ( K - L - M )",
     false,
     std::nullopt,
     {},
     Mend{{},
          YearsToRecoverGrid::A_EJERCICIO,
          {"2006", "2007", "2008", "2005"},
          "E_MONTOA",
          YearsToRecoverGrid::E_MONTOA,
          "9000",
          wAnexoHTIA2BIS::J_DIEZ_PORCIENTO,
          "E. MONTO ACTUALIZADO"}},
    // Under article 8 the credited IDE is subtracted: g = f - m and l = d - i pass the bottom.
    {"Anexo12",
     test::annexWindow<wAnexoHIDE17>(),
     "ANEXO 12",
     {{1, "8"}, {4, kMinusTop}},
     0,
     test::creditedRow(),
     14,
     "g. REMANENTE DE DIFERENCIA DE IDE ( ( e ó x1 ) - f )",
     true,
     std::nullopt,
     {},
     creditedMend(
         13,
         "IMPORTE ACREDITADO (ACREDITAMIENTO DE LA DIFERENCIA DEL IDE CONSOLIDABLE CONTRA ISR "
         "RETENIDO A TERCEROS)")},
    {"Anexo13",
     test::annexWindow<wAnexoHIDE18>(),
     "ANEXO 13",
     {{1, "8"}, {2, kMinusTop}},
     0,
     test::creditedRow(),
     12,
     "k. REMANENTE DE DIFERENCIA DE IDE ( ( c ó i ) - j )",
     true,
     std::nullopt,
     {},
     creditedMend(
         11,
         "IMPORTE ACREDITADO (ACREDITAMIENTO DE LA DIFERENCIA DEL IDE NO CONSOLIDABLE CONTRA ISR "
         "RETENIDO A TERCEROS)")},
    // The sums under the grids: a first row at the top of the range, then one more (no header
    // field follows them: -1).
    {"Anexo7A",
     test::annexWindow<wAnexoHTIVAA>(),
     "ANEXO 7A",
     {},
     0,
     {{1, "BBB010101BB1"}, {2, "RETENEDOR"}, {3, "1000"}, {4, "02/01/2010"}},
     -1,
     "IMPORTE RETENIDO",
     false,
     std::nullopt,
     {{1, "AAA010101AAA"}, {2, "RETENEDOR"}, {3, kTopText}, {4, "01/01/2010"}},
     Mend{{},
          1,
          {"AAA010101AAA", "CCC010101CC1", "DDD010101DD1", "EEE010101EE1"},
          "IMPORTE_RET",
          3,
          "1",
          -1,
          "IMPORTE RETENIDO",
          "mskCampos0"}},
    {"Anexo7C",
     test::annexWindow<wAnexoHTIVAC>(),
     "ANEXO 7C",
     {},
     0,
     ivaC("BBB010101BB1", "1000"),
     -1,
     "IMPORTE DE LOS BIENES O SERVICIOS",
     false,
     std::nullopt,
     ivaC("AAA010101AAA", kTopText)},
    {"Anexo7D",
     test::annexWindow<wAnexoHTIVAD>(),
     "ANEXO 7D",
     {},
     0,
     ivaD("0000002", "1000"),
     -1,
     "IMPORTE DE LA OPERACIÓN",
     false,
     std::nullopt,
     ivaD("0000001", kTopText)},
    {"Anexo8C",
     [] { return std::make_unique<wAnexoEstimulos>(wAnexoEstimulos::Anexo::HTISR8C); },
     "ANEXO 8C",
     {},
     0,
     estimulo("2009", "1000", "600"),
     -1,
     "IMPORTE QUE SE APLICA",
     false,
     QDate(2010, 6, 15),
     estimulo("2008", kTopText, kTopText)},
    {"Anexo10A",
     test::annexWindow<wAnexoHTISR10A>(),
     "ANEXO 10A",
     {},
     0,
     perdida("12346", "1000", "800"),
     -1,
     "IMPORTE DE LA AMORTIZACIÓN",
     false,
     QDate(2010, 6, 15),
     perdida("12345", kTopText, kTopText)},
    {"Anexo14A",
     test::annexWindow<wAnexoHIETU19A>(),
     "ANEXO 14A",
     {},
     wAnexoHIETU19A::IA,
     pago14A("2", "1000"),
     -1,
     "IETU",
     false,
     std::nullopt,
     pago14A("1", kTopText)},
    // The sums of a group shown in the window's own boxes.
    {"Anexo10F",
     test::annexWindow<wAnexoHTISR10F>(),
     "ANEXO 10F",
     {},
     wAnexoHTISR10F::CONTROLADORA,
     estimulo10F("2007", "1000"),
     -1,
     "IMPORTE TOTAL DEL ESTÍMULO",
     false,
     QDate(2010, 6, 15),
     estimulo10F("2008", kTopText),
     Mend{{},
          wAnexoHTISR10F::P_EJERCICIO,
          {"2005", "2006", "2007", "2008"},
          "B_IMPORTET",
          wAnexoHTISR10F::P_IMPORTET,
          "1000",
          -1,
          "IMPORTE TOTAL DEL ESTÍMULO",
          "mskCampos6"}},
    // The tax of one row stays in the range; that of two passes it.
    {"Anexo1",
     test::annexWindow<wAnexoHTIVA1>(),
     "ANEXO 1",
     {},
     0,
     proveedor("BBB010101BB1"),
     -1,
     "IMPORTE TOTAL",
     false,
     std::nullopt,
     proveedor("AAA010101AAA")},
    // The sums of a totals row: stored with the row, in its transaction.
    {"Anexo11A",
     test::annexWindow<wAnexoHIDE16A>(),
     "ANEXO 11A",
     {},
     0,
     deposito("222222222222222222", "1000"),
     -1,
     "IMPORTE DEPÓSITOS",
     false,
     std::nullopt,
     deposito("111111111111111111", kTopText),
     clabeMend(wAnexoHIDE16A::CUENTA_CLABE5, "IMPORTE_DEPOSITOS7",
               wAnexoHIDE16A::IMPORTE_DEPOSITOS7, "100", "IMPORTE DEPÓSITOS")},
    {"Anexo12A",
     test::annexWindow<wAnexoHIDE17A>(),
     "ANEXO 12A",
     {},
     0,
     gravado("222222222222222222", "1000"),
     -1,
     "EXCEDENTE GRAVADO",
     false,
     std::nullopt,
     gravado("111111111111111111", kTopText),
     clabeMend(wAnexoHIDE17A::CUENTA_CLABE, "IMPORTE_GRAVADO", wAnexoHIDE17A::IMPORTE_GRAVADO, "1",
               "EXCEDENTE GRAVADO")},
    {"Anexo13A",
     test::annexWindow<wAnexoHIDE18A>(),
     "ANEXO 13A",
     {},
     0,
     sociedad("222222222222222222", "1000"),
     -1,
     "EXCEDENTE GRAVADO",
     false,
     std::nullopt,
     sociedad("111111111111111111", kTopText),
     clabeMend(wAnexoHIDE18A::CUENTA_CLABE, "MONTO_GRAVADOS", wAnexoHIDE18A::MONTO_GRAVADOS, "1",
               "EXCEDENTE GRAVADO")},
    {"Anexo9C",
     [] { return std::make_unique<wAnexoEstimulos>(wAnexoEstimulos::Anexo::HTISR9C); },
     "ANEXO 9C",
     {},
     0,
     estimulo("2009", "1000", "600"),
     -1,
     "IMPORTE QUE SE APLICA",
     false,
     QDate(2010, 6, 15),
     estimulo("2008", kTopText, kTopText)},
    // A header annex whose header follows no sum: the sum of E alone.
    {"Anexo2A",
     test::annexWindow<wAnexoHTIA2>(),
     "ANEXO 2A",
     {},
     0,
     {{YearsToRecoverGrid::A_EJERCICIO, "2007"},
      {YearsToRecoverGrid::B_CVEDEC, "1"},
      {YearsToRecoverGrid::C_FECHAPRE, "30/03/2008"},
      {YearsToRecoverGrid::D_MONTOH, "9000"},
      {YearsToRecoverGrid::E_MONTOA, "922337203685477"}},
     -1,
     "E. MONTO ACTUALIZADO",
     false,
     std::nullopt,
     {{YearsToRecoverGrid::A_EJERCICIO, "2006"},
      {YearsToRecoverGrid::B_CVEDEC, "1"},
      {YearsToRecoverGrid::C_FECHAPRE, "30/03/2007"},
      {YearsToRecoverGrid::D_MONTOH, "10000000"},
      {YearsToRecoverGrid::E_MONTOA, "10000000"}},
     Mend{{},
          YearsToRecoverGrid::A_EJERCICIO,
          {"2004", "2005", "2006", "2007"},
          "E_MONTOA",
          YearsToRecoverGrid::E_MONTOA,
          "9000",
          -1,
          "E. MONTO ACTUALIZADO",
          "mskCampos31",
          {{YearsToRecoverGrid::A_EJERCICIO, "2004"},
           {YearsToRecoverGrid::B_CVEDEC, "1"},
           {YearsToRecoverGrid::C_FECHAPRE, "30/03/2008"},
           {YearsToRecoverGrid::D_MONTOH, "9000"},
           {YearsToRecoverGrid::E_MONTOA, "9500"}}}},
};

// The derived cells of a row: refused in the row's checks, the column named.
const RangeCase kRowCheckCases[] = {
    {"Anexo10CGain",
     test::annexWindow<wAnexoHTRC>(),
     "ANEXO 10C",
     {{1, "OF-1"}, {17, 30}},
     0,
     test::company10C(kTopCents, "0"),
     -1,
     "G. UTILIDAD CONSOLIDABLE ( C*F-0.4*D*F cuando C es positivo )"},
    {"Anexo10CLoss",
     test::annexWindow<wAnexoHTRC>(),
     "ANEXO 10C",
     {{1, "OF-1"}, {17, 30}},
     0,
     test::company10C("0", kTopCents),
     -1,
     "H. PERDIDA CONSOLIDABLE ( C*F cuando C es negativo )",
     true},
    {"Anexo10EAsset",
     test::annexWindow<wAnexoHTAC>(),
     "ANEXO 10E",
     {{1, "OF-1"}, {2, "2"}, {8, 1}},
     0,
     test::company10E(kTopCents),
     -1,
     "F. VALOR DEL ACTIVO CONSOLIDADO (C x E)",
     false,
     QDate(2009, 6, 30)},
    {"Anexo7BBase",
     test::annexWindow<wAnexoHTIVAB>(),
     "ANEXO 7B",
     {},
     0,
     {{wAnexoHTIVAB::A_CVECONCEPTO, "BOL"},
      {wAnexoHTIVAB::B_TASA, "16"},
      {wAnexoHTIVAB::C_PORSERVICIO, "200"},
      {wAnexoHTIVAB::D_IMPORTE, kTopText}},
     -1,
     "BASE PARA EL IVA"},
    // A month of the foreign retentions: amount x rate.
    {"Anexo8AMonth",
     test::annexWindow<wAnexoHTRDIV>(),
     "ANEXO 8A",
     {},
     1,
     {{R::NOMBRE_BANCO, "BANCO"}, {4, kTopText}, {5, "2"}},
     -1,
     "ENERO, TOTAL EN M.N."},
    // The foreign year total has no caption of its own: its band names it.
    {"Anexo8AYearTotal",
     test::annexWindow<wAnexoHTRDIV>(),
     "ANEXO 8A",
     {},
     1,
     {{R::NOMBRE_BANCO, "BANCO"},
      {4, "500000000000000"},
      {5, "1"},
      {7, "500000000000000"},
      {8, "1"}},
     -1,
     "TOTAL"},
    // The IDE of an excess typed past what money holds (its rate applied to it).
    {"Anexo11AIde",
     test::annexWindow<wAnexoHIDE16A>(),
     "ANEXO 11A",
     {},
     0,
     {{wAnexoHIDE16A::RFC4, "BNM840515VB1"},
      {wAnexoHIDE16A::NOMBRE_INSTITUCION6, "BANCO"},
      {wAnexoHIDE16A::CUENTA_CLABE5, "012345678901234567"},
      {wAnexoHIDE16A::IMPORTE_DEPOSITOS7, "2000000000000000000000"},
      {wAnexoHIDE16A::EXCEDENTE_GRABADO8, "1000000000000000000000"}},
     -1,
     "IDE"},
    {"Anexo14ATotal",
     test::annexWindow<wAnexoHIETU19A>(),
     "ANEXO 14A",
     {},
     wAnexoHIETU19A::IA,
     withCompensation(pago14A("1", kTopText)),
     -1,
     "IETU"},
    {"Anexo14AForeign",
     test::annexWindow<wAnexoHIETU19A>(),
     "ANEXO 14A",
     {},
     wAnexoHIETU19A::IC,
     {{wAnexoHIETU19A::MES, "ENERO"},
      {wAnexoHIETU19A::MONTO_ACRED_ME, kTopText},
      {wAnexoHIETU19A::MONTO_TIPOCAMBIO, "2"}},
     -1,
     "ACREDITABLE EN EL EXT. EN M.N."},
};

std::vector<RangeCase> everyCase() {
  std::vector<RangeCase> out(std::begin(kCases), std::end(kCases));
  out.insert(out.end(), std::begin(kRowCheckCases), std::end(kRowCheckCases));
  return out;
}

// The failure of field `caption`'s sum in `annex`.
QString pastTheRange(const QString& caption, const QString& annex, bool below) {
  return QStringLiteral("La suma del campo ") + caption + QStringLiteral(" del ") + annex +
         (below ? QStringLiteral(" es menor al importe mínimo permitido")
                : QStringLiteral(" excede el importe máximo permitido")) +
         QStringLiteral(", por favor corrija los datos.");
}

class FollowedSumsRange : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<RangeCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const RangeCase& c() const { return std::get<0>(GetParam()); }
  // The header's column of field `index` (its position in the table).
  QString column(const QString& table, int index) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
            {gsIdSolicitud});
    return rs.fieldNames().value(index);
  }
  // The request's header row in `table` (none for a pure grid annex), holding `fields`.
  void storeHeader(const QString& table, const Cells& fields) {
    if (table.isEmpty()) return;
    if (cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
                    {gsIdSolicitud})
            .toInt() == 0)
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table),
                   {gsIdSolicitud});
    for (const auto& [i, v] : fields)
      cn().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, cn().quoted(column(table, i))),
                   {v});
  }
};

TEST_P(FollowedSumsRange, ARowThatPushesAFollowedFieldPastMoneysRangeIsNotStored) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  std::unique_ptr<AnnexWindow> w = c().open();
  const QString table = w->def().table;
  storeHeader(table, c().header);
  ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
  const QString said = pastTheRange(QString::fromUtf8(c().field), c().annex, c().below);
  const QString rows = w->grid(c().grid)->def().table;
  DataGrid* g = w->grid(c().grid)->grid();
  if (auto* pages = w->gridPages()) pages->setCurrentIndex(c().grid);
  const int before = c().first.empty() ? 0 : 1;
  if (!c().first.empty()) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(addRow(g, c().first)) << texts().join(u'|').toStdString();
    ASSERT_EQ(count(rows), 1);
  }

  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  ui().answers = {MsgAnswer::Yes};  // the row's question, where the grid asks one
  g->setRow(g->rows());
  for (const auto& [col, v] : c().row) g->setCellValue(col, v);
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts().filter(QStringLiteral("importe m")).size(), 1)
      << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().endsWith(said)) << last().toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
  EXPECT_TRUE(texts().filter(QStringLiteral("correctamente")).isEmpty());
  EXPECT_EQ(count(rows), before);
  if (c().named >= 0)
    EXPECT_TRUE(cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                                .arg(cn().quoted(column(table, c().named)), table),
                            {gsIdSolicitud})
                    .isNull());
  // The row stays in edit as typed; with the sum back in range it is stored.
  EXPECT_TRUE(g->isEditing());
  g->cancelUpdate();
  // The sums under the grid are those of the rows stored, never with the row refused.
  AnnexGrid* ag = w->grid(c().grid);
  if (!ag->totals().empty() && !ag->totalsShown && ag->showTotals()) {
    const ShownSums own = ag->ownSums().front();
    const auto stored = readSums(own.rows, own.items, own.source);
    for (size_t i = 0; i < ag->totals().size(); ++i)
      EXPECT_EQ(ag->totals()[i]->amount().value_or(Currency()).raw(),
                stored[i].value_or(Currency()).raw());
  }
}

// On the server, another clerk's unit holding the request row past the wait: a row store is
// refused in one box that names the clerk's command (the grid's row store; in the totals-row
// windows the totals step it runs), nothing stored. (On the file one store at a time holds it.)
class RowStorePastTheWait : public FollowedSumsRange {};

TEST_P(RowStorePastTheWait, NamesItsCommand) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  std::unique_ptr<AnnexWindow> w = c().open();
  storeHeader(w->def().table, c().header);
  ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
  const QString rows = w->grid(c().grid)->def().table;
  DataGrid* g = w->grid(c().grid)->grid();
  if (auto* pages = w->gridPages()) pages->setCurrentIndex(c().grid);
  const int before = count(rows);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};  // the row's question, where the grid asks one
  g->setRow(g->rows());
  for (const auto& [col, v] : c().first.empty() ? c().row : c().first) g->setCellValue(col, v);
  const QString failure =
      test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud, [&] { EXPECT_FALSE(g->update()); });
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(texts().filter(QStringLiteral("Error")).size(), 1) << texts().join(u'|').toStdString();
  const auto* totals = dynamic_cast<const TotalsRowWindow*>(w.get());
  test::expectWaitNamesTheCommand(totals ? totals->totalsDef().totalsLabel
                                         : g->eventLabel("BeforeUpdate"));
  EXPECT_EQ(count(rows), before);
  EXPECT_TRUE(g->isEditing());
}

INSTANTIATE_TEST_SUITE_P(Annexes, RowStorePastTheWait,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Engine::Postgres)),
                         test::caseOnEngineName<RangeCase>);

INSTANTIATE_TEST_SUITE_P(Annexes, FollowedSumsRange,
                         ::testing::Combine(::testing::ValuesIn(everyCase()),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<RangeCase>);

// Rows stored past money's range (by an earlier program or another writer) in a window whose
// rows a header or totals row follows: every step that brings the sum nearer is stored, the
// field that follows the sum is stored empty while the sum stays past the range, and the named
// box tells so once after each step; back inside the range the field follows the sum again.
class MendedPastTheRange : public FollowedSumsRange {
 protected:
  // The window over three rows typed through its grid, their summed column then lifted to
  // money's top where `lift` says.
  std::unique_ptr<AnnexWindow> openOverThreeRows(bool lift) {
    const Mend& m = *c().mend;
    std::unique_ptr<AnnexWindow> w = c().open();
    storeHeader(w->def().table, m.header);
    if (!w->load()) ADD_FAILURE() << texts().join(u'|').toStdString();
    // A request without rows shows its sum 0.
    if (m.total) {
      auto* box = w->findChild<CurrencyEdit*>(QString::fromLatin1(m.total));
      if (!box || box->amount() != Currency())
        ADD_FAILURE() << "no sum 0 without rows: " << (box ? box->text().toStdString() : "");
    }
    for (int k = 0; k < 3; ++k) {
      ui().reset();
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
      if (!addRow(grid(*w), keyed(m.keys.at(k))))
        ADD_FAILURE() << k << ": " << texts().join(u'|').toStdString();
    }
    if (!lift) return w;
    const QString rows = w->grid(c().grid)->def().table;
    w.reset();
    cn().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?")
                     .arg(rows, cn().quoted(QString::fromUtf8(m.summed))),
                 {kTop, gsIdSolicitud});
    w = c().open();
    if (!w->load()) ADD_FAILURE() << texts().join(u'|').toStdString();
    return w;
  }
  DataGrid* grid(AnnexWindow& w) const {
    if (auto* pages = w.gridPages()) pages->setCurrentIndex(c().grid);
    return w.grid(c().grid)->grid();
  }
  Cells keyed(const char* key) const {
    Cells row = c().mend->row.empty() ? c().row : c().mend->row;
    for (auto& [col, v] : row)
      if (col == c().mend->keyColumn) v = QString::fromLatin1(key);
    return row;
  }
  // Every field that follows the rows as the window's own formulas give it over the stored
  // header and rows, the summed column of every row set to `units` pesos for the moment (in a
  // transaction that is undone); as stored without `units`.
  std::map<int, QString> formulas(const QString& rows, std::optional<qint64> units) {
    std::map<int, QString> out;
    UnitOfWork undone(cn());
    if (units)
      cn().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?")
                       .arg(rows, cn().quoted(QString::fromUtf8(c().mend->summed))),
                   {Currency::fromUnits(*units).toVariant(), gsIdSolicitud});
    std::unique_ptr<AnnexWindow> twin = c().open();
    if (!twin->load() || !twin->ps_CamposCalculados())
      ADD_FAILURE() << texts().join(u'|').toStdString();
    for (const FieldDef& f : twin->def().fields)
      if (f.followsGrids) out[f.index] = twin->fieldText(f.index);
    return out;
  }
  // After a stored step: every field that follows the rows is stored and shown as its formula
  // gives it, but those that read the sum past money's range, which are stored and shown
  // empty. They are the fields that move with the summed column: set far apart and of both
  // signs, so that no rounding to whole pesos, clamp at 0 or threshold gives one answer.
  void expectFollowersAsTheirFormulas(AnnexWindow& w, bool past) {
    const QString table = w.def().table;
    const QString rows = w.grid(c().grid)->def().table;
    const auto atZero = formulas(rows, past ? std::optional<qint64>(0) : std::nullopt);
    if (atZero.empty()) return;  // a totals row: its one sum is the followed field
    std::vector<std::map<int, QString>> others;
    if (past)
      for (const qint64 units : {1LL, 1'000'000'000LL, -3'000'000'007LL})
        others.push_back(formulas(rows, units));
    const auto moves = [&](int index) {
      for (const auto& other : others)
        if (other.at(index) != atZero.at(index)) return true;
      return false;
    };
    if (past) EXPECT_TRUE(moves(c().mend->followed));
    for (const auto& [index, expected] : atZero) {
      SCOPED_TRACE(index);
      const bool empty = moves(index);
      const QVariant stored = cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                                              .arg(cn().quoted(column(table, index)), table),
                                          {gsIdSolicitud});
      EXPECT_EQ(stored.isNull(), empty || expected.isEmpty());
      if (!stored.isNull() && !empty)
        EXPECT_EQ(Currency::fromVariant(stored), Currency::parse(expected).value_or(Currency()));
      EXPECT_EQ(w.fieldText(index), empty ? QString() : expected);
    }
    // A field that reads no sum past the range is a figure, stored and shown.
    for (int index : c().mend->figures) {
      SCOPED_TRACE(index);
      EXPECT_FALSE(moves(index));
      EXPECT_FALSE(atZero.at(index).isEmpty());
      EXPECT_FALSE(w.fieldText(index).isEmpty());
    }
  }
};

TEST_P(MendedPastTheRange, ALoweredRowAndEveryDeleteAreStored) {
  const Mend& m = *c().mend;
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  std::unique_ptr<AnnexWindow> w = openOverThreeRows(true);
  ASSERT_FALSE(HasFailure());
  const QString table = w->def().table;
  const QString rows = w->grid(c().grid)->def().table;
  DataGrid* g = grid(*w);
  ASSERT_EQ(g->rows(), 3);

  const QString said = pastTheRange(QString::fromUtf8(m.sum), c().annex, false);
  const QString followed = m.followed >= 0 ? column(table, m.followed) : QString();
  const auto step = [&](const char* what, const std::function<bool()>& act, bool stored, int left,
                        bool past) {
    SCOPED_TRACE(what);
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    g->setRow(0);
    EXPECT_EQ(act(), stored) << texts().join(u'|').toStdString();
    EXPECT_EQ(count(rows), left);
    const QStringList failures = texts().filter(QStringLiteral("La suma del campo"));
    if (past) {
      ASSERT_EQ(failures.size(), 1) << texts().join(u'|').toStdString();
      EXPECT_TRUE(failures.front().endsWith(said)) << failures.front().toStdString();
    } else {
      EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    }
    EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
    if (!stored) return;
    if (m.followed < 0) {
      // The sum under a plain grid: empty past the range, never a figure; else the sum.
      auto* box = w->findChild<CurrencyEdit*>(QString::fromLatin1(m.total));
      ASSERT_TRUE(box);
      if (past)
        EXPECT_TRUE(box->text().isEmpty()) << box->text().toStdString();
      else
        EXPECT_EQ(box->amount(), Currency::fromVariant(cn().scalar(
                                     QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                                         .arg(cn().quoted(QString::fromUtf8(m.summed)), rows),
                                     {gsIdSolicitud})));
      return;
    }
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                              .arg(cn().quoted(followed), table),
                          {gsIdSolicitud})
                  .isNull(),
              past);
    // The screen shows what was stored.
    EXPECT_EQ(w->fieldText(m.followed).isEmpty(), past) << w->fieldText(m.followed).toStdString();
    // Every other field as its formula gives it.
    if (!table.isEmpty()) expectFollowersAsTheirFormulas(*w, past);
  };
  step(
      "one more row",
      [&] {
        g->setRow(g->rows());
        for (const auto& [col, v] : keyed(m.keys.at(3))) g->setCellValue(col, v);
        const bool ok = g->update();
        EXPECT_TRUE(g->isEditing());
        g->cancelUpdate();
        return ok;
      },
      false, 3, true);
  step(
      "a lowered row",
      [&] {
        g->setCellValue(m.lowered, QString::fromLatin1(m.lowTo));
        return g->update();
      },
      true, 3, true);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ? AND %2 = ?")
                            .arg(rows, cn().quoted(QString::fromUtf8(m.summed))),
                        {gsIdSolicitud, kTop})
                .toInt(),
            2);
  step(
      "a delete still past", [&] { return g->deleteSelected(); }, true, 2, true);
  step(
      "a delete back inside", [&] { return g->deleteSelected(); }, true, 1, false);
}

// The statements the session's connection sends to the file, with their bound values.
class FileStatements {
 public:
  FileStatements()
      : db_(*static_cast<sqlite3* const*>(gcnConexion.database().driver()->handle().constData())) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &FileStatements::traced, this);
  }
  ~FileStatements() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  FileStatements(const FileStatements&) = delete;
  FileStatements& operator=(const FileStatements&) = delete;
  QStringList sent;

 private:
  static int traced(unsigned, void* self, void* stmt, void* sql) {
    const char* text = static_cast<const char*>(sql);
    if (text && text[0] == '-' && text[1] == '-') return 0;  // a trigger's own
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    static_cast<FileStatements*>(self)->sent << QString::fromUtf8(expanded ? expanded : text);
    sqlite3_free(expanded);
    return 0;
  }
  sqlite3* db_;
};

// A row store or delete reads each sum once, added by the database: the step of the header or
// totals row that follows the row takes the sums its range check has just read, inside the
// transaction, and so do the steps after the commit (the header's calculation on screen, the
// sums under the grid). So it does past money's range, where the calculation runs once for each
// of its stand-ins.
TEST_P(MendedPastTheRange, AStoreOrADeleteReadsEachSumOnce) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "the file's statement trace";
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  std::unique_ptr<AnnexWindow> w;
  for (const bool past : {false, true}) {
    SCOPED_TRACE(past ? "past the range" : "inside the range");
    if (w) {
      const QString rows = w->grid(c().grid)->def().table;
      w.reset();
      cn().execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(rows),
                   {gsIdSolicitud});
    }
    w = openOverThreeRows(past);
    ASSERT_FALSE(HasFailure());
    DataGrid* g = grid(*w);
    for (const bool remove : {false, true}) {
      SCOPED_TRACE(remove ? "delete" : "store");
      ui().reset();
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
      g->setRow(0);
      if (!remove) g->setCellValue(c().mend->lowered, QString::fromLatin1(c().mend->lowTo));
      QStringList sent;
      {
        FileStatements trace;
        ASSERT_TRUE(remove ? g->deleteSelected() : g->update()) << texts().join(u'|').toStdString();
        sent = trace.sent;
      }
      QStringList sums;
      bool inside = false, committed = false;
      for (const QString& statement : sent) {
        if (statement.startsWith(QStringLiteral("BEGIN"))) inside = true;
        if (statement.startsWith(QStringLiteral("COMMIT"))) committed = inside, inside = false;
        if (statement.contains(QStringLiteral("exact_sum("))) sums << statement;
      }
      ASSERT_TRUE(committed) << sent.join(u'\n').toStdString();
      EXPECT_FALSE(sums.isEmpty()) << sent.join(u'\n').toStdString();
      EXPECT_EQ(sums.size(), QSet<QString>(sums.begin(), sums.end()).size())
          << sums.join(u'\n').toStdString();
    }
  }
}

std::vector<RangeCase> mendedCases() {
  std::vector<RangeCase> out;
  for (const RangeCase& c : kCases)
    if (c.mend) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Annexes, MendedPastTheRange,
                         ::testing::Combine(::testing::ValuesIn(mendedCases()),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<RangeCase>);

// A window's own formula on screen: typed amounts (and rates or percentages, and rows
// stored before the window opens) whose sum, product, rounding or absolute value passes the
// range. The one failure box names the field.
struct StoredRow {
  const char* table;
  std::vector<std::pair<QString, QVariant>> values;
};
struct ScreenCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString annex;
  std::vector<std::pair<int, Currency>> typed;
  int named;
  const char* field;
  bool below = false;
  std::vector<std::pair<int, QString>> texts{};
  std::vector<StoredRow> stored{};
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const Currency kOne = Currency::fromUnits(1);
const Currency kMinusOne = Currency::fromUnits(-1);
const Currency kTick = Currency::fromRaw(1);  // the least amount
// ANEXO 9's N for L = -922337203685477 and M = 100 %, and the total paid b that makes N - b
// money's minimum exactly.
const Currency kNineN = wAnexoHTRRC1::nonConsolidable(100, Currency::fromUnits(-922337203685477LL));
const Currency kNinePaid = Currency::fromRaw(kNineN.raw() - Currency::min().raw());

const ScreenCase kScreenCases[] = {
    {"Anexo2A",
     test::annexWindow<wAnexoHTIA2>(),
     "ANEXO 2A",
     {{wAnexoHTIA2::E_ISR, Currency::max()}, {wAnexoHTIA2::F_IA, kMinusOne}},
     wAnexoHTIA2::G_EXCEDENTE,
     "G. IMPUESTO SOBRE LA RENTA POR ACREDITAR QUE EXCEDE AL IMPUESTO DEL ACTIVO ( E - F )"},
    // C rounded to whole pesos: 922,337,203,685,477.50 goes to the even ...478.
    {"Anexo2ABisRounding",
     test::annexWindow<wAnexoHTIA2BIS>(),
     "ANEXO 2A BIS",
     {{wAnexoHTIA2BIS::PAGADO_2007, Currency::fromRaw(9223372036854775000LL)}},
     wAnexoHTIA2BIS::C_MENOR,
     "C. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO, QUE RESULTA MENOR"},
    {"Anexo7",
     test::annexWindow<wAnexoHTIVA>(),
     "ANEXO 7",
     {{wAnexoHTIVA::A, Currency::max()}, {wAnexoHTIVA::B, kOne}},
     wAnexoHTIVA::C,
     "C. SUMA DE ACTOS O ACTIVIDADES A LA TASA GRAVADOS A LA TASA DEL 15%  (A + B)"},
    // a = X x Y with X at the top and Y = 2.
    {"Anexo7Product",
     test::annexWindow<wAnexoHTIVA>(),
     "ANEXO 7",
     {{wAnexoHTIVA::N, Currency::max()}, {wAnexoHTIVA::Y, Currency::fromUnits(2)}},
     wAnexoHTIVA::kBalance.a,
     "a. IVA ACREDITABLE DE BIENES UTILIZADOS INDISTINTAMENTE PARA REALIZAR ACTOS O ACTIVIDADES "
     "GRAVADOS Y ACTOS O ACTIVIDADES POR LAS QUE NO SE ESTA OBLIGADO AL PAGO DEL IMPUESTO O QUE NO "
     "SEAN OBJETO DE LA LEY (X * Y)"},
    // The proportion's total of row G, a cell of a table of fields.
    {"Anexo7Proportion",
     test::annexWindow<wAnexoHTIVA>(),
     "ANEXO 7",
     {{wAnexoHTIVA::proportion(wAnexoHTIVA::RowG, wAnexoHTIVA::ColI), Currency::max()},
      {wAnexoHTIVA::proportion(wAnexoHTIVA::RowG, wAnexoHTIVA::ColII), kOne}},
     wAnexoHTIVA::proportion(wAnexoHTIVA::RowG, wAnexoHTIVA::ColIV),
     "G. VALOR DE ACTOS O ACTIVIDADES, IV TOTALES (I+II+III)"},
    {"Anexo7B",
     test::annexWindow<wAnexoHTIVAB>(),
     "ANEXO 7B",
     {{wAnexoHTIVAB::G, Currency::max()}, {wAnexoHTIVAB::F, kMinusOne}},
     wAnexoHTIVAB::H,
     "H. DIFERENCIA A FAVOR ( G - F )"},
    // c = |a - b| with a - b at money's minimum (a = L = I - J - K).
    {"Anexo8Absolute",
     test::annexWindow<wAnexoHTRADIV>(),
     "ANEXO 8",
     {{IsrImpacWindow::J, Currency::max()}, {IsrImpacWindow::K, kTick}},
     wAnexoHTRADIV::kBalanceIsr.c,
     "c. DIFERENCIA ( a - b )"},
    {"Anexo8BisAbsoluteD",
     test::annexWindow<wAnexoHTISR8BIS>(),
     "ANEXO 8 bis",
     {{wAnexoHTISR8BIS::kBalance.c, Currency::min()}},
     wAnexoHTISR8BIS::kBalance.d,
     "d. DIFERENCIA ( b + c - a )"},
    {"Anexo8BisAbsoluteJ",
     test::annexWindow<wAnexoHTISR8BIS>(),
     "ANEXO 8 bis",
     {{wAnexoHTISR8BIS::kBalance.i, Currency::min()}},
     wAnexoHTISR8BIS::kBalance.j,
     "j. DIFERENCIA ( i - h  )"},
    // 11 = the percentage of C's sum (an EA row at the top).
    {"Anexo8ABisProduct",
     test::annexWindow<wAnexoHTISR8ABIS>(),
     "ANEXO 8A bis",
     {},
     11,
     "C. IMPUESTO PAGADO EN EL EXTRANJERO, IMPUESTO ACREDITABLE",
     false,
     {{10, "200"}},
     {{"T_ANEXO_HTISR8ABIS_RETENCIONES",
       {{"CVE_TIPO_RETENCION", "EA"},
        {"NOMBRE_BANCO", "PAIS"},
        {"NO_CUENTA", "1"},
        {QString::fromUtf8("TOTAL_AÑO"), kTop}}}}},
    // N = L x M with L at money's minimum; c = |a - b| with a = N and a - b at the minimum.
    {"Anexo9Product",
     test::annexWindow<wAnexoHTRRC1>(),
     "ANEXO 9",
     {{IsrImpacWindow::J, Currency::max()}, {IsrImpacWindow::K, kTick}},
     wAnexoHTRRC1::N,
     "N. IMPUESTO NO CONSOLIDABLE (L x M)",
     true,
     {{wAnexoHTRRC1::M, "100"}}},
    {"Anexo9Absolute",
     test::annexWindow<wAnexoHTRRC1>(),
     "ANEXO 9",
     {{IsrImpacWindow::J, Currency::fromUnits(922337203685477LL)},
      {wAnexoHTRRC1::kPaidIsr.e, kNinePaid}},
     wAnexoHTRRC1::kBalanceIsr.c,
     "c. DIFERENCIA (a - b)",
     false,
     {{wAnexoHTRRC1::M, "100"}}},
    // L = J x K with J at the top and K = 200 %.
    {"Anexo9BisProduct",
     test::annexWindow<wAnexoHTISR9BIS>(),
     "ANEXO 9 bis",
     {{wAnexoHTISR9BIS::F, Currency::max()}},
     wAnexoHTISR9BIS::L,
     "L. IMPUESTO DETERMINADO (J * K)",
     false,
     {{wAnexoHTISR9BIS::K, "200"}}},
    // O = |M - N| with M = F = C - D - E at money's minimum.
    {"Anexo10Absolute",
     test::annexWindow<wAnexoHTRAC>(),
     "ANEXO 10",
     {{wAnexoHTRAC::B, Currency::max()}, {wAnexoHTRAC::D, kTick}},
     wAnexoHTRAC::kBalanceIsr.O,
     "O. DIFERENCIA ( M - N )"},
    // Z = X x Y with X at the top and Y = 200 %.
    {"Anexo10CProduct",
     test::annexWindow<wAnexoHTRC>(),
     "ANEXO 10C",
     {{9, Currency::max()}},
     19,
     "Z. IMPUESTO CONSOLIDADO DEL EJERCICIO ( X * Y )",
     false,
     {{17, "200"}}},
    // g = e x f with e at the top and f = 200 %.
    {"Anexo10EProduct",
     test::annexWindow<wAnexoHTAC>(),
     "ANEXO 10E",
     {{5, Currency::max()}},
     9,
     "g. IMPUESTO DEL EJERCICIO (e * f)",
     false,
     {{8, "200"}}},
    {"Anexo11",
     test::annexWindow<wAnexoHIDE16>(),
     "ANEXO 11",
     {{6, Currency::max()}, {7, kMinusOne}},
     8,
     "d. IDE A FAVOR DETERMINADO ( b - c )"},
    {"Anexo14",
     test::annexWindow<wAnexoHIETU19>(),
     "ANEXOS 14",
     {{wAnexoHIETU19::A, Currency::max()}, {wAnexoHIETU19::B, kMinusOne}},
     wAnexoHIETU19::E,
     "E. BASE GRAVABLE DE IETU ( A - B - C - D )"},
    // G = E x F with E at the top and F = 200 %.
    {"Anexo14Product",
     test::annexWindow<wAnexoHIETU19>(),
     "ANEXOS 14",
     {{wAnexoHIETU19::A, Currency::max()}},
     wAnexoHIETU19::G,
     "G. IETU DEL EJERCICIO ANTES DE CREDITOS Y ACREDITAMIENTOS  FISCALES ( E x F)",
     false,
     {{wAnexoHIETU19::F, "200"}}},
    // M.d is ANEXO 14A's foreign credit in whole pesos: the top rounds past the range.
    {"Anexo14Rounding",
     test::annexWindow<wAnexoHIETU19>(),
     "ANEXOS 14",
     {},
     wAnexoHIETU19::Md,
     "M.d.  PAGADO EN EL EXTRANJERO",
     false,
     {},
     {{"T_ANEXO_HIETU19A", {{"CVE_TIPO_RETENCION", "IC"}, {"MONTO_ACRED_MN", kTop}}}}},
    // Q = |N - O - P| with O (ANEXO 14A) at the top and P = 1: the minimum exactly.
    {"Anexo14Absolute",
     test::annexWindow<wAnexoHIETU19>(),
     "ANEXOS 14",
     {{wAnexoHIETU19::A, kOne}, {wAnexoHIETU19::P, kOne}},
     wAnexoHIETU19::Q,
     "Q. SALDO A FAVOR ( N - O - P )",
     false,
     {},
     {{"T_ANEXO_HIETU19A",
       {{"CVE_TIPO_RETENCION", "IA"},
        {"MES", "ENERO"},
        {"NO_OPERACION", "1"},
        {"MONTO_IETU_ISR", kTop}}}}},
};

class ScreenSumsRange : public test::AnnexFixture,
                        public ::testing::WithParamInterface<std::tuple<ScreenCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  void store(const StoredRow& r) {
    QStringList columns{QStringLiteral("ID_SOLICITUD")}, marks{QStringLiteral("?")};
    QVariantList values{gsIdSolicitud};
    for (const auto& [column, v] : r.values) {
      columns << cn().quoted(column);
      marks << QStringLiteral("?");
      values << v;
    }
    cn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QString::fromLatin1(r.table), columns.join(u','), marks.join(u',')),
                 values);
  }
  // The range failures shown so far.
  static QStringList failures() { return texts().filter(QStringLiteral("La suma del campo")); }
};

TEST_P(ScreenSumsRange, AFormulaPastMoneysRangeNamesItsField) {
  const ScreenCase& c = std::get<0>(GetParam());
  for (const StoredRow& r : c.stored) store(r);
  std::unique_ptr<AnnexWindow> w = c.open();
  ui().reset();
  ASSERT_TRUE(w->load());
  for (const auto& [i, v] : c.typed) w->setAmount(i, v);
  for (const auto& [i, t] : c.texts) w->setFieldText(i, t);
  EXPECT_FALSE(w->ps_CamposCalculados());
  // Once, at the load or now; never the bare overflow.
  ASSERT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(
      failures().front().endsWith(pastTheRange(QString::fromUtf8(c.field), c.annex, c.below)))
      << failures().front().toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Annexes, ScreenSumsRange,
                         ::testing::Combine(::testing::ValuesIn(kScreenCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<ScreenCase>);

// Every calculated field of the twenty windows has a name for the failure of its formula;
// one example each, among them the fields without a caption of their own.
struct NamesCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  int example;
  const char* exampleName;
};
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

const NamesCase kNamesCases[] = {
    {"Anexo2A", test::annexWindow<wAnexoHTIA2>(), wAnexoHTIA2::G_EXCEDENTE,
     "G. IMPUESTO SOBRE LA RENTA POR ACREDITAR QUE EXCEDE AL IMPUESTO DEL ACTIVO ( E - F )"},
    {"Anexo2ABis", test::annexWindow<wAnexoHTIA2BIS>(), wAnexoHTIA2BIS::C_MENOR,
     "C. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO, QUE RESULTA MENOR"},
    {"Anexo7", test::annexWindow<wAnexoHTIVA>(),
     wAnexoHTIVA::proportion(wAnexoHTIVA::RowR, wAnexoHTIVA::ColIV),
     "R. TOTAL (G-(H+I+J+K+L+M+N+O+P+Q)), IV TOTALES (I+II+III)"},
    {"Anexo7B", test::annexWindow<wAnexoHTIVAB>(), wAnexoHTIVAB::H,
     "H. DIFERENCIA A FAVOR ( G - F )"},
    {"Anexo8", test::annexWindow<wAnexoHTRADIV>(), wAnexoHTRADIV::kPaidImpac.d,
     "d. SUMAS ( a + b + c ), IMPAC"},
    {"Anexo8Bis", test::annexWindow<wAnexoHTISR8BIS>(), wAnexoHTISR8BIS::kBalance.j,
     "j. DIFERENCIA ( i - h  )"},
    {"Anexo8A", test::annexWindow<wAnexoHTRDIV>(), 3, "DIFERENCIA"},
    {"Anexo8ABis", test::annexWindow<wAnexoHTISR8ABIS>(), 9,
     "C. IMPUESTO PAGADO EN EL EXTRANJERO, DIFERENCIA"},
    {"Anexo9", test::annexWindow<wAnexoHTRRC1>(), wAnexoHTRRC1::kPaidImpac.d,
     "d. SUMAS (a + b + c), IMPAC"},
    {"Anexo9Bis", test::annexWindow<wAnexoHTISR9BIS>(), wAnexoHTISR9BIS::L,
     "L. IMPUESTO DETERMINADO (J * K)"},
    {"Anexo9A", test::annexWindow<wAnexoHTIRC1>(), 18, "SUMA DE IMPUESTOS RETENIDOS ( a + b + c )"},
    {"Anexo10", test::annexWindow<wAnexoHTRAC>(), wAnexoHTRAC::kPaidImpac.g,
     "g. SUMAS ( a + b + c + d + e + f ), IMPAC"},
    {"Anexo10Bis", test::annexWindow<wAnexoHTISR10BIS>(), wAnexoHTISR10BIS::T,
     "T. SALDO A FAVOR SUSCEPTIBLE DE COMPENSACIÓN ( R - S )"},
    {"Anexo10C", test::annexWindow<wAnexoHTRC>(), 19,
     "Z. IMPUESTO CONSOLIDADO DEL EJERCICIO ( X * Y )"},
    {"Anexo10D", test::annexWindow<wAnexoHTIRC>(), 21,
     "A. IMPUESTO RETENIDO A LA CONTROLADORA ( a.1 + a.2 ), DIFERENCIA"},
    {"Anexo10E", test::annexWindow<wAnexoHTAC>(), 9, "g. IMPUESTO DEL EJERCICIO (e * f)"},
    {"Anexo11", test::annexWindow<wAnexoHIDE16>(), 21, "L. REMANENTE DE  IDE ( B - K )"},
    {"Anexo12", test::annexWindow<wAnexoHIDE17>(), 19,
     "m. REMANENTE DE LA DIFERENCIA DE IDE, SUJETA A DEVOLUCIÓN ( j - ( k + l ) )"},
    {"Anexo13", test::annexWindow<wAnexoHIDE18>(), 17,
     "q. REMANENTE DE LA DIFERENCIA DE IDE, SUJETA A DEVOLUCIÓN ( j - ( o + p ) )"},
    {"Anexo14", test::annexWindow<wAnexoHIETU19>(), wAnexoHIETU19::Q,
     "Q. SALDO A FAVOR ( N - O - P )"},
};

class CalculatedFieldNames : public test::AnnexFixture,
                             public ::testing::WithParamInterface<NamesCase> {
 public:
  static std::string name(const ::testing::TestParamInfo<NamesCase>& info) {
    return info.param.name;
  }

 protected:
  Engine engine() const override { return Engine::Sqlite; }
};

TEST_P(CalculatedFieldNames, EveryCalculatedFieldIsNamedInItsFailure) {
  std::unique_ptr<AnnexWindow> w = GetParam().open();
  w->load();
  int calculated = 0;
  for (const FieldDef& f : w->def().fields) {
    if (!f.calculated) continue;
    ++calculated;
    const QString name = w->fieldName(f.index);
    EXPECT_FALSE(name.trimmed().isEmpty()) << "field " << f.index;
    EXPECT_TRUE(
        w->outOfRange(f.index, false)
            .description()
            .contains(QStringLiteral("La suma del campo ") + name + QStringLiteral(" del ")))
        << "field " << f.index;
  }
  EXPECT_GT(calculated, 0);
  EXPECT_EQ(w->fieldName(GetParam().example), QString::fromUtf8(GetParam().exampleName));
}

INSTANTIATE_TEST_SUITE_P(Annexes, CalculatedFieldNames, ::testing::ValuesIn(kNamesCases),
                         CalculatedFieldNames::name);

// The rules that compare a sum of amounts compare it exactly and refuse with their own
// message, also at the top of money's range: ANEXO 14's R + S against Q (Guardar's check
// of the record) and ANEXO 10 bis's ISR of a payment against the rest of the row.
class Anexo14Checks : public wAnexoHIETU19 {
 public:
  using wAnexoHIETU19::validateRecord;
};

class ExactRules : public test::AnnexTest {};

TEST_P(ExactRules, RPlusSAgainstQAtTheTopGivesTheRulesMessage) {
  Anexo14Checks w;
  ASSERT_TRUE(w.load());
  // Q = |N - O - P| = the top; R at the top and S = 1 pass Q one by one, not together.
  for (const auto& [i, v] : {std::pair{int(wAnexoHIETU19::A), kOne},
                             {int(wAnexoHIETU19::P), Currency::fromRaw(-Currency::max().raw())},
                             {int(wAnexoHIETU19::R), Currency::max()},
                             {int(wAnexoHIETU19::S), kOne}})
    w.setAmount(i, v);
  ASSERT_TRUE(w.ps_CamposCalculados());
  ASSERT_EQ(w.amount(wAnexoHIETU19::Q), Currency::max());
  ui().reset();
  EXPECT_FALSE(w.validateRecord());
  ASSERT_EQ(texts().size(), 1);
  EXPECT_TRUE(last().startsWith(
      QStringLiteral("La suma de los campos R y S no puede ser mayor al valor del campo ")))
      << last().toStdString();
}

TEST_P(ExactRules, APaymentRowWhoseAmountsPassTheTopGetsTheRowsRule) {
  wAnexoHTISR10BIS w;
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR10BIS (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  ASSERT_TRUE(w.load());
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  Cells row = test::bisPaymentRow("0", "0", "0");
  row[4].second = Currency::max().toString();  // the ISR
  row[5].second = Currency::max().toString();  // effective
  row[6].second = QStringLiteral("1");         // other credits
  EXPECT_FALSE(addRow(w.grid()->grid(), row));
  ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().contains(QStringLiteral(
      " no puede ser menor a la suma de 'Efectivo + Otros Acreditamientos + Estímulo + "
      "Compensación', por favor corrija el dato.")))
      << last().toStdString();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS_PP")), 0);
}

Q7305_DB_ENGINES(ExactRules);

// Sums already past money's range (rows of an earlier program or of a loaded file): the window
// opens with the named box, as ever. A row that pushes the sum further is refused; one that
// brings it nearer is stored, and so is a delete: a delete is never refused for a sum.
class StoredPastTheRange : public test::AnnexTest {
 protected:
  static QStringList failures() { return texts().filter(QStringLiteral("La suma del campo")); }
  const QString said = pastTheRange(QStringLiteral("IMPORTE RETENIDO"), "ANEXO 7A", false);
};

TEST_P(StoredPastTheRange, RowsThatBringTheSumNearerAndDeletesAreStored) {
  for (const char* rfc : {"AAA010101AAA", "BBB010101BB1", "CCC010101CC1"})
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                "IMPORTE_RET, FECHA_RET) VALUES (?, ?, 'R', ?, ?)"),
                 {gsIdSolicitud, QString::fromLatin1(rfc), kTop, QDate(2009, 5, 1)});
  wAnexoHTIVAA w;
  ui().reset();
  ASSERT_TRUE(w.load());
  ASSERT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(failures().front().endsWith(said));
  DataGrid* g = w.grid()->grid();

  // One more: refused, nothing stored.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(addRow(g, {{1, "DDD010101DD1"}, {2, "R"}, {3, "1"}, {4, "01/05/2009"}}));
  ASSERT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("correctamente")).isEmpty());
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 3);
  g->cancelUpdate();

  // A row lowered: stored; the sums, still past the range, say so again.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->setRow(0);
  g->setCellValue(3, QStringLiteral("1"));
  EXPECT_TRUE(g->update()) << texts().join(u'|').toStdString();
  EXPECT_FALSE(texts().filter(QStringLiteral("correctamente")).isEmpty());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA WHERE IMPORTE_RET = ?"),
                        {Currency::fromUnits(1).toVariant()})
                .toInt(),
            1);

  // A delete that leaves the sum past the range.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->setRow(0);
  EXPECT_TRUE(g->deleteSelected()) << texts().join(u'|').toStdString();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAA")), 2);
  EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
}

// Another program's floating amount past the range in the file: the same named box, never the
// bare overflow.
TEST_P(StoredPastTheRange, AnAmountOfAnotherFormPastTheRangeGetsTheNamedBox) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "the server's column holds decimals only";
  // Floating, as the file keeps one that is not whole or passes 64 bits.
  const QVariant forms[] = {1e19, 1e15 + 0.5};
  for (const QVariant& form : forms) {
    SCOPED_TRACE(form.toString().toStdString());
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                "IMPORTE_RET, FECHA_RET) VALUES (?, 'AAA010101AAA', 'R', ?, ?)"),
                 {gsIdSolicitud, form, QDate(2009, 5, 1)});
    wAnexoHTIVAA w;
    ui().reset();
    w.load();
    ASSERT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(failures().front().endsWith(said)) << failures().front().toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
    EXPECT_TRUE(w.grid()->totals()[0]->text().isEmpty());
  }
}

Q7305_DB_ENGINES(StoredPastTheRange);

// ANEXO 11 keeps the IDE of ANEXO 11A as a whole number: a sum past it opens the window with
// the named box, never the bare overflow.
class WholeNumberSum : public test::AnnexTest {};

TEST_P(WholeNumberSum, Anexo11OpensWithTheNamedBoxWhenAnexo11AsIdePassesItsWholeNumber) {
  for (const char* clabe : {"111111111111111111", "222222222222222222"})
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, "
                                "NOMBRE_INSTITUCION6, CUENTA_CLABE5, IMPORTE_DEPOSITOS7, "
                                "EXCEDENTE_GRABADO8, IMPORTE_IDE9) VALUES (?, ?, 'B', ?, 0, 0, ?)"),
                 {gsIdSolicitud, QStringLiteral("AAA010101AAA"), QString::fromLatin1(clabe),
                  Currency::fromUnits(1500000000).toVariant()});
  wAnexoHIDE16 w;
  ui().reset();
  w.load();
  const QStringList named = texts().filter(QStringLiteral("La suma del campo"));
  ASSERT_EQ(named.size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(named.front().endsWith(pastTheRange(QStringLiteral("IDE"), "ANEXO 11A", false)))
      << named.front().toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("Desbordamiento")).isEmpty());
}

Q7305_DB_ENGINES(WholeNumberSum);

// ANEXO 12 and 13 compare the difference of two stored amounts with the request's face:
// a difference beyond money's range is compared and shown exactly, and the window opens.
struct OpeningCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  int minuend, subtrahend;
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
const OpeningCase kOpeningCases[] = {{"Anexo12", test::annexWindow<wAnexoHIDE17>(), 16, 17},
                                     {"Anexo13", test::annexWindow<wAnexoHIDE18>(), 14, 15}};

class DifferenceOnOpening : public test::AnnexFixture,
                            public ::testing::WithParamInterface<std::tuple<OpeningCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
};

TEST_P(DifferenceOnOpening, AStoredRowWhoseDifferencePassesTheRangeOpens) {
  const OpeningCase& c = std::get<0>(GetParam());
  std::unique_ptr<AnnexWindow> w = c.open();
  const QString table = w->def().table;
  cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table),
               {gsIdSolicitud});
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
          {gsIdSolicitud});
  const QStringList columns = rs.fieldNames();
  rs.close();
  cn().execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                   .arg(table, cn().quoted(columns.value(c.minuend)),
                        cn().quoted(columns.value(c.subtrahend))),
               {kTop, kMinusTop});
  ui().reset();
  ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  auto* dw = static_cast<ide::DiferenciaIDE*>(w.get());
  EXPECT_TRUE(
      dw->etiquetaComparacion(0)->text().endsWith(QStringLiteral("1844674407370955.1614 <> 0")))
      << dw->etiquetaComparacion(0)->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Annexes, DifferenceOnOpening,
                         ::testing::Combine(::testing::ValuesIn(kOpeningCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<OpeningCase>);

}  // namespace
