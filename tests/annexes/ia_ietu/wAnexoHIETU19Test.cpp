// ANEXO 14: the window as loaded, the formulas with ANEXO 14A's sums, the checks before a
// save in their order, the buttons through load, change, save, restore, delete and close,
// the stored row, the read-only profile and the key filters.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/Anexo14Fixture.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/NumericEdit.h"

using namespace q7305;

namespace {

// Drives the ANEXO 14 window as a user would and reads the results back from its fields, its
// buttons, the recorded messages and the T_ANEXO_HIETU19 row. Each test builds a window, asserts
// that load() succeeds, changes fields, then calls ps_CamposCalculados(), a button handler or
// Form_Unload() directly. The tests lean on shared state: gsIdSolicitud picks the request,
// gsPerfil the profile, and ui() keeps messages, beeps and the answers to coming questions. So the
// globals and the database rows have to be in place before load(), and ui() is reset and given its
// answers before the step being checked.
class Anexo14 : public test::Anexo14Test {
 protected:
  // The four enabled flags travel as one value, so a single comparison checks the whole button
  // state. Expected values are written by position, so changing the order of the fields would
  // silently change the meaning of every Buttons{...} below.
  struct Buttons {
    bool guardar, restaurar, eliminar, imprimir;
    bool operator==(const Buttons&) const = default;
  };
  static Buttons buttons(const W& w) {
    return {w.btnGuardar->isEnabled(), w.btnRestaurar->isEnabled(), w.btnEliminar->isEnabled(),
            w.btnImprimir->isEnabled()};
  }
};

TEST_P(Anexo14, LoadsTheRequestTheFrameAndTheTwoPages) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXOS 14: AAA0101010001200932"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPagina"))->text(),
            QStringLiteral("ANEXO 14 - DETERMINACIÓN DEL SALDO A FAVOR DE IETU DEL EJERCICIO"));
  const QStringList captions = {"RFC:",
                                "DENOMINACIÓN SOCIAL:",
                                "EJERCICIO O PERÍODO:",
                                "IMPUESTO SOLICITADO:",
                                "IMPORTE DEL SALDO SOLICITADO:",
                                "TIPO DE DECLARACIÓN:",
                                "FECHA DE ACEPTACIÓN:"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPrincipales%1").arg(i))->text(), captions[i]);
  expectRequestShown(w);
  auto* frame = qobject_cast<QGroupBox*>(w.declarationsFrame());
  EXPECT_EQ(frame->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:"));
  EXPECT_EQ(w.miUltimoCampo, 50);
  // Each field in its control array, the captions as the messages quote them.
  for (int i = 1; i <= 49; ++i) {
    // The frame has five rows of three fields: text, amount, date. Row k starts at 3k + 1, so row
    // 4 gives txtFields13, mskFields14 and SSCalendario15. The upper bounds stop the pattern at
    // the frame's end; without them field 16 would also count as text.
    const bool text = i % 3 == 1 && i <= 13;
    const bool date = i % 3 == 0 && i <= 15;
    const char* array = (text || i == 45 || i == 48) ? "txtFields"
                        : date                       ? "SSCalendario"
                        : i == 21                    ? "PVNumerico"
                                                     : "mskFields";
    EXPECT_EQ(w.field(i)->objectName(), QString::fromLatin1(array) + QString::number(i));
  }
  EXPECT_EQ(w.label(W::G)->text(),
            QStringLiteral("G. IETU DEL EJERCICIO ANTES DE CREDITOS Y ACREDITAMIENTOS  FISCALES "
                           "( E x F)"));
  EXPECT_EQ(w.label(W::J)->text(),
            QStringLiteral("J. CREDITO FISCAL  POR INVERSIONES (ART 6 TRANSITORIO LEY IETU/2008)"));
  EXPECT_EQ(w.label(W::Me)->text(), QStringLiteral("M.e. OTROS"));
  EXPECT_EQ(w.label(W::FOLIO_AVISO)->text(),
            QStringLiteral("Referencia del Folio del Aviso presentado"));
  EXPECT_EQ(w.pages()->objectName(), QStringLiteral("SSTabDetalle"));
  ASSERT_EQ(w.pages()->count(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(w.pages()->tabText(p), QStringLiteral("DETERMINACIÓN DE IMPUESTOS CAUSADOS"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblEncabezado%1").arg(p))->text(),
              QStringLiteral("DETERMINACIÓN DE LOS IMPUESTOS CAUSADOS Y SALDO A FAVOR"));
  }
  // Both loops rely on the field constants running without a gap from A to Ke for page 0 and from
  // L to Mg for page 1. The test of the checks uses the same boundary at Ke to choose a page, so a
  // constant inserted in the wrong range upsets both.
  for (int i = W::A; i <= W::Ke; ++i) EXPECT_TRUE(w.panel(0)->isAncestorOf(w.field(i))) << i;
  for (int i = W::L; i <= W::Mg; ++i) EXPECT_TRUE(w.panel(1)->isAncestorOf(w.field(i))) << i;
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblNota0"))->text(),
            QStringLiteral("<-- Se obtienen del Anexo 14A"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblNota1"))->text(),
            QStringLiteral("<-- Se obtiene del Anexo 14A"));
  // Calculated and ANEXO 14A fields on the tool-tip colour, entered ones on the window's.
  for (int i : {W::E, W::G, W::Ma, W::O, W::Q, W::T, W::Mg}) {
    // The colour is compared with the field's own tool-tip colour and not with a fixed value, so
    // the test holds under any desktop theme in which the two palette roles differ.
    EXPECT_EQ(w.field(i)->palette().color(QPalette::Base),
              w.field(i)->palette().color(QPalette::ToolTipBase))
        << i;
    EXPECT_TRUE(w.field(i)->font().bold()) << i;
  }
  EXPECT_NE(w.field(W::A)->palette().color(QPalette::Base),
            w.field(W::A)->palette().color(QPalette::ToolTipBase));
  // The dates: from 1990 (Normal) or 2000 up to today.
  for (int i : {3, 6, 9, 12, 15}) {
    auto* d = qobject_cast<DateCombo*>(w.field(i));
    EXPECT_EQ(d->minDate(), i == 3 ? QDate(1990, 1, 1) : QDate(2000, 1, 1)) << i;
    // The expected maximum is a fixed day, so the test depends on the window taking 15 June 2026
    // as today. The checks before a save rest on the same day: 15/06/2026 passes and 16/06/2026 is
    // refused.
    EXPECT_EQ(d->maxDate(), QDate(2026, 6, 15)) << i;
  }
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(1))->maxLength(), 30);
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(W::FOLIO_AVISO))->maxLength(), 50);
  // No row: the sums show 0, E is 0 and the credits are locked at 0; box 45 is closed.
  for (int i : {W::Ma, W::Mb, W::Mc, W::Md, W::Me, W::O, W::E, W::H, W::P})
    EXPECT_EQ(w.fieldText(i), QStringLiteral("0")) << i;
  EXPECT_FALSE(w.field(W::H)->isEnabled());
  EXPECT_FALSE(w.field(W::FOLIO_AVISO)->isEnabled());
  // Guardar is open on a request without a stored row, while Eliminar and Imprimir wait until
  // there is one and Restaurar waits for a change.
  EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
}

