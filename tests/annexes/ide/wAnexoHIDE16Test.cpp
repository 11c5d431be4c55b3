/*
 * Checks the ANEXO 11 window from its load through its calculations, section checks, saving and
 * deleting to the printed page. Fields are addressed by number, and the same number is the
 * position of the field's column in T_ANEXO_HIDE16. The load takes fields 1 and 2 from the sums of
 * the ANEXO 11A rows that account inserts and the rate in field 3 from the period, so both must be
 * in place before it. The helpers text and money read the window, while stored reads the database,
 * which lets a test tell a shown value from a saved one.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/wAnexoHIDE16.h"
#include "base/Clock.h"
#include "controls/CatalogCombo.h"
#include "controls/DateCombo.h"
#include "data/Recordset.h"
#include "session/Generales.h"
#include "support/CaptureRoutes.h"

using namespace q7305;

namespace {

using W = wAnexoHIDE16;
// Middle part of a message: the field's caption goes before it and its help text after it.
const QString kRequerido = QStringLiteral(" es requerido, por favor registre el dato:\r\n\r\n");
// Used like the text above, for a list field whose text matches none of its options; the
// declaration in field 9 gives it when empty too.
const QString kLista = QStringLiteral(
    " es incorrecto, por favor elimine el dato o seleccione una opción de la lista.\r\n\r\n");
// The same for the three periods of the form. It names no field, so the focus is what tells the
// user which period is meant.
const QString kPeriodo = QStringLiteral(
    "El periodo indicado es incorrecto, la fecha inicial no puede ser mayor a la final , por "
    "favor corrija el dato:");
// Help text shared by an empty start date and an impossible one such as 31/02/2009.
const QString kAyudaInicio =
    QStringLiteral("Inicio del período al que corresponda el saldo a favor que solicita.");

// Inserts the ANEXO 11A rows the window sums, fills the form by field number and reads results
// back in a form that is easy to compare.
class AnexoHIDE16Test : public test::AnnexTest {
 protected:
  // A bank account of ANEXO 11A with its taxed excess and IDE.
  void account(const QString& clabe, const QVariant& excedente, const QVariant& ide) {
    // The excess and the IDE are variants so that a test can pass Null. The deposit is a fixed
    // filler amount that the tests do not look at.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, "
                       "CUENTA_CLABE5, IMPORTE_DEPOSITOS7, EXCEDENTE_GRABADO8, "
                       "IMPORTE_IDE9) VALUES (?, ?, ?, ?, ?, ?)"),
        {gsIdSolicitud, QStringLiteral("BNM840515VB1"), clabe, units(1000000), excedente, ide});
  }
  static QString text(W& w, int i) { return w.fieldText(i); }
  // An amount as the tests write it ("-200.00"), empty for an empty field.
  static QString money(W& w, int i) {
    // Keeps an empty field apart from one that holds "0.00", a difference the calculation tests
    // depend on.
    return w.isEmpty(i) ? QString() : QString::number(w.amount(i).toDouble(), 'f', 2);
  }
  // Puts an amount in the form in which the statements take it as a parameter.
  static QVariant units(double v) { return Currency::fromDouble(v).toVariant(); }
  // Every section filled so that the checks pass.
  static void fillValid(W& w) {
    // The calculated fields 8, 17, 20, 21 and 35 are left out, as are the fields that may be empty
    // here: 29 is required with OTROS in field 28, and 38 and 39 with DECLARATORIA in field 37.
    // Fields 12 and 25 take the description shown in the list, not its key.
    const std::pair<int, const char*> values[] = {
        {4, "01/01/2009"},  {5, "31/12/2009"},  {6, "1000"},
        {7, "800"},         {9, "ANUAL"},       {10, "01/01/2009"},
        {11, "31/12/2009"}, {12, "Normal"},     {13, "15/03/2010"},
        {14, "ABC123"},     {15, "10"},         {16, "20"},
        {18, "5"},          {19, "6"},          {22, "PROVISIONAL"},
        {23, "01/01/2009"}, {24, "31/01/2009"}, {25, "Complementaria"},
        {26, "12345"},      {27, "17/02/2009"}, {28, "IVA"},
        {31, "100"},        {32, "110"},        {33, "1.0123"},
        {34, "50"},         {37, "DICTAMEN"},   {40, "1"},
        {41, "2"}};
    for (const auto& [i, v] : values) w.setFieldText(i, QString::fromUtf8(v));
  }
  QVariant stored(int column) {
    // Without a row the result is an invalid variant, while an empty column gives a Null one. This
    // is why stored(0).isValid() serves as the question whether a row exists.
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HIDE16 WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(column);
  }
};

// A list field's text stops at its column's size: 10,000 pasted characters keep as many as
// the column holds (or as its longest row shows).
TEST_P(AnexoHIDE16Test, ListTextsStopAtTheirColumnsSize) {
  W w;
  ASSERT_TRUE(w.load());
  const std::vector<ColumnInfo> columns = cn().columns(QStringLiteral("T_ANEXO_HIDE16"));
  QStringList lists;
  // Starts at 1 because column 0 is the key ID_SOLICITUD, which has no field in the window.
  for (int i = 1; i < int(columns.size()); ++i) {
    auto* list = qobject_cast<CatalogCombo*>(w.field(i));
    // Skips what is no list, lists that take no free text and disabled ones, since nothing can be
    // pasted into these.
    if (!list || list->isListOnly() || !list->isEnabled()) continue;
    lists << list->objectName();
    // Pasted through the clipboard, since the limit must hold for text that arrives in one piece
    // and not just for typed keys.
    QApplication::clipboard()->setText(QString(10000, u'A'));
    // The paste has to replace the present text; added to it, it would make the length depend on
    // what was there.
    list->lineEdit()->selectAll();
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    // A row the list shows (a declaration type's description) is still chosen whole.
    qsizetype longest = columns[i].size;
    for (int r = 0; r < list->rows(); ++r)
      longest = qMax(longest, list->cellText(r, list->displayColumn()).size());
    EXPECT_EQ(list->text().size(), longest) << columns[i].name.toStdString();
  }
  // Proves that the loop reached these two lists. If its filter skipped everything, the test would
  // otherwise pass without a single check.
  EXPECT_TRUE(lists.contains(QStringLiteral("SSDBDeclaraciones9")))
      << lists.join(u' ').toStdString();
  EXPECT_TRUE(lists.contains(QStringLiteral("SSDBDeclaraciones12")));
}

// First the rounding of field 2, with a new window for each rate, then the other formulas one
// after another in the same window.
TEST_P(AnexoHIDE16Test, CalculationSteps) {
  // The IDE of 2 becomes field 2, from which field 21 is worked out in the cases below.
  account(QStringLiteral("012345678901234567"), units(100), units(2));
  struct Rate {
    QString periodo;
    QString a;
    QString b;
  };
  // B = A x C / 100, a half going to the even neighbour; rates 2 (2009) and 3 (2010).
  const Rate rates[] = {{QStringLiteral("012009 - 122009"), QStringLiteral("125"), "2.00"},
                        {QStringLiteral("012009 - 122009"), QStringLiteral("175"), "4.00"},
                        {QStringLiteral("012010 - 122010"), QStringLiteral("250"), "8.00"},
                        {QStringLiteral("012010 - 122010"), QStringLiteral("350"), "10.00"},
                        {QString(), QStringLiteral("350"), "10.00"}};
  // 125 x 2 / 100 = 2.5 gives 2 and 175 x 2 / 100 = 3.5 gives 4; 250 x 3 / 100 = 7.5 gives 8 and
  // 350 x 3 / 100 = 10.5 gives 10. The empty period of the last case gives the same result as the
  // rate of 3.
  for (const Rate& r : rates) {
    gsPeriodo = r.periodo;
    W w;
    ASSERT_TRUE(w.load());
    // Typed over the sum of the accounts: the calculation works from what the field holds.
    w.setFieldText(1, r.a);
    w.ps_CamposCalculados();
    EXPECT_EQ(money(w, 2), r.b) << r.a.toStdString();
  }
  gsPeriodo = QStringLiteral("012009 - 122009");
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(text(w, 3), QStringLiteral("2"));
  w.setFieldText(3, QStringLiteral("7"));  // the catalog's rate comes back
  // The window is not reset between cases, so a field that a case does not set keeps its value
  // from the one before.
  struct Case {
    std::vector<std::pair<int, QString>> inputs;
    std::vector<std::pair<int, QString>> out;
  };
  const QString e;
  const std::vector<Case> cases = {
      // d always, negative included and from empty inputs.
      {{{6, "1000"}, {7, "1200"}}, {{8, "-200.00"}, {3, "2"}}},
      {{{6, e}, {7, e}}, {{8, "0.00"}}},
      // J, K and L: empty while their inputs are.
      {{{15, e}, {16, "50"}}, {{17, "50.00"}}},
      {{{15, e}, {16, e}, {18, e}, {19, e}}, {{17, e}, {20, e}, {21, "2.00"}}},
      {{{18, "1.5"}, {19, e}}, {{20, "1.50"}, {21, "0.50"}}},
      // X keeps its value while U and W are empty.
      {{{32, e}, {34, e}, {35, "99"}}, {{35, "99.00"}}},
      {{{32, "100"}, {34, "30"}}, {{35, "70.00"}}},
      {{{32, e}, {34, "30"}}, {{35, "-30.00"}}},
  };
  // Worked through: 1000 - 1200 = -200 in field 8; 50 alone makes field 17 50.00; 1.5 in field 18
  // leaves 2.00 - 1.50 = 0.50 in field 21; 100 - 30 = 70 in field 35, and -30 when just the amount
  // to subtract is there.
  for (const Case& c : cases) {
    for (const auto& [i, v] : c.inputs) w.setFieldText(i, v);
    w.ps_CamposCalculados();
    // The rate is compared as its text, "2", because money would write it with two decimals.
    for (const auto& [i, v] : c.out)
      EXPECT_EQ(i == 3 ? text(w, i) : money(w, i), v) << "field " << i;
  }
  // No recalculation for a profile that only consults.
  gsPerfil = QStringLiteral("CONSULTA");
  w.setFieldText(16, QStringLiteral("7"));
  w.ps_CamposCalculados();
  // Field 17 was emptied by an earlier case; a recalculation would have put 7.00 in it.
  EXPECT_EQ(text(w, 17), QString());
}

// Loads the window in turn without accounts, with a Null excess, over a stored row, without a rate
// and without the catalog. The first three go on, the last two stop the load with one message.
TEST_P(AnexoHIDE16Test, LoadWithoutAccountsRateOrCatalog) {
  // No ANEXO 11A rows: A and B are 0 and the load goes on.
  {
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(money(w, 1), QStringLiteral("0.00"));
    EXPECT_EQ(money(w, 2), QStringLiteral("0.00"));
    EXPECT_EQ(w.headerValue(3)->text(), QStringLiteral("2 %"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 11: AAA0101010001200932"));
    EXPECT_EQ(w.list(12)->rows(), 5);
    EXPECT_TRUE(ui().messages.empty());
  }
  // Accounts without taxed excess: the Null sum counts as 0 too; the IDE rounds half to even.
  account(QStringLiteral("012345678901234567"), QVariant(), units(2.5));
  {
    // The excess of the single account is Null and its IDE is 2.5, which is shown as 2.00.
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(money(w, 1), QStringLiteral("0.00"));
    EXPECT_EQ(money(w, 2), QStringLiteral("2.00"));
  }
  // A stored row shows the current sums of ANEXO 11A; the stored amounts stay.
  account(QStringLiteral("012345678901234568"), units(1000), units(1));
  // The three values differ on purpose from the sums and from the catalog's rate, so that the
  // source of each value shown can be told.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16 (ID_SOLICITUD, A_MONTO_GRAVADO, "
                              "B_IDE_DETERMINADO, C_TASA) VALUES (?, ?, ?, ?)"),
               {gsIdSolicitud, units(5), units(7), 9.0});
  {
    W w;
    ASSERT_TRUE(w.load());
    // Null + 1000 for field 1; 2.5 + 1 = 3.5 for field 2, a half that goes up to the even 4.
    EXPECT_EQ(money(w, 1), QStringLiteral("1000.00"));
    EXPECT_EQ(money(w, 2), QStringLiteral("4.00"));
    EXPECT_EQ(text(w, 3), QStringLiteral("9"));  // the stored rate until recalculated
    // Fresh sums on the screen do not count as a change to save, so Guardar stays off although
    // field 1 differs from its column. Eliminar is on because a row exists.
    EXPECT_FALSE(w.btnGuardar->isEnabled());
    EXPECT_TRUE(w.btnEliminar->isEnabled());
    EXPECT_EQ(Currency::fromVariant(stored(1)), Currency::fromUnits(5));
  }
  // No rate for the year: its message, a read-only window with no stored data.
  gsPeriodo = QStringLiteral("012015 - 122015");
  {
    ui().reset();
    W w;
    EXPECT_FALSE(w.load());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No existe en base de datos la tasa del impuesto "
                                                  "para el ejercicio 2015")});
    // The stored row still has its rate of 9, but the load stops before showing it.
    EXPECT_EQ(text(w, 3), QString());
    // The lists are not filled either, since the rate is looked up before the catalog is read.
    EXPECT_EQ(w.list(12)->rows(), 0);
    EXPECT_FALSE(w.panel(0)->isEnabled());
    EXPECT_FALSE(w.panel(1)->isEnabled());
    for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar, w.btnImprimir})
      EXPECT_TRUE(b->isHidden());
  }
  // An empty catalog of declaration types stops the load.
  gsPeriodo = QStringLiteral("012009 - 122009");
  // With the period back at 2009 the rate is found again, which leaves the empty catalog as the
  // reason for the stop.
  cn().execute(QStringLiteral("DELETE FROM CAT_TIPO_DECLARACION"));
  ui().reset();
  W w;
  EXPECT_FALSE(w.load());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(last(), QStringLiteral("No se registraron los tipos de declaraciones.\r\n\r\nLa "
                                   "aplicación no puede operar sin esos datos."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(text(w, 3), QString());  // nothing stored is shown
}

// Starts from a valid form, spoils one thing per case and expects one box, the focus on the field
// to correct and the page that holds it.
TEST_P(AnexoHIDE16Test, ChecksBySection) {
  // Fixes today as 15 June 2010, so that 16/06/2010 is in the future and 15/06/2010 still passes,
  // whatever the day the test runs.
  ScopedClock clock(wallClock(QDate(2010, 6, 15)));
  account(QStringLiteral("012345678901234567"), units(100), units(2));
  W w;
  ASSERT_TRUE(w.load());
  // Qt reports a focus widget just for the active window, so the window is shown and activated
  // before the focus is checked.
  w.show();
  QApplication::setActiveWindow(&w);
  const QString validacion = QStringLiteral("Validación de datos...");
  const QString aviso = QStringLiteral("Aviso!!!");
  // edit spoils the valid form; focus is a field number and page the index of its tab.
  struct Case {
    std::function<void()> edit;
    QString message;
    QString title;
    int focus;
    int page;
  };
  // The list is copied into the returned function, because it is gone by the time the case runs;
  // the window outlives the cases and is taken by reference.
  auto set = [&w](std::vector<std::pair<int, QString>> v) {
    return [&w, v] {
      for (const auto& [i, t] : v) w.setFieldText(i, t);
    };
  };
  const QString e;
  // The cases follow the order of the sections. An end date before its start puts the focus on the
  // start date. List texts are compared with their case, so "NORMAL" and "otros" are refused where
  // "Normal" and "OTROS" pass.
  const std::vector<Case> cases = {
      {set({{1, e}}),
       QStringLiteral("El campo A. MONTO GRAVADO") + kRequerido +
           QStringLiteral("Total del monto gravado."),
       validacion, 1, 0},
      // A rate of 0 in the catalog (leaving a field recalculates, so the rate comes back).
      {[&] {
         w.mdTasa = 0;
         w.setFieldText(3, QStringLiteral("0"));
       },
       QStringLiteral("El campo C. TASA debe ser mayor a cero, por favor registre el dato:\r\n\r\n"
                      "Porcentaje del gravamen establecido por la Ley del Impuesto a los "
                      "Depósitos en Efectivo."),
       validacion, 3, 0},
      // Section II triggered by field 6 alone.
      {set({{4, e}, {5, e}, {7, e}}),
       QStringLiteral("El campo INICIO DEL PERIODO tiene una fecha incorrecta, por favor "
                      "registre el dato correcto:\r\n\r\n") +
           kAyudaInicio,
       aviso, 4, 0},
      {set({{4, "31/02/2009"}}),
       QStringLiteral("El campo INICIO DEL PERIODO tiene una fecha incorrecta, por favor "
                      "registre el dato correcto:\r\n\r\n") +
           kAyudaInicio,
       aviso, 4, 0},
      {set({{5, "01/12/2008"}}), kPeriodo, aviso, 4, 0},
      {set({{11, "01/12/2008"}}), kPeriodo, aviso, 10, 0},
      {set({{24, "01/12/2008"}}), kPeriodo, aviso, 23, 1},
      {set({{7, e}}),
       QStringLiteral("El campo c. RECAUDACIÓN REAL") + kRequerido +
           QStringLiteral("Impuesto a los Depósitos en efectivo causado por la contribuyente "
                          "real."),
       aviso, 7, 0},
      // Section III: triggered by field 15 alone, field 9 first.
      {[&] {
         // Field 15 keeps its 10 and so still calls for the section, whose first field is then the
         // one reported.
         for (int i : {9, 10, 11, 12, 13, 14, 16, 18, 19}) w.setFieldText(i, QString());
       },
       QStringLiteral("El campo E. DECLARACIÓN") + kLista +
           QStringLiteral("Indicar si se trata de declaración anual o provisional."),
       aviso, 9, 0},
      {set({{12, "NORMAL"}}),
       QStringLiteral("El campo G. TIPO DE DECLARACIÓN") + kLista +
           QStringLiteral("Indicar si el saldo que solicita, se manifiesta en una declaración "
                          "normal, normal por corrección fiscal, complementaria, complementaria "
                          "por dictamen, complementaria por corrección fiscal."),
       aviso, 12, 0},
      {set({{13, "16/06/2010"}}),
       QStringLiteral("El campo H. FECHA DE LA DECLARACIÓN no puede ser mayor a la fecha actual, "
                      "por favor registre el dato correcto:\r\n\r\nIndicar la fecha de la "
                      "declaración."),
       aviso, 13, 0},
      // Section IV.
      {set({{28, "OTROS"}}),
       QStringLiteral("El campo OTRO TIPO DE CONTRIBUCIÓN") + kRequerido +
           QStringLiteral("Descripción del tipo de contribución."),
       aviso, 29, 1},
      {set({{28, "otros"}}),
       QStringLiteral("El campo R. TIPO DE CONTRIBUCIÓN") + kLista +
           QStringLiteral("Indicar el Impuesto contra el cual está compensando el saldo a favor."),
       aviso, 28, 1},
      {set({{33, e}}),
       QStringLiteral("El campo V. FACTOR DE ACTUALIZACIÓN") + kRequerido +
           QStringLiteral("Factor de actualización calculado en términos de los Artículos 17-A y "
                          "22 del CFF."),
       aviso, 33, 1},
      // Section V.
      {set({{37, "DECLARATORIA"}}),
       QStringLiteral("El campo g. NOMBRE COMPLETO DEL CPR") + kRequerido +
           QStringLiteral("Nombre del CPR que firma la declaratoria."),
       aviso, 38, 1},
      {set({{37, "DECLARATORIA"}, {38, "JUAN"}}),
       QStringLiteral("El campo h. NO. DEL CPR") + kRequerido +
           QStringLiteral("Número del CPR que firma la declaratoria."),
       aviso, 39, 1},
      {set({{37, "OTRA"}}),
       QStringLiteral("El campo f. SEÑALE SI ANEXA DECLARATORIA O DICTÁMEN") + kLista +
           QStringLiteral("Indicar si anexa declaratoria o dictamen."),
       aviso, 37, 1},
      {set({{40, e}}),
       QStringLiteral("El campo i. DEPÓSITOS") + kRequerido +
           QStringLiteral("Actividades plenamente identificadas por la actividad del negocio."),
       aviso, 40, 1},
  };
  for (const Case& c : cases) {
    // Clears what the last case left. Field 1 and the rate are put back before the recalculation,
    // which fills field 3 from mdTasa; after the case with a rate of 0, the other order would
    // leave that 0 in place.
    for (int i = 4; i <= 41; ++i) w.setFieldText(i, QString());
    w.setFieldText(1, QStringLiteral("100"));
    w.mdTasa = 2;
    w.ps_CamposCalculados();
    fillValid(w);
    c.edit();
    // Begins on the opposite page, so the right page at the end proves that the check switched to
    // it.
    w.pages()->setCurrentIndex(c.page == 0 ? 1 : 0);
    ui().reset();
    EXPECT_FALSE(w.pf_ValidarDatos()) << c.message.toStdString();
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].title, c.title) << c.message.toStdString();
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(w.pages()->currentIndex(), c.page) << c.message.toStdString();
    // The focus may be on a part inside the field's control, such as the line edit of a list, so a
    // child of the field counts too.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w.field(c.focus) || w.field(c.focus)->isAncestorOf(focus))
        << c.message.toStdString();
  }
  // The checks are asked for directly, and none of them saved anything.
  EXPECT_FALSE(stored(0).isValid());
  // What passes: untriggered sections (field 30 alone does not trigger IV, it is trimmed only
  // when IV is), today's date, DICTAMEN or an empty field 37 without the CPR.
  const std::vector<std::function<void()>> passes = {
      [] {},
      [&] {
        // Stops at 39, so fields 40 and 41 keep their values; field 40 is required even when the
        // other sections are empty.
        for (int i = 4; i <= 39; ++i) w.setFieldText(i, QString());
        w.setFieldText(30, QStringLiteral("  F1  "));
      },
      set({{13, "15/06/2010"}, {28, "IETU"}}),
      set({{37, e}}),
  };
  for (const auto& edit : passes) {
    for (int i = 4; i <= 41; ++i) w.setFieldText(i, QString());
    fillValid(w);
    edit();
    ui().reset();
    EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  }
  // The form is filled again by now, so section IV is checked and its field 30 is trimmed, unlike
  // in the case above where it stood alone.
  w.setFieldText(30, QStringLiteral("  F1  "));
  EXPECT_TRUE(w.pf_ValidarDatos());
  EXPECT_EQ(text(w, 30), QStringLiteral("F1"));
}

// Follows one row through its life: saved, read column by column, shown in a new window, kept open
// by a No at closing, and deleted.
TEST_P(AnexoHIDE16Test, SaveShowDeleteAndClose) {
  // 61750 x 2 / 100 = 1235, so the sum of the IDE and the calculation agree, and field 2 does not
  // depend on which came last.
  account(QStringLiteral("012345678901234567"), units(61750), units(1235));
  {
    W w;
    ASSERT_TRUE(w.load());
    fillValid(w);
    // OTROS makes field 29 required; its text has a semicolon and quotes to show what the save
    // does with them.
    w.setFieldText(28, QStringLiteral("OTROS"));
    w.setFieldText(29, QStringLiteral("DERECHOS; 'X'"));
    // One character more than is kept: the column ends up with 1000.
    w.setFieldText(36, QString(1001, QLatin1Char('M')));
    w.setFieldText(39, QString());  // an empty text is Null
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    EXPECT_EQ(last(), QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de "
                                     "datos de los otros anexos correspondientes."));
    EXPECT_FALSE(w.btnGuardar->isEnabled());
  }
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HIDE16"));
  // Checked before the columns, since the values below are read by position from this one row.
  ASSERT_EQ(rs.recordCount(), 1);
  // The key, the 41 fields of the window and one column more, which the save fills as well.
  ASSERT_EQ(rs.fieldCount(), 43);
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(61750));
  EXPECT_EQ(Currency::fromVariant(rs.field(2)), Currency::fromUnits(1235));
  EXPECT_DOUBLE_EQ(rs.field(3).toDouble(), 2.0);
  EXPECT_EQ(rs.field(4).toDate(), QDate(2009, 1, 1));
  // 1000 - 800, from fields 6 and 7.
  EXPECT_EQ(Currency::fromVariant(rs.field(8)), Currency::fromUnits(200));
  EXPECT_EQ(rs.field(9).toString(), QStringLiteral("ANUAL"));
  EXPECT_EQ(rs.field(12).toString(), QStringLiteral("1"));  // the key of "Normal"
  EXPECT_EQ(rs.field(25).toString(), QStringLiteral("2"));
  EXPECT_EQ(rs.field(28).toString(), QStringLiteral("OTROS"));
  // 1235 - (5 + 6) = 1224: the IDE less the sum of fields 18 and 19.
  EXPECT_EQ(Currency::fromVariant(rs.field(21)), Currency::fromUnits(1224));
  EXPECT_DOUBLE_EQ(rs.field(33).toDouble(), 1.0123);
  EXPECT_EQ(rs.field(36).toString().size(), 1000);
  EXPECT_TRUE(rs.field(30).isNull());
  EXPECT_TRUE(rs.field(38).isNull());
  EXPECT_TRUE(rs.field(39).isNull());
  EXPECT_FALSE(rs.field(42).isNull());
  // The semicolon of the entered text is gone from what was stored.
  EXPECT_FALSE(rs.field(29).toString().contains(QLatin1Char(';')));

  // Shown again: the description of a stored key; a key no longer in the catalog shows itself.
  cn().execute(QStringLiteral("DELETE FROM CAT_TIPO_DECLARACION WHERE CVE_TIPO_DECLARACION = 2"));
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(text(w, 12), QStringLiteral("Normal"));
  EXPECT_EQ(text(w, 25), QStringLiteral("2"));
  EXPECT_EQ(text(w, 4), QStringLiteral("01/01/2009"));
  EXPECT_EQ(text(w, 9), QStringLiteral("ANUAL"));
  EXPECT_EQ(text(w, 30), QString());

  // Closing with pending changes: L in whole units before the question.
  const std::pair<const char*, QString> closes[] = {{"0.6", "$1,234"}, {"2469.6", "-$1,235"}};
  // 1235 - 0.6 = 1234.4 is shown as $1,234, and 1235 - 2469.6 = -1234.6 as -$1,235, with the sign
  // before the currency symbol.
  for (const auto& [k1, shown] : closes) {
    w.setFieldText(18, QString::fromUtf8(k1));
    w.setFieldText(19, QString());
    w.ps_CamposCalculados();
    // The window takes an enabled Guardar as the sign of unsaved changes, so without this it would
    // have nothing to ask.
    w.btnGuardar->setEnabled(true);
    ui().reset();
    ui().answers = {MsgAnswer::No};
    // False keeps the window open after a No, which also lets the loop use it again.
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(last(), QStringLiteral("IDE a favor determinado: ") + shown +
                          QStringLiteral("\r\n\r\nRealizó cambios que están pendientes de guardar, "
                                         "si no los guarda se perderán.\r\n¿Realmente desea "
                                         "cerrar el módulo?"));
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
  }
  // Field 28 decides on field 29 when it is left.
  w.setFieldText(28, QStringLiteral("IVA"));
  // Setting the text from code does not move the focus, so the signal is sent by hand to run what
  // follows on leaving the field.
  emit w.list(28)->lostFocus();
  EXPECT_FALSE(w.field(29)->isEnabled());
  // A text left from OTROS must not be saved with another type of contribution, so the disabled
  // field is emptied too.
  EXPECT_EQ(text(w, 29), QString());
  w.setFieldText(28, QStringLiteral("OTROS"));
  emit w.list(28)->lostFocus();
  EXPECT_TRUE(w.field(29)->isEnabled());

  // Eliminar: the row goes, the sums and the rate come back.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // The delete leaves the window ready for a new entry: the sums of ANEXO 11A stay, since their
  // rows were not touched, and the typed fields are emptied.
  w.btnEliminar_Click();
  EXPECT_EQ(last(), QStringLiteral("Registro eliminado."));
  EXPECT_FALSE(stored(0).isValid());
  EXPECT_EQ(money(w, 1), QStringLiteral("61750.00"));
  EXPECT_EQ(text(w, 3), QStringLiteral("2"));
  EXPECT_EQ(text(w, 12), QString());
  // The values shown belong to no stored row now, so they can be saved, but there is nothing to
  // print.
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
}

// A composition over the operation number (selected as on entry) leaves the text, Guardar
// and the stored row as they were unless a commit the box's filter takes ends it.
TEST_P(AnexoHIDE16Test, CompositionsChangeOnlyWhatTheyCommit) {
  account(QStringLiteral("012345678901234567"), units(61750), units(1235));
  {
    // Saves the row that the later windows load; its field 14 is then reset for each of them.
    W w;
    ASSERT_TRUE(w.load());
    fillValid(w);
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    ASSERT_EQ(stored(14).toString(), QStringLiteral("ABC123"));
  }
  // Held by pointer because open replaces the window, and the other functions must reach the
  // current one.
  std::unique_ptr<W> w;
  test::CompositionBox box{
      QStringLiteral("ABC123"), QStringLiteral("á"), QStringLiteral("Á"), {}, QStringLiteral(";")};
  // The old window is closed before the column is put back, then a new one loads that text. The
  // focus comes after the window is active, so that field 14 is really entered. A null result
  // tells that the load failed.
  box.open = [&]() -> QLineEdit* {
    w.reset();
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE16 SET I_NUM_OPERACION = ?"), {box.stored});
    w = std::make_unique<W>();
    if (!w->load()) return nullptr;
    w->show();
    QApplication::setActiveWindow(w.get());
    w->field(14)->setFocus();
    return qobject_cast<QLineEdit*>(w->field(14));
  };
  box.changed = [&] { return w->btnGuardar->isEnabled(); };
  // Returns the column as the database holds it after the save, not the text of the box.
  box.save = [&] {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w->btnGuardar_Click();
    return stored(14);
  };
  test::expectCompositions(box);
}

// The print shows the rate and the update factor as their boxes do, every decimal kept.
TEST_P(AnexoHIDE16Test, PrintsTheRateAndTheFactorAsTheWindowShowsThem) {
  // Whole, four-decimal and below-one rates, and a factor of exactly 1: values where a fixed
  // number of decimals in print would differ from the window.
  const std::pair<double, double> rows[] = {{2, 1.0567}, {3.2345, 1.0523}, {0.5, 1}};
  for (const auto& [rate, factor] : rows) {
    // The row of the last round has the same ID_SOLICITUD and must go before the next is inserted.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HIDE16"));
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE16 (ID_SOLICITUD, C_TASA, "
                                "V_FACTOR_ACTUALIZACION) VALUES (?, ?, ?)"),
                 {gsIdSolicitud, rate, factor});
    W w;
    ASSERT_TRUE(w.load());
    const QString printed = test::printedAnnex(QStringLiteral("wAnexoHIDE16"));
    const QStringList lines = printed.split(QLatin1Char('\n'));
    // Takes the line after the caption as its value. A caption that is missing or stands last
    // gives an empty text, so the comparison fails instead of reading past the end.
    const auto after = [&](const QString& caption) {
      const auto at = lines.indexOf(caption);
      return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
    };
    // Compared with the window's own text, since the rule is that both agree. The window shows the
    // stored rate here, because nothing has been recalculated since the load.
    EXPECT_EQ(after(QStringLiteral("C. TASA")), text(w, 3)) << rate;
    EXPECT_EQ(after(QStringLiteral("V. FACTOR DE ACTUALIZACIÓN")), text(w, 33)) << factor;
  }
}

// Supplies the parameters without which the TEST_P bodies above would not run.
Q7305_DB_ENGINES(AnexoHIDE16Test);

}  // namespace
