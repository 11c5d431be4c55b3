// ANEXO 12 and ANEXO 13: the criterion, the formulas, the checks before a save, the comparison
// with the Formato 32 face, the load, the save and the closing texts.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

// kCerrar is both the whole of the plain closing question and the last line of the longer
// warnings, so the tests build those texts from it.
const QString kAviso = QStringLiteral("Aviso!!!");
const QString kCerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");

// Shared helpers for both annexes. The row helpers write straight to the database under the
// current gsIdSolicitud, so they must run after that id is set, and an open window sees their rows
// only once it loads, requeries or recalculates.
class DiferenciaIDETest : public test::AnnexTest {
 protected:
  // Goes through Currency, so that an amount is bound to the statement in the same form as the
  // program's own amounts.
  static QVariant units(double v) { return Currency::fromDouble(v).toVariant(); }
  // An amount as the tests write it ("350.00"); empty for an empty field.
  static QString money(annex::AnnexWindow& w, int i) {
    // Emptiness is tested first because an empty field and one holding 0 mean different things
    // here: a closed section is empty, a calculated result may be 0.00.
    return w.isEmpty(i) ? QString() : QString::number(w.amount(i).toDouble(), 'f', 2);
  }
  // A bank account of ANEXO 12A and a company of ANEXO 13A.
  void cuenta12A(const QString& clabe, double gravado, double ide) {
    // The window adds up these rows: gravado feeds field 2, and ide feeds field 4 under article 8
    // or field 11 under article 9.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HIDE17A_IMPUESTOS (ID_SOLICITUD, RFC_BANCO, "
                       "CUENTA_CLABE, IMPORTE_GRAVADO, IMPORTE_IDE) VALUES (?, ?, ?, ?, ?)"),
        {gsIdSolicitud, QStringLiteral("BNM840515VB1"), clabe, units(gravado), units(ide)});
  }
  void sociedad13A(const QString& clabe, double ide) {
    // The consolidated IDE is the only amount ANEXO 13 takes from here: it fills field 2 under
    // article 8 and field 9 under article 9.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HIDE18A_IMPUESTOS (ID_SOLICITUD, "
                       "RFC_SOCIEDAD, CUENTA_CLABE, MONTO_IDE_CONSOLIDADO) VALUES (?, ?, ?, ?)"),
        {gsIdSolicitud, QStringLiteral("AAA010101AAA"), clabe, units(ide)});
  }
  // A row of grid A ('AD') or B ('CD') stored as the grids store them.
  void fila(const QString& tabla, const QString& codigo, double importe, int n = 1) {
    // n is the first day of the period and sets apart two rows with the same code. It has to stay
    // within 1 to 28, because the period ends on the 28th.
    cn().execute(
        QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, CVE_TIPO_RETENCION, CVE_CONCEPTO, "
                       "IMPORTE, CVE_TIPODEC, PERINI, PERFIN, NO_OPERACION) VALUES (?, ?, "
                       "?, ?, ?, ?, ?, ?)")
            .arg(tabla),
        {gsIdSolicitud, codigo, QStringLiteral("ISR PROPIO"), units(importe), QStringLiteral("1"),
         QDate(2009, 1, n), QDate(2009, 1, 28), QStringLiteral("12345")});
  }
  // Another user deletes the request (its annexes go with it).
  static void deleteRequestAsAnotherUser() {
    // A separate connection, marked before it is opened, makes the delete come from outside the
    // window's own connection.
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                  {gsIdSolicitud});
  }
  static void criterio(ide::DiferenciaIDE& w, const QString& texto) {
    // Sets the text first and then runs the step that reads it, which opens or closes the two
    // sections and fills or empties their fields.
    w.setFieldText(1, texto);
    w.ps_HabilitarCriterio();
  }
  QVariant stored(const QString& tabla, int column) {
    // Columns are taken by position; in T_ANEXO_HIDE17 the ones read here follow the field
    // numbers. No row gives an invalid QVariant, so column 0 serves to ask whether the annex is
    // stored at all, while an empty column of an existing row is asked for with isNull.
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(tabla),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(column);
  }
};

// ---------------------------------------------------------------------------------------
// Criterion

