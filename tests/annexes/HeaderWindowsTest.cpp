// The header windows of ANEXO 8, 9, 10 and their "bis", one row of a table per annex, on both
// engines: the request and the empty state at load, the read-only profiles, the declarations
// frame's rules and the chain of operation numbers after every field, the store with its
// messages and stored columns, the closing questions by profile, pending edit and grid state,
// restore, delete, a delete the database refuses; and, for ANEXO 8 and 9, the captions that
// name the year's rates. What only one annex does (its fields, formulas and field checks)
// stays in its own test file.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "annexes/AnnexRows.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "base/Clock.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Window = annex::AnnexWindow;

// A stored column of the header row: a text, a number (double), an amount (Currency), or
// Null (an invalid value); `notNull` also asks for a value (alone: any value).
struct StoredValue {
  const char* column;
  QVariant want;
  bool notNull = false;
};
// A close with No (Yes where `yes`): the profile, whether Guardar waits, whether the grid
// has a row, the question shown.
struct Close {
  QString perfil;
  bool pending, rows;
  QString text;
  bool yes = false;
};

// A rule of the declarations frame: row `row` filled (-1: none; dated `date`, or the day
// fillRow gives), then field `field` set to `text` (0: none); the refusal's text, page (-1:
// the page shown stays) and focus.
struct FrameCase {
  int row;
  std::optional<QString> date;
  int field;
  QString text;
  QString message;
  int page, focus;
};
FrameCase typed(int field, const QString& text, const QString& message, int page, int focus) {
  return {-1, std::nullopt, field, text, message, page, focus};
}
FrameCase filled(int row, const QString& date, const QString& message, int page, int focus) {
  return {row, date, 0, QString(), message, page, focus};
}
FrameCase emptied(int row, int field, const QString& message, int page, int focus) {
  return {row, std::nullopt, field, QString(), message, page, focus};
}

// What one annex's header window is and does.
struct HeaderWindow {
  const test::HeaderAnnex* annex;
  std::function<std::unique_ptr<Window>()> open;
  QString title;  // the window's title before the request
  QStringList tabs;
  std::vector<std::pair<int, QDate>> dates;  // the date fields and their earliest day
  std::vector<FrameCase> frame;              // the frame's rules in their order
  int sumField;                              // the ISR payments' sum, empty until a calculation
  QString noPayments;                        // what it shows calculated without payments
  // The captions of the taxes caused that name the year's rates: the two labels, and the
  // captions by the request's period (none: no rates).
  int isrRateLabel = 0, impacRateLabel = 0;
  std::vector<std::array<QString, 3>> rates;
  int typedField;  // a typed amount, locked to the reading profiles
  // A stored header (columns in units) shown to the reading profiles in `readOnlyField`,
  // what is locked to them besides the buttons and the frame, and their closing question.
  std::vector<std::pair<QString, int>> readOnlyStored;
  int readOnlyField;
  std::function<std::vector<QWidget*>(const Window&)> locked;
  QString readOnlyClose;
  // The first store: the period of the request (empty: the fixture's), the message naming
  // the empty grid, the page it brings forward, and what it stores of the annex's own.
  QString periodo;
  QString storedNoRows;
  int paymentsPage;
  std::vector<StoredValue> stored;
  std::vector<Close> closes;  // after that store
  // The store with a payment (its second amount): the typed field's new value, the message,
  // what is stored.
  int secondAmount;
  int typedUnits;
  QString storedWithRows;
  std::vector<StoredValue> storedWithPayment;
  QStringList deleteTexts;
  // The title of the box of a delete the database refuses (empty: the plain box without an
  // icon, its number and description apart by a blank line; else critical).
  QString deleteErrorTitle;
};

template <class W>
std::function<std::unique_ptr<Window>()> window() {
  return [] { return std::make_unique<W>(); };
}

const QString kPlain = QStringLiteral("¿Realmente desea cerrar el módulo?");
const QString kPending = QStringLiteral(
                             "Existen cambios que están pendientes de guardar, si no los guarda "
                             "se perderán.\r\n\r\n") +
                         kPlain;
const QString kReminderHead =
    QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ");
const QString kIncorrect = QStringLiteral(
    "Si no registra los datos respectivos, los campos calculados serán incorrectos.\r\n\r\n");
// The closing question naming the empty grid's section: after a line break, with the warning.
QString reminder(const QString& section, bool warning = true, bool lineBreak = true) {
  return kReminderHead + (lineBreak ? QStringLiteral("\r\n") : QString()) + section +
         QStringLiteral("\r\n\r\n") + (warning ? kIncorrect : QString()) + kPlain;
}
QString continueWith(const QString& what) {
  return QStringLiteral(
             "Datos registrados.\r\n\r\nPuede continuar con la captura de datos de los ") +
         what;
}
const QString kOtherAnnexes = continueWith(QStringLiteral("otros anexos correspondientes."));
const QStringList kDeleted = {QStringLiteral("¿ Realmente desea eliminar los datos registrados ?"),
                              QStringLiteral("Registro eliminado.")};
const QString kNoConsolidados = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");
const QString kConsolidados = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS");
const QString kCausados = QStringLiteral("Determinación de Impuestos Causados");
const QString kSaldo = QStringLiteral("Determinación del Saldo a Favor");
const QDate k2000(2000, 1, 1);
QVariant units(int n) { return Currency::fromUnits(n).toVariant(); }
QString tomorrow() { return dateText(today().addDays(1)); }
const QString kMay4 = QStringLiteral("04/05/2009");
const QString kFeb31 = QStringLiteral("31/02/2009");
const QString kFirstDateRequired =
    QStringLiteral("La Fecha de la primera declaración es requerida.");
