// ANEXO 14A: the IETU payments, the ISR payments and the withheld and creditable ISR, three
// grids on one table, driven as a user drives them. "Today" is 15/06/2010 at 12:00:00.

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/wAnexoHIETU19A.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "data/BulkInsert.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "reports/ReportEngine.h"
#include "session/Session.h"

using namespace q7305;
using W = wAnexoHIETU19A;
using test::Cells;
using test::withCells;

namespace {

// The blank line between the paragraphs of a message, used both after a text and before one.
const QString kFin = QStringLiteral("\r\n\r\n");
// Ends with the blank line because a required-field refusal is followed by the help text of its
// field.
const QString kRequerido = QStringLiteral(" es requerido, por favor registre el dato.") + kFin;
// Shared by the payment and withheld grids, whose messages differ only in the field's caption:
// "MES*" in the first and "MES" in the second.
const QString kAyudaMes =
    QStringLiteral("El mes al que corresponde el Pago Provisional efectuado.");
const QString kAyudaCompensacion =
    QStringLiteral("Monto del impuesto provisional cubierto a través de compensación.");
const QString kAyudaAviso = QStringLiteral(
    "Folio de recepción del aviso presentado por la compensación a que se refiere el campo "
    "Compensación.");
const QString kAyudaMe = QStringLiteral(
    "ISR acreditable del extranjero, determinado en los términos del artículo 6 de la LISR, "
    "debe coincidir con dato declarado.");
const QString kAyudaTc = QStringLiteral(
    "Tipo de cambio para convertir la moneda extranjera del ISR acreditable del extranjero a "
    "moneda nacional y que debe ser el publicado en el D.O.F el último día hábil del mes al que "
    "corresponda.");
// The common start of the four date refusals; each case appends its own reason.
const QString kFechaMal =
    QStringLiteral("El campo FECHA DE ACEPTACIÓN es incorrecto, por favor corrija el dato.") + kFin;

// A payment row that passes, with its own operation number.
Cells pago(int operacion) {
  // Cash is the only amount, so the tax of an unchanged row is 1000. The date lies between 1990
  // and the fixed clock's day, so the date rules pass unless a case replaces it.
  return {{W::MES, QStringLiteral("ENERO")},
          {W::NO_OPERACION, QString::number(operacion)},
          {W::F_ACEPTACION, QStringLiteral("17/02/2010")},
          {W::MONTO_EFECTIVO, QStringLiteral("1000")}};
}

// Holds the helpers for the three kinds of row, IA, IB and IC, which share one table. Tests enter
// rows with add() to exercise the window's checks, or write them with insert() to bypass those
// checks, then read the table back with stored() and count().
class AnexoHIETU19ATest : public test::AnnexTest {
 protected:
  static bool add(W& w, int grid, const Cells& cells) {
    // The grid's page is brought to the front first, as a user must do. The window reacts to page
    // changes, so a direct call on a hidden grid would skip part of its behaviour.
    w.gridPages()->setCurrentIndex(grid);
    return addRow(w.grid(grid)->grid(), cells);
  }
  // A stored row of a kind with some of its amounts.
  void insert(const QString& tipo, const QString& mes, const QString& operacion,
              const std::vector<std::pair<const char*, QString>>& montos,
              const QString& id = QString()) {
    // The four columns every row gets; the amounts add theirs after them. Names and values are
    // appended in step, because the statement matches them by position.
    QStringList cols{"ID_SOLICITUD", "CVE_TIPO_RETENCION", "MES", "NO_OPERACION"};
    QVariantList values{id.isEmpty() ? gsIdSolicitud : id, tipo, mes, operacion};
    for (const auto& [c, v] : montos) {
      cols << QString::fromLatin1(c);
      // Amounts are given as text and converted to Currency, so decimals such as 500.25 reach the
      // column without passing through a floating-point number.
      values << Currency::fromText(v).toVariant();
    }
    QStringList marks;
    // One mark for each column, so the statement fits however many amounts the caller gives. The
    // values are bound, and only the column names become part of the text.
    for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19A (%1) VALUES (%2)")
                     .arg(cols.join(u','), marks.join(u',')),
                 values);
  }
  // Columns of the request's rows of a kind, "|"-joined, ordered by month and operation.
  QStringList stored(const QString& tipo, const QString& columns) {
    Recordset rs;
    // The month is stored as its name, so the order is alphabetical and not that of the calendar:
    // ABRIL would come before ENERO. Expected lists in the tests follow this order.
    rs.open(cn(),
            QStringLiteral("SELECT %1 FROM T_ANEXO_HIETU19A WHERE ID_SOLICITUD = ? AND "
                           "CVE_TIPO_RETENCION = ? ORDER BY MES, NO_OPERACION")
                .arg(columns),
            {gsIdSolicitud, tipo});
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList row;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant v = rs.field(i);
        // Null is shown as "~" to tell it from an empty text. Amounts are recognised by the value
        // or by the column's kind and go through Currency, so both engines give the same text,
        // such as 1000 or 1500.25.
        row << (v.isNull() ? QStringLiteral("~")
                : Currency::holds(v) || rs.fieldInfo(i).kind == ColumnKind::Currency
                    ? Currency::fromVariant(v).toString()
                    : displayText(v));
      }
      out << row.join(u'|');
    }
    return out;
  }
  // Counts the rows of all three kinds together, for the current request unless another one is
  // named.
  int count(const QString& id = QString()) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HIETU19A WHERE ID_SOLICITUD = ?"),
                {id.isEmpty() ? gsIdSolicitud : id})
        .toInt();
  }
  // The six totals as shown ("" for an empty one).
  static QStringList totales(W& w) {
    // The position of each text matters to the callers: 0 is the sum for IA, 1 the sum for IB, and
    // 2 to 5 are the sums of IC's amounts.
    QStringList out;
    for (int i = 0; i < W::kTotales; ++i) out << w.total(i)->text();
    return out;
  }
  // Fixed for the whole test, which makes both the latest accepted date and the stamp of the IC
  // rows predictable.
  ScopedClock clock_{QDateTime(QDate(2010, 6, 15), QTime(12, 0, 0))};
};