TEST_P(DiferenciaIDETest, CriterionStatesOfBothWindows) {
  // The year is the last four characters of the period, and it decides the rate.
  gsPeriodo = QStringLiteral("012010 - 122010");  // 3 %
  cuenta12A(QStringLiteral("1"), 100000, 3500);
  sociedad13A(QStringLiteral("1"), 4200);
  // art8 and art9 are the expected states of frames 0 and 1; creditoHabilitado is that of the
  // credit field within frame 0.
  struct Case {
    QString texto;
    bool art8, art9;
    bool creditoHabilitado;
    std::vector<std::pair<int, QString>> campos;  // after the step
  };
  const QString e;
  {
    wAnexoHIDE17 w;
    ASSERT_TRUE(w.load());
    // Each pass begins with 200 in field 5 and 50 in field 7. Article 8 gives 3500 - 200 = 3300 in
    // field 6 and empties field 7; article 9 empties the other section, moves the 3500 to field 11
    // and keeps the 50. The miscellaneous rule sets the credit to 0, so field 6 is the full 3500.
    // A text outside the list closes both sections.
    const std::vector<Case> cases = {
        {"ARTÍCULO 8",
         true,
         false,
         true,
         {{2, "100000.00"}, {4, "3500.00"}, {6, "3300.00"}, {7, e}}},
        {"ARTÍCULO 9",
         false,
         true,
         true,
         {{2, e}, {4, e}, {5, e}, {6, e}, {11, "3500.00"}, {7, "50.00"}}},
        {"REGLA MISCELÁNEA", true, false, false, {{5, "0.00"}, {6, "3500.00"}, {9, e}, {11, e}}},
        {"ARTICULO 8", false, false, false, {{5, "0.00"}}},  // not an item: nothing changes
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.texto.toStdString());
      w.setFieldText(5, QStringLiteral("200"));
      w.setFieldText(7, QStringLiteral("50"));
      if (c.texto == QStringLiteral("ARTICULO 8")) w.setFieldText(5, QStringLiteral("0"));
      criterio(w, c.texto);
      EXPECT_EQ(w.frame(0)->isEnabled(), c.art8);
      EXPECT_EQ(w.frame(1)->isEnabled(), c.art9);
      // isEnabledTo looks at the field's own state and leaves out that of the frame. Under article
      // 9 the frame is disabled, yet the field itself must not be locked; only the miscellaneous
      // rule locks it.
      EXPECT_EQ(w.field(5)->isEnabledTo(w.frame(0)), c.creditoHabilitado);
      for (const auto& [i, v] : c.campos) EXPECT_EQ(money(w, i), v) << "field " << i;
      EXPECT_TRUE(w.btnGuardar->isEnabled());
    }
    // The last case left both sections closed, so article 9 is chosen again. The rate then stands
    // in that section's field 8 and is gone from field 3.
    criterio(w, QStringLiteral("ARTÍCULO 9"));
    EXPECT_EQ(w.fieldText(8), QStringLiteral("3"));
    EXPECT_EQ(w.fieldText(3), QString());
  }
  wAnexoHIDE18 w;
  ASSERT_TRUE(w.load());
  // This annex spells its articles without the accent, so here the accented text is the one
  // outside the list. The credit is field 3 and has no effect under the miscellaneous rule, which
  // puts it to 0.
  const std::vector<Case> cases = {
      {"ARTICULO 8", true, false, true, {{2, "4200.00"}, {3, "200.00"}, {5, e}, {9, e}}},
      {"ARTICULO 9", false, true, true, {{2, e}, {3, e}, {9, "4200.00"}, {5, "50.00"}}},
      {"REGLA MISCELÁNEA", true, false, false, {{2, "4200.00"}, {3, "0.00"}, {9, e}}},
      {"ARTÍCULO 8", false, false, false, {{3, "0.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texto.toStdString());
    w.setFieldText(3, QStringLiteral("200"));
    w.setFieldText(5, QStringLiteral("50"));
    if (c.texto == QStringLiteral("ARTÍCULO 8")) w.setFieldText(3, QStringLiteral("0"));
    criterio(w, c.texto);
    EXPECT_EQ(w.frame(0)->isEnabled(), c.art8);
    EXPECT_EQ(w.frame(1)->isEnabled(), c.art9);
    EXPECT_EQ(w.field(3)->isEnabledTo(w.frame(0)), c.creditoHabilitado);
    for (const auto& [i, v] : c.campos) EXPECT_EQ(money(w, i), v) << "field " << i;
  }
  criterio(w, QStringLiteral("ARTICULO 9"));
  EXPECT_EQ(w.fieldText(6), QStringLiteral("3"));
  // Only "8" and "9" can be typed into the list.
  auto* lista = qobject_cast<CatalogCombo*>(w.field(1));
  // A key turned into 0 is swallowed. Backspace (8) still passes, so a wrong digit can be removed,
  // while Enter (13) and the letter R do not get through.
  for (const auto& [key, out] : std::vector<std::pair<int, int>>{
           {'8', '8'}, {'9', '9'}, {'r', 0}, {'R', 0}, {13, 0}, {';', 0}, {8, 8}}) {
    // keyPress changes its argument, so it gets a copy that can be compared with the expected key.
    int k = key;
    lista->keyPress(k);
    EXPECT_EQ(k, out) << key;
  }
}

// ---------------------------------------------------------------------------------------
// Formulas

TEST_P(DiferenciaIDETest, FormulasOverBothCriteria) {
  gsPeriodo = QStringLiteral("012010 - 122010");  // 3 %
  // The two amounts are chosen not to agree: 3 % of 90000 is 2700, not 3500. This lets article 8
  // show whether c comes from the stored IDE or from a product.
  cuenta12A(QStringLiteral("1"), 90000, 3500);
  sociedad13A(QStringLiteral("1"), 3500);
  // Both annexes get the same grid rows: grid A adds up to 60 + 40 = 100 and grid B to 50.
  for (const QString& t :
       {QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"), QStringLiteral("T_ANEXO_HIDE18_IMPUESTOS")}) {
    fila(t, QStringLiteral("AD"), 60, 1);
    fila(t, QStringLiteral("AD"), 40, 2);
    fila(t, QStringLiteral("CD"), 50, 1);
  }
  {
    wAnexoHIDE17 w;
    ASSERT_TRUE(w.load());
    criterio(w, QStringLiteral("ARTÍCULO 9"));
    w.setFieldText(7, QStringLiteral("100000"));
    // Worked through: 100000 x 3 / 100 = 3000, then 3500 - 3000 = 500. Taking off grid A's 100
    // gives 400 in field 14, and the final result is 500 - (100 + 50) = 350.
    w.ps_CamposCalculados();
    // c1 = a1 x b1 / 100; x1 = e1 - c1; g = x1 - f; j = x1; m = j - (k + l).
    const std::pair<int, const char*> nueve[] = {{9, "3000.00"}, {12, "500.00"}, {13, "100.00"},
                                                 {14, "400.00"}, {15, "50.00"},  {16, "500.00"},
                                                 {17, "100.00"}, {18, "50.00"},  {19, "350.00"}};
    for (const auto& [i, v] : nueve) EXPECT_EQ(money(w, i), v) << "field " << i;
    // Under "8" c is ANEXO 12A's IDE total, not a x b; "R" forces d to 0.
    criterio(w, QStringLiteral("ARTÍCULO 8"));
    w.setFieldText(5, QStringLiteral("1000"));
    w.ps_CamposCalculados();
    // With a credit of 1000: 3500 - 1000 = 2500, less grid A's 100 is 2400, and less both grids
    // 2500 - 150 = 2350. Field 9 belongs to article 9 and must be empty.
    const std::pair<int, const char*> ocho[] = {{4, "3500.00"},  {6, "2500.00"},  {14, "2400.00"},
                                                {16, "2500.00"}, {19, "2350.00"}, {9, ""}};
    for (const auto& [i, v] : ocho) EXPECT_EQ(money(w, i), QString::fromUtf8(v)) << "field " << i;
    criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
    // The credit of 1000 typed above is dropped, so the result rises to 3500 - (100 + 50) = 3350.
    w.ps_CamposCalculados();
    EXPECT_EQ(money(w, 5), QStringLiteral("0.00"));
    EXPECT_EQ(money(w, 19), QStringLiteral("3350.00"));
  }
  wAnexoHIDE18 w;
  ASSERT_TRUE(w.load());
  criterio(w, QStringLiteral("ARTICULO 9"));
  w.setFieldText(5, QStringLiteral("100000"));
  // The same amounts as in ANEXO 12 under other field numbers: 100000 / 100 x 3 = 3000, 3500 -
  // 3000 = 500, and 500 - (100 + 50) = 350 in field 17.
  w.ps_CamposCalculados();
  // f = e / 100 x d; i = h - f; k = i - j; n = i; q = n - (o + p).
  const std::pair<int, const char*> nueve[] = {{6, "3"},       {7, "3000.00"}, {10, "500.00"},
                                               {11, "100.00"}, {12, "400.00"}, {13, "50.00"},
                                               {14, "500.00"}, {17, "350.00"}};
  // Field 6 is a rate, not an amount, so it is compared as the text 3; money would turn it into
  // 3.00.
  for (const auto& [i, v] : nueve)
    EXPECT_EQ(i == 6 ? w.fieldText(i) : money(w, i), QString::fromUtf8(v)) << "field " << i;
  criterio(w, QStringLiteral("ARTICULO 8"));
  w.setFieldText(3, QStringLiteral("500"));
  // 3500 - 500 = 3000; less grid A's 100 is 2900, and less both grids 3000 - 150 = 2850.
  w.ps_CamposCalculados();
  // c = a - b; the rate comes back into e whatever the criterion.
  const std::pair<int, const char*> ocho[] = {
      {4, "3000.00"}, {12, "2900.00"}, {14, "3000.00"}, {17, "2850.00"}, {6, "3"}};
  for (const auto& [i, v] : ocho)
    EXPECT_EQ(i == 6 ? w.fieldText(i) : money(w, i), QString::fromUtf8(v)) << "field " << i;
  // A profile that only consults recalculates nothing.
  gsPerfil = QStringLiteral("CONSULTA");
  // The profile is switched on an open window, so it is read when the calculation runs. A
  // recalculation would give 3500 - 700 = 2800; the old 3000 has to stay.
  w.setFieldText(3, QStringLiteral("700"));
  w.ps_CamposCalculados();
  EXPECT_EQ(money(w, 4), QStringLiteral("3000.00"));
}

// ---------------------------------------------------------------------------------------
// Checks before a save

TEST_P(DiferenciaIDETest, ChecksWithTheirFieldAndPage) {
  cuenta12A(QStringLiteral("1"), 1000, 20);
  sociedad13A(QStringLiteral("1"), 20);
  const QString credito17 = QStringLiteral(
      "El importe correspondiente al pago provisional de impuesto sobre la renta causado en el "
      "período por el cual solicita devolución de IDE.");
  const QString tasa = QStringLiteral(
      "Porcentaje del gravamen establecido por la Ley del Impuesto a los Depósitos en Efectivo.");
  // edit takes the common base class, so one table serves both annexes and anexo13 only picks the
  // window to build.
  struct Case {
    bool anexo13;
    std::function<void(ide::DiferenciaIDE&)> edit;
    int field;  // that takes the focus; 0: the save goes on
    QString message;
    int page;
  };
  const QString m1 = QStringLiteral(
      "El campo CRITERIO APLICADO es incorrecto, por favor seleccione una opción de la lista.");
  // An empty criterion and a partial one get the same message. After them, each edit leaves a
  // single thing wrong, so the expected message can come from one check only.
  const std::vector<Case> cases = {
      {false, [](auto& w) { criterio(w, QString()); }, 1, m1, 0},
      {false, [](auto& w) { criterio(w, QStringLiteral("ARTI")); }, 1, m1, 0},
      {false, [](auto& w) { criterio(w, QStringLiteral("ARTÍCULO 8")); }, 5,
       QStringLiteral("El campo d. ACREDITAMIENTO PAGO PROVISIONAL ISR es requerido, por favor "
                      "registre el dato:\r\n\r\n") +
           credito17,
       0},
      {false,
       [](auto& w) {
         // The credit is filled in so that only the rate is left to refuse. A rate of 0 and an
         // empty one, in the next case, have different messages.
         criterio(w, QStringLiteral("ARTÍCULO 8"));
         w.setFieldText(5, QStringLiteral("1"));
         w.setFieldText(3, QStringLiteral("0"));
       },
       3,
       QStringLiteral("El campo b. TASA DEL IMPUESTO debe ser mayor a cero, por favor registre el "
                      "dato: \r\n\r\n") +
           tasa,
       0},
      {false,
       [](auto& w) {
         criterio(w, QStringLiteral("ARTÍCULO 8"));
         w.setFieldText(5, QStringLiteral("1"));
         w.setFieldText(3, QString());
       },
       3,
       QStringLiteral("El campo b. TASA DEL IMPUESTO es requerido, por favor registre el dato: "
                      "\r\n\r\n") +
           tasa,
       0},
      // Under "R" d is 0 and locked; the fields of grid B's page follow the calculation.
      {false, [](auto& w) { criterio(w, QStringLiteral("REGLA MISCELÁNEA")); }, 0, QString(), 0},
      {false,
       [](auto& w) {
         // Field 18 is emptied after the calculation, because the calculation fills it from grid
         // B. The save must find it empty and turn to the second page, where it stands.
         criterio(w, QStringLiteral("ARTÍCULO 9"));
         w.setFieldText(7, QStringLiteral("10"));
         w.setFieldText(10, QStringLiteral("1"));
         w.ps_CamposCalculados();
         w.setFieldText(18, QString());
       },
       18,
       QStringLiteral("El campo l. SUMA DE COMPENSACIONES EFECTUADAS EN TÉRMINOS DEL ART. 23 DEL "
                      "CFF ( i ) es requerido, por favor registre el dato:\r\n\r\n"),
       1},
      // ANEXO 13: under "8" only b is checked; under "R" nothing; the rate may be 0.
      {true,
       [](auto& w) {
         // Field 2 is emptied as well, yet the credit in field 3 is the one reported.
         criterio(w, QStringLiteral("ARTICULO 8"));
         w.setFieldText(2, QString());
       },
       3,
       QStringLiteral("El campo b. ACREDITAMIENTO PAGO PROVISIONAL ISR CONSOLIDADO es requerido, "
                      "por favor registre el dato:\r\n\r\nSuma total de los depositos gravados en "
                      "el período o ejercicio que debe coincidir con el resultado del anexo 13A."),
       0},
      {true,
       [](auto& w) {
         criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
         w.setFieldText(4, QString());
       },
       0, QString(), 0},
      {true,
       [](auto& w) {
         // The rate is set to 0 last, because the calculation writes the year's rate back into
         // field 6.
         criterio(w, QStringLiteral("ARTICULO 9"));
         w.setFieldText(5, QStringLiteral("10"));
         w.setFieldText(8, QStringLiteral("1"));
         w.ps_CamposCalculados();
         w.setFieldText(6, QStringLiteral("0"));
       },
       0, QString(), 0},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const Case& c = cases[k];
    // Every case gets a new window, so neither a criterion nor a typed value carries over.
    std::unique_ptr<ide::DiferenciaIDE> w;
    if (c.anexo13)
      w = std::make_unique<wAnexoHIDE18>();
    else
      w = std::make_unique<wAnexoHIDE17>();
    ASSERT_TRUE(w->load());
    w->show();
    // Without an active window hasFocus would be false for the refused field, whatever the check
    // did.
    QApplication::setActiveWindow(w.get());
    c.edit(*w);
    // Starts on the page opposite to the expected one, so that the refusal itself has to bring the
    // right page up.
    w->pages()->setCurrentIndex(c.page == 0 ? 1 : 0);
    ui().reset();
    // No stops the cases that pass at the question, so nothing is stored and the next window again
    // starts without a row.
    ui().answers = {MsgAnswer::No};
    w->btnGuardar_Click();
    if (c.field == 0) {
      // Only the question was asked.
      ASSERT_EQ(ui().messages.size(), 1u) << last().toStdString();
      EXPECT_EQ(last(), QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
      continue;
    }
    // A refusal must come before the question: it is the only message, and no row may exist
    // afterwards.
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_EQ(ui().messages[0].text, c.message);
    EXPECT_EQ(ui().messages[0].title, kAviso);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(w->pages()->currentIndex(), c.page);
    EXPECT_TRUE(w->field(c.field)->hasFocus());
    EXPECT_FALSE(stored(w->def().table, 0).isValid());
  }
}

// ---------------------------------------------------------------------------------------
// Comparison with the Formato 32 face

TEST_P(DiferenciaIDETest, ComparisonWithTheFormato32Face) {
  cuenta12A(QStringLiteral("1"), 1000, 1000);
  sociedad13A(QStringLiteral("1"), 1000);
  // The face gets one equal amount, one Null and one that is half a unit lower, so a single
  // calculation shows both hidden labels and a visible one.
  cn().execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET MONTO_DEC_F_PRESENTACION = ?, "
                              "MONTO_DEVS_COMPS = NULL, MONTO_SOL_DEV = ? WHERE ID_SOLICITUD = ?"),
               {units(1000), units(999.5), gsIdSolicitud});
  const QString inicio = QStringLiteral("Existe una diferencia entre el valor de ");
  {
    wAnexoHIDE17 w;
    ASSERT_TRUE(w.load());
    // With the credit at 0 and both grids empty, the full 1000 of IDE runs through to the result.
    criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
    w.ps_CamposCalculados();
    // j - k = 1000 equals the face; l = 0 against a Null face; m = 1000 against 999.5.
    EXPECT_TRUE(w.etiquetaComparacion(0)->isHidden());
    // The Null on the face counts as 0, so it equals the empty grid's total and the label stays
    // hidden.
    EXPECT_TRUE(w.etiquetaComparacion(1)->isHidden());
    EXPECT_FALSE(w.etiquetaComparacion(2)->isHidden());
    EXPECT_EQ(w.etiquetaComparacion(2)->text(),
              inicio + QStringLiteral("M y el Importe por el que se Solicita Devolución de la "
                                      "carátula del Formato 32:  1000 <> 999.5"));
    // Apart below the cent is apart.
    cn().execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET MONTO_DEC_F_PRESENTACION = ?"),
                 {Currency::fromRaw(10'000'001).toVariant()});
    // The face now holds 10,000,001 ten-thousandths, that is 1000.0001. The window is the same
    // one, so the calculation has to read the request again and compare all four decimals.
    w.ps_CamposCalculados();
    EXPECT_EQ(w.etiquetaComparacion(0)->text(),
              inicio + QStringLiteral("J - K  y el Importe Manifestado en la Declaración de la "
                                      "carátula del Formato 32:  1000 <> 1000.0001"));
  }
  {
    // ANEXO 13 compares only when its data are shown; its first label breaks the line.
    wAnexoHIDE18 w;
    ASSERT_TRUE(w.load());
    // No criterion is chosen yet, so the annex's side of the comparison is 0.
    EXPECT_EQ(w.etiquetaComparacion(0)->text(),
              inicio + QStringLiteral(" N - O   y el Importe Manifestado en la Declaración de la "
                                      "carátula del Formato 32:\r\n0 <> 1000.0001"));
    criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
    w.ps_CamposCalculados();
    // The calculation would now bring the IDE of 1000 in, but the label keeps the 0 from the load.
    // The 16 characters are the line break and the two amounts.
    EXPECT_EQ(w.etiquetaComparacion(0)->text().right(16), QStringLiteral("\r\n0 <> 1000.0001"));
  }
  // A compensation notice hides the three labels whatever the amounts.
  gsIdSolicitud = QStringLiteral("AAA0101010001200941");
  // The id ends in 41, which makes it a notice. It must exist as a request before the window can
  // load it.
  storeRequest(gsIdSolicitud);
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.etiquetaComparacion(i)->isHidden());
}