const QString kFourthDateRequired =
    QStringLiteral("La Fecha de la cuarta declaración es requerida.");
const QString kNormalDateRequired =
    QStringLiteral("La Fecha de la declaración Normal es requerida.");
const QString kComplementaryNotFuture = QStringLiteral(
    "La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual.");
const QString kBisNormalDateRequired =
    QStringLiteral("La Fecha de la Normal es requerida, por favor registre el dato.");
const QString kBisNormalDateWrong = QStringLiteral(
    "La Fecha de Presentación de la Declaración Normal es incorrecta, por favor corrijala.");
const QString kBisComplementaryNotFuture = QStringLiteral(
    "La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la "
    "fecha actual, por favor corrijala.");
const QString kBisFourthNumberRequired = QStringLiteral(
    "El No. de Operación de la cuarta complementaria es requerido, por favor registre el dato.");
const QString kBisFirstAmountRequired = QStringLiteral(
    "El importe declarado de la primera complementaria es requerido, por favor registre el "
    "dato.");

// ---- One row per annex ----

HeaderWindow anexo8() {
  const QString section = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS");
  return {
      .annex = &test::kAnexo8,
      .open = window<wAnexoHTRADIV>(),
      .title = QStringLiteral("ANEXO 8"),
      .tabs = {QStringLiteral("Pagos Provisionales Efectuados"), kCausados, kSaldo},
      // The first complementary declaration may go back to 1990.
      .dates = {{3, QDate(1990, 1, 1)}, {6, k2000}, {9, k2000}, {12, k2000}, {58, k2000}},
      .frame = {typed(2, QStringLiteral("100"), kFirstDateRequired, -1, 3),
                typed(10, QStringLiteral("123"), kFourthDateRequired, -1, 12),
                typed(9, kMay4,
                      QStringLiteral("El No. de Operación de la Declaración es requerido, por "
                                     "favor registre el dato."),
                      -1, 7),
                filled(0, kFeb31,
                       QStringLiteral("La Fecha de Presentación de la Normal es "
                                      "incorrecta."),
                       -1, 58),
                filled(2, tomorrow(), kComplementaryNotFuture, -1, 6),
                emptied(0, 57,
                        QStringLiteral("El monto declarado de la Declaración Normal es requerido, "
                                       "por favor registre el dato."),
                        -1, 57),
                emptied(1, 2,
                        QStringLiteral("El monto declarado de la primera complementaria es "
                                       "requerido, por favor registre el dato."),
                        -1, 2),
                emptied(0, 56,
                        QStringLiteral("El No. de Operación de la Declaración Normal es "
                                       "requerido, por favor registre el dato."),
                        -1, 56)},
      .sumField = 13,
      .noPayments = QStringLiteral("0"),
      .isrRateLabel = 25,
      .impacRateLabel = 39,
      .rates = {{QStringLiteral("012007 - 122007"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
                 QStringLiteral("Q. IMPUESTO CAUSADO (1.25%)")},
                {QStringLiteral("012009 - 122009"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
                 QStringLiteral("Q. IMPUESTO CAUSADO")},
                {QStringLiteral("012012 - 122012"), QStringLiteral("F. IMPUESTO CAUSADO (30%)"),
                 QStringLiteral("Q. IMPUESTO CAUSADO (0%)")},
                {QStringLiteral("2009 - 20X9"), QStringLiteral("F. IMPUESTO CAUSADO"),
                 QStringLiteral("Q. IMPUESTO CAUSADO")},
                {QString(), QStringLiteral("F. IMPUESTO CAUSADO"),
                 QStringLiteral("Q. IMPUESTO CAUSADO")}},
      .typedField = 15,
      .readOnlyStored = {{QStringLiteral("RETENIDO_ISR"), 100}, {QStringLiteral("SUMAS_ISR"), 7}},
      .readOnlyField = 17,
      .locked = [](const Window& w) { return std::vector<QWidget*>{w.panel(1)}; },
      .readOnlyClose = kPlain,
      .periodo = QStringLiteral("012007 - 122007"),
      .storedNoRows = QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar "
                                     "con la captura de los PAGOS PROVISIONALES EFECTUADOS."),
      .paymentsPage = 0,
      .stored = {{"INPC_O2", 80.0},
                 {"EJERCICIO_BASE", 2005.0},
                 {"FACTOR_ACTUALIZACION", 1.25},
                 {"FACTOR_ACTUALIZACION_COPIA", 1.25},
                 {"IMPUESTO_ACTUALIZADO_IMPAC", units(1250)},
                 {"TOTAL_IMPUESTO_PAGADO_IMPAC", units(35)},
                 {"SUMA_PAGOS_PROV_ISR", units(0)}},
      // Only the capturing profile is reminded of the empty grid.
      .closes = {{QStringLiteral("REGISTRO"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminder(section, true, false)},
                 {QStringLiteral("REGISTRO"), false, true, kPlain},
                 {QStringLiteral("ADMINISTRACION"), false, false, kPlain}},
      .secondAmount = 20,
      .typedUnits = 101,
      .storedWithRows = QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar "
                                       "con la captura de datos de los otros anexos "
                                       "correspondientes."),
      .storedWithPayment = {{"SUMA_PAGOS_PROV_IMPAC", units(20)}},
      .deleteTexts = kDeleted,
      .deleteErrorTitle = QStringLiteral("EliminarRegistro......"),
  };
}

HeaderWindow anexo9() {
  const QString numberRequired =
      QStringLiteral("El No. de Operación de la declaración es requerido, por favor registrelo.");
  return {
      .annex = &test::kAnexo9,
      .open = window<wAnexoHTRRC1>(),
      .title = QStringLiteral("ANEXO 9"),
      .tabs = {QStringLiteral("Pagos Provisionales No Consolidados"), kCausados, kSaldo},
      .dates = {{3, k2000}, {6, k2000}, {9, k2000}, {12, k2000}, {63, k2000}},
      .frame = {typed(2, QStringLiteral("100"),
                      QStringLiteral("La Fecha de la primera declaración es requerida, por favor "
                                     "registre el dato."),
                      -1, 3),
                typed(10, QStringLiteral("123"),
                      QStringLiteral("La Fecha de la cuarta declaración es requerida, por favor "
                                     "registre el dato."),
                      -1, 12),
                typed(6, kMay4, numberRequired, 0, 4), typed(9, kMay4, numberRequired, -1, 7),
                filled(0, kFeb31,
                       QStringLiteral("La Fecha de Presentación de la Normal es incorrecta."), -1,
                       63),
                filled(3, kFeb31,
                       QStringLiteral("La Fecha de Presentación de la complementaria es "
                                      "incorrecta."),
                       -1, 9),
                filled(2, tomorrow(), kComplementaryNotFuture, -1, 6),
                filled(0, tomorrow(),
                       QStringLiteral("La Fecha de Presentación de la Normal debe ser menor o "
                                      "igual a la fecha actual."),
                       -1, 63),
                emptied(0, 62,
                        QStringLiteral("El monto declarado de la Normal es requerido, por favor "
                                       "registrelo."),
                        -1, 62),
                emptied(1, 2,
                        QStringLiteral("El monto declarado de la primera complementaria es "
                                       "requerido, por favor registrelo."),
                        -1, 2),
                emptied(0, 61,
                        QStringLiteral("El No. de Operación de la Normal es requerido, por favor "
                                       "registrelo."),
                        -1, 61),
                filled(0, QStringLiteral(""), kNormalDateRequired, -1, 63)},
      .sumField = 13,
      .noPayments = QStringLiteral("0"),
      .isrRateLabel = 25,
      .impacRateLabel = 41,
      .rates = {{QStringLiteral("012007 - 122007"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
                 QStringLiteral("R. IMPUESTO CAUSADO (1.25%)")},
                {QStringLiteral("012009 - 122009"), QStringLiteral("F. IMPUESTO CAUSADO (28%)"),
                 QStringLiteral("R. IMPUESTO CAUSADO ")},
                {QStringLiteral("012012 - 122012"), QStringLiteral("F. IMPUESTO CAUSADO (30%)"),
                 QStringLiteral("R. IMPUESTO CAUSADO (0%)")},
                {QStringLiteral("2009 - 20X9"), QStringLiteral("F. IMPUESTO CAUSADO "),
                 QStringLiteral("R. IMPUESTO CAUSADO ")},
                {QString(), QStringLiteral("F. IMPUESTO CAUSADO "),
                 QStringLiteral("R. IMPUESTO CAUSADO ")}},
      .typedField = 15,
      .readOnlyStored = {{QStringLiteral("RETENIDO_ISR"), 100}, {QStringLiteral("SUMAS_ISR"), 7}},
      .readOnlyField = 17,
      .locked =
          [](const Window& w) {
            return std::vector<QWidget*>{w.panel(1), w.panel(2)};
          },
      .readOnlyClose = kPlain,
      .storedNoRows = continueWith(kNoConsolidados),
      .paymentsPage = 0,
      .stored = {{"PART_NO_CONSOLIDABLE", 30.0},
                 {"PART_NO_CONSOLIDABLE_COPIA", 30.0},
                 {"INPC_B", 80.0},
                 {"FACTOR_ACTUALIZACION", 1.25},
                 {"EJERCICIO_BASE", QStringLiteral("2005")},
                 {"IMPUESTO_NO_CONSOLIDABLE_ISR", units(398)},
                 {"TOTAL_IMPUESTO_PAGADO_IMPAC", units(35)},
                 {"SF_CANTIDAD_DEVOLVER_IMPAC", units(180)},
                 {"SUMA_PAGOS_PROV_ISR", units(0)}},
      // Both editing profiles are reminded of the empty grid.
      .closes = {{QStringLiteral("ADMINISTRACION"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminder(kNoConsolidados)},
                 {QStringLiteral("ADMINISTRACION"), false, false, reminder(kNoConsolidados)},
                 {QStringLiteral("REGISTRO"), false, true, kPlain}},
      .secondAmount = 20,
      .typedUnits = 101,
      .storedWithRows = QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura "
                                       "de los datos de los otros anexos correspondientes."),
      .storedWithPayment = {{"SUMA_PAGOS_PROV_IMPAC", units(20)}},
      .deleteTexts = kDeleted,
  };
}

// ANEXO 10: the empty sums are stored as Null, what follows from them counts them as zero;
// exactly "REGISTRO" gets the warnings; the delete says nothing after its question.
HeaderWindow anexo10() {
  return {
      .annex = &test::kAnexo10,
      .open = window<wAnexoHTRAC>(),
      .title = QStringLiteral("ANEXO 10"),
      .tabs = {QStringLiteral("Pagos Provisionales No Consolidados"),
               QStringLiteral(
                   "Determinación de Impuestos Causados y Determinación del Saldo a Favor")},
      .dates = {{3, k2000}, {6, k2000}, {9, k2000}, {12, k2000}, {45, k2000}},
      .frame = {typed(2, QStringLiteral("100"), kFirstDateRequired, -1, 3),
                typed(10, QStringLiteral("123"), kFourthDateRequired, -1, 12),
                filled(3, kFeb31,
                       QStringLiteral("La Fecha de la Declaración Complementaria es incorrecta."),
                       -1, 9),
                filled(2, tomorrow(),
                       QStringLiteral("La Fecha de la Declaración Complementaria debe ser menor o "
                                      "igual a la fecha actual."),
                       -1, 6),
                emptied(1, 1,
                        QStringLiteral("El Número de Operación de la primera complementaria es "
                                       "requerida."),
                        -1, 1),
                emptied(3, 7,
                        QStringLiteral("El Número de Operación de la tercera complementaria es "
                                       "requerida."),
                        -1, 7),
                emptied(4, 10,
                        QStringLiteral("El Número de Operación de la cuarta Complementaria es "
                                       "requerida."),
                        -1, 10),
                emptied(2, 5,
                        QStringLiteral("El monto declarado de la segunda complementaria es "
                                       "requerido."),
                        -1, 5),
                // The Normal row sits at 43 to 45, after the taxes caused.
                filled(0, QStringLiteral(""), kNormalDateRequired, -1, 45),
                filled(0, kFeb31,
                       QStringLiteral("La Fecha de la Declaración Normal es incorrecta."), -1, 45),
                filled(0, tomorrow(),
                       QStringLiteral("La Fecha de la Declaración Normal debe ser menor o igual a "
                                      "la fecha actual."),
                       -1, 45),
                emptied(0, 43, QStringLiteral("El Número de Operación de la Normal es requerida."),
                        -1, 43),
                emptied(0, 44, QStringLiteral("El monto declarado de la normal es requerido."), -1,
                        44)},
      .sumField = 13,
      .noPayments = QString(),  // the sums stay empty without rows
      .typedField = 15,
      .readOnlyStored = {{QStringLiteral("RETENIDO_DIRECTO_ISR"), 100},
                         {QStringLiteral("SUMAS_ISR"), 7}},
      .readOnlyField = 18,
      .locked =
          [](const Window& w) {
            return std::vector<QWidget*>{static_cast<const wAnexoHTRAC&>(w).paymentsPanel(),
                                         w.panel(1)};
          },
      .readOnlyClose = kPlain,
      .storedNoRows = continueWith(kConsolidados),
      .paymentsPage = 0,
      .stored = {{"SUMA_PAGOS_PROV_ISR", QVariant()},
                 {"SUMA_PAGOS_PROV_IMPAC", QVariant()},
                 {"TOTAL_IMPUESTO_PAGADO_ISR", units(400)},
                 {"SF_CANTIDAD_DEVOLVER_IMPAC", units(-50)}},
      .closes = {{QStringLiteral("REGISTRO"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminder(kConsolidados)},
                 {QStringLiteral("REGISTRO"), false, true, kPlain},
                 {QStringLiteral("ADMINISTRACION"), true, false, kPlain},
                 {QStringLiteral("REGISTRO "), false, false, kPlain}},
      .secondAmount = 20,
      .typedUnits = 101,
      .storedWithRows = kOtherAnnexes,
      .storedWithPayment = {{"SUMA_PAGOS_PROV_IMPAC", units(20)}},
      .deleteTexts = {kDeleted[0]},
      .deleteErrorTitle = QStringLiteral("EliminarRegistro......"),
  };
}

HeaderWindow anexo8Bis() {
  const QString reminded =
      reminder(QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO"), false);
  return {
      .annex = &test::kAnexo8Bis,
      .open = window<wAnexoHTISR8BIS>(),
      .title = QStringLiteral("ANEXO 8 BIS"),
      .tabs = {kCausados, QStringLiteral("Pagos Provisionales Efectuados en el Ejercicio"), kSaldo},
      .dates = {{3, k2000}, {6, k2000}, {9, k2000}, {12, k2000}, {15, k2000}},
      .frame = {typed(2, QStringLiteral("100"), kBisNormalDateRequired, 0, 3),
                typed(10, QStringLiteral("123"),
                      QStringLiteral("La Fecha de la tercera complementaria es requerida, por "
                                     "favor registre el dato."),
                      0, 12),
                typed(15, kMay4, kBisFourthNumberRequired, 0, 13),
                filled(0, kFeb31, kBisNormalDateWrong, 0, 3),
                filled(2, tomorrow(), kBisComplementaryNotFuture, 0, 9),
                emptied(1, 5, kBisFirstAmountRequired, 0, 5)},
      .sumField = 33,
      .noPayments = QStringLiteral("0"),
      .typedField = 35,
      .readOnlyStored = {{QStringLiteral("ISR_RETENIDO"), 100},
                         {QStringLiteral("TOTAL_IMPUESTO_PAGADO_ISR"), 7}},
      .readOnlyField = 36,
      .locked =
          [](const Window& w) {
            return std::vector<QWidget*>{w.panel(0), w.panel(2)};
          },
      .readOnlyClose = reminded,
      .storedNoRows =
          continueWith(QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO")),
      .paymentsPage = 1,
      .stored = {{"SF_REF_DEVOLUCIONES_COMPENSACIONES", QStringLiteral("CN1234567890")},
                 {"SF_REMANENTE_DEVOLUCION", units(990)},
                 {"SF_DIFERENCIA_IETU", units(250)},
                 {"SUMA_PAGOS_PROV_ISR", QVariant(), true}},
      // The empty grid is named to every profile when nothing is pending; a reading profile
      // is never asked about pending changes.
      .closes = {{QStringLiteral("REGISTRO"), true, false, kPending},
                 {QStringLiteral("ADMINISTRACION"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminded},
                 {QStringLiteral("ANALISIS"), false, false, reminded},
                 {QStringLiteral("ANALISIS"), true, false, reminded, true},
                 {QStringLiteral("REGISTRO"), false, true, kPlain}},
      .secondAmount = 0,
      .typedUnits = 101,
      .storedWithRows = kOtherAnnexes,
      .storedWithPayment = {{"SUMA_PAGOS_PROV_ISR", units(10)}, {"ISR_RETENIDO", units(101)}},
      .deleteTexts = kDeleted,
      .deleteErrorTitle = QStringLiteral("ps_EliminarDatos......"),
  };
}

HeaderWindow anexo9Bis() {
  return {
      .annex = &test::kAnexo9Bis,
      .open = window<wAnexoHTISR9BIS>(),
      .title = QStringLiteral("ANEXO 9 BIS"),
      .tabs = {kCausados, QStringLiteral("Pagos Provisionales No Consolidados"), kSaldo},
      .dates = {{3, k2000}, {6, k2000}, {9, k2000}, {12, k2000}, {15, k2000}},
      .frame = {typed(2, QStringLiteral("100"), kBisNormalDateRequired, 0, 3),
                typed(8, QStringLiteral("100"),
                      QStringLiteral("La Fecha de la segunda complementaria es requerida, por "
                                     "favor registre el dato."),
                      0, 9),
                filled(0, kFeb31, kBisNormalDateWrong, 0, 3),
                filled(3, tomorrow(), kBisComplementaryNotFuture, 0, 12),
                typed(15, kMay4, kBisFourthNumberRequired, 0, 13),
                emptied(1, 5, kBisFirstAmountRequired, 0, 5),
                // The second complementary row's number and amount leave the page as it is.
                typed(9, kMay4,
                      QStringLiteral("El No. de Operación de la segunda complementaria es "
                                     "requerido, por favor registre el dato."),
                      -1, 7),
                emptied(2, 8,
                        QStringLiteral("El importe declarado de la segunda complementaria es "
                                       "requerido, por favor registre el dato."),
                        -1, 8)},
      .sumField = 33,
      .noPayments = QStringLiteral("0"),
      .typedField = 34,
      .readOnlyStored = {{QStringLiteral("SUMAS"), 7}},
      .readOnlyField = 35,
      .locked =
          [](const Window& w) {
            return std::vector<QWidget*>{w.panel(0), w.panel(2)};
          },
      .readOnlyClose = reminder(kNoConsolidados, true, false),
      .storedNoRows = continueWith(kNoConsolidados),
      .paymentsPage = 1,
      .stored = {{"PART_NO_CONSOLIDABLE", 40.0},
                 {"IMPUESTO_DETERMINADO", units(80)},
                 {"SUMA_PAGOS_PROV", QVariant(), true},
                 {"SF_SALDO_FAVOR_COMPENSACION", units(-255)}},
      // The empty grid is named to every profile when nothing is pending, after a line break
      // for the editing profiles only.
      .closes = {{QStringLiteral("REGISTRO"), true, false, kPending},
                 {QStringLiteral("ADMINISTRACION"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminder(kNoConsolidados)},
                 {QStringLiteral("ADMINISTRACION"), false, false, reminder(kNoConsolidados)},
                 {QStringLiteral("ANALISIS"), false, false, reminder(kNoConsolidados, true, false)},
                 {QStringLiteral("REGISTRO"), false, true, kPlain}},
      .secondAmount = 0,
      .typedUnits = 101,
      .storedWithRows = kOtherAnnexes,
      .storedWithPayment = {{"SUMA_PAGOS_PROV", units(10)}, {"SUMAS", units(111)}},
      .deleteTexts = kDeleted,
  };
}

// ANEXO 10 bis: exactly "REGISTRO" gets the warnings; the delete has its own texts.
HeaderWindow anexo10Bis() {
  return {
      .annex = &test::kAnexo10Bis,
      .open = window<wAnexoHTISR10BIS>(),
      .title = QStringLiteral("ANEXO 10 BIS"),
      .tabs = {kCausados, QStringLiteral("Pagos Provisionales Consolidados"), kSaldo},
      .dates = {{3, k2000}, {6, k2000}, {9, k2000}, {12, k2000}, {15, k2000}},
      .frame = {typed(2, QStringLiteral("100"), kBisNormalDateRequired, 0, 3),
                typed(8, QStringLiteral("100"),
                      QStringLiteral("La Fecha de la 2a. Complementaria es requerida, por favor "
                                     "registre el dato."),
                      0, 9),
                typed(11, QStringLiteral("100"),
                      QStringLiteral("La Fecha de la 3a. Complementaria es requerida, por favor "
                                     "registre el dato."),
                      0, 12),
                filled(0, kFeb31, kBisNormalDateWrong, 0, 3),
                filled(1, tomorrow(), kBisComplementaryNotFuture, 0, 6),
                emptied(0, 2,
                        QStringLiteral("El importe declarado de la Normal es requerido, por favor "
                                       "registre el dato."),
                        0, 2),
                emptied(2, 7,
                        QStringLiteral("El No. de Operación de la 2a. Complementaria es "
                                       "requerido, por favor registre el dato."),
                        -1, 7),
                emptied(2, 8,
                        QStringLiteral("El importe declarado de la 2a. Complementaria es "
                                       "requerido, por favor registre el dato."),
                        -1, 8),
                emptied(4, 13,
                        QStringLiteral("El No. de Operación de la 4a. Complementaria es "
                                       "requerido, por favor registre el dato."),
                        0, 13)},
      .sumField = 26,
      .noPayments = QStringLiteral("0"),
      .typedField = 27,
      .readOnlyStored = {{QStringLiteral("SUMAS"), 7}},
      .readOnlyField = 29,
      .locked =
          [](const Window& w) {
            return std::vector<QWidget*>{
                w.panel(0), static_cast<const wAnexoHTISR10BIS&>(w).paymentsPanel(), w.panel(2)};
          },
      .readOnlyClose = kPlain,
      .storedNoRows = continueWith(kConsolidados),
      .paymentsPage = 1,
      .stored = {{"IMPUESTO_EJERCICIO", units(800)},
                 {"IMPUESTO_DETERMINADO", units(400)},
                 {"SUMA_PAGOS_PROV", units(0), true},
                 {"TOTAL_IMPUESTO_PAGADO", units(900)},
                 {"SF_DIFERENCIA", units(-500)},
                 {"SF_SALDO_FAVOR_COMPENSACION", units(-515)}},
      .closes = {{QStringLiteral("REGISTRO"), true, false, kPending},
                 {QStringLiteral("REGISTRO"), false, false, reminder(kConsolidados, false)},
                 {QStringLiteral("REGISTRO"), false, true, kPlain},
                 {QStringLiteral("ADMINISTRACION"), true, false, kPlain},
                 {QStringLiteral("ANALISIS"), false, false, kPlain}},
      .secondAmount = 0,
      .typedUnits = 301,
      .storedWithRows = kOtherAnnexes,
      .storedWithPayment = {{"SUMA_PAGOS_PROV", units(10)}},
      .deleteTexts = {QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                      QStringLiteral("Se eliminaron todos los datos correctamente.")},
      .deleteErrorTitle = QStringLiteral("ps_EliminarRegistros......"),
  };
}

const test::AnnexRow<HeaderWindow> kAnnexes[] = {
    {"Anexo8", anexo8},       {"Anexo9", anexo9},       {"Anexo10", anexo10},
    {"Anexo8Bis", anexo8Bis}, {"Anexo9Bis", anexo9Bis}, {"Anexo10Bis", anexo10Bis}};

// ---- The suite ----

class HeaderWindows : public test::AnnexRowTest<HeaderWindow> {
 protected:
  std::unique_ptr<Window> opened() {
    auto w = r.open();
    EXPECT_TRUE(w->load());
    return w;
  }
  int lastPage() const { return int(r.tabs.size()) - 1; }
  int normalNumber() const { return r.annex->normalRow; }
  void expectStored(const std::vector<StoredValue>& values) {
    for (const StoredValue& s : values) {
      const QString column = QString::fromLatin1(s.column);
      const QVariant v = stored(column);
      if (s.notNull) EXPECT_FALSE(v.isNull()) << s.column;
      if (!s.want.isValid()) {
        if (!s.notNull) EXPECT_TRUE(v.isNull()) << s.column;
      } else if (Currency::holds(s.want)) {
        EXPECT_EQ(storedAmount(column), Currency::fromVariant(s.want)) << s.column;
      } else if (s.want.typeId() == QMetaType::Double) {
        EXPECT_DOUBLE_EQ(v.toDouble(), s.want.toDouble()) << s.column;
      } else {
        EXPECT_EQ(v.toString(), s.want.toString()) << s.column;
      }
    }
  }
  // Types `text` into a text box as the user would, key by key or pasted at once.
  static void type(QWidget* field, const QString& text, bool keyByKey) {
    auto* e = qobject_cast<FilteredLineEdit*>(field);
    ASSERT_TRUE(e);
    e->setFocus();
    e->selectAll();
    if (keyByKey)
      for (QChar c : text) e->insertFiltered(QString(c));
    else
      e->insertFiltered(text);
  }
};

TEST_P(HeaderWindows, LoadsTheRequestAndTheEmptyState) {
  auto window = opened();
  Window& w = *window;
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), r.title + QStringLiteral(": AAA0101010001200932"));
  expectRequestShown(w);
  EXPECT_EQ(w.miUltimoCampo, r.annex->lastField + 1);
  ASSERT_EQ(w.pages()->count(), r.tabs.size());
  for (int i = 0; i < r.tabs.size(); ++i) EXPECT_EQ(w.pages()->tabText(i), r.tabs[i]) << i;
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  EXPECT_EQ(w.declarationsFrame()->objectName(), QStringLiteral("SSFrame"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblFrameRow0"))->text(), QStringLiteral("Normal"));
  for (const auto& [i, earliest] : r.dates) {
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->minDate(), earliest) << i;
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->maxDate(), today()) << i;
  }
  // No row: nothing to delete, print or add to; Guardar waits for a change.
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  w.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  // The calculation waits for a field: the stored values stand at load. Without payments
  // the sum reads as the annex shows it.
  EXPECT_EQ(w.fieldText(r.sumField), QString());
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(r.sumField), r.noPayments);
  // Operation numbers take digits only, pasted or typed (a beep for each refused key); a
  // change enables Guardar and Restaurar.
  type(w.field(normalNumber()), QStringLiteral("12a-3"), false);
  EXPECT_EQ(w.fieldText(normalNumber()), QStringLiteral("123"));
  ui().reset();
  type(w.field(normalNumber()), QStringLiteral("12a;3"), true);
  EXPECT_EQ(w.fieldText(normalNumber()), QStringLiteral("123"));
  EXPECT_GT(ui().beeps, 0);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  // A changed date alone does it too.
  auto other = opened();
  auto* date = qobject_cast<DateCombo*>(other->field(normalNumber() + 2));
  date->setFocus();
  date->lineEdit()->insertFiltered(QStringLiteral("01/02/2009"));
  EXPECT_TRUE(other->btnGuardar->isEnabled());
  EXPECT_TRUE(other->btnRestaurar->isEnabled());
}

// A reading profile, or one that only contains an editing profile's name: the stored values
// stand, nothing is edited, the grid shows its rows and takes none, printing stays, and
// closing asks the profile's question.
TEST_P(HeaderWindows, ReadOnlyProfilesNeverRecompute) {
  storedHeader(r.readOnlyStored);
  payment(QStringLiteral("ENERO"), 1000, 300);
  for (const char* perfil : {"ANALISIS", "REGISTRO,ADMINISTRACION"}) {
    gsPerfil = QString::fromLatin1(perfil);
    auto window = opened();
    Window& w = *window;
    w.ps_CamposCalculados();
    w.grid()->grid()->setFocus();
    EXPECT_EQ(w.amount(r.readOnlyField), Currency::fromUnits(7)) << perfil;
    EXPECT_EQ(w.fieldText(r.sumField), QString()) << perfil;
    EXPECT_TRUE(w.btnGuardar->isHidden());
    EXPECT_TRUE(w.btnEliminar->isHidden());
    EXPECT_TRUE(w.btnRestaurar->isHidden());
    EXPECT_FALSE(w.declarationsFrame()->isEnabled());
    EXPECT_FALSE(w.field(r.typedField)->isEnabled());
    for (QWidget* locked : r.locked(w)) EXPECT_FALSE(locked->isEnabled()) << perfil;
    EXPECT_TRUE(w.grid()->grid()->isEnabled());
    EXPECT_EQ(w.grid()->rows(), 1);
    EXPECT_FALSE(w.grid()->grid()->allowAddNew());
    EXPECT_TRUE(w.btnImprimir->isEnabled());
  }
  // Closing with no payment captured.
  cn().execute(QStringLiteral("DELETE FROM %1").arg(r.annex->payments));
  auto window = opened();
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(window->Form_Unload());
  EXPECT_EQ(texts(), QStringList{r.readOnlyClose});
}

// The frame's rules in their order, each with its page and focus; then, after every field,
// the chain of operation numbers, which keeps the page shown: a row filled needs the one
// before it. The frame passes empty, and with the five rows complete and dated today.
TEST_P(HeaderWindows, TheDeclarationsFrameRulesAndTheChainOfOperationNumbers) {
  auto window = opened();
  Window& w = *window;
  std::vector<test::RefusalCase> cases;
  for (const FrameCase& c : r.frame) {
    auto edit = [this, &w, c] {
      if (c.row >= 0) c.date ? fillRow(w, c.row, *c.date) : fillRow(w, c.row);
      if (c.field > 0) w.setFieldText(c.field, c.text);
    };
    cases.push_back({edit, c.message, c.page, c.focus});
  }
  const int first = r.annex->firstComplementaryRow;
  auto rows = [&](std::vector<int> ks) {
    return [this, &w, ks] {
      for (int k : ks) fillRow(w, k);
    };
  };
  auto chain = [](const char* declaration) {
    return QStringLiteral(
               "El número de operación de la %1 es requerido, por favor registre el "
               "dato.")
        .arg(QString::fromLatin1(declaration));
  };
  cases.push_back({rows({1}), chain("Normal"), -1, normalNumber()});
  cases.push_back({rows({2}), chain("1a. Complementaria"), -1, first});
  cases.push_back({rows({0, 1, 3}), chain("2a. Complementaria"), -1, first + 3});
  cases.push_back({rows({0, 1, 2, 4}), chain("3a. Complementaria"), -1, first + 6});
  expectRefusals(w, cases, lastPage());
  EXPECT_EQ(count(r.annex->header), 0);
  expectPasses(w, [] {});
  expectPasses(w, [&] { fillRows(w); });
}

TEST_P(HeaderWindows, StoreCloseRestoreAndDelete) {
  if (!r.periodo.isEmpty()) gsPeriodo = r.periodo;
  auto window = opened();
  Window& w = *window;
  w.show();
  QApplication::setActiveWindow(&w);
  fillValid(w);
  fillRow(w, 0);
  type(w.field(normalNumber()), QStringLiteral("0042"), false);
  // Closing with the edit pending, before anything is stored.
  for (const Close& c : r.closes) {
    if (!c.pending || c.rows || c.text != kPending) continue;
    gsPerfil = c.perfil;
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(w.Form_Unload());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), kPending);
    EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
  }
  // Store: the question, then the continuation naming the empty grid, on the grid's page.
  gsPerfil = QStringLiteral("REGISTRO");
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.pages()->setCurrentIndex(lastPage());
  w.btnGuardar_Click();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?"),
                                  r.storedNoRows}));
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(w.pages()->currentIndex(), r.paymentsPage);
  expectStored({{"NO_OPERACION_NORMAL", QStringLiteral("0042")},
                {"MONTO_DECLARADO_NORMAL", units(500)},
                {"NO_OPERACION_COMP1", QVariant()},
                {"F_CAPTURA", QVariant(), true}});
  EXPECT_EQ(stored(QStringLiteral("F_PRESENTACION_NORMAL")).toDate(), QDate(2009, 5, 4));
  expectStored(r.stored);
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  // Closing asks by profile, pending edit and grid state; No keeps the window, and brings
  // the first page where the empty grid is named.
  for (const Close& c : r.closes) {
    cn().execute(QStringLiteral("DELETE FROM %1").arg(r.annex->payments));
    if (c.rows) payment(QStringLiteral("MARZO"), 10, r.secondAmount);
    w.grid()->grid()->requery();
    w.btnGuardar->setEnabled(c.pending);
    gsPerfil = c.perfil;
    w.pages()->setCurrentIndex(lastPage());
    ui().reset();
    ui().answers = {c.yes ? MsgAnswer::Yes : MsgAnswer::No};
    EXPECT_EQ(w.Form_Unload(), c.yes) << c.perfil.toStdString();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), c.text) << c.perfil.toStdString();
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
    if (!c.yes)
      EXPECT_EQ(w.pages()->currentIndex(), c.text.startsWith(kReminderHead) ? 0 : lastPage())
          << c.text.toStdString();
  }
  // With a payment, the store names the other annexes; closing asks the plain question.
  gsPerfil = QStringLiteral("REGISTRO");
  cn().execute(QStringLiteral("DELETE FROM %1").arg(r.annex->payments));
  payment(QStringLiteral("MARZO"), 10, r.secondAmount);
  w.grid()->grid()->requery();
  w.setAmount(r.typedField, Currency::fromUnits(r.typedUnits));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), r.storedWithRows);
  expectStored(r.storedWithPayment);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{kPlain});
  // Restore shows the stored row again and drops a pending grid row.
  w.setAmount(r.typedField, Currency::fromUnits(999));
  DataGrid* g = w.grid()->grid();
  g->setRow(g->rows());
  g->setCellValue(annex::PaymentsGrid::Col::NUMERO, QStringLiteral("1"));
  ASSERT_TRUE(g->isEditing());
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(w.amount(r.typedField), Currency::fromUnits(r.typedUnits));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  EXPECT_EQ(count(r.annex->payments), 1);
  // Delete: the question (and its message); the header and its payments go together, the
  // empty state.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(), r.deleteTexts);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  if (ui().messages.size() > 1) {
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  }
  EXPECT_EQ(count(r.annex->header), 0);
  EXPECT_EQ(count(r.annex->payments), 0);
  EXPECT_EQ(w.fieldText(r.typedField), QString());
  EXPECT_EQ(w.grid()->rows(), 0);
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  w.btnEliminar_Click();  // without a row: nothing
  EXPECT_TRUE(ui().messages.empty());
}

