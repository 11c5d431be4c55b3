// ANEXO 8A bis: the summary (formulas, validation, store and close messages) and its three
// retention grids (account rules, the generated account, the year total, the summary after a
// row).

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/isr8/Anexo8ASupport.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using Cells = std::vector<std::pair<int, QVariant>>;
using R = RetentionGrids;
using W = wAnexoHTISR8ABIS;

// Drives the real form against stored rows and compares its fields, messages, focus and database
// contents with worked values. Retentions of kinds MN, ME and EA feed grids 0, 1 and 2, whose
// totals flow into the summary fields; saving the summary or a grid row writes the results back to
// the header. Tests therefore store their rows before load, or requery the grids afterwards. The
// scripted answers and recorded messages of ui() are shared state, reset before each checked
// action.
class Anexo8ABis : public test::Anexo8ATest {
 protected:
  void SetUp() override {
    Anexo8ATest::SetUp();
    headerTable = QStringLiteral("T_ANEXO_HTISR8ABIS");
    retentionTable = QStringLiteral("T_ANEXO_HTISR8ABIS_RETENCIONES");
    // storedFields reads columns 1 to 17 into a list that starts at 0, so field n is found at
    // index n - 1.
    fieldCount = 17;
  }
};

// Serves both as the foreign grid's caption and as the name the save message gives that grid
// before its page is shown.
const QString kLegal = QStringLiteral(
    "IMPUESTOS PAGADOS EN EL EXTRANJERO, DETERMINADOS EN TÉRMINOS DEL ART. 6 DE LA LEY DEL ISR");
const QString kCerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");

using test::foreignRow;

TEST_P(Anexo8ABis, OpensOnTheSummaryWithTheSumsOfTheRows) {
  // Only a retention is stored, no header row, which is the state the checks on computed sums and
  // disabled grids rely on.
  retention("MN", "BANCO", "1", 200);
  wAnexoHTISR8ABIS w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 8A BIS: AAA0101010001200932"));
  EXPECT_EQ(w.findChild<QTabWidget*>(QStringLiteral("SSTab"))->tabText(0),
            QStringLiteral("ANEXO 8A BIS  -  DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO"));
  ASSERT_EQ(w.pages()->count(), 4);
  EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
  EXPECT_EQ(w.pages()->tabText(3), QStringLiteral("RESUMEN"));
  // Every show computes, also without a stored row; the grids wait for one.
  EXPECT_EQ(w.amount(1), Currency::fromUnits(200));
  EXPECT_EQ(w.amount(15), Currency::fromUnits(200));
  EXPECT_EQ(w.fieldText(7), QStringLiteral("0"));
  EXPECT_FALSE(w.grid(0)->grid()->isEnabled());
  EXPECT_EQ(w.label(8)->text(), QStringLiteral("C. IMPUESTO PAGADO EN EL EXTRANJERO"));
  EXPECT_EQ(w.label(9)->text(), QStringLiteral("SUMA DE IMPUESTOS RETENIDOS ( A + B + C )"));
  EXPECT_EQ(w.grid(1)->grid()->column(2).caption, QStringLiteral("NOMBRE O DENOMINACIÓN SOCIAL*"));
  EXPECT_FALSE(w.grid(1)->grid()->column(3).hidden);
  // The foreign grid hides the account column because its accounts are generated, not typed.
  EXPECT_TRUE(w.grid(2)->grid()->column(3).hidden);
  EXPECT_EQ(w.grid(2)->grid()->caption(), kLegal);
  // Each grid page: the monthly sums, then the footnote under them.
  w.resize(1000, 700);
  w.show();
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    w.pages()->setCurrentIndex(p);
    // Lets the layout settle after the page change, so the positions compared below are the real
    // ones.
    QApplication::processEvents();
    auto* note = w.findChild<QLabel*>(QStringLiteral("lblNota%1").arg(p));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(p < 2 ? QStringLiteral("* Debe ser unica la combinación")
                                              : QStringLiteral("* Debe ser unico el País")));
    QWidget* sum = w.field(15 + p);
    // "Greater than bottom - 1" accepts a note that starts exactly at the lower edge of the sum
    // field, and anything below it.
    EXPECT_GT(note->mapTo(&w, QPoint(0, 0)).y(), sum->mapTo(&w, QPoint(0, sum->height())).y() - 1);
  }
  w.pages()->setCurrentIndex(W::kResumen);
  // Read-only profiles: no Guardar, the summary still computed and typed into.
  gsPerfil = QStringLiteral("ANALISIS");
  // A second form is needed because the profile is changed after the first one was loaded.
  wAnexoHTISR8ABIS v;
  ASSERT_TRUE(v.load());
  EXPECT_TRUE(v.btnGuardar->isHidden());
  EXPECT_EQ(v.amount(12), Currency::fromUnits(200));
  EXPECT_TRUE(v.field(2)->isEnabled());
}