TEST_P(Anexo14, FormulasFromTheBaseToTheRemainder) {
  W w;
  ASSERT_TRUE(w.load());
  // Each row holds the inputs first and then the nine expected results, all by position. For "M.g
  // below L", 10% of 1000 gives G 100, H 10 leaves L 90, M.f 40 makes M.g 40, M takes the smaller
  // of 90 and 40, N is 50, and with P 0 both Q and T are 50.
  struct Case {
    const char* what;
    int a, b;  // A and B; C and D stay empty
    const char* f;
    int h, ka, mf, p, r, s;
    // E, G, K, L, M.g, M, N, Q, T
    int e, g, k, l, mg, m, n, q, t;
  };
  // Rounding goes to the even unit: 5% of 10 is 0.5 and gives 0, 5% of 30 is 1.5 and gives 2. Q
  // carries no sign: N 100 less P 600 shows as 500, and R 100 with S 50 then leaves T 350. Where Q
  // is 0 the expected T is 150, from the same R and S, so T is not in every row Q less R and S.
  const Case cases[] = {
      {"G 17.5% of 1000", 1000, 0, "17.5", 0, 0, 0, 0, 0, 0, 1000, 175, 0, 175, 0, 0, 175, 175,
       175},
      {"G half down to even", 10, 0, "5", 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
      {"G half up to even", 30, 0, "5", 0, 0, 0, 0, 0, 0, 30, 2, 0, 2, 0, 0, 2, 2, 2},
      {"F empty", 1000, 0, "", 0, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0},
      {"F zero", 1000, 0, "0", 0, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0},
      {"L floored at 0", 1000, 0, "10", 80, 30, 5, 0, 0, 0, 1000, 100, 30, 0, 5, 0, 0, 0, 0},
      {"M.g above L", 1000, 0, "10", 10, 0, 500, 0, 0, 0, 1000, 100, 0, 90, 500, 90, 0, 0, 0},
      {"M.g below L", 1000, 0, "10", 10, 0, 40, 0, 0, 0, 1000, 100, 0, 90, 40, 40, 50, 50, 50},
      {"N - O - P negative", 1000, 0, "10", 0, 0, 0, 600, 100, 50, 1000, 100, 0, 100, 0, 0, 100,
       500, 350},
      {"N - O - P zero", 1000, 0, "10", 0, 0, 0, 100, 100, 50, 1000, 100, 0, 100, 0, 0, 100, 0,
       150},
      {"N - O - P positive", 1000, 0, "50", 0, 0, 0, 200, 100, 50, 1000, 500, 0, 500, 0, 0, 500,
       300, 150},
      {"T floored at 0", 1000, 0, "50", 0, 0, 0, 200, 250, 100, 1000, 500, 0, 500, 0, 0, 500, 300,
       0},
      {"E negative: credits 0", 100, 400, "10", 80, 30, 5, 60, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.setAmount(W::A, Currency::fromUnits(c.a));
    w.setAmount(W::B, Currency::fromUnits(c.b));
    w.ps_CamposCalculados();  // E first, so that the credits open or close
    // The rate goes in after the first calculation, so results from the row before may still stand
    // in the fields at this point. Only the second ps_CamposCalculados() produces the figures that
    // are compared.
    w.setFieldText(W::F, QString::fromLatin1(c.f));
    const std::pair<int, int> typed[] = {{W::H, c.h}, {W::Ka, c.ka}, {W::P, c.p}};
    // These amounts are written even when E is 0 and the credits are closed. In the last row 80,
    // 30 and 60 go in, and the second calculation has to put them back to 0; otherwise K would
    // show 30. M.f is not among the credits, so its 5 still reaches M.g.
    for (const auto& [i, v] : typed) w.setAmount(i, Currency::fromUnits(v));
    w.setAmount(W::Mf, Currency::fromUnits(c.mf));
    w.setAmount(W::R, Currency::fromUnits(c.r));
    w.setAmount(W::S, Currency::fromUnits(c.s));
    w.ps_CamposCalculados();
    const std::pair<int, int> out[] = {{W::E, c.e}, {W::G, c.g},   {W::K, c.k},
                                       {W::L, c.l}, {W::Mg, c.mg}, {W::M, c.m},
                                       {W::N, c.n}, {W::Q, c.q},   {W::T, c.t}};
    for (const auto& [i, v] : out)
      EXPECT_EQ(w.amount(i), Currency::fromUnits(v)) << w.label(i)->text().toStdString();
    // C and D stay empty and count as nothing, so E is positive exactly when A exceeds B. With A
    // 100 and B 400, E shows 0 and not -300, and the credits close.
    const bool open = c.a > c.b;
    for (int i : W::kCredits) {
      EXPECT_EQ(w.field(i)->isEnabled(), open) << i;
      if (!open) EXPECT_EQ(w.fieldText(i), QStringLiteral("0")) << i;
    }
  }
  // A positive E again opens the credits and leaves them as they are.
  w.setAmount(W::A, Currency::fromUnits(1000));
  // Taking B away makes E 1000 after the row that closed the credits. H must still read 0 and not
  // the 80 typed earlier, because closing discards the amount and opening does not bring it back.
  w.setAmount(W::B, Currency());
  w.ps_CamposCalculados();
  EXPECT_TRUE(w.field(W::H)->isEnabled());
  EXPECT_EQ(w.fieldText(W::H), QStringLiteral("0"));
  EXPECT_EQ(w.field(W::H)->palette().color(QPalette::Base),
            w.field(W::D)->palette().color(QPalette::Base));
}

// Each kind of row feeds its own boxes: IA goes to O, IB to M.a, and IC is split by column into
// M.b, M.c, M.d and M.e. All are read from the table by ps_CamposCalculados(), so a row added
// after load() counts from the next call.
TEST_P(Anexo14, SumsOfAnexo14AByKindOnlyTheForeignOneRounded) {
  W w;
  ASSERT_TRUE(w.load());
  // Only IA rows: O is their sum, M.a to M.e are 0.
  row14A(QStringLiteral("IA"), {{QStringLiteral("MONTO_IETU_ISR"), "100.25"}});
  row14A(QStringLiteral("IA"), {{QStringLiteral("MONTO_IETU_ISR"), "50.5"}});
  w.ps_CamposCalculados();
  // 100.25 + 50.5 stays 150.75: this sum keeps its cents, unlike the one in M.d.
  EXPECT_EQ(w.amount(W::O), money("150.75"));
  for (int i : {W::Ma, W::Mb, W::Mc, W::Md, W::Me}) EXPECT_EQ(w.fieldText(i), "0") << i;
  row14A(QStringLiteral("IB"), {{QStringLiteral("MONTO_IETU_ISR"), "10.5"}});
  row14A(QStringLiteral("IC"), {{QStringLiteral("MONTO_CONTROLADORA"), "1.25"},
                                {QStringLiteral("MONTO_RETNAC"), "2.5"},
                                {QStringLiteral("MONTO_ACRED_MN"), "1000"},
                                {QStringLiteral("MONTO_OTROS"), "3.75"}});
  // The foreign sum taken to whole units, a half to the even unit.
  struct Foreign {
    const char* added;  // a second IC row's MONTO_ACRED_MN
    const char* md;
  };
  // Each amount is added to the 1000 already stored, and the total is what gets rounded: 1234.5
  // goes down to 1234, 1235.5 up to 1236, and 1234.4999 down to 1234 because it lies just short of
  // the half.
  const Foreign foreign[] = {{"234.5", "1234"}, {"235.5", "1236"}, {"234.4999", "1234"}};
  for (const Foreign& f : foreign) {
    row14A(QStringLiteral("IC"), {{QStringLiteral("MONTO_ACRED_MN"), f.added}});
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(W::Md), money(f.md)) << f.added;
    // Takes the added row out again so that the next amount also starts from 1000. The row is
    // found by its amount alone, so no other row in this test may carry the same MONTO_ACRED_MN.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIETU19A WHERE MONTO_ACRED_MN = ?"),
                 {money(f.added).toVariant()});
  }
  EXPECT_EQ(w.amount(W::Ma), money("10.5"));
  EXPECT_EQ(w.amount(W::Mb), money("1.25"));
  EXPECT_EQ(w.amount(W::Mc), money("2.5"));
  EXPECT_EQ(w.amount(W::Me), money("3.75"));
  w.setAmount(W::Mf, money("0.25"));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(W::Md), money("1000"));
  // M.g adds the five sums and the typed M.f: 10.5 + 1.25 + 2.5 + 1000 + 3.75 + 0.25 = 1018.25.
  // Cents from the other boxes survive, since only M.d is rounded.
  EXPECT_EQ(w.amount(W::Mg), money("1018.25"));
  // Another request's rows count for nothing.
  const QString mine = gsIdSolicitud;
  // row14A files its row under the current gsIdSolicitud, so the global is switched just for the
  // insert. It has to be back before the calculation, or O would be read for the other request and
  // show 999.
  gsIdSolicitud = QStringLiteral("BBB0101010001200932");
  row14A(QStringLiteral("IA"), {{QStringLiteral("MONTO_IETU_ISR"), "999"}});
  gsIdSolicitud = mine;
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(W::O), money("150.75"));
}

