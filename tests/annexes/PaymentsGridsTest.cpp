// The provisional-payments grid as ANEXO 8, 9, 10 and their "bis" declare it, one row of a
// table per annex, on both engines: the row rules with their texts and titles, the rows that
// pass and what is stored of them, a duplicate and a refusal by the database with nothing
// after them, the keys by column, the guard while the header is not stored, and the stored
// sums that follow every stored or deleted row while a pending header edit stays unsaved.

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>

#include "annexes/AnnexRows.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

using Col = annex::PaymentsGrid::Col;
using Cells = std::vector<std::pair<int, QVariant>>;

const QString kAviso = QStringLiteral("Aviso!!!");
const QString kQuestion =
    QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");

struct Refusal {
  Cells changes;
  QString message;
  QString title = kAviso;
};
struct Key {
  int col;
  int key, result;
  bool beeps;
};
struct StoredAmount {
  const char* column;
  std::optional<int> units;  // none: stored as Null
};
struct ShownAmount {
  int field, units;
};

// What one annex's payments grid is and does.
struct PaymentsAnnex {
  const test::HeaderAnnex* annex;
  std::function<std::unique_ptr<annex::AnnexWindow>()> open;
  Cells good;       // a row that passes
  QString caption;  // the grid's caption (empty: not looked at)
  // The row rules in their order.
  std::vector<Refusal> refusals;
  // Rows that pass, stored with the stored message; what is stored of the first.
  std::vector<Cells> passing;
  QStringList storedColumns;
  QVariantList storedValues;
  QString storedText, storedTitle;
  // A duplicate of the good row (these changes) and its message.
  Cells duplicate;
  QString duplicateText;
  QString sumColumn;  // the stored sum of the ISR payments
  // An amount beyond the money range (these cells), refused by the database: how the box
  // starts, a part of it, its title and icon.
  Cells tooLarge;
  QString refusedStart, refusedPart, refusedTitle;
  MsgIcon refusedIcon;
  std::vector<Key> keys;
  // Rows before the header is stored.
  QString guard;
  std::optional<StoredAmount> storedTotal;  // a header column once the header is stored
  // A typed field left pending (on its page), the two rows then stored, what they store
  // and what the screen shows.
  int pendingField, pendingPage;
  QString pendingText;
  Cells firstRow, secondRow;
  std::vector<StoredAmount> afterTwo;
  std::vector<ShownAmount> shownAfterTwo;
  bool focusBackOnGrid;  // after a stored row
  // The field showing the ISR payments' sum, after a payment of 500 stored behind the
  // window's back and the focus leaving the grid (which recalculates or not).
  int sumField, sumWithJulio;
  bool recalcOnFocus;
  // The deletes (rows selected each time), their question with %1, their message; whether
  // Guardar is disabled before them (it stays as it was); what follows them.
  std::vector<int> deletes;
  QString deleteQuestion, deletedText;
  bool guardarOff;
  std::vector<StoredAmount> afterDelete;
  std::vector<ShownAmount> shownAfterDelete;
  std::vector<int> emptyAfterDelete;
  QStringList keptMonths;  // stored before No to deleting every row
};

Cells changed(Cells cells, const Cells& changes) {
  for (const auto& [c, v] : changes) {
    auto it = std::find_if(cells.begin(), cells.end(), [c = c](auto& x) { return x.first == c; });
    if (it != cells.end())
      it->second = v;
    else
      cells.emplace_back(c, v);
  }
  return cells;
}

template <class W>
std::function<std::unique_ptr<annex::AnnexWindow>()> window() {
  return [] { return std::make_unique<W>(); };
}

QString required(const QString& caption) {
  return QStringLiteral("El campo %1 es requerido, por favor registre el dato.").arg(caption);
}
QString registrelo(const QString& caption) {
  return QStringLiteral("El campo %1 es requerido, por favor registrelo.").arg(caption);
}
QString tenCharacters(const QString& caption) {
  return QStringLiteral("El campo %1 debe tener mínimo díez caracteres, por favor corrija el dato.")
      .arg(caption);
}
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const QString kWrongDate =
    QStringLiteral("El campo FECHA DE OPERACIÓN es incorrecto, por favor corrija el dato.");
const QString kAboveZero =
    QStringLiteral("El campo COMPENSACIÓN debe ser mayor a cero, por favor corrija el dato.");
// The date rules in their order: a day the month does not have (where given), a year of
// two digits, a day after today.
std::vector<Refusal> dateRules(const QString& impossibleDay = QString()) {
  std::vector<Refusal> out;
  if (!impossibleDay.isEmpty()) out.push_back({{{Col::FECHA, impossibleDay}}, kWrongDate});
  return out + std::vector<Refusal>{
                   {{{Col::FECHA, QStringLiteral("17/02/09")}},
                    QStringLiteral(
                        "El campo FECHA DE OPERACIÓN es incorrecto. El año de la fecha debe ser "
                        "de cuatro dígitos, por favor registre correctamente el dato:\r\n\r\n"),
                    QStringLiteral("Verificación de datos de la malla!!!")},
                   {{{Col::FECHA, dateText(today().addDays(1))}},
                    QStringLiteral(
                        "El campo FECHA DE OPERACIÓN es incorrecto, debe ser menor o igual a la "
                        "fecha actual.")}};
}

const Cells kPlainRow = {
    {Col::MES, QStringLiteral("ENERO")},   {Col::TIPO_DECLARACION, QStringLiteral("N")},
    {Col::NUMERO, QStringLiteral("4711")}, {Col::FECHA, QStringLiteral("17/02/2009")},
    {Col::MONTO1, QStringLiteral("1000")}, {Col::MONTO2, QStringLiteral("300")}};
