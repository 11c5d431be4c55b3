/*
 * Builds and runs a set of retention grids that share one table, each grid showing the rows of one
 * retention code. retentionGridDef() lays out the columns for a national or a foreign kind, and
 * RetentionGrids finds them again by computed position, so the two must change together. attach()
 * has to come first, since the other members reach the grids through the window it keeps. On each
 * row, rowChecks() cleans the name and account, derives the month, year and creditable amounts and
 * writes them into the cells. kindSum() then describes the column that is summed for the header.
 */
#include "annexes/framework/RetentionGrid.h"

#include <QPushButton>
#include <QTableView>
#include <cmath>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/DecimalProduct.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {

const QColor kNavy(0, 0, 128);  // the columns the row check requires
const QString kTotalAno = QStringLiteral("TOTAL_AÑO");
const QString kAcreditable = QStringLiteral("IMPUESTO_ACREDITABLE");

// A derived amount on the information background.
GridColumnDef derived(const QString& field, const QString& caption, int width,
                      const QString& group = QString()) {
  GridColumnDef c = computedAmountColumn(field, caption);
  c.width = width;
  c.backColor = infoBackground();
  c.group = group;
  return c;
}

// The amount a cell holds: empty counts as 0, "." alone as 0; anything but digits with at
// most one point is no amount (a run-time failure, as reading it as a number would be).
Currency cellAmount(AnnexGrid& g, int col) {
  // "12.50" is accepted, while "-5", "1,000" and "1.2.3" raise a type mismatch. There is no sign
  // to allow for, so a month's amount can never be negative.
  const QString t = g.text(col).trimmed();
  if (t.isEmpty()) {
    // Blanks are no amount to store either.
    if (g.grid()->cellValue(col).typeId() == QMetaType::QString) g.set(col, QVariant());
    return Currency();
  }
  if (t == QStringLiteral(".")) {
    g.set(col, Currency().toVariant());
    return Currency();
  }
  int points = 0;
  for (QChar c : t) {
    if (c == u'.')
      ++points;
    else if (c < u'0' || c > u'9')
      throw RuntimeError::typeMismatch();
  }
  if (points > 1) throw RuntimeError::typeMismatch();
  const Currency value = Currency::fromText(t);
  // The parsed amount replaces the typed text, so that the cell holds the same value the totals
  // are made of.
  g.set(col, value.toVariant());
  return value;
}

// The number a participation cell holds as typed: empty counts 0; anything but digits with
// at most one point, after an optional sign, is no number (a run-time failure).
double cellNumber(AnnexGrid& g, int col) {
  // Unlike cellAmount(), this takes a minus sign and leaves the cell as it was: "-5" comes back as
  // -5, so the caller can refuse it with a range message instead of failing.
  const QString t = g.text(col).trimmed();
  if (t.isEmpty()) return 0;
  int points = 0;
  for (QChar c : t.startsWith(u'-') ? t.mid(1) : t) {
    if (c == u'.')
      ++points;
    else if (c < u'0' || c > u'9')
      throw RuntimeError::typeMismatch();
  }
  if (points > 1) throw RuntimeError::typeMismatch();
  return val(t);
}

}  // namespace

std::array<MonthCaptions, 12> RetentionDef::standardMonthCaptions() {
  const MonthCaptions plain{QStringLiteral("RETENIDO"), QStringLiteral("TIPO DE CAMBIO"),
                            QStringLiteral("TOTAL EN M.N.")};
  std::array<MonthCaptions, 12> out;
  out.fill(plain);
  // Indexes count months from 0: February and March differ from the plain captions only in their
  // blanks, and October (9) has its own third caption.
  out[1] = {QStringLiteral("RETENIDO "), QStringLiteral("TIPO DE CAMBIO "),
            QStringLiteral("TOTAL EN M.N.")};
  out[2] = {QStringLiteral("RETENIDO  "), QStringLiteral("TIPO DE  CAMBIO  "),
            QStringLiteral("TOTAL EN M.N.")};
  out[9][2] = QStringLiteral("TOTAL_OCT");
  return out;
}