// Runs the checks of the two payment grids in one window. Each case starts from a row that passes
// and changes only the cells under test, so its message can come from nothing else.
TEST_P(AnexoHIETU19ATest, PaymentRowsAreCheckedInOrderAndStoreTheirTax) {
  struct Case {
    int grid;
    Cells cambios;
    // Decides the branch taken in the loop: with a text the row must be refused with exactly that
    // message, and when empty it must be stored.
    QString mensaje;   // empty: stored
    QString impuesto;  // MONTO_IETU_ISR of the stored row
  };
  const QString vacia;
  // The compensation and its notice require each other, and an amount of zero does not satisfy the
  // notice. The notice is trimmed before it is measured: " 123456789 " counts nine characters and
  // is refused, while "12345|67890;" loses two signs and passes with ten. The sum in the second
  // case is 1000 + 200 + 50 + 25 = 1275.
  const Case cases[] = {
      {W::IA, {}, vacia, QStringLiteral("1000")},
      {W::IB,
       {{W::MONTO_COMPENSADO, QStringLiteral("200")},
        {W::NUM_AVISOCOMP, QStringLiteral("1234567890")},
        {W::MONTO_ESTIMULO, QStringLiteral("50")},
        {W::MONTO_IETU_ACRED, QStringLiteral("25")}},
       vacia,
       QStringLiteral("1275")},
      {W::IA,
       {{W::MES, QStringLiteral("  ")}},
       QStringLiteral("El campo MES*") + kRequerido + kAyudaMes},
      {W::IB,
       {{W::NO_OPERACION, QVariant()}},
       QStringLiteral("El campo NO. DE OPERACIÓN*") + kRequerido +
           QStringLiteral("El número de operación con que fue recibida y registrada en el DGR la "
                          "declaración que se indica.")},
      {W::IA,
       {{W::F_ACEPTACION, QVariant()}},
       QStringLiteral("El campo FECHA DE ACEPTACIÓN") + kRequerido +
           QStringLiteral("Fecha del registro en el DGR de la operación con que fue recibida la "
                          "declaración de pago.")},
      {W::IA,
       {{W::MONTO_EFECTIVO, QVariant()}},
       QStringLiteral("El campo EFECTIVO") + kRequerido +
           QStringLiteral("Monto del impuesto pagado en efectivo.")},
      {W::IB,
       {{W::MONTO_EFECTIVO, QVariant()}},
       QStringLiteral("El campo EFECTIVO") + kRequerido +
           QStringLiteral("Monto del impuesto provisional pagado en efectivo.")},
      {W::IA,
       {{W::MONTO_COMPENSADO, QStringLiteral("500")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN") + kRequerido + kAyudaAviso},
      // A notice of blanks is no notice.
      {W::IA,
       {{W::MONTO_COMPENSADO, QStringLiteral("500")}, {W::NUM_AVISOCOMP, QStringLiteral("    ")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN") + kRequerido + kAyudaAviso},
      {W::IA,
       {{W::MONTO_COMPENSADO, QStringLiteral("500")},
        {W::NUM_AVISOCOMP, QStringLiteral(" 123456789 ")}},
       QStringLiteral("El campo AVISO DE COMPENSACIÓN debe tener mínimo 10 caracteres, por favor "
                      "corrija el dato.")},
      {W::IA,
       {{W::MONTO_COMPENSADO, QStringLiteral("500")},
        {W::NUM_AVISOCOMP, QStringLiteral("12345|67890;")}},
       vacia,
       QStringLiteral("1500")},
      {W::IA,
       {{W::NUM_AVISOCOMP, QStringLiteral("1234567890")}},
       QStringLiteral("El campo COMPENSACIÓN") + kRequerido + kAyudaCompensacion},
      {W::IB,
       {{W::MONTO_COMPENSADO, QStringLiteral("0")},
        {W::NUM_AVISOCOMP, QStringLiteral("1234567890")}},
       QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato.")},
      {W::IA,
       {{W::F_ACEPTACION, QStringLiteral("16/06/2010")}},
       kFechaMal + QStringLiteral("No se aceptan fechas posteriores a la fecha actual.")},
      {W::IA,
       {{W::F_ACEPTACION, QStringLiteral("31/12/1989")}},
       kFechaMal + QStringLiteral("No se aceptan fechas anteriores al año 1990.")},
      {W::IB, {{W::F_ACEPTACION, QStringLiteral("31/02/2009")}}, kFechaMal + "Fecha incorrecta."},
      {W::IA,
       {{W::F_ACEPTACION, QStringLiteral("17/02/10")}},
       kFechaMal + QStringLiteral("El formato es incorrecto. El formato valido es: DD/MM/AAAA")},
  };
  W w;
  ASSERT_TRUE(w.load());
  // Increased for every case, refused ones included, so no row can collide with an earlier one.
  // The stored rows therefore carry the numbers of their cases: 101, 102 and 111.
  int operacion = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mensaje.toStdString());
    ui().reset();
    // Counted before each attempt, so the checks below measure this case alone.
    const int antes = count();
    const Cells celdas = withCells(pago(++operacion), c.cambios);
    if (c.mensaje.isEmpty()) {
      // An assertion that stops the test, since a row missing here would make the comparisons
      // after the loop misleading.
      ASSERT_TRUE(add(w, c.grid, celdas)) << last().toStdString();
      ASSERT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los "
                                                     "datos del registro actual ?"),
                                      QStringLiteral("Registro actualizado correctamente.")}));
      EXPECT_EQ(count(), antes + 1);
      continue;
    }
    EXPECT_FALSE(add(w, c.grid, celdas));
    // Exactly one text: the check stops at its first failure and the question about storing is
    // never reached.
    EXPECT_EQ(texts(), QStringList{c.mensaje});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(count(), antes);
  }
  // The stored rows: the kind, the tax as the sum of its amounts, the notice cleaned.
  EXPECT_EQ(
      stored("IA",
             "MES, NO_OPERACION, F_ACEPTACION, MONTO_IETU_ISR, NUM_AVISOCOMP, "
             "MONTO_ESTIMULO, MONTO_RETNAC"),
      (QStringList{"ENERO|101|17/02/2010|1000|~|~|~", "ENERO|111|17/02/2010|1500|1234567890|~|~"}));
  // The IB row proves the kind is taken from the grid used, and its tax includes the incentive and
  // the creditable amount besides cash and compensation.
  EXPECT_EQ(stored("IB", "NO_OPERACION, MONTO_IETU_ISR, NUM_AVISOCOMP"),
            QStringList{"102|1275|1234567890"});
}

// Uniqueness is kept at two levels, and both are tested: the grid compares a new row with the
// stored ones and names the columns, while the table's key stops whatever reaches it otherwise.
TEST_P(AnexoHIETU19ATest, MonthAndOperationAreUniqueWithinAKind) {
  W w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, W::IA, pago(7)));
  ASSERT_TRUE(add(w, W::IA, withCells(pago(8), {{W::MES, QStringLiteral("MARZO")}})));
  ui().reset();
  // Only the amount differs from the stored row, which shows that amounts take no part in the
  // comparison.
  EXPECT_FALSE(add(w, W::IA, withCells(pago(7), {{W::MONTO_EFECTIVO, QStringLiteral("5")}})));
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No se permiten duplicados en: MES + NO_OPERACION")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  // The same month and number in the other kind.
  EXPECT_TRUE(add(w, W::IB, pago(7)));
  // A stored row changed without touching its key is not compared with itself.
  DataGrid* g = w.grid(W::IA)->grid();
  // The previous add() left the IB page in front, so the IA page has to be selected again before
  // its rows are edited.
  w.gridPages()->setCurrentIndex(W::IA);
  g->setRow(0);
  g->setCellValue(W::MONTO_EFECTIVO, QStringLiteral("2500"));
  EXPECT_TRUE(g->update());
  // A stored row changed onto another one's key meets the table's key: nothing changes.
  ui().reset();
  // Row 1 is MARZO with operation 8. Both cells change before update(), so the row as a whole
  // moves onto ENERO and 7, held by row 0.
  g->setRow(1);
  g->setCellValue(W::MES, QStringLiteral("ENERO"));
  g->setCellValue(W::NO_OPERACION, QStringLiteral("7"));
  EXPECT_FALSE(g->update());
  // The refused edit would otherwise stay pending in the grid.
  g->cancelUpdate();
  EXPECT_FALSE(ui().messages.empty());
  // ENERO has the amount from the accepted change, with its tax recalculated to 2500, and MARZO is
  // as it was first stored.
  EXPECT_EQ(stored("IA", "MES, NO_OPERACION, MONTO_IETU_ISR"),
            (QStringList{"ENERO|7|2500", "MARZO|8|1000"}));
  // The key leaves IC rows out.
  insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "1"}});
  // Rows of this kind may repeat month and operation because their operation is a stamp, which two
  // rows stored in the same second share. An IB row repeating ENERO and 7 is still thrown back by
  // the table.
  EXPECT_NO_THROW(insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "2"}}));
  EXPECT_THROW(insert("IB", "ENERO", "7", {}), DbError);
}