const QStringList kPlainStored = {QStringLiteral("MES"), QStringLiteral("TIPO_DECLARACION"),
                                  QStringLiteral("CVE_COMPUTO"), QStringLiteral("F_PRESENTACION"),
                                  QStringLiteral("NUMERO_AVISO")};
const QStringList kBisStored = {QStringLiteral("MES_PAGO"), QStringLiteral("CVE_TIPODECLARACION"),
                                QStringLiteral("N_OPERACION"), QStringLiteral("F_PRESENTACION"),
                                QStringLiteral("REF_COMPENSADO")};
const QString kBisStoredText = QStringLiteral("El registro se guardó correctamente.");
const QString kBisStoredTitle = QStringLiteral("Confirmación de datos de la malla!!!");
const QString kBisDuplicate = QStringLiteral(
    "Registro duplicado.\r\nLa combinación de datos: MES + TIPO DEVOLUCIÓN + NO. "
    "OPERACION, no debe duplicarse.");
const QString kQuestionAccented = QStringLiteral("Se eliminará(n) %1 registro(s). ¿Esta seguro?");
const QString kQuestionPlain = QStringLiteral("Se eliminara(n) %1 registro(s). ¿Esta seguro?");
const QString kDeletedSelected =
    QStringLiteral("El registro seleccionado se eliminó correctamente.");
const QString kBisDeleted = QStringLiteral("El registro se eliminó correctamente.");
const QString kTooLarge = QStringLiteral("99999999999999999999");

// ---- One row per annex ----

// What ANEXO 8 and 9 store alike after the two rows of the pending-edit test.
const std::vector<StoredAmount> kSumsOf8And9 = {{"SUMA_PAGOS_PROV_ISR", 1500},
                                                {"SUMA_PAGOS_PROV_IMPAC", 500},
                                                {"SUMAS_ISR", 1650},
                                                {"TOTAL_IMPUESTO_PAGADO_ISR", 1850},
                                                {"SUMAS_IMPAC", 515},
                                                {"TOTAL_IMPUESTO_PAGADO_IMPAC", 535},
                                                {"SF_TOTAL_IMPUESTO_PAGADO_ISR", 1850}};

// ANEXO 8, 9 and 10: two amounts (ISR and IMPAC) and the notice of the compensation.
PaymentsAnnex plain(const test::HeaderAnnex& header,
                    std::function<std::unique_ptr<annex::AnnexWindow>()> open) {
  PaymentsAnnex r{.annex = &header, .open = std::move(open), .good = kPlainRow};
  r.storedColumns = kPlainStored;
  r.storedText = QStringLiteral("Registro actualizado correctamente.");
  r.storedTitle = kAviso;
  r.duplicate = {{Col::MONTO1, QStringLiteral("5")}};
  r.duplicateText = QStringLiteral("Registro duplicado.");
  r.sumColumn = QStringLiteral("SUMA_PAGOS_PROV_ISR");
  r.tooLarge = {{Col::MONTO1, kTooLarge}};
  r.refusedStart = QStringLiteral("No se pudo guardar el registro.\r\n\r\n");
  r.refusedPart = QStringLiteral(" MONTO_ISR.");
  r.refusedTitle = kAviso;
  r.refusedIcon = MsgIcon::Critical;
  r.pendingField = 15;
  r.pendingPage = -1;
  r.pendingText = QStringLiteral("900");
  r.secondRow = {{Col::MES, QStringLiteral("JUNIO")},
                 {Col::MONTO1, QStringLiteral("500")},
                 {Col::MONTO2, QStringLiteral("200")}};
  r.focusBackOnGrid = false;
  r.sumField = 13;
  r.deletes = {1};
  r.deleteQuestion = kQuestionPlain;
  r.deletedText = kDeletedSelected;
  r.guardarOff = true;
  r.shownAfterDelete = {{15, 900}};
  r.keptMonths = {QStringLiteral("JULIO")};
  return r;
}

// The first rules: the required cells (`captions` by column, MES first).
std::vector<Refusal> requiredCells(const std::vector<std::pair<int, QString>>& captions,
                                   QString (*text)(const QString&) = required) {
  std::vector<Refusal> out;
  for (const auto& [col, caption] : captions) out.push_back({{{col, QVariant()}}, text(caption)});
  return out;
}