// The header table refuses the delete: its own box, and neither the payments nor the header go.
TEST_P(HeaderWindows, AFailedDeleteShowsItsOwnBoxAndKeepsEverything) {
  storedHeader();
  payment(QStringLiteral("ENERO"), 1000, 300);
  auto window = opened();
  const QString table = r.annex->header;
  auto rename = [&](const QString& from, const QString& to) {
    cn().execute(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to));
    cn().invalidateSchemaCache();
  };
  rename(table, table + QStringLiteral("_X"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  window->btnEliminar_Click();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(last().startsWith(QStringLiteral("Error: "))) << last().toStdString();
  EXPECT_EQ(ui().messages[1].title, r.deleteErrorTitle);
  if (r.deleteErrorTitle.isEmpty()) {
    EXPECT_TRUE(last().contains(QStringLiteral("\r\n\r\n")));
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::None);
  } else {
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  }
  rename(table + QStringLiteral("_X"), table);
  EXPECT_EQ(count(table), 1);
  EXPECT_EQ(count(r.annex->payments), 1);
}

// Another user deleted the stored header meanwhile, and the database's cascade its payments:
// the delete deletes nothing and says so in its box, no success; the window then shows the
// header as deleted (Eliminar and Imprimir off, the typed values kept) and the next save
// creates the row.
TEST_P(HeaderWindows, AHeaderAnotherUserDeletedIsNotDeletedAgainAndTheNextSaveCreatesIt) {
  storedHeader();
  payment(QStringLiteral("ENERO"), 1000, 300);
  auto window = opened();
  Window& w = *window;
  Connection other;
  other.open(gsConexion);
  other.execute(
      QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(other.quoted(r.annex->header)),
      {gsIdSolicitud});
  EXPECT_EQ(count(r.annex->payments), 0);

  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3197"))) << last().toStdString();
  EXPECT_TRUE(last().endsWith(QStringLiteral(
      "El registro fue modificado o eliminado por otro usuario; no se eliminó nada.")))
      << last().toStdString();
  EXPECT_FALSE(w.hasHeaderRow());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_EQ(w.grid()->rows(), 0);

  fillValid(w);
  fillRow(w, 0);
  w.setAmount(r.typedField, Currency::fromUnits(r.typedUnits));
  w.btnGuardar->setEnabled(true);  // as typing leaves it
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
  EXPECT_EQ(last(), r.storedNoRows);
  EXPECT_EQ(count(r.annex->header), 1);
  EXPECT_TRUE(w.hasHeaderRow());
}

Q7305_ANNEX_ROWS(HeaderWindows, kAnnexes);

// The annexes whose captions name the year's rates.
class RateCaptions : public HeaderWindows {};

// The captions follow the request's period; a period that ends in no year has no rate, and
// the load goes on without a word.
TEST_P(RateCaptions, FollowThePeriod) {
  ASSERT_FALSE(r.rates.empty());
  for (const auto& [periodo, isr, impac] : r.rates) {
    gsPeriodo = periodo;
    auto w = opened();
    EXPECT_EQ(w->label(r.isrRateLabel)->text(), isr) << periodo.toStdString();
    EXPECT_EQ(w->label(r.impacRateLabel)->text(), impac) << periodo.toStdString();
  }
  EXPECT_TRUE(ui().messages.empty());
}

const test::AnnexRow<HeaderWindow> kRated[] = {{"Anexo8", anexo8}, {"Anexo9", anexo9}};
Q7305_ANNEX_ROWS(RateCaptions, kRated);

}  // namespace