// Covers the third grid, where no single amount is required but at least one must be given, and
// where fields go in pairs: foreign amount with exchange rate, controlling company's RFC with its
// amount, and other ISR with its description.
TEST_P(AnexoHIETU19ATest, WithheldRowsAreCheckedInOrderStampedAndConverted) {
  // Here each case lists its whole row, as there is no base row to change.
  struct Case {
    Cells celdas;
    QString mensaje;  // empty: stored
  };
  const QString mes = QStringLiteral("ENERO");
  // Each pair is tried with either half missing, and the foreign amount and its rate also with a
  // zero. A description of blanks counts as nothing typed, so the second case is refused for
  // having no amount and not for lacking its pair.
  const Case cases[] = {
      {{{W::MONTO_RETNAC, QStringLiteral("10")}},
       QStringLiteral("El campo MES") + kRequerido + kAyudaMes},
      {{{W::MES, mes}, {W::DESC_OTROS, QStringLiteral("  ")}},
       QStringLiteral("Es necesario que registre al menos el monto de algún pago provisional.")},
      {{{W::MES, mes}, {W::MONTO_ACRED_ME, QStringLiteral("100")}},
       QStringLiteral("El campo TIPO DE CAMBIO") + kRequerido + kAyudaTc},
      {{{W::MES, mes}, {W::MONTO_TIPOCAMBIO, QStringLiteral("13.5")}},
       QStringLiteral("El campo ISR ACREDITABLE EN M.E.") + kRequerido + kAyudaMe},
      {{{W::MES, mes}, {W::MONTO_ACRED_ME, QStringLiteral("100")}, {W::MONTO_TIPOCAMBIO, "0"}},
       QStringLiteral("El campo TIPO DE CAMBIO debe ser mayor a cero, por favor corrija el dato.") +
           kFin + kAyudaTc},
      {{{W::MES, mes}, {W::MONTO_ACRED_ME, QStringLiteral("0")}, {W::MONTO_TIPOCAMBIO, "13"}},
       QStringLiteral(
           "El campo ISR ACREDITABLE EN M.E. debe ser mayor a cero, por favor corrija el dato.") +
           kFin + kAyudaMe},
      {{{W::MES, mes}, {W::RFC_CONTROLADORA, QStringLiteral("AAA010101AA1")}},
       QStringLiteral("El campo PP ENTREGADO A CONTROLADORA") + kRequerido +
           QStringLiteral("El importe de los pagos provisionales del ISR que fue entregado a la "
                          "controladora. Este renglón se utiliza por las sociedades controladas y "
                          "controladora en forma individual, debe coincidir con datos "
                          "declarados.")},
      {{{W::MES, mes}, {W::MONTO_OTROS, QStringLiteral("5")}},
       QStringLiteral("El campo DESCRIPCIÓN OTROS") + kRequerido +
           QStringLiteral("Descripción del otro ISR acreditable.")},
      {{{W::MES, mes}, {W::DESC_OTROS, QStringLiteral("CRÉDITO")}},
       QStringLiteral("El campo OTROS") + kRequerido +
           QStringLiteral("Cualquier otro ISR que sea acreditable en términos de la legislación "
                          "aplicable al IETU")},
      {{{W::MES, QStringLiteral("FEBRERO")}, {W::MONTO_RETNAC, QStringLiteral("10")}}, {}},
      {{{W::MES, QStringLiteral("MARZO")},
        {W::MONTO_ACRED_ME, QStringLiteral("100")},
        {W::MONTO_TIPOCAMBIO, QStringLiteral("13.5")},
        {W::RFC_CONTROLADORA, QStringLiteral("AAA010101AA1")},
        {W::MONTO_CONTROLADORA, QStringLiteral("7")},
        {W::MONTO_OTROS, QStringLiteral("3")},
        {W::DESC_OTROS, QStringLiteral("ISR ÑANDÚ 5% | ok")}},
       {}},
  };
  W w;
  ASSERT_TRUE(w.load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mensaje.toStdString());
    ui().reset();
    const bool ok = add(w, W::IC, c.celdas);
    // A stored row needs no further check here; its contents are compared after the loop.
    if (c.mensaje.isEmpty()) {
      EXPECT_TRUE(ok) << last().toStdString();
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(texts(), QStringList{c.mensaje});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  }
  // The stamp of the store, the amount in national currency, the other ISR as typed (cleaned).
  EXPECT_EQ(stored("IC",
                   "MES, NO_OPERACION, MONTO_RETNAC, MONTO_ACRED_MN, RFC_CONTROLADORA, "
                   "DESC_OTROS, F_ACEPTACION, MONTO_IETU_ISR"),
            (QStringList{"FEBRERO|N/A_15062010120000|10|~|~|~|~|~",
                         "MARZO|N/A_15062010120000|~|1350|AAA010101AA1|ISR ÑANDÚ 5%  ok|~|~"}));
  // A changed row gets a new stamp.
  ScopedClock later{QDateTime(QDate(2010, 6, 15), QTime(18, 7, 9))};
  // From here on the clock reads 18:07:09, so a row stored now must end in 180709 instead of
  // 120000.
  DataGrid* g = w.grid(W::IC)->grid();
  // Row 0 is FEBRERO, the first of the two rows stored above.
  g->setRow(0);
  g->setCellValue(W::MONTO_RETNAC, QStringLiteral("11"));
  ASSERT_TRUE(g->update());
  EXPECT_EQ(stored("IC", "NO_OPERACION, MONTO_RETNAC").value(0), "N/A_15062010180709|11");
}