PaymentsAnnex anexo8() {
  PaymentsAnnex r = plain(test::kAnexo8, window<wAnexoHTRADIV>());
  r.refusals =
      requiredCells({{Col::MES, QStringLiteral("MES*")},
                     {Col::TIPO_DECLARACION, QStringLiteral("TIPO DE DECLARACIÓN*")},
                     {Col::FECHA, QStringLiteral("FECHA DE OPERACIÓN")},
                     {Col::MONTO2, QStringLiteral("IMPAC")}}) +
      dateRules(QStringLiteral("30/02/2009")) +
      std::vector<Refusal>{
          {{{Col::COMPENSADO, QStringLiteral("0")}}, kAboveZero},
          {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("    ")}},
           required("NO. DE AVISO DE COMPENSACIÓN")},
          {{{Col::AVISO, QStringLiteral("AV12345678")}}, required("COMPENSACIÓN")},
          {{{Col::COMPENSADO, QStringLiteral("500")},
            {Col::AVISO, QStringLiteral("  AV1234567  ")}},
           tenCharacters("NO. DE AVISO DE COMPENSACIÓN")}};
  // Zero amounts pass, today passes, the notice is stored trimmed; the type as its key.
  r.passing = {{{Col::TIPO_DECLARACION, QStringLiteral("C")},
                {Col::FECHA, dateText(today())},
                {Col::MONTO1, QStringLiteral("0")},
                {Col::MONTO2, QStringLiteral("0")},
                {Col::COMPENSADO, QStringLiteral("500")},
                {Col::AVISO, QStringLiteral("  AV12345678  ")}}};
  r.storedValues = {QStringLiteral("ENERO"), QStringLiteral("C"), QStringLiteral("4711"), today(),
                    QStringLiteral("AV12345678")};
  r.storedText = QStringLiteral("Registro guardado correctamente.");
  r.keys = {{Col::MES, 'e', 0, true},
            {Col::TIPO_DECLARACION, 'N', 0, true},
            {Col::NUMERO, '5', '5', false},
            {Col::NUMERO, 'a', 0, true},
            {Col::FECHA, '/', '/', false},
            {Col::FECHA, '.', 0, true},
            {Col::MONTO1, '-', 0, true},
            {Col::MONTO4, '.', 0, true},
            {Col::AVISO, 'q', 'Q', false},
            {Col::AVISO, 13, 0, false},
            {Col::AVISO, ';', 0, false},
            {Col::MES, 8, 8, false},
            {Col::TIPO_DECLARACION, 27, 27, false},
            {Col::AVISO, '\'', '\'', false}};
  r.guard = QStringLiteral(
      "Para poder capturar los datos de las Sociedades es necesario que "
      "primero guarde los datos principales.");
  r.storedTotal = StoredAmount{"TOTAL_IMPUESTO_PAGADO_ISR", 350};
  r.afterTwo = kSumsOf8And9 + std::vector<StoredAmount>{{"SF_DIFERENCIA_ISR", 525},
                                                        {"SF_CANTIDAD_DEVOLVER_ISR", 525},
                                                        {"SF_TOTAL_IMPUESTO_PAGADO_IMPAC", 535},
                                                        {"SF_DIFERENCIA_IMPAC", 215},
                                                        {"SF_CANTIDAD_DEVOLVER_IMPAC", 215},
                                                        {"RETENIDO_ISR", 100},
                                                        {"IMPUESTO_DETERMINADO_ISR", 1325}};
  r.shownAfterTwo = {{15, 900}, {17, 2450}};  // the screen counts the pending edit
  r.sumWithJulio = 1500;
  r.recalcOnFocus = false;
  r.deleteQuestion = kQuestionAccented;
  r.guardarOff = false;
  r.afterDelete = {
      {"SUMA_PAGOS_PROV_ISR", 1000}, {"SF_DIFERENCIA_IMPAC", 415}, {"RETENIDO_ISR", 100}};
  r.keptMonths = {QStringLiteral("JULIO"), QStringLiteral("AGOSTO")};
  return r;
}

// ANEXO 9's payments are those not consolidated.
PaymentsAnnex anexo9() {
  PaymentsAnnex r = plain(test::kAnexo9, window<wAnexoHTRRC1>());
  r.refusals =
      requiredCells({{Col::MES, QStringLiteral("MES*")},
                     {Col::TIPO_DECLARACION, QStringLiteral("TIPO DECLARACIÓN*")},
                     {Col::NUMERO, QStringLiteral("NO. DE OPERACIÓN*")},
                     {Col::FECHA, QStringLiteral("FECHA DE OPERACIÓN")},
                     {Col::MONTO1, QStringLiteral("ISR")},
                     {Col::MONTO2, QStringLiteral("IMPAC")}}) +
      dateRules(QStringLiteral("30/02/2009")) +
      std::vector<Refusal>{
          {{{Col::COMPENSADO, QStringLiteral("500")}}, required("AVISO DE COMPENSACIÓN")},
          {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("    ")}},
           required("AVISO DE COMPENSACIÓN")},
          {{{Col::AVISO, QStringLiteral("AV1")}}, required("COMPENSACIÓN")}};
  // Zero amounts pass, a compensation of 0 with its notice passes, today passes, the notice
  // is stored trimmed, the type as its key; both compensation cells empty pass.
  r.passing = {{{Col::TIPO_DECLARACION, QStringLiteral("C")},
                {Col::FECHA, dateText(today())},
                {Col::MONTO1, QStringLiteral("0")},
                {Col::MONTO2, QStringLiteral("0")},
                {Col::COMPENSADO, QStringLiteral("0")},
                {Col::AVISO, QStringLiteral("  AV1  ")}},
               {{Col::MES, QStringLiteral("MAYO")}}};
  r.storedColumns << QStringLiteral("MONTO_ISR");
  r.storedValues = {QStringLiteral("ENERO"), QStringLiteral("C"),   QStringLiteral("4711"), today(),
                    QStringLiteral("AV1"),   Currency().toVariant()};
  r.keys = {{Col::MES, 'e', 0, true},        {Col::TIPO_DECLARACION, 'N', 0, true},
            {Col::NUMERO, '5', '5', false},  {Col::NUMERO, 'a', 0, true},
            {Col::FECHA, '/', '/', false},   {Col::FECHA, '.', 0, true},
            {Col::MONTO1, '-', 0, true},     {Col::MONTO4, '.', 0, true},
            {Col::COMPENSADO, 'x', 0, true}, {Col::AVISO, 'q', 'Q', false},
            {Col::AVISO, 13, 0, false},      {Col::AVISO, ';', 0, false},
            {Col::MES, 8, 8, false},         {Col::TIPO_DECLARACION, 27, 27, false}};
  r.guard = QStringLiteral(
      "Para poder capturar los Pagos Provisionales es necesario que primero "
      "guarde los datos principales.");
  r.storedTotal = StoredAmount{"TOTAL_IMPUESTO_PAGADO_ISR", 350};
  r.afterTwo = kSumsOf8And9 + std::vector<StoredAmount>{{"SF_DIFERENCIA_ISR", 1452},
                                                        {"SF_CANTIDAD_DEVOLVER_ISR", 1452},
                                                        {"SF_TOTAL_IMPUESTO_PAGADO_IMPAC", 535},
                                                        {"SF_DIFERENCIA_IMPAC", 310},
                                                        {"SF_CANTIDAD_DEVOLVER_IMPAC", 300},
                                                        {"RETENIDO_ISR", 100},
                                                        {"IMPUESTO_NO_CONSOLIDABLE_ISR", 398}};
  r.shownAfterTwo = {{15, 900}, {13, 1500}, {17, 2450}};
  r.sumWithJulio = 2000;
  r.recalcOnFocus = true;
  r.afterDelete = {
      {"SUMA_PAGOS_PROV_ISR", 1000}, {"SUMA_PAGOS_PROV_IMPAC", 300}, {"RETENIDO_ISR", 100}};
  return r;
}

