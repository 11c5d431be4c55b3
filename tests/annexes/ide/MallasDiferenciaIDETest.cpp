// ANEXO 12 and ANEXO 13: the grids of credited ('AD') and compensated ('CD') IDE, their key
// filters, row checks, stores, duplicates and deletions, and the header fields that follow
// them.
#include <QPushButton>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"

using namespace q7305;
using namespace q7305::ide;

namespace {

const QString kMalla = QStringLiteral("Verificación de datos de la malla!!!");
const QString kGuardado = QStringLiteral("El registro se guardó correctamente.");
// Appended to the required-field message when a compensation row has no operation number; a credit
// row may leave that number empty.
const QString kAyudaOperacion = QStringLiteral(
    "El número de la operación con que fue recibida y registrada en el DGR, la declaración en la "
    "que se aplicó la diferencia del IDE no consolidable.");

using Celdas = std::vector<std::pair<int, QVariant>>;

// Shared fixture for the parametrised tests below. SetUp gives the request one tax row, cabecera
// adds the header row that each test needs before its window loads, filaA and filaB build grid
// rows, guarda stores them through the window, and cabeceraGuardada reads back what reached the
// database. This lets a test compare stored values with those on screen.
class MallasDiferenciaIDETest : public test::AnnexTest {
 protected:
  // The base set-up runs first, since the insert already uses the connection and gsIdSolicitud.
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIDE17A_IMPUESTOS (ID_SOLICITUD, RFC_BANCO, "
                                "CUENTA_CLABE, IMPORTE_GRAVADO, IMPORTE_IDE) VALUES (?, 'X', '1', "
                                "?, ?)"),
                 {gsIdSolicitud, units(10000), units(1000)});
  }
  // Test amounts go through Currency, the same type the assertions use to read them back, so
  // comparisons are between Currency values and not doubles.
  static QVariant units(double v) { return Currency::fromDouble(v).toVariant(); }
  // The header row under "8": ANEXO 12 with c = 1000 and d = 0, ANEXO 13 with a = 1000 and
  // b = 0.
  void cabecera(const QString& tabla) {
    // Only the last character of the table name decides: a 7 selects the ANEXO 12 columns, and any
    // other ending gets those of ANEXO 13.
    const bool doce = tabla.endsWith(u'7');
    // Table and column names cannot be bound as parameters, so they are placed with arg, while the
    // values stay bound.
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, CRITERIO_APLICADO, %2, %3) VALUES "
                                "(?, '8', ?, ?)")
                     .arg(tabla, doce ? QStringLiteral("C_IDE") : QStringLiteral("A_IDE"),
                          doce ? QStringLiteral("D_ACREDITAMIENTO_PP_ISR")
                               : QStringLiteral("B_ACREDITAMIENTO_PP_ISR_CONS")),
                 {gsIdSolicitud, units(1000), units(0)});
  }
  // A complete, valid credit row for January 2010 with an amount of 100. It sets no operation
  // number, so storing it also shows that grid 0 accepts a row without one.
  static Celdas filaA(const QString& ini = QStringLiteral("01/01/2010"),
                      const QString& fin = QStringLiteral("31/01/2010"),
                      const QString& importe = QStringLiteral("100")) {
    return {{kConceptoA, QStringLiteral("ISR RETENIDO A TERCEROS")},
            {kImporteA, importe},
            {kDeclaracionA, QStringLiteral("1")},
            {kInicioA, ini},
            {kFinA, fin}};
  }
  // A compensation row with a fixed amount of 50. The operation number must stay the last cell,
  // because the duplicate test changes it through back().
  static Celdas filaB(const QString& concepto, const QString& otro, const QString& operacion) {
    return {{kConceptoB, concepto},
            {kOtroB, otro},
            {kImporteB, QStringLiteral("50")},
            {kDeclaracionB, QStringLiteral("1")},
            {kInicioB, QStringLiteral("01/01/2010")},
            {kFinB, QStringLiteral("31/01/2010")},
            {kOperacionB, operacion}};
  }
  // Stores a row answering Yes to the row question.
  bool guarda(DiferenciaIDE& w, int malla, const Celdas& celdas) {
    // The reset drops what an earlier attempt left, so afterwards the messages belong to this row
    // alone. The result is true when the row was stored and false when a check or a duplicate
    // refused it.
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    return addRow(w.grid(malla)->grid(), celdas);
  }
  // Reads a header column by its position in SELECT *, so the indexes used in the tests depend on
  // the column order of the table. The same indexes address the window's fields through amount and
  // fieldText. A header row for the request must exist.
  QVariant cabeceraGuardada(const QString& tabla, int columna) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(tabla),
            {gsIdSolicitud});
    return rs.field(columna);
  }
};

