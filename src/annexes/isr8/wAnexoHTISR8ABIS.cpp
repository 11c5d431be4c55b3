/*
 * Sets up and computes a window with three grid pages and a summary. retentionDef describes the
 * kinds of tax and definition the fields and grids; the constructor hands both to the base class.
 * Grid totals enter through retentions_.sum, and calculate carries them to the monthly sums, the
 * differences and the sum row, working out the creditable tax on the way. Recomputation is asked
 * for on each show and whenever a currency field gains or loses the focus. validateField guards
 * what the user types: the percentage and the declared amounts.
 */
#include "annexes/isr8/wAnexoHTISR8ABIS.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "annexes/isr8/RetentionMessages.h"
#include "base/Clock.h"
#include "base/DecimalProduct.h"
#include "base/KeyFilter.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

using W = wAnexoHTISR8ABIS;

// The summary rows' captions (lblEtiquetas of the declared amounts; 9 the sum row).
const QString kFilas[] = {QStringLiteral("A. IMPUESTO RETENIDO EN MONEDA NACIONAL"),
                          QStringLiteral("B. IMPUESTO RETENIDO EN MONEDA EXTRANJERA"),
                          QStringLiteral("C. IMPUESTO PAGADO EN EL EXTRANJERO")};
// No field definition carries this caption, so layoutPage adds it itself as label 9.
const QString kFilaSuma = QStringLiteral("SUMA DE IMPUESTOS RETENIDOS ( A + B + C )");
constexpr int kPorcentaje = 10;
constexpr int kAcreditable = 11;
// The sum row (A + B + C) under the totals, the declared amounts and the differences.
constexpr int kSumaTotales = 12;
// Adds up typed amounts, unlike its two neighbours, which change with the grids.
constexpr int kSumaDeclarados = 13;
constexpr int kSumaDiferencias = 14;

// Fields 15, 16 and 17 for MN, ME and EA. definition() goes the other way and takes the page as
// the index minus 15, so both have to use the same base.
int monthlyField(int kind) { return 15 + kind; }

// Grid 2's account: "N/A-" and the date and time as DDMMAAAAHHMMSS, on a 24-hour clock.
QString stampFiller() {
  // The case of the format letters matters, MM being the month and mm the minutes. At 14:07:09 the
  // text ends in 140709.
  return QStringLiteral("N/A-") + now().toString(QStringLiteral("ddMMyyyyHHmmss"));
}