// ANEXO 10's payments are the consolidated ones.
PaymentsAnnex anexo10() {
  PaymentsAnnex r = plain(test::kAnexo10, window<wAnexoHTRAC>());
  r.refusals =
      requiredCells({{Col::MES, QStringLiteral("MES*")},
                     {Col::TIPO_DECLARACION, QStringLiteral("TIPO DE DECLARACIÓN*")},
                     {Col::NUMERO, QStringLiteral("NO. DE OPERACIÓN*")},
                     {Col::FECHA, QStringLiteral("FECHA DE OPERACIÓN")},
                     {Col::MONTO1, QStringLiteral("ISR")},
                     {Col::MONTO2, QStringLiteral("IMPAC")}},
                    registrelo) +
      dateRules(QStringLiteral("30/02/2009")) +
      std::vector<Refusal>{
          {{{Col::COMPENSADO, QStringLiteral("0")}, {Col::AVISO, QStringLiteral("AV12345678")}},
           kAboveZero},
          {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("    ")}},
           required("AVISO DE COMPENSACIÓN")},
          {{{Col::AVISO, QStringLiteral("AV12345678")}}, required("COMPENSACIÓN")},
          {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("AV12345")}},
           tenCharacters("AVISO DE COMPENSACIÓN")},
          // The ";" counts for nothing: nine characters remain.
          {{{Col::COMPENSADO, QStringLiteral("500")}, {Col::AVISO, QStringLiteral("AV1234567;")}},
           tenCharacters("AVISO DE COMPENSACIÓN")}};
  // Zero amounts pass, today passes, a notice of ten padded with blanks and a ";" is stored
  // trimmed and cleaned, the type as its key; both compensation cells empty pass.
  r.passing = {{{Col::TIPO_DECLARACION, QStringLiteral("C")},
                {Col::FECHA, dateText(today())},
                {Col::MONTO1, QStringLiteral("0")},
                {Col::MONTO2, QStringLiteral("0")},
                {Col::COMPENSADO, QStringLiteral("7")},
                {Col::AVISO, QStringLiteral("  AV12;345678  ")}},
               {{Col::MES, QStringLiteral("MAYO")}}};
  r.storedColumns << QStringLiteral("MONTO_ISR");
  r.storedValues = {QStringLiteral("ENERO"),      QStringLiteral("C"),
                    QStringLiteral("4711"),       today(),
                    QStringLiteral("AV12345678"), Currency().toVariant()};
  // ";" reaches the notice; Enter never does.
  r.keys = {{Col::MES, 'e', 0, true},       {Col::TIPO_DECLARACION, 'N', 0, true},
            {Col::NUMERO, '5', '5', false}, {Col::NUMERO, ';', 0, true},
            {Col::FECHA, '/', '/', false},  {Col::FECHA, '.', 0, true},
            {Col::MONTO2, '-', 0, true},    {Col::MONTO4, '.', 0, true},
            {Col::AVISO, 'q', 'Q', false},  {Col::AVISO, ';', ';', false},
            {Col::AVISO, 13, 0, false},     {Col::MES, 8, 8, false}};
  r.guard = QStringLiteral(
      "Para poder capturar los datos de los Pagos Provisionales es "
      "necesario que primero guarde los datos principales.");
  r.afterTwo = {{"SUMA_PAGOS_PROV_ISR", 1500},
                {"SUMA_PAGOS_PROV_IMPAC", 500},
                {"SUMAS_ISR", 1700},
                {"TOTAL_IMPUESTO_PAGADO_ISR", 1900},
                {"SUMAS_IMPAC", 530},
                {"TOTAL_IMPUESTO_PAGADO_IMPAC", 600},
                {"SF_TOTAL_IMPUESTO_PAGADO_ISR", 1900},
                {"SF_DIFERENCIA_ISR", 1100},
                {"SF_CANTIDAD_DEVOLVER_ISR", 1000},
                {"SF_TOTAL_IMPUESTO_PAGADO_IMPAC", 600},
                {"SF_DIFERENCIA_IMPAC", 400},
                {"SF_CANTIDAD_DEVOLVER_IMPAC", 250},
                {"RETENIDO_DIRECTO_ISR", 100}};
  r.shownAfterTwo = {{15, 900}, {13, 1500}, {18, 2500}};
  r.sumWithJulio = 1500;
  r.recalcOnFocus = false;  // entering and leaving the grid recalculate nothing
  // Deleting the payments one by one; without rows the sums are stored as Null again and
  // count as zero.
  r.deletes = {1, 1};
  r.afterDelete = {{"SUMA_PAGOS_PROV_ISR", std::nullopt},
                   {"SUMA_PAGOS_PROV_IMPAC", std::nullopt},
                   {"SUMAS_ISR", 200},
                   {"RETENIDO_DIRECTO_ISR", 100}};
  r.emptyAfterDelete = {13};
  return r;
}