// Separates the one RFC fault the user may overrule, a doubtful check character, from the faults
// that block the row whatever the answer is.
TEST_P(AnexoHIETU19ATest, ControllingCompanysRfcMayKeepOnlyADoubtfulCheckCharacter) {
  // The outcome depends on the RFC and the answer together, so the same RFC appears twice with
  // opposite results.
  struct Case {
    QString rfc;
    MsgAnswer respuesta;
    bool guardado;
    QString mensaje;  // the validator's message within the question
  };
  // The only validator message that can be kept. It is also compared further down to decide
  // whether the question about correcting is expected.
  const QString digito = QStringLiteral(
      "El digito verificador (último caracter) parece incorrecto: B\r\nLos caracteres permitidos "
      "son: 0...9 y A");
  const QString largo =
      QStringLiteral("El número de caracteres es incorrecto y debe contener un mínimo de doce.");
  // Answering No means "do not correct it" and keeps the doubtful RFC, while Yes sends the user
  // back. Seven characters and fourteen give the same length message, and 010132 fails because its
  // day is 32.
  const Case cases[] = {
      {QStringLiteral("AAA010101AAB"), MsgAnswer::No, true, digito},
      {QStringLiteral("AAA010101AAB"), MsgAnswer::Yes, false, digito},
      {QStringLiteral("AAA0101"), MsgAnswer::No, false, largo},
      {QStringLiteral("AAAA010101AAA1"), MsgAnswer::No, false, largo},
      {QStringLiteral("AAA010132AA1"), MsgAnswer::No, false,
       QStringLiteral("La dia de la fecha es incorrecto: 010132")},
  };
  W w;
  ASSERT_TRUE(w.load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rfc.toStdString());
    ui().reset();
    // The second answer is for the question about storing the row, which is reached only when the
    // RFC is kept.
    ui().answers = {c.respuesta, MsgAnswer::Yes};
    const int antes = count();
    EXPECT_EQ(add(w, W::IC,
                  {{W::MES, QStringLiteral("ABRIL")},
                   {W::RFC_CONTROLADORA, c.rfc},
                   {W::MONTO_CONTROLADORA, QStringLiteral("9")}}),
              c.guardado);
    EXPECT_EQ(count(), antes + (c.guardado ? 1 : 0));
    ASSERT_FALSE(ui().messages.empty());
    // The RFC box is always the first one. A kept row brings the question about storing after it,
    // so the total number of messages is not fixed.
    const MessageCall& m = ui().messages[0];
    const QString texto =
        QStringLiteral("El campo RFC CONTROLADORA es incorrecto:") + kFin + c.mensaje;
    // All faults use the same Yes/No box, but only the doubtful character adds the question to its
    // text.
    EXPECT_EQ(m.text,
              c.mensaje == digito ? texto + kFin + QStringLiteral("¿Desea corregirlo?") : texto);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_EQ(m.title, QStringLiteral("Confirmar..."));
  }
  // Of the five attempts just the first one, answered No, leaves a row.
  EXPECT_EQ(stored("IC", "RFC_CONTROLADORA"), QStringList{"AAA010101AAB"});
}