// Called twice, by definition() for the grids and by the constructor for the base class; both need
// the same kinds in the same order.
RetentionDef retentionDef() {
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_HTISR8ABIS_RETENCIONES");
  r.nameWidth = 270;
  // A kind's position in this list is also its page, its value in the Kind enum and the k that
  // calculate passes to retentions_.sum. A kind put in between would shift the three that follow
  // from it.
  r.kinds.push_back({.code = QStringLiteral("MN"),
                     .caption = W::pageCaptions()[0],
                     .page = 0,
                     .nameCaption = QStringLiteral("NOMBRE DEL RETENEDOR*"),
                     .accountCaption = QStringLiteral("NO. DE CUENTA O CONTRATO*"),
                     .declaredField = W::declaredField(0)});
  r.kinds.push_back({.code = QStringLiteral("ME"),
                     .layout = RetentionLayout::Foreign,
                     .caption = W::pageCaptions()[1],
                     .page = 1,
                     .nameCaption = QStringLiteral("NOMBRE O DENOMINACIÓN SOCIAL*"),
                     .accountCaption = QStringLiteral("NO. DE CUENTA O CONTRATO*"),
                     .nameGroup = QStringLiteral("RETENEDOR"),
                     .account = RetentionAccount::TypedTrimmed,
                     .declaredField = W::declaredField(1),
                     .roundedYearTotal = true});
  // Until its page is first shown the grid carries the legal caption.
  r.kinds.push_back({.code = QStringLiteral("EA"),
                     .layout = RetentionLayout::Foreign,
                     .caption = QStringLiteral("IMPUESTOS PAGADOS EN EL EXTRANJERO, DETERMINADOS "
                                               "EN TÉRMINOS DEL ART. 6 DE LA LEY DEL ISR"),
                     .page = 2,
                     .nameCaption = QStringLiteral("PAÍS EN EL QUE SE PAGO EL IMPUESTO*"),
                     .accountCaption = QStringLiteral("NO DE CUENTA O CONTRATO"),
                     .nameGroup = QStringLiteral("RETENEDOR"),
                     .account = RetentionAccount::Filled,
                     .accountFiller = stampFiller,
                     .declaredField = W::declaredField(2),
                     .roundedYearTotal = true});
  r.headerFirst = {QStringLiteral("Para que pueda capturar los Impuestos Retenidos es necesario "
                                  "que primero registre los datos primarios."),
                   64, kAviso};
  return r;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTISR8ABIS");
  d.designCaption = QStringLiteral("ANEXO 8A bis");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTISR8ABIS");
  d.pages = W::pageCaptions();
  d.pagesName = QStringLiteral("SSTabDatos");
  d.tabCaption = QStringLiteral("ANEXO 8A BIS  -  DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO");
  d.headerCaptions[2] = QStringLiteral("EJERCICIO:");
  d.requeryOnPageChange = true;
  d.saveOrder = SaveOrder::CalculateFirst;
  d.calculateForAllProfiles = true;
  // Only the currency fields recalculate on entering and leaving (constructor).
  d.recalculation = Recalculation::OnCommands;
  d.readOnlyLook = ReadOnlyLook::Own;  // typed fields stay editable; nothing typed can be stored
  d.labels.load = QStringLiteral("ps_CargaAnexo8A Bis...");
  d.labels.unload = QStringLiteral("Form_Unload");
  d.labels.calculate = QStringLiteral("ps_CamposCalculados");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("Eliminar");
  d.labels.restore = QStringLiteral("Restaurar");
  d.texts.saved.text = savedGoOnText();
  const QString digits = QStringLiteral("0123456789.");
  // Each kind gives the summary a total, a declared amount and a difference. The declared amount
  // is the one the user types, so it alone has a caption and is not marked as calculated or
  // optional.
  for (int k = 0; k < 3; ++k) {
    d.fields.push_back({.index = W::sumField(k),
                        .page = W::kResumen,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = digits});
    d.fields.push_back({.index = W::declaredField(k),
                        .caption = kFilas[k],
                        .page = W::kResumen,
                        .allowed = digits});
    d.fields.push_back({.index = W::differenceField(k),
                        .page = W::kResumen,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = digits});
  }
  // Four decimals are what creditable can use in full, since it reads the percentage in
  // ten-thousandths.
  d.fields.push_back({.index = kPorcentaje,
                      .kind = FieldKind::Numeric,
                      .page = W::kResumen,
                      .decimals = 4,
                      .toolTip = QStringLiteral("Porciento acreditable")});
  // Follows the grids because it is a share of the total paid abroad, which comes from the third
  // grid.
  d.fields.push_back({.index = kAcreditable,
                      .page = W::kResumen,
                      .required = false,
                      .calculated = true,
                      .followsGrids = true,
                      .allowed = digits});
  // Fields 12 to 14 are the summary's sum row; 15 to 17 are the monthly sums, each on its own grid
  // page, 16 on page 1 for instance. Field 13 does not follow the grids because it adds declared
  // amounts, which a change of rows leaves alone.
  for (int i = 12; i <= 17; ++i)
    d.fields.push_back({.index = i,
                        .caption = i >= 15 ? QStringLiteral("SUMAS MENSUALES:") : QString(),
                        .page = i >= 15 ? i - 15 : W::kResumen,
                        .required = false,
                        .calculated = true,
                        .followsGrids = i != 13,
                        .allowed = digits});
  // Puts the list in order of field number, whatever order the pushes above have.
  std::stable_sort(d.fields.begin(), d.fields.end(),
                   [](const FieldDef& a, const FieldDef& b) { return a.index < b.index; });
  const RetentionDef r = retentionDef();
  for (int k = 0; k < 3; ++k) d.grids.push_back(retentionGridDef(r, k));
  return d;
}

// Each grid's footnote, shown under its page's monthly sums (the window lays it out there).
QString footnote(int page) {
  // On the third page the account is filled in by stampFiller instead of being typed, so the note
  // names the country alone.
  return page < 2 ? QStringLiteral(
                        "* Debe ser unica la combinación: Nombre del retenedor +  "
                        "No. de Cuenta o Contrato.")
                  : QStringLiteral("* Debe ser unico el País en el que se pagó el importe.");
}

}  // namespace