TEST_P(MallasDiferenciaIDETest, KeyFiltersByColumn) {
  cabecera(QStringLiteral("T_ANEXO_HIDE17"));
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  // The key goes in as in and is expected to come out as out, where 0 means that the filter
  // swallowed it.
  struct Case {
    int malla, col, in, out;
    MsgIcon lista;  // the list message's icon; None: no message
  };
  const auto N = MsgIcon::None;
  // List columns refuse typing with a message, whose icon differs between the two grids. Amounts
  // take digits but no point or minus sign, dates accept the slash that operation numbers refuse,
  // the other concept turns letters into capitals, and keys 8 and 27 pass, the latter even in a
  // list column.
  const Case cases[] = {
      {0, kConceptoA, 'a', 0, MsgIcon::Exclamation},
      {0, kDeclaracionA, '1', 0, MsgIcon::Exclamation},
      {1, kConceptoB, 'x', 0, MsgIcon::Information},
      {1, kDeclaracionB, '1', 0, MsgIcon::Information},
      {0, kImporteA, '5', '5', N},
      {0, kImporteA, '.', 0, N},
      {1, kImporteB, '-', 0, N},
      {0, kOperacionA, '/', 0, N},
      {1, kOperacionB, '7', '7', N},
      {0, kInicioA, '/', '/', N},
      {1, kFinB, 'a', 0, N},
      {1, kOtroB, 'a', 'A', N},
      {1, kOtroB, 13, 0, N},
      {0, kImporteA, ';', 0, N},
      {0, kImporteA, 8, 8, N},
      {1, kConceptoB, 27, 27, N},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "grid " << c.malla << " column " << c.col << " key " << c.in);
    ui().reset();
    // The filter depends on the current column, so the column has to be set before the key is
    // sent.
    w.grid(c.malla)->grid()->setCol(c.col);
    // keyPress changes its argument in place, hence a copy of the constant case value.
    int key = c.in;
    w.grid(c.malla)->keyPress(key);
    EXPECT_EQ(key, c.out);
    if (c.lista == N) {
      EXPECT_TRUE(ui().messages.empty());
      // A swallowed key beeps once, except 13 and the semicolon, which vanish silently. So a point
      // in the amount gives one beep, a semicolon there none, and 'a' turned into 'A' none.
      EXPECT_EQ(ui().beeps, c.out == 0 && c.in != 13 && c.in != ';' ? 1 : 0);
    } else {
      // This must be an ASSERT, because the lines below index the first message.
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
      EXPECT_EQ(ui().messages[0].icon, c.lista);
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    }
  }
}