// The "bis" grids: four amounts, a reference of the compensation, their own duplicate text.
PaymentsAnnex bis(const test::HeaderAnnex& header,
                  std::function<std::unique_ptr<annex::AnnexWindow>()> open,
                  const QString& lastAmount) {
  return {
      .annex = &header,
      .open = std::move(open),
      .good = kPlainRow +
              Cells{{Col::MONTO3, QStringLiteral("20")}, {Col::MONTO4, QStringLiteral("10")}},
      .refusals =
          requiredCells({{Col::MES, QStringLiteral("MES*")},
                         {Col::TIPO_DECLARACION, QStringLiteral("TIPO DECLARACIÓN*")},
                         {Col::NUMERO, QStringLiteral("NO. DE OPERACIÓN*")},
                         {Col::FECHA, QStringLiteral("FECHA DE OPERACIÓN")},
                         {Col::MONTO3, QStringLiteral("OTROS ACREDITAMIENTOS")},
                         {Col::MONTO4, lastAmount}}) +
          dateRules(QStringLiteral("31/02/2009")) +
          std::vector<Refusal>{
              {{{Col::COMPENSADO, QStringLiteral("0")},
                {Col::AVISO, QStringLiteral("CN1234567890")}},
               kAboveZero},
              {{{Col::COMPENSADO, QStringLiteral("1000")}, {Col::AVISO, QStringLiteral("    ")}},
               required("REFERENCIA DE LA COMPENSACIÓN")},
              {{{Col::AVISO, QStringLiteral("CN1234567890")}}, required("COMPENSACIÓN")},
              {{{Col::COMPENSADO, QStringLiteral("1000")},
                {Col::AVISO, QStringLiteral("  CN12345  ")}},
               tenCharacters("REFERENCIA DE LA COMPENSACIÓN")},
              // Pasted separators are no characters of the reference.
              {{{Col::COMPENSADO, QStringLiteral("1000")},
                {Col::AVISO, QStringLiteral("CN|123;4567")}},
               tenCharacters("REFERENCIA DE LA COMPENSACIÓN")}},
      // Zero amounts pass, today passes, the reference is stored cleaned; the type as its key.
      .passing = {{{Col::TIPO_DECLARACION, QStringLiteral("C")},
                   {Col::FECHA, dateText(today())},
                   {Col::MONTO1, QStringLiteral("0")},
                   {Col::MONTO2, QStringLiteral("0")},
                   {Col::MONTO3, QStringLiteral("0")},
                   {Col::MONTO4, QStringLiteral("0")},
                   {Col::COMPENSADO, QStringLiteral("1000")},
                   {Col::AVISO, QStringLiteral("  CN|12345;67890  ")}}},
      .storedColumns = kBisStored,
      .storedValues = {QStringLiteral("ENERO"), QStringLiteral("C"), QStringLiteral("4711"),
                       today(), QStringLiteral("CN1234567890")},
      .storedText = kBisStoredText,
      .storedTitle = kBisStoredTitle,
      .duplicate = {{Col::MONTO1, QStringLiteral("5")}},
      .duplicateText = kBisDuplicate,
      .sumColumn = QStringLiteral("SUMA_PAGOS_PROV_ISR"),
      .tooLarge = {{Col::MONTO1, kTooLarge}},
      // The plain box with column, text, code and description.
      .refusedStart = QStringLiteral("Campo: "),
      .refusedPart = QStringLiteral("\r\nCódigo: "),
      .refusedTitle = QString(),
      .refusedIcon = MsgIcon::None,
      .keys = {{Col::MES, 'e', 0, true},
               {Col::TIPO_DECLARACION, 'N', 0, true},
               {Col::NUMERO, '5', '5', false},
               {Col::NUMERO, 'a', 0, true},
               {Col::FECHA, '/', '/', false},
               {Col::FECHA, '-', 0, true},
               {Col::MONTO1, '.', 0, true},
               {Col::MONTO4, ',', 0, true},
               {Col::COMPENSADO, '7', '7', false},
               {Col::COMPENSADO, 'x', 0, true},
               {Col::AVISO, 'q', 'Q', false},
               {Col::AVISO, '\'', '\'', false},
               {Col::AVISO, 13, 0, false},
               {Col::NUMERO, ';', 0, false},
               {Col::MES, 8, 8, false},
               {Col::TIPO_DECLARACION, 27, 27, false}},
      .guard = QStringLiteral("Para poder capturar los Pagos Provisionales es necesario que "
                              "primero guarde los datos principales."),
      .storedTotal = StoredAmount{"TOTAL_IMPUESTO_PAGADO_ISR", 300},
      .pendingField = 34,
      .pendingPage = -1,
      .pendingText = QStringLiteral("900"),
      .firstRow = {{Col::MONTO1, QStringLiteral("1500")}},
      .secondRow = {{Col::MES, QStringLiteral("JUNIO")}, {Col::MONTO1, QStringLiteral("2500")}},
      .afterTwo = {},
      .shownAfterTwo = {},
      .focusBackOnGrid = true,
      .sumField = 33,
      .sumWithJulio = 4500,
      .recalcOnFocus = true,
      .deletes = {1},
      .deleteQuestion = kQuestionAccented,
      .deletedText = kBisDeleted,
      .guardarOff = false,
      .afterDelete = {},
      .shownAfterDelete = {},
      .emptyAfterDelete = {},
      .keptMonths = {QStringLiteral("JULIO")},
  };
}

PaymentsAnnex anexo8Bis() {
  PaymentsAnnex r = bis(test::kAnexo8Bis, window<wAnexoHTISR8BIS>(), QStringLiteral("IDE"));
  r.caption = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO");
  r.afterTwo = {{"SUMA_PAGOS_PROV_ISR", 4000},          {"TOTAL_IMPUESTO_PAGADO_ISR", 4300},
                {"SF_TOTAL_IMPUESTO_PAGADO_ISR", 4300}, {"SF_DIFERENCIA_ISR", 3000},
                {"SF_REMANENTE_DEVOLUCION", 2990},      {"IMPUESTO_ANUAL_ISR", 200}};
  // The screen counts the pending edit.
  r.shownAfterTwo = {{34, 900}, {33, 4000}, {36, 5000}};
  r.afterDelete = {
      {"SUMA_PAGOS_PROV_ISR", 1500}, {"SF_REMANENTE_DEVOLUCION", 490}, {"IMPUESTO_ANUAL_ISR", 200}};
  r.shownAfterDelete = {{34, 900}};
  return r;
}