// The stamp identifies IC rows in the operation column, so its form must not change with the
// user's regional settings.
TEST_P(AnexoHIETU19ATest, TheStampIsFourteenDigitsWhateverTheLocaleAndSharedWithinASecond) {
  // Remembers the current default, which belongs to the whole process; left changed, it would
  // reach the tests that run afterwards.
  const QLocale before;
  for (const char* locale : {"C", "es_MX"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    // Day, month, hour, minute and second are padded to two digits: 5 March at 9:04:07 gives 05,
    // 03, 2010, 09, 04 and 07.
    EXPECT_EQ(W::sello(QDateTime(QDate(2010, 3, 5), QTime(9, 4, 7))),
              QStringLiteral("N/A_05032010090407"));
    EXPECT_EQ(W::sello(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 58))),
              QStringLiteral("N/A_31122009235958"));
  }
  // The checks above are EXPECT and not ASSERT, so a failed comparison still gets to this line.
  QLocale::setDefault(before);
  W w;
  ASSERT_TRUE(w.load());
  // The clock does not move between the two rows, so both receive the same stamp, and the second
  // is accepted all the same.
  for (const char* r : {"1", "2"})
    ASSERT_TRUE(add(w, W::IC, {{W::MES, QStringLiteral("MAYO")}, {W::MONTO_RETNAC, r}}));
  EXPECT_EQ(stored("IC", "NO_OPERACION, MONTO_RETNAC"),
            (QStringList{"N/A_15062010120000|1", "N/A_15062010120000|2"}));
}

}  // namespace

namespace {

// Checks which rows and columns feed each total, then the rounding of the foreign one, and last
// that a total cannot be kept with a typed value.
TEST_P(AnexoHIETU19ATest, SixSumsByKindZeroWithoutRowsAndTheForeignOneRoundedToEven) {
  {
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(totales(w), QStringList(6, QStringLiteral("0")));  // shown as $0.00
  }
  // IA adds up to 1000 + 500.25 = 1500.25. The 99 stored under another request must stay out of
  // it.
  insert("IA", "ENERO", "1", {{"MONTO_IETU_ISR", "1000"}});
  insert("IA", "MAYO", "2", {{"MONTO_IETU_ISR", "500.25"}});
  insert("IB", "ENERO", "1", {{"MONTO_IETU_ISR", "7"}});
  insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "3"}, {"MONTO_OTROS", "4"}});
  insert("IA", "ENERO", "1", {{"MONTO_IETU_ISR", "99"}}, QStringLiteral("OTRA"));
  struct Case {
    const char* mn;  // the sum of MONTO_ACRED_MN ("" : no row has one)
    QString shown;
  };
  // Halves go to the even neighbour: 1234.50 shows 1234, 1235.50 shows 1236 and 0.5 shows 0. The
  // negative value is shown unrounded, and a sum over Null shows 0.
  const Case cases[] = {{"1234.50", "1234"}, {"1235.50", "1236"}, {"1234.40", "1234"},
                        {"0.5", "0"},        {"-3.5", "-3.5"},    {"", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mn);
    // There is a single IC row, so its amount is the whole sum. An empty text binds Null instead
    // of zero.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HIETU19A SET MONTO_ACRED_MN = ? WHERE "
                                "CVE_TIPO_RETENCION = 'IC'"),
                 {*c.mn ? Currency::fromText(QString::fromLatin1(c.mn)).toVariant() : QVariant()});
    // A new window for each value, because the table was changed directly and the open grids would
    // not know of it.
    W w;
    ASSERT_TRUE(w.load());
    // Only the fourth total changes from case to case; the others prove that the update did not
    // disturb them.
    EXPECT_EQ(totales(w), (QStringList{"1500.25", "7", "3", c.shown, "0", "4"}));
  }
  // What is typed into a total gives way to the sums on entering or leaving it.
  W w;
  ASSERT_TRUE(w.load());
  // The first and the last total stand for the six; one comes from a payment grid and the other
  // from the IC grid.
  for (int i : {0, 5}) {
    w.total(i)->setText(QStringLiteral("999"));
    // The signal is emitted directly, so the test does not depend on the window being shown or
    // active.
    emit w.total(i)->gotFocus();
    EXPECT_EQ(totales(w).at(i), i == 0 ? "1500.25" : "4");
    w.total(i)->setText(QStringLiteral("999"));
    emit w.total(i)->lostFocus();
    EXPECT_EQ(totales(w).at(i), i == 0 ? "1500.25" : "4");
  }
  // A stored row brings its kind's sum up to date.
  ASSERT_TRUE(add(w, W::IB, pago(2)));
  // The 7 already stored plus the 1000 of the new payment, without reloading the window.
  EXPECT_EQ(totales(w).at(1), QStringLiteral("1007"));
}

// Another program dropped MONTO_IETU_ISR: the sums the window reads at its opening fail naming
// the column on both engines, in Spanish, never adding its name as a text.
TEST_P(AnexoHIETU19ATest, ASumOfAColumnAnotherProgramDroppedIsToldNamingIt) {
  insert("IA", "ENERO", "1", {{"MONTO_IETU_ISR", "1000"}});
  {
    // The block ends this connection before the window is opened, so the change is complete by
    // then.
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HIETU19A" DROP COLUMN "MONTO_IETU_ISR")"));
  }
  W w;
  // The result is not checked: what matters here is the messages left behind.
  w.load();
  // Each grid that sums the column tells its own failure.
  ASSERT_FALSE(texts().isEmpty());
  // Every message has to carry both the explanation and the column's name, so a stray one of
  // another sort would fail the test.
  for (const QString& told : texts()) {
    EXPECT_TRUE(told.contains(QStringLiteral(
        "Una tabla de la base de datos no tiene una columna que el programa usa (otro programa "
        "cambió la tabla, o la base de datos es de otra versión). Actualice la base de datos o "
        "solicite apoyo al SEMU de su localidad. (")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("MONTO_IETU_ISR"))) << told.toStdString();
  }
}