TEST_P(Anexo8ABis, SummaryFormulas) {
  // a, b and c are the stored totals per kind, declaredA and declaredC go into fields 2 and 8, and
  // each f member is the expected text of the field with that number.
  struct Case {
    int a, declaredA, b, c, declaredC;
    QString percentage;
    QString f11, f9, f3, f12, f13, f14;
  };
  // First case: field 11 is 50 % of 1000 = 500, field 9 is 500 - 400 = 100 and field 3 is 200 -
  // 150 = 50. Field 12 adds the totals, 200 + 0 + 1000 = 1200; field 13 the declared amounts, 150
  // + 0 + 400 = 550; field 14 the differences, 50 + 0 + 100 = 150. A negative or blank percentage
  // counts as 0.
  const Case cases[] = {
      {200, 150, 0, 1000, 400, "50", "500", "100", "50", "1200", "550", "150"},
      {200, 150, 0, 1000, 400, "100", "1000", "600", "50", "1200", "550", "650"},
      {0, 10, 0, 1000, 400, "0", "0", "-400", "-10", "1000", "410", "-410"},
      {0, 10, 0, 1000, 400, "-5", "0", "-400", "-10", "1000", "410", "-410"},
      {0, 10, 0, 1000, 400, "", "0", "-400", "-10", "1000", "410", "-410"},
      // Half a ten-thousandth goes to the even one.
      {0, 0, 0, 1, 0, "0.005", "0", "0", "0", "1", "0", "0"},
      {0, 0, 0, 1, 0, "0.015", "0.0002", "0.0002", "0", "1", "0", "0.0002"},
      {0, 0, 0, 3, 0, "33.3333", "1", "1", "0", "3", "0", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percentage.toStdString() + " " + c.f11.toStdString());
    // Without this the totals of earlier cases would add up in the next one.
    cn().execute("DELETE FROM T_ANEXO_HTISR8ABIS_RETENCIONES");
    if (c.a) retention("MN", "BANCO", "1", c.a);
    if (c.b) retention("ME", "BANCO", "1", c.b);
    if (c.c) retention("EA", "PAIS", "1", c.c);
    wAnexoHTISR8ABIS w;
    ASSERT_TRUE(w.load());
    w.setAmount(2, Currency::fromUnits(c.declaredA));
    w.setAmount(5, Currency());
    w.setAmount(8, Currency::fromUnits(c.declaredC));
    w.setFieldText(10, c.percentage);
    // Recomputes explicitly after all inputs are set, so the results do not depend on whether a
    // setter triggers the calculation.
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(11).toString(), c.f11);
    EXPECT_EQ(w.amount(9).toString(), c.f9);
    EXPECT_EQ(w.amount(3).toString(), c.f3);
    EXPECT_EQ(w.amount(12).toString(), c.f12);
    EXPECT_EQ(w.amount(13).toString(), c.f13);
    EXPECT_EQ(w.amount(14).toString(), c.f14);
    EXPECT_EQ(w.amount(17).toString(), QString::number(c.c));
  }
}