PaymentsAnnex anexo9Bis() {
  PaymentsAnnex r = bis(test::kAnexo9Bis, window<wAnexoHTISR9BIS>(),
                        QStringLiteral("IDE APLICADO INDIVIDUALMENTE"));
  r.caption = QStringLiteral("PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS");
  r.sumColumn = QStringLiteral("SUMA_PAGOS_PROV");
  r.storedTotal = StoredAmount{"TOTAL_IMPUESTO_PAGADO", 300};
  r.pendingField = 36;
  r.afterTwo = {{"SUMA_PAGOS_PROV", 4000},
                {"SUMAS", 4200},
                {"TOTAL_IMPUESTO_PAGADO", 4300},
                {"SF_TOTAL_IMPUESTO_PAGADO", 4300},
                {"SF_DIFERENCIA", -4230},
                {"SF_SALDO_FAVOR_DEVOLUCION", -4250},
                {"SF_SALDO_FAVOR_COMPENSACION", -4255},
                {"IMPUESTO_ANUAL", 100}};
  r.shownAfterTwo = {{36, 900}, {33, 4000}, {37, 5100}};
  r.afterDelete = {
      {"SUMA_PAGOS_PROV", 1500}, {"SF_SALDO_FAVOR_DEVOLUCION", -1750}, {"IMPUESTO_ANUAL", 100}};
  r.shownAfterDelete = {{36, 900}};
  return r;
}

// ANEXO 10 bis: ISR is not below the other amounts of its row.
PaymentsAnnex anexo10Bis() {
  PaymentsAnnex r = bis(test::kAnexo10Bis, window<wAnexoHTISR10BIS>(), QStringLiteral("ESTÍMULO"));
  const QString isr = QStringLiteral(
      "El campo ISR no puede ser menor a la suma de 'Efectivo + Otros Acreditamientos + Estímulo "
      "+ Compensación', por favor corrija el dato.");
  const QString reference = QStringLiteral("REF0123456");
  r.good =
      kPlainRow + Cells{{Col::MONTO3, QStringLiteral("300")}, {Col::MONTO4, QStringLiteral("100")}};
  r.good = changed(r.good, {{Col::MONTO2, QStringLiteral("500")}});
  r.refusals =
      requiredCells({{Col::MES, QStringLiteral("MES*")},
                     {Col::TIPO_DECLARACION, QStringLiteral("TIPO DECLARACIÓN*")},
                     {Col::MONTO2, QStringLiteral("EFECTIVO")},
                     {Col::MONTO3, QStringLiteral("OTROS ACREDITAMIENTOS")},
                     {Col::MONTO4, QStringLiteral("ESTÍMULO")}}) +
      dateRules() +
      std::vector<Refusal>{
          {{{Col::COMPENSADO, QStringLiteral("0")}, {Col::AVISO, reference}}, kAboveZero},
          {{{Col::COMPENSADO, QStringLiteral("100")}}, required("REFERENCIA DE LA COMPENSACIÓN")},
          {{{Col::AVISO, reference}}, required("COMPENSACIÓN")},
          {{{Col::MONTO2, QStringLiteral("400")},
            {Col::COMPENSADO, QStringLiteral("500")},
            {Col::AVISO, QStringLiteral("REF0123")}},
           tenCharacters("REFERENCIA DE LA COMPENSACIÓN")},
          // ISR against EFECTIVO + OTROS ACREDITAMIENTOS + ESTÍMULO + COMPENSACIÓN.
          {{{Col::COMPENSADO, QStringLiteral("101")}, {Col::AVISO, reference}}, isr},
          {{{Col::MONTO4, QStringLiteral("201")}}, isr},  // COMPENSACIÓN empty counts as 0
          {{{Col::MONTO1, QStringLiteral("0")}, {Col::MONTO2, QStringLiteral("1")}}, isr}};
  // Equal amounts pass, with and without a compensation; a padded reference counts trimmed.
  r.passing = {
      {{Col::COMPENSADO, QStringLiteral("100")}, {Col::AVISO, QStringLiteral("  ") + reference}},
      {{Col::MES, QStringLiteral("MAYO")}, {Col::MONTO4, QStringLiteral("200")}},
      {{Col::MES, QStringLiteral("JUNIO")},
       {Col::MONTO1, QStringLiteral("0")},
       {Col::MONTO2, QStringLiteral("0")},
       {Col::MONTO3, QStringLiteral("0")},
       {Col::MONTO4, QStringLiteral("0")}}};
  r.storedColumns = {QStringLiteral("REF_COMPENSADO")};
  r.storedValues = {reference};
  r.sumColumn = QStringLiteral("SUMA_PAGOS_PROV");
  // 5 would break the ISR rule first. An ISR beyond the money range is refused by the store,
  // not read as 0 by the ISR rule.
  r.duplicate = {{Col::MONTO1, QStringLiteral("5000")}};
  r.storedTotal = std::nullopt;
  r.pendingField = 27;
  r.pendingPage = 1;
  r.pendingText = QStringLiteral("1300");
  r.firstRow = {};
  r.secondRow = {{Col::MES, QStringLiteral("JUNIO")}, {Col::MONTO1, QStringLiteral("2000")}};
  r.afterTwo = {{"SUMA_PAGOS_PROV", 3000},
                {"SUMAS", 3400},
                {"TOTAL_IMPUESTO_PAGADO", 3900},
                {"SF_TOTAL_IMPUESTO_PAGADO", 3900},
                {"SF_DIFERENCIA", -3500},
                {"SF_SALDO_FAVOR_DEVOLUCION", -3510},
                {"SF_SALDO_FAVOR_COMPENSACION", -3515},
                {"RETENIDO_DIRECTO", 300}};
  r.shownAfterTwo = {{27, 1300}, {26, 3000}, {29, 4400}};
  r.sumField = 26;
  r.sumWithJulio = 3500;
  // Two selected rows are named; Yes deletes them with the grid's message.
  r.deletes = {2};
  r.guardarOff = true;
  r.afterDelete = {{"SUMA_PAGOS_PROV", 0}, {"RETENIDO_DIRECTO", 300}};
  r.shownAfterDelete = {{27, 1300}};
  return r;
}