// The deletion works on the request and not on the visible page: all three kinds go, and another
// request's rows stay.
TEST_P(AnexoHIETU19ATest, EliminarDeletesEveryKindOfTheRequestAfterOneQuestion) {
  const QString otra = QStringLiteral("OTRA0101010001200932");
  {
    // Nothing stored: nothing asked.
    W w;
    ASSERT_TRUE(w.load());
    // The button is enabled on loading even when there is nothing to delete; the click then ends
    // without a question.
    EXPECT_TRUE(w.btnEliminar->isEnabled());
    ui().reset();
    w.btnEliminar_Click();
    EXPECT_TRUE(ui().messages.empty());
  }
  storeRequest(otra);
  insert("IA", "ENERO", "1", {{"MONTO_IETU_ISR", "10"}});
  insert("IB", "ENERO", "1", {{"MONTO_IETU_ISR", "20"}});
  insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "30"}});
  insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "30"}}, otra);
  W w;
  ASSERT_TRUE(w.load());
  // Starts from the last page to show that the deletion also reaches the pages behind it and
  // returns to the first one.
  w.gridPages()->setCurrentIndex(W::IC);
  ui().reset();
  // With No the three rows remain; the second click, with nothing queued, goes through with the
  // deletion.
  ui().answers = {MsgAnswer::No};
  w.btnEliminar_Click();
  EXPECT_EQ(count(), 3);
  ui().reset();
  w.btnEliminar_Click();
  ASSERT_EQ(texts(), (QStringList{"¿ Realmente desea eliminar los datos registrados ?",
                                  "Registro eliminado."}));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(count(), 0);
  // Its row has the same kind, month and operation as one of those deleted and differs only by
  // request.
  EXPECT_EQ(count(otra), 1);
  // Relies on IA, IB and IC being consecutive numbers, as the other loops over the grids do.
  for (int g = W::IA; g <= W::IC; ++g) EXPECT_EQ(w.grid(g)->rows(), 0);
  EXPECT_EQ(w.gridPages()->currentIndex(), 0);
  EXPECT_EQ(totales(w), QStringList(6, QStringLiteral("0")));
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // Restaurar brings both back.
  w.btnRestaurar_Click();
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
}

// Follows the button through a pending row discarded, a row stored and a total edited.
TEST_P(AnexoHIETU19ATest, RestaurarFollowsTheEditsAndDropsAPendingRow) {
  W w;
  ASSERT_TRUE(w.load());
  // The window is never shown, so isVisible() would be false for any button. isVisibleTo() tells
  // whether it would appear if the window were shown.
  EXPECT_TRUE(w.btnRestaurar->isVisibleTo(&w));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  DataGrid* g = w.grid(W::IA)->grid();
  g->setRow(g->rows());
  g->setCellValue(W::MES, QStringLiteral("JUNIO"));
  // Called by hand after setting the cell, so that the window is told of the edit.
  g->change();
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  w.btnRestaurar_Click();
  // Restoring discards the pending row without storing it, and disables the button again because
  // nothing is left to undo.
  EXPECT_FALSE(g->isEditing());
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  EXPECT_EQ(count(), 0);
  // A stored row disables it again.
  g->setRow(g->rows());
  for (const auto& [c, v] : pago(1)) g->setCellValue(c, v);
  // Enabled by force so that the check after update() can only pass if storing the row disables
  // it.
  w.btnRestaurar->setEnabled(true);
  ASSERT_TRUE(g->update());
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // Typing into a total enables it too.
  emit w.total(3)->changed();
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
}

// A row that fails its check stays in edit when the user moves to another page. It is dropped,
// with a message, on coming back to its page.
TEST_P(AnexoHIETU19ATest, APageWhoseGridHoldsARefusedRowDropsItWhenSelected) {
  W w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid(W::IB)->grid();
  w.gridPages()->setCurrentIndex(W::IB);
  g->setRow(g->rows());
  g->setCellValue(W::MES, QStringLiteral("JUNIO"));
  // With only the month filled the row cannot pass, which leaves the grid in edit as the test
  // needs.
  EXPECT_FALSE(g->update());
  ASSERT_TRUE(g->isEditing());
  w.gridPages()->setCurrentIndex(W::IA);
  // Reset after leaving the page, so the message compared below belongs to the return alone.
  ui().reset();
  w.gridPages()->setCurrentIndex(W::IB);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Se canceló el pago provisional inconcluso que "
                                                "existia en el grupo de datos seleccionado.")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
  EXPECT_FALSE(g->isEditing());
  // The grids keep their own captions.
  EXPECT_EQ(g->caption(),
            QStringLiteral("INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE ISR EFECTUADOS"));
  // The tab has a shorter text than the grid's caption, and the two must not be mixed up.
  EXPECT_EQ(w.gridPages()->tabText(W::IB), QStringLiteral("PAGOS PROVISIONALES DE ISR"));
}