// ---------------------------------------------------------------------------------------
// Load

TEST_P(DiferenciaIDETest, LoadStatesAndRefusals) {
  {
    // No ANEXO 12A rows: the sums count as 0 and the load goes on.
    wAnexoHIDE17 w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 12: AAA0101010001200932"));
    EXPECT_EQ(w.headerValue(4)->text(), QStringLiteral("2 %"));
    // A sum over no rows is shown as 0.00, not as an empty field, and no message is raised for it.
    EXPECT_EQ(money(w, 2), QStringLiteral("0.00"));
    EXPECT_EQ(w.fieldText(3), QStringLiteral("2"));
    EXPECT_FALSE(w.btnGuardar->isEnabled());
    for (QPushButton* b : {w.btnEliminar, w.btnImprimir, w.btnRestaurar})
      EXPECT_FALSE(b->isEnabled());
    // Both grids wait for a stored header, so they are closed on a request without one.
    EXPECT_FALSE(w.grid(0)->grid()->isEnabled());
    EXPECT_FALSE(w.grid(1)->grid()->isEnabled());
    EXPECT_TRUE(ui().messages.empty());
  }
  {
    // ANEXO 13 leaves Guardar enabled after its load.
    wAnexoHIDE18 w;
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.btnGuardar->isEnabled());
    EXPECT_FALSE(w.btnRestaurar->isEnabled());
    EXPECT_EQ(w.fieldText(6), QStringLiteral("2"));
  }
  // No rate for the year, or no year at all: the message and a window that can only close.
  for (const QString& periodo : {QStringLiteral("012015 - 122015"), QString()}) {
    // The message ends with the last four characters of the period: 2015 in the first pass and
    // nothing in the second, where the period is empty.
    gsPeriodo = periodo;
    ui().reset();
    wAnexoHIDE17 w12;
    // A failed load leaves the window in place but stripped: its four buttons hidden and its two
    // panels disabled.
    EXPECT_FALSE(w12.load());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No existe en base de datos la tasa del impuesto "
                                                  "para el ejercicio ") +
                                   periodo.right(4)});
    for (QPushButton* b : {w12.btnGuardar, w12.btnEliminar, w12.btnRestaurar, w12.btnImprimir})
      EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(w12.panel(0)->isEnabled());
    EXPECT_FALSE(w12.panel(1)->isEnabled());
    // ANEXO 12 holds its criterion list, ANEXO 13 fills it only after the rate.
    EXPECT_EQ(qobject_cast<CatalogCombo*>(w12.field(1))->rows(), 3);
    wAnexoHIDE18 w13;
    EXPECT_FALSE(w13.load());
    // An empty list here shows that the rate is looked up before the list is filled, in contrast
    // to the three rows above.
    EXPECT_EQ(qobject_cast<CatalogCombo*>(w13.field(1))->rows(), 0);
  }
  // Puts back a year that has a rate; otherwise every load below would stop at the rate and not
  // reach the catalogs.
  gsPeriodo = QStringLiteral("012009 - 122009");
  // Empty catalogs: each refusal ends the load.
  struct Refusal {
    QString sql;
    QString text;
  };
  const QString sin = QStringLiteral("\r\n\r\nLa aplicación no puede operar sin esos datos.");
  const Refusal refusals[] = {
      {QStringLiteral("UPDATE CAT_TIPO_DEVOLUCION SET F_BAJA = ? WHERE CVE_FORMATO = 'AD'"),
       QStringLiteral("No se registraron Conceptos para el Acreditamiento de Diferencia de IDE.") +
           sin},
      {QStringLiteral("UPDATE CAT_TIPO_DEVOLUCION SET F_BAJA = ? WHERE CVE_FORMATO = 'CD'"),
       QStringLiteral("No se registraron Conceptos para la Compensación de Diferencia IDE no "
                      "Consolidable..") +
           sin},
  };
  for (const Refusal& r : refusals) {
    // Brings all the concepts back first, so that only the group withdrawn by this case is
    // missing.
    cn().execute(QStringLiteral("UPDATE CAT_TIPO_DEVOLUCION SET F_BAJA = NULL"));
    // A withdrawal date in the past takes the concepts out of use without deleting them.
    cn().execute(r.sql, {QDate(2010, 1, 1)});
    ui().reset();
    wAnexoHIDE18 w;
    EXPECT_FALSE(w.load());
    // Exactly one message: the load stops at the first refusal and does not go on to further
    // checks.
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), r.text);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  }
  cn().execute(QStringLiteral("UPDATE CAT_TIPO_DEVOLUCION SET F_BAJA = NULL"));
  // The concepts were restored just before, so the missing declaration types are the only cause
  // left for the refusal.
  cn().execute(QStringLiteral("DELETE FROM CAT_TIPO_DECLARACION"));
  ui().reset();
  wAnexoHIDE17 w;
  EXPECT_FALSE(w.load());
  EXPECT_EQ(last(), QStringLiteral("No se registraron los tipos de declaraciones.") + sin);
}