TEST_P(Anexo14, ChecksInTheirOrderWithMessageFocusAndPage) {
  W w;
  ASSERT_TRUE(w.load());
  // The window is shown and made active because the cases check keyboard focus, which Qt gives
  // only to widgets in an active window.
  w.show();
  QApplication::setActiveWindow(&w);
  using Case = test::RefusalCase;  // page: the one shown afterwards (the check starts on 1)
  // The helpers return edits that run later, inside the loop and after fillValid(). The index and
  // the text are captured by value because they are gone once the helper returns; only the window,
  // which outlives the cases, is held by reference.
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  auto amounts = [&](std::vector<std::pair<int, int>> v) {
    return [&w, v] {
      for (const auto& [i, units] : v) w.setAmount(i, Currency::fromUnits(units));
    };
  };
  const QString campo = QStringLiteral("El campo ");
  const QString requerido = QStringLiteral(" es requerido, por favor registre el dato.");
  const QString normalDate =
      QStringLiteral("La Fecha de Presentación de la Normal es incorrecta, por favor corrijala.");
  const QString compDate =
      QStringLiteral("La Fecha de Presentación de la Complementaria es incorrecta.");
  const QString overQ = QStringLiteral(
      " no puede ser mayor al campo Q. SALDO A FAVOR ( N - O - P ), por favor corrija el dato.");
  // R over Q with the Normal's number missing: the chain still speaks first.
  const std::vector<Case> chain = test::operationChainRefusals(
      [&](int k) { fillRow(w, k); }, [&] { w.setAmount(W::R, Currency::fromUnits(101)); });
  // Each case spoils a valid window and names the one message expected, the page shown afterwards
  // and the field that gets the focus. Any filled field makes its whole row of the frame required,
  // and the date is asked for first: an amount alone in field 2 is refused at field 3, a date
  // alone in field 9 at field 7. Where a case has two faults, the message tells which check runs
  // first.
  const std::vector<Case> cases = {
      {amounts({{2, 5}}), QStringLiteral("La Fecha de la declaración Normal es requerida."), 1, 3},
      {set(13, QStringLiteral("77")),
       QStringLiteral("La Fecha de la cuarta declaración es requerida."), 1, 15},
      {[&] { fillRow(w, 0, QStringLiteral("2009-05-04")); },
       normalDate + QStringLiteral("\r\n\r\nEl formato es incorrecto. El formato valido es: "
                                   "DD/MM/AAAA"),
       1, 3},
      {[&] { fillRow(w, 2, QStringLiteral("31/12/1989")); },
       compDate + QStringLiteral("\r\n\r\nNo se aceptan fechas anteriores al año 1990."), 1, 9},
      {[&] { fillRow(w, 1, QStringLiteral("16/06/2026")); },
       compDate + QStringLiteral("\r\n\r\nNo se aceptan fechas posteriores a la fecha actual."), 1,
       6},
      {[&] { fillRow(w, 3, QStringLiteral("31/02/2009")); },
       compDate + QStringLiteral("\r\n\r\nFecha incorrecta."), 1, 12},
      {[&] {
         // The row is filled completely before its number is emptied, so the date check passes and
         // the number is the only thing left to refuse.
         fillRow(w, 0);
         w.setFieldText(1, QString());
       },
       QStringLiteral("El No. de Operación de la Declaración Normal es requerido, por favor "
                      "registre el dato."),
       1, 1},
      {set(9, QStringLiteral("04/05/2009")),
       QStringLiteral(
           "El No. de Operación de la Declaración es requerido, por favor registre el dato."),
       1, 7},
      {[&] {
         fillRow(w, 3);
         w.setFieldText(11, QString());
       },
       QStringLiteral("El monto declarado de la tercera complementaria es requerido, por favor "
                      "registre el dato."),
       1, 11},
      // The frame before the amounts, the amounts by index with their page.
      {[&] {
         // Two faults at once: A is empty and the fourth complementary has only an amount. The
         // refusal must name the date in field 15, which shows that the frame is checked before A.
         w.setFieldText(W::A, QString());
         w.setFieldText(14, QStringLiteral("1"));
       },
       QStringLiteral("La Fecha de la cuarta declaración es requerida."), 1, 15},
      {set(W::A, QString()), campo + QStringLiteral("A. TOTAL DE INGRESOS GRAVADOS") + requerido, 0,
       W::A},
      {set(W::P, QString()),
       campo + QStringLiteral("P. COMPENSACION DE IMPAC POR RECUPERAR") + requerido, 1, W::P},
      {set(W::Mf, QString()),
       campo + QStringLiteral("M.f. ISR ANUAL EFECTIVAMENTE PAGADO") + requerido, 1, W::Mf},
      // F, box 45 and box 48 leave the page as it is.
      {set(W::F, QString()), campo + QStringLiteral("F. TASA APLICABLE") + requerido, 1, W::F},
      {[&] {
         // One cent in S is enough to require the notice, and a notice made only of spaces counts
         // as empty.
         w.setAmount(W::S, money("0.01"));
         w.setFieldText(W::FOLIO_AVISO, QStringLiteral("   "));
       },
       campo + QStringLiteral("Referencia del Folio del Aviso presentado") + requerido, 1,
       W::FOLIO_AVISO},
      {[&] {
         w.setAmount(W::S, money("0.01"));
         w.ps_CamposCalculados();  // as leaving S does: the box opens
         // With its spaces the text has eleven characters, without them nine. The refusal shows
         // that the length is measured after trimming, one short of the ten required.
         w.setFieldText(W::FOLIO_AVISO, QStringLiteral(" 123456789 "));
       },
       campo + QStringLiteral("REFERENCIA DEL FOLIO DEL AVISO PRESENTADO debe tener mínimo 10 "
                              "caracteres, por favor corrija el dato."),
       1, W::FOLIO_AVISO},
      {set(W::NO_OPERACION, QString()),
       campo + QStringLiteral("No. de Operación de la Declaración") + requerido, 1,
       W::NO_OPERACION},
      // The chain after the fields, from the fourth complementary back.
      chain[0],
      chain[1],
      chain[2],
      // R and S against Q (100).
      {amounts({{W::R, 101}}),
       QStringLiteral("El valor del campo R. IETU PAGADO EN EXCESO COMPENSADO CONTRA ISR DEL "
                      "EJERCICIO") +
           overQ,
       1, W::R},
      {[&] {
         w.setAmount(W::S, Currency::fromUnits(101));
         // The notice has to be valid here. An S above 0 without it would be refused by the check
         // on box 45, and the comparison with Q would never be reached.
         w.setFieldText(W::FOLIO_AVISO, QStringLiteral("AVISO12345"));
       },
       QStringLiteral("El valor del campo S. SALDO A FAVOR COMPENSADO") + overQ, 1, W::S},
      {[&] {
         // Neither 60 nor 41 exceeds Q on its own, but their sum of 101 does. This reaches the
         // third comparison, which puts the focus on R.
         w.setAmount(W::R, Currency::fromUnits(60));
         w.setAmount(W::S, Currency::fromUnits(41));
         w.setFieldText(W::FOLIO_AVISO, QStringLiteral("AVISO12345"));
       },
       QStringLiteral("La suma de los campos R y S no puede ser mayor al valor del campo Q. SALDO "
                      "A FAVOR ( N - O - P ), por favor corrija el dato."),
       1, W::R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // Empties the five rows of the frame so that what one case filled in does not set off the
    // frame checks in the next.
    for (int i = 1; i <= 15; ++i) w.setFieldText(i, QString());
    fillValid(w);
    c.edit();
    // Starting from page 1 makes the page check meaningful: A must turn to page 0, while F, which
    // also lies there, must leave page 1 showing.
    w.pages()->setCurrentIndex(1);
    ui().reset();
    w.btnGuardar_Click();
    // Exactly one message means that the checks stop at the first fault and that the question
    // before saving is not reached. It is an ASSERT because messages[0] is read just below.
    ASSERT_EQ(ui().messages.size(), 1u) << texts().join("|").toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(w.pages()->currentIndex(), c.page);
    // A field on the other page gets the focus once its page shows.
    if (c.focus >= W::A) w.pages()->setCurrentIndex(c.focus <= W::Ke ? 0 : 1);
    EXPECT_TRUE(focusIn(w.field(c.focus)));
  }
  // None of the refused saves may have left a row behind.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HIETU19")), 0);
  // Box 48 empty while page 0 shows: the page stays, the focus waits in the box.
  fillValid(w);
  w.setFieldText(W::NO_OPERACION, QString());
  w.pages()->setCurrentIndex(0);
  ui().reset();
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  w.pages()->setCurrentIndex(1);
  EXPECT_TRUE(focusIn(w.field(W::NO_OPERACION)));
  // What passes: R + S equal to Q, the notice trimmed to ten characters; with S 0 the notice
  // is removed; every row of the frame complete up to today.
  fillValid(w);
  for (int k = 0; k < 5; ++k) fillRow(w, k, QStringLiteral("15/06/2026"));
  // 60 + 40 equals Q exactly, so the limit is inclusive; one unit more was refused above.
  w.setAmount(W::R, Currency::fromUnits(60));
  w.setAmount(W::S, Currency::fromUnits(40));
  w.setFieldText(W::FOLIO_AVISO, QStringLiteral("  AVISO12345  "));
  ui().reset();
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  // The check writes the trimmed notice back into the box, so what is shown afterwards is also
  // what was measured.
  EXPECT_EQ(w.fieldText(W::FOLIO_AVISO), QStringLiteral("AVISO12345"));
  w.setAmount(W::S, Currency());
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  EXPECT_EQ(w.fieldText(W::FOLIO_AVISO), QString());
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(Anexo14, ButtonsThroughLoadChangeSaveRestoreDeleteAndClose) {
  // The ANEXO 14A row exists before load(), yet Eliminar and Imprimir stay closed: only a stored
  // row of ANEXO 14 itself opens them.
  row14A(QStringLiteral("IA"), {{QStringLiteral("MONTO_IETU_ISR"), "25"}});
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
  // Only looked at: the capturing profile is asked about pending changes.
  test::expectCloseAsks(w, test::kPendingCloseQuestion);
  // A typed amount enables Restaurar.
  w.field(W::A)->setFocus();
  // The amount is typed key by key so that the change comes in through the field's own input
  // handling, as it would from a user.
  QTest::keyClicks(w.field(W::A), QStringLiteral("10000"));
  EXPECT_EQ(buttons(w), (Buttons{true, true, false, false}));
  fillValid(w);
  fillRow(w, 0);
  w.setAmount(W::P, Currency());  // Q = N - O = 425
  w.setAmount(W::S, Currency::fromUnits(25));
  // This has to come before the notice is typed: S is now above 0, and the calculation opens box
  // 45. A closed box would take neither the focus nor the keys.
  w.ps_CamposCalculados();
  w.field(W::FOLIO_AVISO)->setFocus();
  QTest::keyClicks(w.field(W::FOLIO_AVISO), QStringLiteral("aviso 0123456"));
  // No to the question stores nothing.
  ui().reset();
  // The answer is set before the click because the handler asks its question during the call. That
  // the question appears at all shows that the checks passed.
  ui().answers = {MsgAnswer::No};
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?")});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HIETU19")), 0);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de "
                                   "datos de los otros anexos correspondientes."));
  EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  // Right after a save nothing is pending, so Guardar and Restaurar close, while the stored row
  // opens Eliminar and Imprimir.
  EXPECT_EQ(buttons(w), (Buttons{false, false, true, true}));
  // The row as stored: every field, the sums included; the untouched ones Null.
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_NORMAL")).toString(), QStringLiteral("1000"));
  EXPECT_EQ(Currency::fromVariant(stored(QStringLiteral("MONTO_DECLARADO_NORMAL"))),
            Currency::fromUnits(500));
  EXPECT_EQ(stored(QStringLiteral("F_PRESENTACION_NORMAL")).toDate(), QDate(2009, 5, 4));
  EXPECT_TRUE(stored(QStringLiteral("NO_OPERACION_COMP1")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("F_PRESENTACION_COMP4")).isNull());
  // The rate is stored as the percentage typed, 10, and not as the fraction 0.1.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("TASA_APLICABLE")).toDouble(), 10.0);
  // The amounts follow from one another: 10% of 6000 is 600, the credits leave 550, less the 100
  // credited and the 25 from ANEXO 14A gives a balance of 425, and S 25 leaves 400 to be returned.
  const std::pair<const char*, int> amounts[] = {
      {"BASE_GRAVABLE_IETU", 6000},       {"IETU_ANTES_CREDITOS", 600},
      {"IETU_DESPUES_CREDITOS", 550},     {"ISR_PAGADO_EJERCICIO", 100},
      {"ACREDITAMIENTO_ISR_PROPIO", 100}, {"PAGOS_PROVISIONALES_IETU", 25},
      {"ISR_PAGOS_PROV_OFICINAS", 0},     {"SALDO_A_FAVOR", 425},
      {"REMANENTE_A_DEVOLVER", 400},      {"COMPENSACION_IMPAC", 0}};
  for (const auto& [column, units] : amounts)
    EXPECT_EQ(Currency::fromVariant(stored(QString::fromLatin1(column))),
              Currency::fromUnits(units))
        << column;
  // The notice was typed in lower case and is stored in upper case, with the space inside it kept.
  EXPECT_EQ(stored(QStringLiteral("REFERENCIA_FOLIO_AVISO")).toString(),
            QStringLiteral("AVISO 0123456"));
  EXPECT_EQ(stored(QStringLiteral("NO_OPERACION_DECLARACION")).toString(), QStringLiteral("12345"));
  // Kept for comparison with the value after the second save, which must not change it.
  const QVariant captured = stored(QStringLiteral("F_CAPTURA"));
  EXPECT_FALSE(captured.isNull());
  // Saved: closing asks nothing.
  ui().reset();
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_TRUE(ui().messages.empty());
  // A changed date enables Restaurar; Restaurar shows the stored row again.
  auto* date = qobject_cast<DateCombo*>(w.field(6));
  date->lineEdit()->setFocus();
  date->lineEdit()->insertFiltered(QStringLiteral("01/02/2010"));
  EXPECT_EQ(buttons(w), (Buttons{true, true, true, true}));
  w.btnRestaurar_Click();
  // After restoring, Guardar stays enabled, unlike straight after a save. This is the same state
  // that a new window shows for a stored row.
  EXPECT_EQ(buttons(w), (Buttons{true, false, true, true}));
  EXPECT_EQ(w.fieldText(6), QString());
  EXPECT_EQ(w.fieldText(W::FOLIO_AVISO), QStringLiteral("AVISO 0123456"));
  EXPECT_TRUE(w.field(W::FOLIO_AVISO)->isEnabled());
  // Another window shows the stored row with Guardar enabled; a second save keeps F_CAPTURA.
  {
    // The second window works on the same request while the first is still open, and it is gone
    // before the delete. The row that w then deletes is the one saved last from here.
    W again;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(buttons(again), (Buttons{true, false, true, true}));
    EXPECT_EQ(again.fieldText(3), QStringLiteral("04/05/2009"));
    EXPECT_EQ(again.fieldText(W::F), QStringLiteral("10"));
    EXPECT_EQ(again.fieldText(4), QString());
    EXPECT_EQ(again.amount(W::T), Currency::fromUnits(400));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    again.btnGuardar_Click();
    EXPECT_EQ(stored(QStringLiteral("F_CAPTURA")), captured);
  }
  // Delete: the question, the message; ANEXO 14A's rows stay, the sums show again.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea eliminar los datos "
                                                 "registrados ?"),
                                  QStringLiteral("Registro eliminado.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HIETU19")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HIETU19A")), 1);
  // With its row gone the window is back in the state of a request never saved. O still shows 25,
  // because that sum comes from the ANEXO 14A row and not from the deleted one.
  EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
  EXPECT_EQ(w.fieldText(W::A), QString());
  EXPECT_EQ(w.amount(W::O), Currency::fromUnits(25));
  ui().reset();
  // The handler is called directly although its button is disabled, so this reaches its own check
  // for a stored row.
  w.btnImprimir_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
}