// A payment's operation number and amount corrected on its line while another clerk deletes a
// payment before it and the administrator upgrades the database (its table rebuilt with a
// column back in its place): the correction reaches its own payment, refused once (the rows
// read with other columns), and no other payment changes.
TEST_P(AnexoHIETU19ATest, ACorrectionDuringAnUpgradeReachesItsOwnPayment) {
  // Enough rows for the edited one to lie well inside the grid, with others before and after it
  // that must not change.
  constexpr int kRows = 1500;
  // MONTO_RETNAC last, as a program that added it later left it: the upgrade puts it back.
  cn().execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HIETU19A" DROP COLUMN "MONTO_RETNAC")"));
  // Adding the column again puts it last in the table, which gives the upgrade a reason to rebuild
  // it.
  cn().execute(
      QStringLiteral(R"(ALTER TABLE "T_ANEXO_HIETU19A" ADD COLUMN "MONTO_RETNAC" CURRENCY)"));
  // Six digits with leading zeros, so that the order of the texts is that of the numbers and row
  // 500 holds operation 000500.
  const auto operacion = [](int i) { return QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')); };
  {
    // One transaction for all the rows; finish() comes before commit() so that the last of them
    // are included.
    UnitOfWork tx(cn());
    BulkInsert rows(
        cn(), QStringLiteral("T_ANEXO_HIETU19A"),
        {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION"),
         QStringLiteral("MES"), QStringLiteral("NO_OPERACION"), QStringLiteral("F_ACEPTACION"),
         QStringLiteral("MONTO_EFECTIVO"), QStringLiteral("MONTO_IETU_ISR")},
        QStringLiteral("prueba"));
    for (int i = 0; i < kRows; ++i)
      rows.add({gsIdSolicitud, QStringLiteral("IA"), QStringLiteral("ENERO"), operacion(i),
                QDate(2010, 2, 17), Currency::fromUnits(1).toVariant(),
                Currency::fromUnits(1).toVariant()});
    rows.finish();
    tx.commit();
  }
  W w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid(W::IA)->grid();
  // Makes sure of the starting position, since everything below depends on row 500 being this
  // payment.
  ASSERT_EQ(g->cellText(500, W::NO_OPERACION), operacion(500));
  g->setRow(500);
  // Both cells remain pending while the table changes underneath. The operation is part of the
  // row's key, so the row must be found later by its former value and not by the one typed.
  g->setCellValue(W::NO_OPERACION, QStringLiteral("900500"));
  g->setCellValue(W::MONTO_EFECTIVO, QStringLiteral("7"));
  Connection other;
  other.open(gsConexion);
  // Operation 10 comes before the edited one, so every later row moves up by one place.
  other.execute(QStringLiteral("DELETE FROM T_ANEXO_HIETU19A WHERE NO_OPERACION = ?"),
                {operacion(10)});
  DatabaseUpgrade::upgrade(other);
  // One refusal: on the server the statement it prepared before the change, told as such; on
  // the file the rows read with other columns. The correction then shows on its own payment,
  // as typed, and the next store stores it.
  const auto store = [&] {
    // Clears the earlier messages and queues a Yes, so that each attempt is judged by its own last
    // message.
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    return g->update();
  };
  EXPECT_FALSE(store());
  // The engines refuse for different reasons. On Postgres, 0A000 is the state returned when a
  // prepared statement's result columns have changed; the other engine reports the row as changed
  // by another user.
  if (engine() == Engine::Postgres)
    EXPECT_TRUE(last().endsWith(QStringLiteral("(0A000))"))) << last().toStdString();
  else
    EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
  // One row before it is gone, so the payment is now at 499. Staying at 500 would put the
  // correction on its neighbour.
  EXPECT_EQ(g->row(), 499);
  EXPECT_EQ(g->cellText(W::NO_OPERACION), QStringLiteral("900500"));
  EXPECT_EQ(g->cellText(W::MONTO_EFECTIVO), QStringLiteral("7"));
  // The second attempt needs nothing typed again: the correction was kept in the cells.
  EXPECT_TRUE(store());
  EXPECT_EQ(last(), QStringLiteral("Registro actualizado correctamente."));
  // All payments but the deleted one: 1499 entries, with 900500 holding 7 and the rest holding 1.
  std::map<QString, QString> expected;
  for (int i = 0; i < kRows; ++i)
    if (i != 10)
      expected[i == 500 ? QStringLiteral("900500") : operacion(i)] = i == 500 ? "7" : "1";
  // Within this test the name hides the fixture's method stored(), which reads one kind in a fixed
  // order. A map by operation makes the order irrelevant.
  std::map<QString, QString> stored;
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT NO_OPERACION, MONTO_EFECTIVO FROM T_ANEXO_HIETU19A"));
  for (const QVariantList& row : rs.rows())
    stored[row[0].toString()] = Currency::fromVariant(row[1]).toString();
  // Comparing the whole maps catches a correction written to the wrong payment as well as a lost
  // or an additional one.
  EXPECT_EQ(stored, expected);
}

// Unlike the payment tests this one stores nothing; it passes characters to each grid's filter and
// gathers those that survive.
TEST_P(AnexoHIETU19ATest, KeysByColumn) {
  struct Case {
    int grid;
    int col;
    QString typed;
    QString kept;
  };
  // The point is dropped from an amount, so "4.5e" leaves 45, but kept in the exchange rate, where
  // "13.5$" leaves 13.5. Letters are turned into capitals, and the RFC drops the "ñ" that the
  // description keeps.
  const Case cases[] = {
      {W::IA, W::NO_OPERACION, "12a-3", "123"},       {W::IB, W::F_ACEPTACION, "1/2.x", "1/2"},
      {W::IB, W::MONTO_ESTIMULO, "4.5e", "45"},       {W::IC, W::MONTO_TIPOCAMBIO, "13.5$", "13.5"},
      {W::IC, W::RFC_CONTROLADORA, "a&,ñ-1", "A&,1"}, {W::IC, W::DESC_OTROS, "a%ñ;", "A%Ñ"},
      {W::IA, W::NUM_AVISOCOMP, "x-1;", "X-1"},
  };
  W w;
  ASSERT_TRUE(w.load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    DataGrid* g = w.grid(c.grid)->grid();
    g->setCol(c.col);
    QString kept;
    for (QChar ch : c.typed) {
      // The filter receives the key by reference: it may replace it, as with capitals, or set it
      // to zero to refuse it.
      int key = ch.unicode();
      w.grid(c.grid)->keyPress(key);
      if (key) kept += QChar(key);
    }
    EXPECT_EQ(kept, c.kept);
  }
  // The month takes no key at all.
  ui().reset();
  // The column must be current before the key is sent, since the filter looks at it to decide.
  w.grid(W::IC)->grid()->setCol(W::MES);
  int key = 'E';
  w.grid(W::IC)->keyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Seleccione un mes de la lista.")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
}

// A reading profile must still get the data and the printing, while everything that writes is
// hidden or switched off.
TEST_P(AnexoHIETU19ATest, AReadingProfileSeesRowsAndSumsButChangesNothing) {
  insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "30"}});
  // Set before the window is built, so that it is opened under this profile.
  gsPerfil = QStringLiteral("CONSULTA");
  W w;
  ASSERT_TRUE(w.load());
  // The single stored row has 30 in MONTO_RETNAC, the third total.
  EXPECT_EQ(totales(w), (QStringList{"0", "0", "30", "0", "0", "0"}));
  for (int g = W::IA; g <= W::IC; ++g) {
    DataGrid* dg = w.grid(g)->grid();
    EXPECT_FALSE(dg->allowAddNew());
    EXPECT_FALSE(dg->allowUpdate());
    EXPECT_FALSE(dg->allowDelete());
  }
  EXPECT_FALSE(w.btnEliminar->isVisibleTo(&w));
  EXPECT_FALSE(w.btnRestaurar->isVisibleTo(&w));
  EXPECT_TRUE(w.btnImprimir->isVisibleTo(&w));
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  // This profile gets the plain question, without the warning about empty sections, although two
  // of the three have no rows.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
}