const test::AnnexRow<PaymentsAnnex> kAnnexes[] = {
    {"Anexo8", anexo8},       {"Anexo9", anexo9},       {"Anexo10", anexo10},
    {"Anexo8Bis", anexo8Bis}, {"Anexo9Bis", anexo9Bis}, {"Anexo10Bis", anexo10Bis}};

// ---- The suite ----

// The table is read at run time: its dates are today's.
class PaymentsGrids : public test::AnnexRowTest<PaymentsAnnex> {
 protected:
  Cells row(const Cells& changes = {}) const { return changed(r.good, changes); }
  QString monthColumn() const { return r.annex->paymentColumns[0]; }
  QString payments() const { return r.annex->payments; }
  void expectStored(const std::vector<StoredAmount>& amounts) {
    for (const StoredAmount& s : amounts) {
      const QVariant v = stored(QString::fromLatin1(s.column));
      if (s.units) {
        EXPECT_FALSE(v.isNull()) << s.column;
        EXPECT_EQ(Currency::fromVariantOrZero(v), Currency::fromUnits(*s.units)) << s.column;
      } else {
        EXPECT_TRUE(v.isNull()) << s.column;
      }
    }
  }
  static void expectShown(const annex::AnnexWindow& w, const std::vector<ShownAmount>& amounts) {
    for (const ShownAmount& s : amounts)
      EXPECT_EQ(w.amount(s.field), Currency::fromUnits(s.units)) << s.field;
  }
  int validUnits(int field) const {
    for (const auto& [i, v] : r.annex->validAmounts)
      if (i == field) return v;
    return 0;
  }
};

TEST_P(PaymentsGrids, RowRulesInTheirOrder) {
  storedHeader();
  auto w = r.open();
  ASSERT_TRUE(w->load());
  DataGrid* g = w->grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  if (!r.caption.isEmpty()) EXPECT_EQ(g->caption(), r.caption);
  for (const Refusal& c : r.refusals) {
    ui().reset();
    EXPECT_FALSE(addRow(g, row(c.changes))) << c.message.toStdString();
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, c.title);
  }
  EXPECT_EQ(count(payments()), 0);
}

TEST_P(PaymentsGrids, RowsThatPassAreStoredCleaned) {
  storedHeader();
  auto w = r.open();
  ASSERT_TRUE(w->load());
  DataGrid* g = w->grid()->grid();
  // No to the question leaves the row unstored, and nothing follows.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(addRow(g, row()));
  EXPECT_EQ(texts(), QStringList{kQuestion});
  EXPECT_EQ(count(payments()), 0);
  for (const Cells& changes : r.passing) {
    ui().reset();
    ASSERT_TRUE(addRow(g, row(changes))) << last().toStdString();
    EXPECT_EQ(texts(), (QStringList{kQuestion, r.storedText}));
    EXPECT_EQ(ui().messages[0].title, kAviso);
    EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);
    EXPECT_EQ(ui().messages[1].title, r.storedTitle);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  }
  EXPECT_EQ(count(payments()), int(r.passing.size()));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'ENERO'")
                    .arg(r.storedColumns.join(QStringLiteral(", ")), payments(), monthColumn()));
  ASSERT_FALSE(rs.eof());
  for (int i = 0; i < r.storedValues.size(); ++i) {
    const QVariant& want = r.storedValues[i];
    if (want.typeId() == QMetaType::QDate)
      EXPECT_EQ(rs.field(i).toDate(), want.toDate()) << i;
    else if (Currency::holds(want))
      EXPECT_EQ(Currency::fromVariant(rs.field(i)), Currency::fromVariant(want)) << i;
    else
      EXPECT_EQ(rs.field(i).toString(), want.toString()) << i;
  }
}