const QStringList& wAnexoHTISR8ABIS::pageCaptions() {
  // Built on the first call and kept, so the reference stays valid and the list is ready whenever
  // definition() or retentionDef() asks for it. The fourth caption belongs to page kResumen.
  static const QStringList captions{QStringLiteral("IMPUESTOS RETENIDOS EN MONEDA NACIONAL"),
                                    QStringLiteral("IMPUESTOS RETENIDOS EN MONEDA EXTRANJERA"),
                                    QStringLiteral("IMPORTES PAGADOS EN EL EXTRANJERO"),
                                    QStringLiteral("RESUMEN")};
  return captions;
}

wAnexoHTISR8ABIS::wAnexoHTISR8ABIS(QWidget* parent)
    : RetentionWindow(definition(), retentionDef(), parent) {
  // The fields have to exist before they can be connected. As the definition recalculates on
  // commands, these two signals keep the amounts current while the user moves between currency
  // fields.
  buildWindow(1240, 660);
  for (CurrencyEdit* e : amountFields()) {
    connect(e, &CurrencyEdit::gotFocus, this, &W::ps_CamposCalculados);
    connect(e, &CurrencyEdit::lostFocus, this, &W::ps_CamposCalculados);
  }
}

// ---------------------------------------------------------------------------------------
// Show, formulas, checks

void wAnexoHTISR8ABIS::prepare() { pages()->setCurrentIndex(kResumen); }

void wAnexoHTISR8ABIS::afterShow(bool) {
  // Every show recomputes; the window opens on the summary.
  ps_CamposCalculados();
}

// Text that does not parse gives 0, like a percentage of 0 or less. Dividing by 100 is folded into
// the scale, so there is one rounding at the end: 25.5 has the raw value 255000, which in
// millionths is 0.255, and 1,000 paid abroad gives 255.
Currency wAnexoHTISR8ABIS::creditable(const QString& percentage, Currency paidAbroad) {
  const auto p = Currency::parse(percentage.trimmed());
  if (!p || *p <= Currency()) return Currency();
  // The percentage in ten-thousandths is the factor in units of 10^-6.
  return decimalProduct(paidAbroad, p->raw(), 6, 4);
}

// The order follows the dependencies: grid totals first, then the creditable tax, then the third
// difference, and last the sum row, which reads the fields just set. Moving the sum row up would
// add amounts from the previous run.
void wAnexoHTISR8ABIS::calculate() {
  for (int k = 0; k < 3; ++k) {
    setAmount(sumField(k), retentions_.sum(k));
    setAmount(monthlyField(k), amount(sumField(k)));
    // A negative index subtracts that field: a total of 1,200 against 1,000 declared leaves 200.
    // The third kind waits, because its difference starts from the creditable tax and not from the
    // total.
    if (k < 2) setFieldsSum(differenceField(k), {sumField(k), -declaredField(k)});
  }
  setAmount(kAcreditable, fieldValue(kAcreditable, [this] {
              return creditable(fieldText(kPorcentaje), amount(sumField(2)));
            }));
  // With 1,000 paid abroad at 25.5 percent and 200 declared, the difference is 255 - 200 = 55.
  setFieldsSum(differenceField(2), {kAcreditable, -declaredField(2)});
  // Takes the function that gives a column's field number and adds that column over the three
  // kinds. The differences are added as they stand, so their sum need not equal the total less the
  // declared amount when the creditable percentage is below 100.
  auto sumRow = [this](int target, int (*column)(int)) {
    setFieldsSum(target, {column(W::MN), column(W::ME), column(W::EA)});
  };
  sumRow(kSumaTotales, sumField);
  sumRow(kSumaDeclarados, declaredField);
  sumRow(kSumaDiferencias, differenceField);
}

bool wAnexoHTISR8ABIS::validateField(int index) {
  const QString head = QStringLiteral("El campo ");
  // The percentage has no caption of its own, so its messages borrow the caption of the row it
  // stands in, that of the declared amount of the third kind.
  if (index == kPorcentaje) {
    const QString row = label(declaredField(2))->text();
    const auto value = Currency::parse(fieldText(kPorcentaje).trimmed());
    // A lone point is no percentage.
    if (!value)
      return failField(index, Message{head + row +
                                          QStringLiteral(" (% ACREDITABLE), es requerido. Por "
                                                         "favor proporcione el dato."),
                                      16, kAviso});
    // Exactly 100 passes; 100.0001 does not.
    if (*value > Currency::fromUnits(100))
      return failField(index, Message{head + row +
                                          QStringLiteral(" (% ACREDITABLE), no puede ser mayor a "
                                                         "100. Por favor corrija el dato."),
                                      16, kAviso});
    return true;
  }
  // Unknown, optional and filled fields pass. What remains is an empty declared amount, which is
  // why the message can speak of the declaration.
  const FieldDef* f = fieldDef(index);
  if (!f || !f->required || !isEmpty(index)) return true;
  return failField(index, Message{head + label(index)->text() +
                                      QStringLiteral(" (SEGUN DECLARACIÓN), es requerido. Por "
                                                     "favor porporcione el dato."),
                                  16, kAviso});
}

