#pragma once
// The monthly retention grids of the withheld-tax annexes (ANEXO 8A, 8A bis, 9A, 10D):
// several grids on one table, told apart by the kind code CVE_TIPO_RETENCION, one row per
// withholder (and account) with twelve monthly amounts and the year total that the header
// sums. A kind is laid out as a national grid (the twelve amounts, 17 columns) or a foreign
// one (per month the amount withheld, the exchange rate and the amount in national
// currency, under a band per month, 42 columns); either may carry a participation with its
// creditable tax, a hidden company column and the tax borne by the controlled company (the
// foreign one so shaped has 45 columns). The annex declares its kinds and texts
// (RetentionDef); retentionGridDef() gives each kind's GridDef and RetentionGrids wires the
// window's grids: the row check with its derived columns, the refused new row, the
// messages after a row followed by the header step, and the sums the header reads.

#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexSums.h"
#include "base/Currency.h"

namespace q7305::annex {

class AnnexGrid;
class AnnexWindow;

enum class RetentionLayout {
  National,  // name, account, the twelve amounts, the year total
  Foreign    // name, account, per month amount x rate = total, the year total
};

// Where a kind's hidden F_CAPTURA column stands.
enum class CapturePlace {
  Layout,      // the layout's place: foreign before the year total, national participation last
  AfterTotal,  // right after the year total
  None         // not in the grid
};

// How a kind's account column is filled.
enum class RetentionAccount {
  Typed,         // typed and required (the text as it stands)
  TypedTrimmed,  // typed and required (the trimmed text)
  Filled         // hidden; the row check writes the kind's filler in it on every store
};

struct RetentionKind {
  QString code;  // "MN", "ME", "EA"
  RetentionLayout layout = RetentionLayout::National;
  QString caption;  // the grid's caption (its page's)
  int page = 0;     // page of the window holding the grid
  QString nameCaption;
  QString accountCaption;
  // Foreign layout: the band over name and account.
  QString nameGroup;
  RetentionAccount account = RetentionAccount::Typed;
  std::function<QString()> accountFiller;  // RetentionAccount::Filled
  // The header field that takes the focus when a new row is refused (the declared amount).
  int declaredField = -1;
  // The year total rounded to whole units, a half to the even unit.
  bool roundedYearTotal = false;
  QStringList notes;  // lines under the grid
  // The year total's caption in the national layout.
  QString totalCaption = QStringLiteral("TOTAL");
  // The zero-total refusal of this kind; empty: the definition's.
  QString zeroTotalText;
  // A participation kind: after the year total (A) the participation percentage (B, required,
  // 0 < B <= 100, read as the number its text begins with, cut after six decimals) and the
  // creditable tax A x B / 100, a half to the even unit; the national layout then ends with
  // F_CAPTURA, hidden. The header sums the creditable tax instead of the year total.
  bool participation = false;
  QString participationCaption;
  QString creditableCaption;
  // The participation's table column, and the keys it takes (empty: any key).
  QString participationField = QStringLiteral("PART_NOCONSOLIDABLE");
  QString participationKeys;
  // A hidden NOMBRE_SOCIEDAD after the kind code, bound but never filled (empty: none). It
  // shifts every later column by one.
  QString companyCaption;
  // A participation kind's required IMPUESTO_CONTROLADA (the tax borne by the controlled
  // company) after the creditable tax; its refusal names it by this caption as it stands
  // (empty: no such column).
  QString taxBorneCaption;
  // The participation's range (above 100, not above 0) is tested on the number as typed (a
  // text that is no number is a run-time failure; empty counts 0) before the tax borne and
  // before the sums; the cut comes with the sums.
  bool participationRangeFirst = false;
  // The year total's zero test comes before its rounding (a total of 0.4 passes, stored 0).
  bool zeroTestBeforeRounding = false;
  CapturePlace capture = CapturePlace::Layout;
  // Foreign layout: the band over the year total and the columns after it, and the total's
  // caption.
  QString tailGroup = QStringLiteral("TOTAL");
  QString foreignTotalCaption;
};

// The captions of a foreign grid's three columns of one month.
using MonthCaptions = std::array<QString, 3>;

struct RetentionDef {
  QString table;
  std::vector<RetentionKind> kinds;
  // Foreign layout: the captions of each month's amount, rate and total columns (the
  // standard ones keep the spacing of February and March and October's "TOTAL_OCT").
  std::array<MonthCaptions, 12> monthCaptions = standardMonthCaptions();
  // "%1" the upper case of the column's caption.
  QString requiredText = QStringLiteral("El campo %1 es requerido, por favor registre el dato.");
  QString zeroTotalText =
      QStringLiteral("El impuesto retenido debe ser mayor a cero, por favor corrija el dato.");
  // The participation's refusals, "%1" the upper case of its caption: a number that is 0, one
  // above 100, one not above 0 (the last two read after the cut and the sum).
  QString participationZeroText =
      QStringLiteral("El campo %1 debe ser mayor a cero, por favor corrija el dato.");
  QString participationAboveText =
      QStringLiteral("El campo %1 no puede ser mayor a 100, por favor corrijalo.");
  QString participationBelowText =
      QStringLiteral("El campo %1 debe ser mayor a cero, por favor corrijalo.");
  Message headerFirst;  // the refused new row
  // The row texts of GridTexts::rowUpdated(); "%1" of deleteQuestion the number of selected
  // rows.
  Message finalQuestion = GridTexts::rowUpdated().finalQuestion;
  Message stored = GridTexts::rowUpdated().stored;
  Message deletedRow = GridTexts::rowUpdated().deletedRow;
  Message deleteQuestion = GridTexts::rowUpdated().deleteQuestion;
  QString rowCheckLabel = QStringLiteral("BeforeUpdate...");
  // Widths: name, account, amount, rate, month total, year total.
  int nameWidth = 240, accountWidth = 130, amountWidth = 100, rateWidth = 90, totalWidth = 110;