// The text of the closing question depends on the data first and then on the profile, so rows are
// added step by step between the windows.
TEST_P(AnexoHIETU19ATest, ClosingAsRegistroNamesTheEmptySectionsOrRemindsOfAnexo14) {
  // Begins with the blank line because it follows a warning here; the question that stands alone
  // is written out without it at the end.
  const QString pregunta = kFin + QStringLiteral("¿Realmente desea cerrar el módulo?");
  const QString vacias =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ");
  const QString aviso = kFin + QStringLiteral(
                                   "Si no registra los datos respectivos, el contenido "
                                   "del Anexo 14 podría ser incorrecto.");
  {
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = {MsgAnswer::No};
    // A No makes Form_Unload return false, which keeps the window open.
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(last(), vacias +
                          "\r\nINTEGRACIÓN DE LOS PAGOS PROVISIONALES DE IETU EFECTUADOS\r\n"
                          "INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE ISR EFECTUADOS\r\n"
                          "RETENIDOS, ACREDITABLES EN EL EXTRANJERO Y PAGOS PROVISIONALES "
                          "ENTREGADOS A SU CONTROLADORA" +
                          aviso + pregunta);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    // The second button is No, so pressing Enter does not close a window that still has empty
    // sections.
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  }
  // A row without amounts is enough for its section to count as captured.
  insert("IB", "ENERO", "1", {});
  {
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    // The ISR section has left the list, and the other two keep their order.
    EXPECT_EQ(last(), vacias +
                          "\r\nINTEGRACIÓN DE LOS PAGOS PROVISIONALES DE IETU EFECTUADOS\r\n"
                          "RETENIDOS, ACREDITABLES EN EL EXTRANJERO Y PAGOS PROVISIONALES "
                          "ENTREGADOS A SU CONTROLADORA" +
                          aviso + pregunta);
  }
  // With these two rows no section is empty, so the reminder about Anexo 14 takes the place of the
  // list.
  insert("IA", "ENERO", "1", {});
  insert("IC", "ENERO", "N/A_1", {});
  for (const char* perfil : {"REGISTRO", "ADMINISTRACION"}) {
    gsPerfil = QString::fromLatin1(perfil);
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    EXPECT_FALSE(w.Form_Unload());  // the default answer is No
    // Both profiles see the same complete data; only the capturing one is reminded to update Anexo
    // 14.
    EXPECT_EQ(last(), gsPerfil == QStringLiteral("REGISTRO")
                          ? QStringLiteral("Si agregó, eliminó o actualizó algún monto, es "
                                           "necesario que actualice los datos del Anexo 14, porque "
                                           "sus campos calculados dependen de los montos "
                                           "registrados en este Anexo.") +
                                pregunta
                          : QStringLiteral("¿Realmente desea cerrar el módulo?"));
  }
}

// The last two characters of the request's identifier choose the format, and with it the header
// value and the template.
TEST_P(AnexoHIETU19ATest, HeaderAndPrintFollowTheRequestsFormat) {
  gsEjercicioCompensado = QStringLiteral("2008");
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    SCOPED_TRACE(suffix.toStdString());
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeRequest(gsIdSolicitud);
    W w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 14A: ") + gsIdSolicitud);
    // Format 32 shows the request's period and 41 the year compensated, set above to a value of
    // its own.
    EXPECT_EQ(w.headerValue(2)->text(), suffix == "32" ? gsPeriodo : gsEjercicioCompensado);
    ui().reset();
    w.btnImprimir_Click();
    EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
    // Rows of the last kind only are data to print.
    insert("IC", "ENERO", "N/A_1", {{"MONTO_RETNAC", "1"}});
    // A second window is needed because the row was written directly to the table after the first
    // one had loaded.
    W v;
    ASSERT_TRUE(v.load());
    ui().reset();
    v.btnImprimir_Click();  // no template in the test's program folder
    // The message about the template shows that printing got past the check for data, and its
    // ending shows which file the format selects.
    EXPECT_TRUE(last().endsWith(QStringLiteral("/Reportes/wAnexoHIETU19A_") + suffix +
                                QStringLiteral(".RPT")))
        << last().toStdString();
  }
}

// Places each amount by its position in the printed text: it must appear after its own kind's
// caption and before the next one.
TEST_P(AnexoHIETU19ATest, TemplatesPrintEachKindUnderItsCaption) {
  // Each kind has figures of its own, so finding one in the text identifies the section that
  // printed it.
  insert("IA", "ENERO", "111", {{"MONTO_IETU_ISR", "1000"}, {"MONTO_EFECTIVO", "1000"}});
  insert("IB", "MARZO", "222", {{"MONTO_IETU_ISR", "1275"}, {"MONTO_ESTIMULO", "50"}});
  insert("IC", "ENERO", "N/A_1", {{"MONTO_ACRED_MN", "1350"}, {"MONTO_TIPOCAMBIO", "13.5"}});
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    SCOPED_TRACE(suffix.toStdString());
    const QString text = test::printedTemplate(cn(), QStringLiteral("wAnexoHIETU19A"), suffix);
    const qsizetype ia = text.indexOf("INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE IETU EFECTUADOS");
    const qsizetype ib = text.indexOf("INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE ISR EFECTUADOS");
    const qsizetype ic = text.indexOf("RETENIDOS, ACREDITABLES EN EL EXTRANJERO");
    // The first caption may be at position zero, while the others must follow it in order. A
    // missing caption gives -1 and fails.
    EXPECT_TRUE(ia >= 0 && ib > ia && ic > ib) << text.toStdString();
    // The lower limit also covers a text that is not found, since -1 can never be greater than ia.
    EXPECT_TRUE(text.indexOf("111") > ia && text.indexOf("111") < ib);
    EXPECT_TRUE(text.indexOf("$1,275.00") > ib && text.indexOf("$1,275.00") < ic);
    EXPECT_GT(text.indexOf("$1,350.00"), ic);
    // The rate is looked for without a currency format, and its decimal must survive the printing.
    EXPECT_TRUE(text.contains("13.5"));
  }
}

Q7305_DB_ENGINES(AnexoHIETU19ATest);

}  // namespace