TEST_P(MallasDiferenciaIDETest, RowChecksInColumnOrder) {
  // Freezes today at 15 June 2010, which makes 16/06/2010 a future date and 15/06/2010 the last
  // one accepted.
  ScopedClock clock(wallClock(QDate(2010, 6, 15)));
  cabecera(QStringLiteral("T_ANEXO_HIDE17"));
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  const QString ini =
      QStringLiteral("\r\n\r\nFecha inicial del periodo en el que se realizó el acreditamiento");
  const QString fin = QStringLiteral(
      "\r\n\r\nFecha final del período en el que se realizó el "
      "acreditamiento");
  const QString corrija = QStringLiteral("por favor registre correctamente el dato:");
  struct Case {
    int malla;
    Celdas celdas;
    QString mensaje;  // empty: stored
  };
  // Takes the row by value and returns the changed copy. A column that the row does not contain is
  // not added, so the row would come back unchanged.
  auto con = [](Celdas c, int col, const QVariant& v) {
    for (auto& [k, x] : c)
      if (k == col) x = v;
    return c;
  };
  const QString otros = QStringLiteral("OTROS IMPUESTOS FEDERALES");
  // All cases run in this order against one window and one table, so a refused row must not hinder
  // the next one. The three cases with an empty message leave rows behind, which the query at the
  // end reads.
  const std::vector<Case> cases = {
      {0, con(filaA(), kConceptoA, QString()),
       QStringLiteral("El campo CONCEPTO* es requerido, por favor registre el dato:\r\n\r\n")},
      // The amount is checked before the period.
      {0, con(con(filaA(), kImporteA, QString()), kInicioA, QStringLiteral("xx")),
       QStringLiteral(
           "El campo IMPORTE ACREDITADO es requerido, por favor registre el dato:\r\n\r\n"
           "Cantidad que se acredita del IDE pagado  por cada aplicación de acuerdo al "
           "gravamen.")},
      {0, filaA(QStringLiteral("31/02/2009")),
       QStringLiteral("El campo INI - PERIODO* es incorrecto, ") + corrija + ini},
      {0, filaA(QStringLiteral("01/01/10")),
       QStringLiteral(
           "El campo INI - PERIODO* es incorrecto. El año debe ser de cuatro dígitos, ") +
           corrija + ini},
      {0, filaA(QStringLiteral("01/06/2010"), QStringLiteral("16/06/2010")),
       QStringLiteral("La fecha no puede ser mayor a la fecha actual, ") + corrija + fin},
      {0, filaA(QStringLiteral("01/02/2010"), QStringLiteral("31/01/2010")),
       QStringLiteral("La fecha inicial del periodo no puede ser mayor a la fecha final. Por favor "
                      "registre correctamente el dato:")},
      // Today passes, the same day twice passes; grid A's operation number may be empty.
      {0, filaA(QStringLiteral("15/06/2010"), QStringLiteral("15/06/2010")), QString()},
      {1, filaB(QStringLiteral("ISR PROPIO"), QString(), QString()),
       QStringLiteral(
           "El campo NO DE OPERACIÓN* es requerido, por favor registre el dato:\r\n\r\n") +
           kAyudaOperacion},
      {1, filaB(otros, QString(), QStringLiteral("1")),
       QStringLiteral("El campo OTRO CONCEPTO es requerido, por favor registre el dato:\r\n\r\n"
                      "Señalar el nombre del gravamen contra el que se está aplicando el IDE "
                      "pagado.")},
      {1, filaB(otros, QStringLiteral(" ISR; FEDERAL "), QStringLiteral("2")), QString()},
      // Without "OTROS" (lower case does not count) the other concept is emptied.
      {1, filaB(QStringLiteral("Otros impuestos"), QStringLiteral("ALGO"), QStringLiteral("3")),
       QString()},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const Case& c = cases[k];
    const bool ok = guarda(w, c.malla, c.celdas);
    EXPECT_EQ(ok, c.mensaje.isEmpty());
    // Both branches read the first message, so an empty list has to stop the test here.
    ASSERT_FALSE(ui().messages.empty());
    if (!c.mensaje.isEmpty()) {
      // Comparing the whole list proves that a failed check ends the attempt: no second check
      // reports and the save question is never asked.
      EXPECT_EQ(texts(), QStringList{c.mensaje});
      EXPECT_EQ(ui().messages[0].title, kMalla);
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      continue;
    }
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"));
    // The second button is the default for saving a row, whereas the deletion question further
    // down defaults to the first.
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar datos de la malla!!!"));
    EXPECT_EQ(last(), kGuardado);
  }
  Recordset rs;
  // The ordering puts the single AD row before the CD rows and sorts those by operation number, so
  // the comparison does not depend on insertion order.
  rs.open(cn(),
          QStringLiteral("SELECT CONCEPTO_OTROS, CVE_TIPO_RETENCION, NO_OPERACION FROM "
                         "T_ANEXO_HIDE17_IMPUESTOS ORDER BY CVE_TIPO_RETENCION, NO_OPERACION"));
  std::vector<QStringList> filas;
  for (; !rs.eof(); rs.moveNext())
    filas.push_back({displayText(rs.field(0)), displayText(rs.field(1)), displayText(rs.field(2))});
  // " ISR; FEDERAL " is stored as "ISR FEDERAL", without the semicolon and outer spaces, and
  // "ALGO" is gone because its concept lacks the capitals "OTROS".
  EXPECT_EQ(filas, (std::vector<QStringList>{
                       {"", "AD", ""}, {"ISR FEDERAL", "CD", "2"}, {"", "CD", "3"}}));
}