// ---------------------------------------------------------------------------------------
// Save, show, delete, close

TEST_P(DiferenciaIDETest, SaveShowDeleteAndClose) {
  // One window goes through the whole sequence below, so each step relies on the rows and the
  // state left by the one before.
  cuenta12A(QStringLiteral("1"), 1234, 56);
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  // Closing right after opening, with both grids empty: the missing sections.
  const QString caption12A = QStringLiteral(
      "ACREDITAMIENTO DE LA DIFERENCIA DEL IDE CONSOLIDABLE CONTRA ISR RETENIDO A TERCEROS");
  const QString captionB = QStringLiteral("COMPENSACIÓN DIFERENCIA DE IDE");
  ui().answers = {MsgAnswer::No};
  // No keeps the window open, and the same window goes on to be saved.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("Importe a devolver: $0\r\n\r\nOmitio el registro de datos en "
                                   "las siguiente secciones: \r\n") +
                        caption12A + QStringLiteral("\r\n") + captionB +
                        QStringLiteral("\r\n\r\nSi no registra los datos respectivos, los campos "
                                       "calculados podrían ser incorrectos.\r\n\r\n") +
                        kCerrar);
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  // Saved under "R" with both grids empty: the message names grid A; its empty fields are Null.
  criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // Starts on the second page, so that the save has to turn to grid A's page, 0.
  w.pages()->setCurrentIndex(1);
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con la "
                                   "captura de datos de la malla: \r\n\r\n") +
                        caption12A +
                        QStringLiteral("\r\n\r\nSi no registra datos en la malla, los campos "
                                       "calculados podrían estar incorrectos."));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  // The single letter R is stored for the criterion, not the description shown in the list.
  EXPECT_EQ(stored(QStringLiteral("T_ANEXO_HIDE17"), 1).toString(), QStringLiteral("R"));
  EXPECT_EQ(Currency::fromVariant(stored(QStringLiteral("T_ANEXO_HIDE17"), 2)),
            Currency::fromUnits(1234));
  EXPECT_EQ(stored(QStringLiteral("T_ANEXO_HIDE17"), 3).toDouble(), 2.0);
  // These are the fields of the article 9 section, which the miscellaneous rule empties. They must
  // be stored as Null and not as 0.
  for (int i : {7, 8, 9, 10, 11, 12})
    EXPECT_TRUE(stored(QStringLiteral("T_ANEXO_HIDE17"), i).isNull()) << i;
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.grid(0)->grid()->isEnabled());
  // The last column is never written.
  const QDateTime captura(QDate(2009, 5, 5), QTime(1, 2, 3));
  // Puts a recognisable time into the column, which is compared again after two more saves.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE17 SET F_CAPTURA = ?"), {captura});

  // Grid A with rows, grid B without: the message names grid B and shows its page.
  fila(QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"), QStringLiteral("AD"), 10);
  // The row was inserted behind the grid, so the grid has to read again before the save can tell
  // that it is no longer empty.
  w.grid(0)->grid()->requery();
  w.setFieldText(1, QStringLiteral("ARTÍCULO 8"));
  // Leaving the miscellaneous rule makes the credit a required field, so it needs a value for the
  // save to go through.
  w.setFieldText(5, QStringLiteral("6"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_TRUE(last().contains(QStringLiteral("malla: \r\n\r\n") + captionB))
      << last().toStdString();
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  // Both grids with rows: the plain message, and the plain close question.
  fila(QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"), QStringLiteral("CD"), 10);
  w.grid(1)->grid()->requery();
  // A new credit gives the next save something to write; it is also the 5 in the stored result
  // checked below.
  w.setFieldText(5, QStringLiteral("5"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con la "
                                   "captura de datos de los otros anexos correspondientes."));
  EXPECT_EQ(stored(QStringLiteral("T_ANEXO_HIDE17"), 1).toString(), QStringLiteral("8"));
  // The test runs no calculation of its own here, so the stored result must have been brought up
  // to date on the way to the save.
  EXPECT_EQ(Currency::fromVariant(stored(QStringLiteral("T_ANEXO_HIDE17"), 19)),
            Currency::fromUnits(31));  // 56 - 5 - (10 + 10)
  EXPECT_EQ(stored(QStringLiteral("T_ANEXO_HIDE17"), 20).toDateTime(), captura);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // Guardar is closed and both grids have rows, so neither the amount line nor a warning is added.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{kCerrar});
  // A pending change: the amount line leads the warning ($1,235 for 1,234.56).
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HIDE17_IMPUESTOS SET IMPORTE = ? WHERE "
                              "CVE_TIPO_RETENCION = 'CD'"),
               {units(-1193.56)});
  // The calculation takes the new amount without a requery of the grid: 51 - (10 - 1193.56) =
  // 1234.56.
  w.ps_CamposCalculados();
  // Form_Unload takes an enabled Guardar as the sign of a pending change. The amount in its text
  // is rounded to whole units, while the field keeps its cents.
  w.btnGuardar->setEnabled(true);
  EXPECT_EQ(money(w, 19), QStringLiteral("1234.56"));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(), QStringLiteral("Importe a devolver: $1,235\r\n\r\nRealizó cambios que están "
                                   "pendientes de guardar, si no los guarda se perderán.\r\n\r\n") +
                        kCerrar);
  // Another editing profile gets the plain question.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // Guardar is still enabled, yet this profile gets no warning about it. Yes makes Form_Unload
  // return true.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{kCerrar});
  gsPerfil = QStringLiteral("REGISTRO");

  // A fresh window shows the stored key as its description, and the current 12A sums.
  cuenta12A(QStringLiteral("2"), 1, 1);
  {
    wAnexoHIDE17 v;
    ASSERT_TRUE(v.load());
    EXPECT_EQ(v.fieldText(1), QStringLiteral("ARTÍCULO 8"));
    // The new account makes the sum 1234 + 1 = 1235 on screen, but the stored column keeps 1234:
    // loading recalculates without writing.
    EXPECT_EQ(money(v, 2), QStringLiteral("1235.00"));
    EXPECT_EQ(Currency::fromVariant(stored(QStringLiteral("T_ANEXO_HIDE17"), 2)),
              Currency::fromUnits(1234));
    EXPECT_TRUE(v.btnEliminar->isEnabled());
    EXPECT_FALSE(v.btnGuardar->isEnabled());
    // Only the single AD row belongs to grid A; the CD row in the same table belongs to grid B.
    EXPECT_EQ(v.grid(0)->rows(), 1);
    // Eliminar: the header row and the rows of its grids go.
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    v.btnEliminar_Click();
    EXPECT_EQ(last(), QStringLiteral("Registro eliminado."));
    EXPECT_FALSE(stored(QStringLiteral("T_ANEXO_HIDE17"), 0).isValid());
    // Both grids share this table, so a count of 0 covers the rows of both.
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIDE17_IMPUESTOS")).toInt(),
              0);
    EXPECT_EQ(v.grid(0)->rows(), 0);
    EXPECT_FALSE(v.grid(0)->grid()->isEnabled());
  }
}