  static std::array<MonthCaptions, 12> standardMonthCaptions();
};

// The table's month suffixes ("ENE" ... "DIC").
const QStringList& retentionMonthSuffixes();

// Kind `kind` of `def` as a grid: columns, key (request, kind, name, account), the kind's
// code as its fixed value, header-following, no error handler (a refused store gets the
// grid's own message), its texts.
GridDef retentionGridDef(const RetentionDef& def, int kind);

// Today's date as DD/MM/AAAA on the program's clock, whatever the locale.
QString todayFiller();
// The date and time as DDMMAAAAHHMMSS (24-hour) on the program's clock, whatever the locale.
QString dateTimeStamp();

class RetentionGrids {
 public:
  // Columns of both layouts.
  enum Col { ID_SOLICITUD, CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, FIRST_MONTH };
  static constexpr int kNationalTotal = 16;                    // TOTAL_AÑO of the national layout
  static constexpr int kForeignTotal = 41;                     // TOTAL_AÑO of the foreign layout
  static int amountColumn(RetentionLayout layout, int month);  // month 0 .. 11
  static int rateColumn(int month) { return 3 * month + 5; }   // foreign layout
  static int monthTotalColumn(int month) { return 3 * month + 6; }
  static int totalColumn(RetentionLayout layout) {
    return layout == RetentionLayout::National ? kNationalTotal : kForeignTotal;
  }
  // A participation kind's percentage and creditable tax follow its year total.
  static int participationColumn(RetentionLayout layout) { return totalColumn(layout) + 1; }
  static int creditableColumn(RetentionLayout layout) { return totalColumn(layout) + 2; }
  // The columns of kind `k` (a company column shifts them; its F_CAPTURA place moves the
  // foreign total).
  static int shift(const RetentionKind& k) { return k.companyCaption.isEmpty() ? 0 : 1; }
  static int nameColumn(const RetentionKind& k) { return NOMBRE_BANCO + shift(k); }
  static int accountColumn(const RetentionKind& k) { return NO_CUENTA + shift(k); }
  static int amountColumn(const RetentionKind& k, int month) {
    return amountColumn(k.layout, month) + shift(k);
  }
  static int rateColumn(const RetentionKind& k, int month) { return rateColumn(month) + shift(k); }
  static int monthTotalColumn(const RetentionKind& k, int month) {
    return monthTotalColumn(month) + shift(k);
  }
  static int totalColumn(const RetentionKind& k);
  static int participationColumn(const RetentionKind& k) { return totalColumn(k) + 1; }
  static int creditableColumn(const RetentionKind& k) { return totalColumn(k) + 2; }
  static int taxBorneColumn(const RetentionKind& k) { return totalColumn(k) + 3; }
  // A x B / 100 with B as its text reads after the cut, exactly, a half to the even unit.
  static Currency creditable(Currency total, const QString& participation);

  explicit RetentionGrids(RetentionDef def);
  const RetentionDef& def() const { return def_; }

  // Wires the window's grids `firstGrid` .. `firstGrid` + kinds - 1: the row check, the
  // one-point rule of the rate cells, the refused new row (grid disabled, focus on the
  // kind's declared amount), the stored and deleted messages with the header step.
  void attach(AnnexWindow& window, int firstGrid = 0);
  // The sum of the kind's summed column (TOTAL_AÑO, IMPUESTO_ACREDITABLE for a participation
  // kind) over the request's stored rows of kind `kind`; 0 without rows.
  Currency sum(int kind) const;
  // That sum as sum() reads it (the grid's shownSums: a row store may not push it past
  // money's range).
  ShownSums kindSum(int kind) const;
  // The kinds whose grids hold no row, in order.
  std::vector<int> emptyKinds() const;
  // Their grids' captions as they stand.
  QStringList emptyCaptions() const;
  // The page of the first grid without rows; -1 when every grid has rows.
  int firstEmptyPage() const;
  // After Guardar stored the header: the window's stored message when every grid holds rows;
  // otherwise the message listing the grids without rows, one per line, and then the page of
  // the first of them.
  void storedMessage(AnnexWindow& window) const;
  // The row check of kind `kind`; false when refused (one message shown). A cell that is not
  // a number raises a run-time failure (the grid's error box; the store is refused).
  bool rowChecks(AnnexGrid& g, int kind);

 private:
  bool checkNameAndAccount(AnnexGrid& g, const RetentionKind& k);
  bool participationChecks(AnnexGrid& g, const RetentionKind& k, QString& cut);
  bool rangeFirstChecks(AnnexGrid& g, const RetentionKind& k, QString& cut);
  AnnexGrid* gridOf(int kind) const;

  RetentionDef def_;
  AnnexWindow* window_ = nullptr;
  int firstGrid_ = 0;
};

}  // namespace q7305::annex