TEST_P(Anexo8ABis, ValidationOnTheSummaryWithFocus) {
  wAnexoHTISR8ABIS w;
  ASSERT_TRUE(w.load());
  w.show();
  // QApplication::focusWidget() reports a widget only in the active window, so the focus checks
  // need this.
  QApplication::setActiveWindow(&w);
  const QString c = QStringLiteral("El campo C. IMPUESTO PAGADO EN EL EXTRANJERO");
  struct Case {
    std::vector<std::pair<int, QString>> values;
    int focus;
    QString message;  // empty: passes
  };
  // The first four cases leave out one required field each. A lone "." counts as missing, 100.5
  // exceeds the limit, and exactly 100, zeros and a negative percentage pass.
  const Case cases[] = {
      {{{5, "1"}, {8, "1"}, {10, "5"}},
       2,
       "El campo A. IMPUESTO RETENIDO EN MONEDA NACIONAL (SEGUN DECLARACIÓN), es requerido. Por "
       "favor porporcione el dato."},
      {{{2, "1"}, {8, "1"}, {10, "5"}},
       5,
       "El campo B. IMPUESTO RETENIDO EN MONEDA EXTRANJERA (SEGUN DECLARACIÓN), es requerido. Por "
       "favor porporcione el dato."},
      {{{2, "1"}, {5, "1"}, {10, "5"}},
       8,
       c + " (SEGUN DECLARACIÓN), es requerido. Por favor porporcione el dato."},
      {{{2, "1"}, {5, "1"}, {8, "1"}},
       10,
       c + " (% ACREDITABLE), es requerido. Por favor proporcione el dato."},
      {{{2, "1"}, {5, "1"}, {8, "1"}, {10, "."}},
       10,
       c + " (% ACREDITABLE), es requerido. Por favor proporcione el dato."},
      {{{2, "1"}, {5, "1"}, {8, "1"}, {10, "100.5"}},
       10,
       c + " (% ACREDITABLE), no puede ser mayor a 100. Por favor corrija el dato."},
      {{{2, "0"}, {5, "0"}, {8, "0"}, {10, "100"}}, -1, ""},
      {{{2, "0"}, {5, "0"}, {8, "0"}, {10, "-3"}}, -1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message.toStdString());
    // The form is reused, so values from the previous case are cleared first.
    for (int i : {2, 5, 8, 10}) w.setFieldText(i, QString());
    for (const auto& [i, v] : k.values) w.setFieldText(i, v);
    // Starts away from the summary, so the later page check proves that the validation switched to
    // it.
    w.pages()->setCurrentIndex(0);
    ui().reset();
    // Declining keeps a passing case from storing anything that the next one would see.
    ui().answers = {MsgAnswer::No};  // the save question, when it comes
    w.btnGuardar_Click();
    if (k.message.isEmpty()) {
      EXPECT_EQ(texts(), QStringList{"¿ Realmente desea que se guarden los datos ?"});
      continue;
    }
    // The exact list also shows that the save question is not asked after a failed check.
    EXPECT_EQ(texts(), QStringList{k.message});
    EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
    EXPECT_EQ(QApplication::focusWidget(), w.field(k.focus));
  }
}

TEST_P(Anexo8ABis, StoreAndCloseNameTheEmptyGridsAsTheyStand) {
  // Only grid 1 gets a row, so the messages must name grids 0 and 2.
  retention("ME", "BANCO", "1", 10);
  wAnexoHTISR8ABIS w;
  ASSERT_TRUE(w.load());
  for (int i : {2, 5, 8, 10}) w.setFieldText(i, QStringLiteral("50"));
  ui().reset();
  w.btnGuardar_Click();
  EXPECT_EQ(last(), "Datos registrados, puede continuar con la captura de datos de: \r\n" +
                        W::pageCaptions()[0] + "\r\n" + kLegal);
  // Saving moves to the first grid that is still empty.
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(storedFields().value(9), QStringLiteral("50"));  // the percentage
  // Index 10 is field 11: with no foreign retentions, 50 % of 0 is 0.
  EXPECT_EQ(storedFields().value(10), QStringLiteral("0"));
  // Once page 2 was shown the grid goes by that page's caption; every profile is asked.
  w.pages()->setCurrentIndex(2);
  for (const QString& perfil : {QStringLiteral("REGISTRO"), QStringLiteral("ANALISIS")}) {
    gsPerfil = perfil;
    ui().reset();
    // Answering No must keep the form open, hence the false result of Form_Unload.
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(texts(), QStringList{"No ha capturado datos de: \r\n" + W::pageCaptions()[0] +
                                   "\r\nIMPORTES PAGADOS EN EL EXTRANJERO\r\n\r\n" + kCerrar});
  }
  retention("MN", "BANCO", "1", 10);
  retention("EA", "PAIS", "1", 10);
  // The rows were inserted behind the form's back, so the grids must reread them before they stop
  // counting as empty.
  for (int k : {0, 2}) w.grid(k)->grid()->requery();
  ui().reset();
  // One answer for the warning about unsaved changes and one for the plain closing question, in
  // that order.
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), (QStringList{"Todos los cambios realizados se perderan si no los ha "
                                  "guardado.\r\n\r\n" +
                                      kCerrar,
                                  kCerrar}));
  EXPECT_EQ(ui().messages[1].defaultButton, MsgDefault::Second);
  ui().reset();
  w.btnGuardar_Click();
  EXPECT_EQ(last(),
            QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de los "
                           "datos de los otros anexos correspondientes."));
}