TEST_P(MallasDiferenciaIDETest, StoresFollowTheHeaderAndDuplicatesAreRefused) {
  cabecera(QStringLiteral("T_ANEXO_HIDE17"));
  wAnexoHIDE17 w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.grid(0)->grid()->allowAddNew());
  // A pending header edit stays on screen, unsaved.
  w.setFieldText(5, QStringLiteral("7"));
  w.btnGuardar->setEnabled(true);  // as typing does
  ASSERT_TRUE(guarda(w, 0, filaA()));
  // mid(1) skips the save question, leaving only what was said after the Yes.
  EXPECT_EQ(texts().mid(1), QStringList{kGuardado});
  EXPECT_EQ(ui().messages[1].title, kMalla);
  // f, g and m follow the rows, stored and shown; d keeps its stored 0.
  const QString tabla = QStringLiteral("T_ANEXO_HIDE17");
  // With c = 1000, stored d = 0 and one credit of 100, column 13 holds the credit sum of 100, and
  // columns 14 and 19 hold 1000 - 0 - 100 = 900.
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 13)), Currency::fromUnits(100));
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 14)), Currency::fromUnits(900));
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 19)), Currency::fromUnits(900));
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 5)), Currency());
  EXPECT_EQ(w.fieldText(5), QStringLiteral("7"));
  EXPECT_EQ(w.amount(13), Currency::fromUnits(100));
  // The screen computes with the unsaved 7 in d: 1000 - 7 - 100 = 893, against the 900 stored.
  EXPECT_EQ(w.amount(19), Currency::fromUnits(893));  // the screen with its pending d
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());

  // The same credit again: the duplicate's text and nothing after it.
  EXPECT_FALSE(guarda(w, 0, filaA()));
  const QString duplicado = QStringLiteral(
      "Registro duplicado.\r\nLa combinación de campos CONCEPTO + TIPO DECLARACIÓN + PERÍODO + "
      "NO. DE OPERACIÓN no puede duplicarse.");
  EXPECT_EQ(texts().mid(1), QStringList{duplicado});
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  // The flag is the window's: the next after-update of the other grid is silent too.
  EXPECT_TRUE(w.mbErrorMalla);
  ui().reset();
  // Called directly, without storing a row, to show that the flag is used up: this call gives no
  // message and leaves the flag false.
  w.grid(1)->afterUpdate();
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(w.mbErrorMalla);

  // A compensation may repeat the credit's concept and period; it repeats itself only with
  // its operation number.
  const Celdas b = filaB(QStringLiteral("ISR PROPIO"), QString(), QStringLiteral("55"));
  ASSERT_TRUE(guarda(w, 1, b));
  EXPECT_EQ(last(), kGuardado);
  // The confirmation text is the same in both grids, but grid 1 uses its own title where grid 0
  // uses kMalla.
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmación de datos de la malla!!!"));
  EXPECT_FALSE(guarda(w, 1, b));
  EXPECT_EQ(last(), duplicado);
  Celdas otra = b;
  // The last cell of filaB is the operation number, so the row now differs from the stored one in
  // that field alone.
  otra.back().second = QStringLiteral("56");
  ASSERT_TRUE(guarda(w, 1, otra));
  EXPECT_EQ(last(), kGuardado);
  // Two compensations of 50 give 100 in column 15, and column 19 falls to 1000 - 0 - 100 - 100 =
  // 800, again with the stored d and not the pending 7.
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 15)), Currency::fromUnits(100));
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 19)), Currency::fromUnits(800));
  // Newest first in ANEXO 12.
  w.grid(1)->grid()->requery();
  // Operation 56 was stored after 55, so after the requery it is on the first row.
  EXPECT_EQ(w.grid(1)->grid()->cellText(0, kOperacionB), QStringLiteral("56"));
}