TEST_P(Anexo14, OtherProfilesSeeTheStoredRowAsStored) {
  // The stored figures contradict the formulas on purpose: M.a is 7 while ANEXO 14A sums to 500,
  // and E is 3 while A alone would give 900. Whichever pair shows tells whether the window
  // displayed the row or calculated.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19 (ID_SOLICITUD, "
                              "TOTAL_INGRESOS_GRAVADOS, ISR_PAGOS_PROV_OFICINAS, "
                              "BASE_GRAVABLE_IETU) VALUES (?, ?, ?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(900).toVariant(),
                Currency::fromUnits(7).toVariant(), Currency::fromUnits(3).toVariant()});
  row14A(QStringLiteral("IB"), {{QStringLiteral("MONTO_IETU_ISR"), "500"}});
  // The second value contains ADMINISTRACION but still gets the read-only window, unlike
  // ADMINISTRACION alone further down. Looking for the name inside the text would therefore break
  // this case.
  for (const char* profile : {"ANALISIS", "REGISTRO,ADMINISTRACION"}) {
    SCOPED_TRACE(profile);
    gsPerfil = QString::fromLatin1(profile);
    W w;
    ASSERT_TRUE(w.load());
    // For these profiles the call must change nothing: M.a stays 7, E stays 3, and O stays empty
    // because its column was not filled, although 0 would be its sum.
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(W::Ma), Currency::fromUnits(7));
    EXPECT_EQ(w.amount(W::E), Currency::fromUnits(3));
    EXPECT_EQ(w.fieldText(W::O), QString());
    EXPECT_TRUE(w.btnGuardar->isHidden());
    EXPECT_TRUE(w.btnEliminar->isHidden());
    EXPECT_TRUE(w.btnRestaurar->isHidden());
    EXPECT_TRUE(w.btnImprimir->isEnabled());
    EXPECT_FALSE(w.declarationsFrame()->isEnabled());
    EXPECT_FALSE(w.panel(0)->isEnabled());
    EXPECT_FALSE(w.panel(1)->isEnabled());
    // The pages can still be switched.
    w.pages()->setCurrentIndex(1);
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    ui().reset();
    ui().answers = {MsgAnswer::No};
    // False means that the close is refused after the answer No; with Yes, below, the same call
    // returns true.
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
  }
  // ADMINISTRACION edits and recomputes; closing asks the plain question.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.amount(W::Ma), Currency::fromUnits(500));
  EXPECT_EQ(w.amount(W::E), Currency::fromUnits(900));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