// Another user deleted the request, and the annex with it, while the window showed it: Eliminar
// deletes nothing and says so in one box; the window shown as stored again adds none of its own
// (its comparison with the request's face finds no request).
TEST_P(DiferenciaIDETest, EliminarAfterAnotherUserDeletedTheRequestIsToldOnce) {
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  // An annex must be stored before it can be deleted; if the save failed, the messages raised so
  // far are printed as the reason.
  ASSERT_TRUE(w.btnEliminar->isEnabled()) << texts().join(u'|').toStdString();
  // The request goes while the window still shows its annex as stored, so Eliminar finds no row to
  // delete.
  deleteRequestAsAnotherUser();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  // The whole list is compared, so a second box raised while the window is shown again would fail
  // the test.
  EXPECT_EQ(texts(), (QStringList{w.def().texts.deleteQuestion.text,
                                  QStringLiteral("Error: 3197\r\nRecordset\r\nEl registro fue "
                                                 "modificado o eliminado por otro usuario; no se "
                                                 "eliminó nada.")}));
}

// So is a row's delete (Supr): the row's refusal is the one box, the grids read again as
// stored.
TEST_P(DiferenciaIDETest, ARowDeleteAfterAnotherUserDeletedTheRequestIsToldOnce) {
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  criterio(w, QStringLiteral("REGLA MISCELÁNEA"));
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  fila(QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"), QStringLiteral("AD"), 100);
  DataGrid* g = w.grid(0)->grid();
  // The grid must hold the row before the request is deleted, so that the delete starts from data
  // that is no longer there.
  g->requery();
  ASSERT_EQ(g->rows(), 1);
  deleteRequestAsAnotherUser();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // Clears the selection first, so that exactly one row is marked; the question below is filled in
  // with that count, 1.
  g->clearSelection();
  g->selectRow(0);
  EXPECT_FALSE(g->deleteSelected());
  // The expected texts are built from the grid's own definition, so the test checks which messages
  // appear and with what values.
  const annex::GridTexts& t = w.grid(0)->def().texts;
  EXPECT_EQ(
      texts(),
      (QStringList{t.deleteQuestion.text.arg(1),
                   t.otherError.text.arg(QStringLiteral("-1"), QString(), QStringLiteral("3197"),
                                         rowChangedByAnotherUserText(RowStore::Delete))}));
  // The refused delete makes the grid read again, and the row is gone because it went with the
  // request.
  EXPECT_EQ(g->rows(), 0);
}

TEST_P(DiferenciaIDETest, ReadOnlyProfileBrowsesAndPrints) {
  // Only the criterion and a credit of 9 are stored, which leaves the calculated columns Null for
  // the checks below.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE18 (ID_SOLICITUD, CRITERIO_APLICADO, "
                              "B_ACREDITAMIENTO_PP_ISR_CONS) VALUES (?, 'R', ?)"),
               {gsIdSolicitud, units(9)});
  gsPerfil = QStringLiteral("ANALISIS");
  wAnexoHIDE18 w;
  ASSERT_TRUE(w.load());
  for (QPushButton* b : {w.btnGuardar, w.btnEliminar, w.btnRestaurar}) EXPECT_TRUE(b->isHidden());
  EXPECT_FALSE(w.btnImprimir->isHidden());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.panelInterno(0)->isEnabled());  // the result panel
  EXPECT_FALSE(w.panelInterno(1)->isEnabled());  // the criterion and its sections
  // The grid itself stays enabled, so its rows can still be browsed.
  EXPECT_TRUE(w.grid(0)->grid()->isEnabled());
  EXPECT_EQ(w.fieldText(1), QStringLiteral("REGLA MISCELÁNEA"));
  // The stored credit is 9, but the miscellaneous rule puts it to 0 on screen.
  EXPECT_EQ(money(w, 3), QStringLiteral("0.00"));  // the criterion step still runs
  EXPECT_EQ(money(w, 4), QString());               // no calculation
  ui().answers = {MsgAnswer::Yes};
  // Both grids are empty, yet a profile that cannot fill them gets the plain question without the
  // list of missing sections.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{kCerrar});
}

// Supplies the parameters for every TEST_P above; the tests would not run without it.
Q7305_DB_ENGINES(DiferenciaIDETest);

}  // namespace