TEST_P(Anexo8ABis, GridRowsAndTheSummaryAfterThem) {
  // The grids accept rows only once a header is stored. Its 100 is the declared amount later
  // subtracted in field 9.
  storedHeader({{"IMPORTE_DECLARACION_EA", 100}});
  cn().execute("UPDATE T_ANEXO_HTISR8ABIS SET PORCENTAJE_ACREDITABLE = 50");
  // Fixes the time because generated accounts are built from it as day, month, year, hour, minute
  // and second.
  ScopedClock clock(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
  wAnexoHTISR8ABIS w;
  ASSERT_TRUE(w.load());
  // Differs from the stored 50 on purpose, so the checks can tell which percentage the stored and
  // the displayed results use.
  w.setFieldText(10, QStringLiteral("80"));  // typed, not saved
  w.btnGuardar->setEnabled(true);            // as typing does
  const QString pide = QStringLiteral(" es requerido, por favor registre el dato.");
  struct Case {
    int grid;
    Cells cells;
    QString message;
  };
  // Text made only of spaces counts as missing, and a row without amounts fails on its zero total.
  const Case refused[] = {
      {1,
       {{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "   "}, {4, "1"}, {5, "1"}},
       "El campo NO. DE CUENTA O CONTRATO*" + pide},
      {1,
       {{R::NOMBRE_BANCO, "  "}, {R::NO_CUENTA, "1"}, {4, "1"}, {5, "1"}},
       "El campo NOMBRE O DENOMINACIÓN SOCIAL*" + pide},
      {2, foreignRow("", {{0, "1", "1"}}), "El campo PAÍS EN EL QUE SE PAGO EL IMPUESTO*" + pide},
      {0,
       {{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "1"}},
       "El impuesto retenido debe ser mayor a cero, por favor corrija el dato."},
  };
  for (const Case& c : refused) {
    ui().reset();
    EXPECT_FALSE(addRow(w.grid(c.grid)->grid(), c.cells));
    EXPECT_EQ(texts(), QStringList{c.message});
  }
  // 205 + 59.25 = 264.25 and 264.5 go to 264; 265.5 to 266.
  DataGrid* ea = w.grid(2)->grid();
  // Each entry contributes the product of its two numbers: 10 × 20.5 = 205 and 3 × 19.75 = 59.25.
  // The next rows give 264.5 and 265.5, the two halves that show rounding to the even unit.
  ASSERT_TRUE(addRow(ea, foreignRow("ALEMANIA", {{0, "10", "20.5"}, {1, "3", "19.75"}})));
  ASSERT_TRUE(addRow(ea, foreignRow("BRASIL", {{0, "10", "26.45"}})));
  ASSERT_TRUE(addRow(ea, foreignRow("CHILE", {{0, "10", "26.55"}})));
  EXPECT_EQ(storedColumn("TOTAL_AÑO", "EA"), (QStringList{"264", "264", "266"}));
  // All three rows share one account because the clock stands still, so the generated account
  // alone does not tell rows apart.
  EXPECT_EQ(storedColumn("NO_CUENTA", "EA"),
            (QStringList{"N/A-05032026235958", "N/A-05032026235958", "N/A-05032026235958"}));
  // The summary stored from the stored percentage (50), the typed 80 left on screen.
  const QStringList stored = storedFields();
  EXPECT_EQ(stored.value(6), QStringLiteral("794"));   // 7: 264 + 264 + 266
  EXPECT_EQ(stored.value(10), QStringLiteral("397"));  // 11: 50 % of 794
  EXPECT_EQ(stored.value(8), QStringLiteral("297"));   // 9: 397 - 100
  EXPECT_EQ(stored.value(16), QStringLiteral("794"));  // 17
  EXPECT_EQ(w.fieldText(10), QStringLiteral("80"));
  // The screen uses the typed percentage: 80 % of 794 is 635.2.
  EXPECT_EQ(w.amount(11).toString(), QStringLiteral("635.2"));
  // Storing a grid row must not mark the typed 80 as saved.
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // A changed row takes a fresh account.
  ScopedClock later(QDateTime(QDate(2026, 3, 6), QTime(7, 5, 9)));
  ea->setRow(0);
  ea->setCellValue(R::amountColumn(RetentionLayout::Foreign, 0), QStringLiteral("20"));
  ASSERT_TRUE(ea->update()) << last().toStdString();
  // The single-digit hour, minute and second are padded with zeros, so 7:05:09 becomes 070509.
  EXPECT_EQ(ea->cellText(0, R::NO_CUENTA), QStringLiteral("N/A-06032026070509"));
  // Two rows of one country are no duplicate for the database.
  ASSERT_TRUE(addRow(ea, foreignRow("CHILE", {{0, "1", "1"}})));
}

Q7305_DB_ENGINES(Anexo8ABis);

}  // namespace