TEST_P(Anexo14, KeyFiltersOfTheFields) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  struct Case {
    int field;
    const char* typed;
    const char* shown;
    bool beep;
  };
  // A refused key is simply left out and the typing goes on. "12345" in F stops at 1234 with a
  // beep, since a fifth whole digit would pass the limit, while a fifth decimal is dropped in
  // silence.
  const Case cases[] = {
      {2, "-12-5", "125", false},  // "-" dropped silently in amounts
      {W::A, "-3", "3", false},
      {1, "12a3;", "123", true},                  // operation numbers: digits only, with a beep
      {W::NO_OPERACION, "ab-1;", "AB-1", false},  // any key, upper case, ";" dropped
      {W::F, "12345", "1234", true},              // F: at most 9999.9999, past it a beep
      {W::F, "17.12345", "17.1234", false},
      {W::F, "-5", "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w.setFieldText(c.field, QString());
    w.field(c.field)->setFocus();
    // The beep counter runs on across the cases, so each one compares it with the count taken just
    // before typing.
    const int beeps = ui().beeps;
    QTest::keyClicks(w.field(c.field), QString::fromLatin1(c.typed));
    EXPECT_EQ(w.fieldText(c.field), QString::fromLatin1(c.shown));
    EXPECT_EQ(ui().beeps > beeps, c.beep);
  }
  // Pasted text passes the same filters.
  auto* rate = qobject_cast<NumericEdit*>(w.field(W::F));
  rate->setText(QString());
  rate->setFocus();
  // A paste is judged as a whole: 99999.5 is over the limit and leaves the field empty, whereas
  // typing keeps the digits that still fit.
  rate->insertFiltered(QStringLiteral("99999.5"));
  EXPECT_EQ(w.fieldText(W::F), QString());
}

// GoogleTest runs TEST_P bodies only for the parameters that an instantiation of their suite
// supplies. This line names Anexo14, so tests added under another suite name would need a line of
// their own.
Q7305_DB_ENGINES(Anexo14);

}  // namespace