// A duplicate gets its message and nothing after it: no header step runs, the stored sum
// stays as it was left, Guardar as it was.
TEST_P(PaymentsGrids, ADuplicateGetsItsMessageAndNothingElse) {
  storedHeader();
  auto w = r.open();
  ASSERT_TRUE(w->load());
  DataGrid* g = w->grid()->grid();
  ASSERT_TRUE(addRow(g, row()));
  EXPECT_EQ(storedAmount(r.sumColumn), Currency::fromUnits(1000));
  // A stored row leaves Guardar as the silent store of the header left it.
  EXPECT_FALSE(w->btnGuardar->isEnabled());
  setStored({{r.sumColumn, 7}});
  ui().reset();
  EXPECT_FALSE(addRow(g, row(r.duplicate)));
  EXPECT_EQ(texts(), (QStringList{kQuestion, r.duplicateText}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[1].title, kAviso);
  EXPECT_EQ(storedAmount(r.sumColumn), Currency::fromUnits(7));
  EXPECT_FALSE(w->btnGuardar->isEnabled());
  EXPECT_EQ(count(payments()), 1);
}

// Another refusal by the database (an amount beyond the money range) is shown, not a crash;
// the next good row is reported again (the flag is cleared at every check).
TEST_P(PaymentsGrids, ARefusalOfTheDatabaseIsShownAndTheNextRowStored) {
  storedHeader();
  auto w = r.open();
  ASSERT_TRUE(w->load());
  DataGrid* g = w->grid()->grid();
  ASSERT_TRUE(addRow(g, row()));
  setStored({{r.sumColumn, 777}});
  ui().reset();
  EXPECT_FALSE(addRow(g, row(changed(r.tooLarge, {{Col::MES, QStringLiteral("MAYO")}}))));
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_TRUE(last().startsWith(r.refusedStart)) << last().toStdString();
  EXPECT_TRUE(last().contains(r.refusedPart)) << last().toStdString();
  EXPECT_EQ(ui().messages[1].title, r.refusedTitle);
  EXPECT_EQ(ui().messages[1].icon, r.refusedIcon);
  EXPECT_EQ(storedAmount(r.sumColumn), Currency::fromUnits(777));
  ui().reset();
  ASSERT_TRUE(addRow(g, row({{Col::MES, QStringLiteral("JUNIO")}})));
  EXPECT_EQ(last(), r.storedText);
  EXPECT_EQ(storedAmount(r.sumColumn), Currency::fromUnits(2000));
  EXPECT_EQ(count(payments()), 2);
}

TEST_P(PaymentsGrids, KeysByColumn) {
  storedHeader();
  auto w = r.open();
  ASSERT_TRUE(w->load());
  DataGrid* g = w->grid()->grid();
  for (const Key& k : r.keys) {
    g->setCol(k.col);
    ui().reset();
    int key = k.key;
    w->grid()->keyPress(key);
    EXPECT_EQ(key, k.result) << k.col << " " << k.key;
    EXPECT_EQ(ui().beeps > 0, k.beeps) << k.col << " " << k.key;
    if (k.col <= Col::TIPO_DECLARACION && k.beeps) {
      EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
      EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
    }
  }
}

TEST_P(PaymentsGrids, RowsUpdateTheStoredSumsAndLeavePendingEditsUnsaved) {
  auto window = r.open();
  annex::AnnexWindow& w = *window;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  // The guard: no header row yet.
  expectRowGuarded(w, Col::NUMERO, r.guard);
  EXPECT_EQ(count(payments()), 0);
  // Stored: the grid opens.
  fillValid(w);
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(g->isEnabled());
  if (r.storedTotal)
    EXPECT_EQ(storedAmount(QString::fromLatin1(r.storedTotal->column)),
              Currency::fromUnits(*r.storedTotal->units));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // A pending edit of a typed field, then two payments: the sums and what follows from them
  // are stored, the edit is not, Guardar is enabled and the focus is back on the grid.
  auto* pending = qobject_cast<CurrencyEdit*>(w.field(r.pendingField));
  ASSERT_TRUE(pending);
  if (r.pendingPage >= 0) w.pages()->setCurrentIndex(r.pendingPage);
  pending->setFocus();
  pending->selectAll();
  pending->insertFiltered(r.pendingText);
  ASSERT_TRUE(w.btnGuardar->isEnabled());
  ui().reset();
  ASSERT_TRUE(addRow(g, row(r.firstRow)));
  EXPECT_EQ(texts(), (QStringList{kQuestion, r.storedText}));
  ASSERT_TRUE(addRow(g, row(r.secondRow)));
  if (r.focusBackOnGrid)
    EXPECT_EQ(QApplication::focusWidget(), g->focusProxy() ? g->focusProxy() : g)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "none");
  expectStored(r.afterTwo);
  expectShown(w, r.shownAfterTwo);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // A row stored behind the window's back while the grid has the focus shows when the focus
  // leaves it, where the grid recalculates on focus.
  EXPECT_EQ(bool(g->gotFocus), r.recalcOnFocus);
  EXPECT_EQ(bool(g->lostFocus), r.recalcOnFocus);
  g->setFocus();
  payment(QStringLiteral("JULIO"), 500, QStringLiteral("9"));
  w.btnCerrar->setFocus();
  EXPECT_EQ(w.amount(r.sumField), Currency::fromUnits(r.sumWithJulio));
  cn().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'JULIO'").arg(payments(), monthColumn()));
  g->setFocus();
  // The deletes: their question, their message, the sums follow.
  for (int n : r.deletes) {
    if (r.guardarOff) w.btnGuardar->setEnabled(false);
    g->clearSelection();
    int first = 0;
    for (int row = 0; n == 1 && row < g->rows(); ++row)
      if (g->cellText(row, Col::MES) == QStringLiteral("JUNIO")) first = row;
    for (int row = first; row < first + n; ++row) g->selectRow(row);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(g->deleteSelected());
    EXPECT_EQ(texts(), (QStringList{r.deleteQuestion.arg(n), r.deletedText}));
    EXPECT_EQ(ui().messages[0].title, kAviso);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui().messages[1].title, kAviso);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
    // No header edit waits: the step stored the row's, Guardar stays as it was.
    EXPECT_EQ(w.btnGuardar->isEnabled(), !r.guardarOff);
  }
  expectStored(r.afterDelete);
  expectShown(w, r.shownAfterDelete);
  for (int i : r.emptyAfterDelete) EXPECT_EQ(w.fieldText(i), QString()) << i;
  // No deletes nobody: every row selected is named, No keeps them.
  for (const QString& month : r.keptMonths)
    ASSERT_TRUE(addRow(g, row({{Col::MES, month}}))) << month.toStdString();
  const int rows = g->rows();
  g->clearSelection();
  for (int row = 0; row < rows; ++row) g->selectRow(row);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_EQ(texts(), QStringList{r.deleteQuestion.arg(rows)});
  EXPECT_EQ(g->rows(), rows);
  // Restore drops the grid's uncommitted row and the pending edit.
  g->setRow(g->rows());
  g->setCellValue(Col::MES, QStringLiteral("AGOSTO"));
  EXPECT_TRUE(g->isEditing());
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(g->rows(), rows);
  EXPECT_EQ(w.amount(r.pendingField), Currency::fromUnits(validUnits(r.pendingField)));
}

Q7305_ANNEX_ROWS(PaymentsGrids, kAnnexes);

}  // namespace