// The order must match monthNames(), because one index picks both the column's field suffix and
// its caption or group.
const QStringList& retentionMonthSuffixes() {
  static const QStringList suffixes{
      QStringLiteral("ENE"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("ABR"),
      QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AGO"),
      QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DIC")};
  return suffixes;
}

QString todayFiller() { return today().toString(QStringLiteral("dd/MM/yyyy")); }

// Fourteen digits without separators. It is exact to the second only, so two calls within one
// second give the same text.
QString dateTimeStamp() { return now().toString(QStringLiteral("ddMMyyyyHHmmss")); }

GridDef retentionGridDef(const RetentionDef& def, int kind) {
  // at() throws for a kind outside the list instead of reading past it.
  const RetentionKind& k = def.kinds.at(kind);
  const bool foreign = k.layout == RetentionLayout::Foreign;
  GridDef g;
  g.objectName = QStringLiteral("grdDataGrid%1").arg(kind);
  g.table = def.table;
  // The table's unique key and the rows' identity.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION"),
                  QStringLiteral("NOMBRE_BANCO"), QStringLiteral("NO_CUENTA")};
  // All kinds live in the same table; this code keeps their rows apart, and kindSum() filters by
  // the same value.
  g.fixedValues = {{QStringLiteral("CVE_TIPO_RETENCION"), k.code}};
  g.caption = k.caption;
  g.page = k.page;
  g.aboveFields = true;
  g.keepsEditOnPageChange = true;
  g.followsHeader = true;
  g.handlesErrors = false;
  g.rowCheckLabel = def.rowCheckLabel;
  g.notes = k.notes;
  g.texts.headerFirst = def.headerFirst;
  g.texts.finalQuestion = def.finalQuestion;
  g.texts.stored = def.stored;
  g.texts.deletedRow = def.deletedRow;
  g.texts.deleteQuestion = def.deleteQuestion;

  const QString idGroup = foreign ? QStringLiteral("ID") : QString();
  GridColumnDef id = requestIdColumn();
  id.group = idGroup;
  g.columns.push_back(id);
  g.columns.push_back({.field = "CVE_TIPO_RETENCION",
                       .caption = foreign ? "TIPO DE RENTENCION" : "CVE_TIPO_RETENCION",
                       .hidden = true,
                       .group = idGroup});
  // When present, this hidden column comes before the name and moves every later column one to the
  // right.
  if (!k.companyCaption.isEmpty())
    g.columns.push_back({.field = "NOMBRE_SOCIEDAD",
                         .caption = k.companyCaption,
                         .width = def.nameWidth,
                         .hidden = true,
                         .foreColor = kNavy,
                         .group = foreign ? k.nameGroup : QString()});
  g.columns.push_back({.field = "NOMBRE_BANCO",
                       .caption = k.nameCaption,
                       .width = def.nameWidth,
                       .foreColor = kNavy,
                       .group = foreign ? k.nameGroup : QString()});
  // A Filled account is hidden because the row check writes it and nobody types it.
  g.columns.push_back({.field = "NO_CUENTA",
                       .caption = k.accountCaption,
                       .width = def.accountWidth,
                       .hidden = k.account == RetentionAccount::Filled,
                       .foreColor = kNavy,
                       .group = foreign ? k.nameGroup : QString()});
  const QStringList& months = monthNames();
  const QStringList& suffix = retentionMonthSuffixes();
  // A national month is one amount column. A foreign month is three, in the order amount, exchange
  // rate, total, which is what the step of 3 in amountColumn() relies on.
  for (int m = 0; m < 12; ++m) {
    if (!foreign) {
      g.columns.push_back(amountColumn({.field = QStringLiteral("MONTO_") + suffix[m],
                                        .caption = months[m],
                                        .width = def.amountWidth}));
      continue;
    }
    const MonthCaptions& c = def.monthCaptions[m];
    g.columns.push_back(amountColumn({.field = QStringLiteral("MONTO_") + suffix[m],
                                      .caption = c[0],
                                      .width = def.amountWidth,
                                      .group = months[m]}));
    // The rate has the Currency kind too, and the row check reads it with cellAmount(), under the
    // same rules as the amount.
    g.columns.push_back({.field = QStringLiteral("TCAMBIO_") + suffix[m],
                         .caption = c[1],
                         .kind = ColumnKind::Currency,
                         .width = def.rateWidth,
                         .rule = KeyRule::OnePoint,
                         .chars = kDigits + QStringLiteral("."),
                         .numberFormat = QStringLiteral("CURRENCY"),
                         .group = months[m]});
    g.columns.push_back(
        derived(QStringLiteral("TOTAL_") + suffix[m], c[2], def.totalWidth, months[m]));
  }
  const QString tail = foreign ? k.tailGroup : QString();
  // F_CAPTURA has three possible places below, and their conditions exclude one another, so a kind
  // gets it once at most.
  const auto captured = [&] {
    GridColumnDef c = captureTimeColumn();
    c.group = tail;
    g.columns.push_back(c);
  };
  if (foreign && k.capture == CapturePlace::Layout) captured();
  g.columns.push_back(
      derived(kTotalAno, foreign ? k.foreignTotalCaption : k.totalCaption, def.totalWidth, tail));
  if (k.capture == CapturePlace::AfterTotal) captured();
  if (k.participation) {
    // Any key unless the kind names its keys: the row check reads the number.
    g.columns.push_back({.field = k.participationField,
                         .caption = k.participationCaption,
                         .kind = ColumnKind::Number,
                         .width = def.amountWidth,
                         .rule = k.participationKeys.isEmpty() ? KeyRule::Any : KeyRule::Only,
                         .chars = k.participationKeys,
                         .foreColor = kNavy,
                         .group = tail});
    // Like the totals, this cell is computed: rowChecks() fills it from the year total and the
    // participation.
    g.columns.push_back(derived(kAcreditable, k.creditableCaption, def.totalWidth, tail));
    if (!k.taxBorneCaption.isEmpty())
      g.columns.push_back({.field = QStringLiteral("IMPUESTO_CONTROLADA"),
                           .caption = k.taxBorneCaption,
                           .kind = ColumnKind::Currency,
                           .width = def.amountWidth,
                           .numberFormat = QStringLiteral("CURRENCY"),
                           .group = tail});
    if (!foreign && k.capture == CapturePlace::Layout) captured();
  }
  return g;
}

// Foreign months start at column 4 and advance by 3: January is 4, February 7 and December 37,
// before any shift for the company column.
int RetentionGrids::amountColumn(RetentionLayout layout, int month) {
  return layout == RetentionLayout::National ? FIRST_MONTH + month : 3 * month + 4;
}

// In a foreign grid without the company column, December's total is column 39. With F_CAPTURA at
// 40 the year total is 41; without it in between, the total moves up to 40.
int RetentionGrids::totalColumn(const RetentionKind& k) {
  if (k.layout == RetentionLayout::National) return kNationalTotal + shift(k);
  // The foreign total follows F_CAPTURA only where the layout puts it.
  return (k.capture == CapturePlace::Layout ? kForeignTotal : kForeignTotal - 1) + shift(k);
}

RetentionGrids::RetentionGrids(RetentionDef def) : def_(std::move(def)) {}

AnnexGrid* RetentionGrids::gridOf(int kind) const { return window_->grid(firstGrid_ + kind); }

void RetentionGrids::attach(AnnexWindow& window, int firstGrid) {
  window_ = &window;
  firstGrid_ = firstGrid;
  AnnexWindow* w = &window;
  for (int i = 0; i < int(def_.kinds.size()); ++i) {
    AnnexGrid* g = gridOf(i);
    const RetentionKind& k = def_.kinds[i];
    g->rowChecks = [this, i](AnnexGrid& grid) { return rowChecks(grid, i); };
    // The month totals, the year total and the creditable tax from the months.
    std::vector<int> year;
    // A national kind with participation lists 15 columns here (12 months, total, participation,
    // creditable tax); a foreign one lists 39.
    for (int m = 0; m < 12; ++m) {
      year.push_back(amountColumn(k, m));
      if (k.layout != RetentionLayout::National)
        year.insert(year.end(), {rateColumn(k, m), monthTotalColumn(k, m)});
    }
    year.push_back(totalColumn(k));
    if (k.participation) year.insert(year.end(), {participationColumn(k), creditableColumn(k)});
    g->setRowCheckReads({year});
    // The header reads the kind's sum: a row may not push it past money's range.
    g->shownSums = [this, i] { return std::vector<ShownSums>{kindSum(i)}; };
    // The header is brought up to date before the message appears, so the new totals are already
    // in place while the user reads it.
    g->afterStore = [this, w] {
      w->headerStep();
      showMessage(def_.stored);
    };
    // The deleted message comes first (the row protocol's), then the header.
    g->deleted = [this, w, g] {
      w->headerStep();
      g->grid()->refresh();
    };
    // Copied as a number, so that the handler does not hold on to the reference `k`.
    const int declared = k.declaredField;
    g->insertRefused = [w, g, declared] {
      g->grid()->setEnabled(false);
      // A field index without a widget simply leaves the focus where it is.
      if (QWidget* f = w->field(declared)) f->setFocus();
    };
  }
}

// A participation of 25 becomes 25,000,000 millionths, and with 8 decimals that is the factor
// 0.25, so a total of 1000 gives 250. llround() corrects a product that binary floating point
// leaves just beside the whole number.
Currency RetentionGrids::creditable(Currency total, const QString& participation) {
  // At most six decimals after the cut and at most 100 by then: millionths exactly, and the
  // percentage in millionths is the factor in units of 10^-8.
  return decimalProduct(total, std::llround(val(participation) * 1e6), 8, 0);
}

// Kinds with a participation feed their creditable tax into the header, the others their year
// total.
ShownSums RetentionGrids::kindSum(int kind) const {
  const QString summed = def_.kinds.at(kind).participation ? kAcreditable : kTotalAno;
  AnnexGrid* g = gridOf(kind);
  const int col = g->column(summed);
  // The grid's caption is added because the kinds share field names, and a failing sum must tell
  // which grid it belongs to. A field that is no column is named by its field name.
  const QString caption = (col >= 0 ? g->ownCaption(col) : summed) + QStringLiteral(" (") +
                          g->grid()->caption() + QStringLiteral(")");
  return {requestRows(window_->def().designCaption, def_.table,
                      {{QStringLiteral("CVE_TIPO_RETENCION"), def_.kinds.at(kind).code}}),
          {sumOf(summed, caption)},
          QStringLiteral("ps_CamposCalculados")};
}

// Uses the same description as the grid's shownSums handler, so the limit checked on a row and the
// header's figure come from the same rows.
Currency RetentionGrids::sum(int kind) const {
  const ShownSums s = kindSum(kind);
  return readSum(s.rows, s.items.front(), s.source);
}

std::vector<int> RetentionGrids::emptyKinds() const {
  std::vector<int> out;
  for (int i = 0; i < int(def_.kinds.size()); ++i)
    if (gridOf(i)->rows() == 0) out.push_back(i);
  return out;
}

QStringList RetentionGrids::emptyCaptions() const {
  QStringList out;
  for (int i : emptyKinds()) out << gridOf(i)->grid()->caption();
  return out;
}

// The first in the order of the kinds, which need not be the lowest page; -1 when every grid has
// rows.
int RetentionGrids::firstEmptyPage() const {
  const std::vector<int> empty = emptyKinds();
  return empty.empty() ? -1 : def_.kinds[empty.front()].page;
}

void RetentionGrids::storedMessage(AnnexWindow& window) const {
  const QStringList empty = emptyCaptions();
  if (empty.isEmpty()) {
    showMessage(window.def().texts.saved);
    return;
  }
  showMessage(Message{QStringLiteral("Datos registrados, puede continuar con la captura de datos "
                                     "de: ") +
                          kCrLf + empty.join(kCrLf),
                      64, kAviso});
  // The page cannot be -1 here, as the list of empty kinds was found not to be empty.
  window.pages()->setCurrentIndex(firstEmptyPage());
}

bool RetentionGrids::checkNameAndAccount(AnnexGrid& g, const RetentionKind& k) {
  const auto required = [&](int col) {
    return g.refuseWith(def_.requiredText.arg(g.caption(col).toUpper()));
  };
  // Two passes, the name and then the account: the name is tested again once cleaned, so a
  // name of blanks or separators is refused; an account is cleaned after its test.
  const int name = nameColumn(k), account = accountColumn(k);
  for (int i : {name, account}) {
    // Tested in both passes: a name of blanks gets through the first, is cleaned down to nothing
    // there, and is refused at the start of the second.
    if (g.text(name).isEmpty()) return required(name);
    switch (k.account) {
      case RetentionAccount::Typed:
        if (g.text(account).isEmpty()) return required(account);
        break;
      case RetentionAccount::TypedTrimmed:
        // `i` is the name in the first pass and the account in the second, so this mode refuses
        // blanks in either one before cleaning.
        if (g.text(i).trimmed().isEmpty()) return required(i);
        break;
      case RetentionAccount::Filled:
        // Runs in both passes, so the filler is called twice and the second value, once cleaned,
        // is the one that stays.
        g.set(account, k.accountFiller ? k.accountFiller() : QString());
        break;
    }
    const QString t = g.text(i);
    if (!t.isEmpty()) {
      const QString clean = fg_LimpiarCadena(t);
      // Nothing left after cleaning is stored as an empty value and not as a text of length zero.
      g.set(i, clean.isEmpty() ? QVariant() : QVariant(clean));
    }
  }
  // A typed account cleaned down to nothing is refused too: the rows are told apart by it, and
  // a row without one could be neither changed nor deleted.
  if (k.account != RetentionAccount::Filled && g.text(account).isEmpty()) return required(account);
  return true;
}

// Only emptiness and zero are tested here. rowChecks() tests the range later, once the year total
// is known, so a zero total is reported before a participation out of range. `cut` carries the
// shortened text there.
bool RetentionGrids::participationChecks(AnnexGrid& g, const RetentionKind& k, QString& cut) {
  const int col = participationColumn(k);
  const QString cap = g.caption(col).toUpper();
  // The sum shows 0 until the participation has passed its first two tests.
  g.set(totalColumn(k), Currency().toVariant());
  const QString typed = g.text(col);
  if (typed.trimmed().isEmpty()) return g.refuseWith(def_.requiredText.arg(cap));
  if (val(typed) == 0) return g.refuseWith(def_.participationZeroText.arg(cap));
  // The row keeps the number the cut text begins with (a FLOAT column takes no other text).
  cut = percentageCut(typed);
  g.set(col, val(cut));
  return true;
}

// The accepted range is above 0 and up to 100: 100 passes, 100.5 gets the message for too much,
// and 0, -5 or an empty cell the one for too little. Letters raise a type mismatch before any
// message.
bool RetentionGrids::rangeFirstChecks(AnnexGrid& g, const RetentionKind& k, QString& cut) {
  const int col = participationColumn(k);
  const QString cap = g.caption(col).toUpper();
  const double typed = cellNumber(g, col);
  if (typed > 100) return g.refuseWith(def_.participationAboveText.arg(cap));
  if (typed <= 0) return g.refuseWith(def_.participationBelowText.arg(cap));
  if (!k.taxBorneCaption.isEmpty()) {
    const int borne = taxBorneColumn(k);
    // Named as designed, not upper-cased as the other columns are.
    const QString t = g.text(borne).trimmed();
    if (t.isEmpty()) return g.refuseWith(def_.requiredText.arg(g.caption(borne)));
    // Any key reaches it: a text that is no amount is a run-time failure.
    g.set(borne, Currency::fromText(t).toVariant());
  }
  // The cut comes after the range test, so 100.0000001 has already been refused as typed; the
  // other route tests the cut text instead. creditable() needs the cut, since it counts in
  // millionths.
  cut = percentageCut(g.text(col).trimmed());
  g.set(col, val(cut));
  return true;
}

// The order decides which message the user sees: name and account, then participation, then the
// year total, then the range for kinds that test it last. Amounts written before a refusal stay in
// the cells.
bool RetentionGrids::rowChecks(AnnexGrid& g, int kind) {
  const RetentionKind& k = def_.kinds.at(kind);
  if (!checkNameAndAccount(g, k)) return false;
  QString cut;
  if (k.participation) {
    if (!(k.participationRangeFirst ? rangeFirstChecks(g, k, cut) : participationChecks(g, k, cut)))
      return false;
  }
  Currency total;
  // The local name hides the static function, hence the qualified call.
  const int totalColumn = RetentionGrids::totalColumn(k);
  // A month's total or the year's past money's range names its column.
  const auto addToTotal = [&](Currency amount) {
    total = g.derived(totalColumn, [&] { return total + amount; });
  };
  if (k.layout == RetentionLayout::National) {
    for (int m = 0; m < 12; ++m) addToTotal(cellAmount(g, amountColumn(k, m)));
  } else {
    for (int m = 0; m < 12; ++m) {
      // An amount of 100 at a rate of 12.5 makes a month of 1250. An empty rate counts as 0, so an
      // amount without a rate adds nothing to the year.
      const Currency month = g.derived(monthTotalColumn(k, m), [&] {
        return cellAmount(g, amountColumn(k, m)).multiply(cellAmount(g, rateColumn(k, m)));
      });
      g.set(monthTotalColumn(k, m), month.toVariant());
      addToTotal(month);
    }
  }
  // Whole units, with halves going to the even neighbour: 2.50 becomes 2 and 3.50 becomes 4.
  const auto rounded = [&] {
    return g.derived(totalColumn, [&] { return total.round(0, Rounding::HalfEven); });
  };
  // The place of the rounding matters for small totals: 0.40 rounded first becomes 0 and is
  // refused, while with zeroTestBeforeRounding it passes the test and is then stored as 0.
  if (k.roundedYearTotal && !k.zeroTestBeforeRounding) total = rounded();
  // Written before the test, so the user sees the computed total beside the message.
  g.set(totalColumn, total.toVariant());
  // A kind's own wording takes precedence over the common one.
  if (total <= Currency())
    return g.refuseWith(k.zeroTotalText.isEmpty() ? def_.zeroTotalText : k.zeroTotalText);
  if (k.roundedYearTotal && k.zeroTestBeforeRounding) {
    total = rounded();
    g.set(totalColumn, total.toVariant());
  }
  if (!k.participation) return true;
  // The range was tested already, before the cut.
  if (k.participationRangeFirst) {
    // `total` is already rounded here where the kind asks for it, so the tax is worked out on the
    // figure the row shows.
    g.set(creditableColumn(k),
          g.derived(creditableColumn(k), [&] { return creditable(total, cut); }).toVariant());
    return true;
  }
  const int col = participationColumn(k);
  const QString cap = g.caption(col).toUpper();
  // Reads the cut text, the same one the tax is calculated from. The lower test still matters
  // after the earlier zero test: 0.0000001 is not zero as typed but has nothing left within six
  // decimals.
  if (val(cut) > 100) return g.refuseWith(def_.participationAboveText.arg(cap));
  if (val(cut) <= 0) return g.refuseWith(def_.participationBelowText.arg(cap));
  g.set(creditableColumn(k),
        g.derived(creditableColumn(k), [&] { return creditable(total, cut); }).toVariant());
  return true;
}

}  // namespace q7305::annex