// ---------------------------------------------------------------------------------------
// Store and close

bool wAnexoHTISR8ABIS::closeRule() { return retentionCloseQuestions(*this, retentions_); }

// ---------------------------------------------------------------------------------------
// Layout

void wAnexoHTISR8ABIS::layoutPage(int page, QGridLayout* layout,
                                  const std::vector<const FieldDef*>&) {
  // The three grid pages share this branch and leave by its return; the code after it lays out the
  // summary alone.
  if (page < kResumen) {
    // Under the grid: the monthly sums.
    auto* row = new QGridLayout;
    QLabel* l = label(monthlyField(page));
    l->setWordWrap(false);
    row->addWidget(l, 0, 1, Qt::AlignRight);
    row->addWidget(field(monthlyField(page)), 0, 2);
    auto* note = new QLabel(footnote(page));
    note->setObjectName(QStringLiteral("lblNota%1").arg(page));
    note->setWordWrap(true);
    row->addWidget(note, 1, 0, 1, 3);
    // The empty first column takes most of the spare width and pushes the sum to the right, while
    // the note below spans the three columns.
    row->setColumnStretch(0, 3);
    row->setColumnStretch(2, 1);
    layout->addLayout(row, 0, 0);
    return;
  }
  // The summary: concept, total, % and creditable tax (row C only), declared, difference.
  const QString letreros[] = {QStringLiteral("CONCEPTO  "),
                              QStringLiteral("IMPORTE TOTAL"),
                              QStringLiteral("% ACREDITABLE"),
                              QStringLiteral("IMPUESTO ACREDITABLE"),
                              QStringLiteral("IMPORTE SEGÚN DECLARACIÓN"),
                              QStringLiteral("DIFERENCIA")};
  // The headings stand in display order but keep other numbers in their object names: %
  // ACREDITABLE is in column 2 and is called lblLetreros4. Code or styles that look them up by
  // name depend on this.
  const int letreroIndex[] = {0, 1, 4, 5, 2, 3};
  for (int c = 0; c < 6; ++c) {
    auto* h = new QLabel(QStringLiteral("<b>%1</b>").arg(letreros[c].toHtmlEscaped()));
    h->setObjectName(QStringLiteral("lblLetreros%1").arg(letreroIndex[c]));
    h->setAlignment(Qt::AlignCenter);
    h->setWordWrap(true);
    layout->addWidget(h, 0, c);
  }
  // Has to come before the loop below, which asks for label 9 as the caption of the last row.
  addLabel(9, kFilaSuma);
  // Field numbers by row and column, -1 for a cell left blank. Column 0 holds the caption and row
  // 0 the headings, so both positions move by one: field 11, at [2][2], lands in row 3, column 3,
  // under IMPUESTO ACREDITABLE.
  const int rows[4][5] = {
      {1, -1, -1, 2, 3}, {4, -1, -1, 5, 6}, {7, 10, 11, 8, 9}, {12, -1, -1, 13, 14}};
  const int captions[4] = {2, 5, 8, 9};
  for (int r = 0; r < 4; ++r) {
    layout->addWidget(label(captions[r]), r + 1, 0);
    for (int c = 0; c < 5; ++c)
      if (rows[r][c] >= 0) layout->addWidget(field(rows[r][c]), r + 1, c + 1);
  }
  // The labels of the typed fields turn navy. The percentage is defined without a caption, hence
  // the test for a missing label.
  for (int i : {2, 5, 8, kPorcentaje})
    if (QLabel* l = label(i)) l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
  layout->setColumnStretch(0, 3);
  for (int c = 1; c < 6; ++c) layout->setColumnStretch(c, 2);
  // The row after the last one takes the spare height, which keeps the table together at the top.
  layout->setRowStretch(5, 1);
}

}  // namespace q7305