TEST_P(MallasDiferenciaIDETest, DeletingSelectedRowsLowersTheHeaderSums) {
  cabecera(QStringLiteral("T_ANEXO_HIDE18"));
  // Four credits of 10, 20, 30 and 40 with separate periods in January to April 2009. They are
  // inserted directly, before the window loads, so the header sum is first expected to follow them
  // at the deletion.
  for (int n : {1, 2, 3, 4})
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HIDE18_IMPUESTOS (ID_SOLICITUD, "
                       "CVE_TIPO_RETENCION, CVE_CONCEPTO, IMPORTE, CVE_TIPODEC, PERINI, "
                       "PERFIN) VALUES (?, 'AD', 'ISR RETENIDO A TERCEROS', ?, '1', ?, ?)"),
        {gsIdSolicitud, units(10 * n), QDate(2009, n, 1), QDate(2009, n, 2)});
  wAnexoHIDE18 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid(0)->grid();
  // Oldest first in ANEXO 13.
  EXPECT_EQ(Currency::fromVariant(g->cellValue(0, kImporteA)), Currency::fromUnits(10));
  // A pending b of 5 that is never saved; the deletion must neither store it nor wipe it from the
  // screen.
  w.setFieldText(3, QStringLiteral("5"));
  // Oldest first, rows 0 to 2 are the credits of 10, 20 and 30, so only the 40 remains.
  for (int r : {0, 1, 2}) g->selectRow(r);
  ui().answers = {MsgAnswer::Yes};
  // One Yes covers the whole selection: the question names the count of 3 and is not repeated per
  // row.
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(
      texts(),
      (QStringList{QStringLiteral("Se eliminará(n) 3 registro(s) de la malla. ¿ Esta seguro ?"),
                   QStringLiteral("El registro seleccionado de la malla se eliminó "
                                  "correctamente.")}));
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(g->rows(), 1);
  const QString tabla = QStringLiteral("T_ANEXO_HIDE18");
  // The sum over the remaining row is 100 - 60 = 40, both stored and shown.
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 11)), Currency::fromUnits(40));
  EXPECT_EQ(w.amount(11), Currency::fromUnits(40));
  // The stored b is still 0 while the screen keeps 5, so the deletion updated the sums without
  // saving the pending edit.
  EXPECT_EQ(Currency::fromVariant(cabeceraGuardada(tabla, 3)), Currency());
  EXPECT_EQ(w.amount(3), Currency::fromUnits(5));
  EXPECT_TRUE(w.btnGuardar->isEnabled());

  // A profile that only consults browses the rows.
  gsPerfil = QStringLiteral("ANALISIS");
  // The profile is set before this second window is built and loaded, so the window opens under
  // it. It still shows the one remaining row, with adding, updating and deleting switched off
  // where checked.
  wAnexoHIDE18 v;
  ASSERT_TRUE(v.load());
  EXPECT_EQ(v.grid(0)->rows(), 1);
  EXPECT_FALSE(v.grid(0)->grid()->allowAddNew());
  EXPECT_FALSE(v.grid(1)->grid()->allowUpdate());
  EXPECT_FALSE(v.grid(0)->grid()->allowDelete());
}

// TEST_P bodies run only once their suite is instantiated, so without this line none of the tests
// above would execute.
Q7305_DB_ENGINES(MallasDiferenciaIDETest);

}  // namespace
