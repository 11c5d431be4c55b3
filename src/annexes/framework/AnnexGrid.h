#pragma once
// The row protocol of an annex grid on the data grid: key filter, header-first guard,
// row checks with the standard messages and the final question, the store (a duplicate
// key gives "Registro duplicado." and the annex's rule), after-store message and totals,
// delete with its question, delete-all, totals. An annex gives its GridDef and its row
// checks (rowChecks); the helpers below show the standard check messages.

#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexSums.h"
#include "base/Currency.h"
#include "base/RuntimeError.h"

class QLabel;

namespace q7305 {
class DataGrid;
class CurrencyEdit;
}  // namespace q7305

namespace q7305::annex {

class AnnexWindow;

class AnnexGrid : public QObject {
  Q_OBJECT
 public:
  AnnexGrid(GridDef def, QWidget* parent);
  ~AnnexGrid() override;

  const GridDef& def() const { return def_; }
  DataGrid* grid() const { return grid_; }
  // The total controls under the grid, one per summed column.
  const std::vector<CurrencyEdit*>& totals() const { return totals_; }
  // How wide the grid's viewport must be for every summed column to be in sight without
  // scrolling, room for the vertical scroll bar included (0 without sums).
  int widthForTotals() const;
  QWidget* widget() const { return box_; }

  // Attaches a drop-down list of the window to a column (before the load).
  void setDropDown(int col, GridDropDown* list) { def_.columns.at(col).dropDown = list; }
  // Binds the request's rows of the table; editing by profile.
  void open(bool editable);
  int rows() const;
  // ps_CamposCalculados of a grid: every total control becomes its column's sum (nothing for a
  // grid opened read-only when the sums are for the editing profiles only). A sum past money's
  // range shows empty and fails (StoredSumPastRange), after every other total is shown; in a
  // calculation that gives way it is told by that calculation instead.
  void computeTotals();
  // The sums computeTotals() last showed, for a formula that reads them (SumValue: one past
  // the range fails where it is taken, or gives way).
  const std::vector<SumValue>& totalSums() const { return sums_; }
  // computeTotals() with its failure shown in the standard box ("ps_CamposCalculados...");
  // false when it failed.
  bool showTotals();
  // Headings just tall enough for every caption wrapped in its column's width, drawn bold as
  // the current column's is, and for the band captions over them (after open()).
  void fitHeadings();
  // ps_EliminarRegistros: asks, deletes every row of the request, reports; true when
  // rows were deleted.
  bool deleteAll();

  // ---- Hooks of the annex ----
  // The annex's checks, in its order, with its derived columns; false cancels the store
  // (the check has shown its message).
  std::function<bool(AnnexGrid&)> rowChecks;
  // The cells rowChecks reads together to compute or check the cells a store writes, by
  // column: one group per formula with its inputs (the IDE with the excess it comes from) or
  // per check across cells (the excess below the deposits). A store that writes a cell of a
  // group also expects the group's other cells as read, so another user's change to any of
  // them refuses it (3197) and a stored row is always one its check accepts. A check of one
  // cell alone needs no group: its cell is compared whenever it is written. Declared beside
  // the row check; a grid with row checks that declares nothing reads its whole row together
  // (setRowCheckReads({}) declares that no check reads across cells).
  void setRowCheckReads(std::vector<std::vector<int>> groups) {
    rowCheckReads_ = std::move(groups);
  }
  void addRowCheckReads(std::vector<int> group);
  bool declaresRowCheckReads() const { return rowCheckReads_.has_value(); }
  // The header-first guard: true while the header row is stored.
  std::function<bool()> headerStored;
  // First in a row store's transaction: the request row still stored, and kept until the end
  // (false when it is gone, the user told why). Without it, requestStillStored.
  std::function<bool()> requestKept;
  // After a stored row (btnImprimir and btnEliminar of the window), after a delete (also
  // one that deleted nothing, once the rows are read again), and the Change event.
  std::function<void()> stored;
  std::function<void()> deleted;
  std::function<void()> changed;
  // Replaces the standard after-store message (header-plus-grid annexes run the header
  // step instead).
  std::function<void()> afterStore;
  // The row that followUp writes (the header or totals row), locked against other writers and
  // read again inside the row's or the delete's transaction, before any sum is read: the sums
  // then take in every other clerk's committed rows, and a clerk who commits last never stores
  // sums read before another's commit. False undoes the row or the delete (the hook has told
  // the user why).
  std::function<bool()> lockFollowed;
  // The store of what follows a stored or deleted row (the header or totals row), inside the
  // row's transaction before its commit, after lockFollowed and the range check: false undoes
  // the row or the delete (the step has told the user why). stored/afterStore and deleted run
  // only after the commit.
  std::function<bool()> followUp;
  // After the header-first guard refused a new row (where the annex then puts the focus).
  std::function<void()> insertRefused;
  // After computeTotals() has shown the sums (a total shown otherwise than as its sum).
  std::function<void()> totalsShown;
  // The sums the window shows of this grid's rows, when they are not the grid's own totals
  // (sums of the window's boxes). A row store that pushes one of them, or one of the
  // totals, past money's range is refused inside its transaction with the sum's named box,
  // before followUp; a delete never is.
  std::function<std::vector<ShownSums>()> shownSums;
  // In followUp: true for a row's store, false for a delete.
  bool followsRowStore() const { return rowStore_; }
  // The grid's own totals as sums to read (none when the grid shows none).
  std::vector<ShownSums> ownSums() const;

  // ---- Cells of the row being stored ----
  int column(const QString& field) const;
  QString caption(int col) const;
  QString help(int col) const;
  QString text(int col) const;
  void set(int col, const QVariant& value);
  // Trims the cell's text, writes it back and returns it.
  QString trimmed(int col);
  // The numeric value of the cell's text (Val).
  double number(int col) const;
  // True when the cell's text is exactly `count` digits 0-9 (no sign, no blanks).
  bool digits(int col, int count) const;
  // A derived cell's value by its formula (a difference, a product, a rounding): money's
  // overflow in it fails as a sum does, naming column `col` and the annex, so that the row
  // check's box says which cell (never the bare overflow).
  template <class Formula>
  auto derived(int col, Formula&& formula) const -> decltype(formula()) {
    try {
      return formula();
    } catch (const MoneyOverflow& e) {
      throw outOfRange(col, e.below());
    }
  }
  // The failure of column `col`'s value beyond money's range.
  RuntimeError outOfRange(int col, bool below) const;
  // The caption of the heading band over column `col` (empty without one).
  QString band(int col) const;
  // Column `col`'s caption, or its band's where it has none of its own.
  QString ownCaption(int col) const;
  // The annex the grid belongs to, as failures name it ("ANEXO 7A").
  QString annexCaption() const;
  // The grid's current row (the new-row line is rows()).
  int currentRow() const;
  // Nothing but blanks is left of the cell's text once fg_LimpiarCadena has cleaned it: a
  // required text typed as "|" or ";" alone is as missing as an empty one, since the store
  // would keep nothing of it.
  bool emptyWhenCleaned(int col) const;

  // ---- Standard checks: true when the value passes; on a failure the message is shown ----
  // "El campo " + caption + " es requerido, por favor proporcione el dato: " + help; a column
  // another program took out of the table is refused naming it, as the grid's store refuses it
  // (kColumnGone, data/RowConflict.h).
  bool required(int col);
  // Numeric value not 0.
  bool greaterThanZero(int col);
  // Last four characters four digits (title: "Verificación de datos de la malla!!!").
  bool fourDigitYear(int col, bool upperCaption = true,
                     const QString& title = QStringLiteral("Verificación de datos de la malla!!!"));
  bool validDate(int col, bool upperCaption = true);
  // Not after today on the program's clock; `rule` follows the caption in the message.
  bool notFuture(int col, bool upperCaption = true,
                 const QString& rule =
                     QStringLiteral(" es incorrecto, debe ser menor o igual a la fecha actual."));
  // The RFC check of GridDef::rfcCheck: hard refusal, or the question (Yes goes on).
  bool rfc(int col);
  // "El campo " + caption + rule + CRLF + CRLF + help (16, "Aviso!!!"); always false.
  bool refuse(int col, const QString& rule);
  // Shows a message of this grid's kind (16, "Aviso!!!") and returns false.
  bool refuseWith(const QString& text, int buttons = 16, const QString& title = kAviso);

  // The protocol's events, public so that tests can follow their order.
  void keyPress(int& key);
  void beforeInsert(bool& cancel);
  void beforeUpdate(bool& cancel);
  void afterUpdate();
  void beforeDelete(bool& cancel, bool& displayPrompt);
  void afterDelete();

  // Read by the after-update step; set by the error step (one store attempt).
  bool mbErrorMalla = false;
  // Grids of one window that share the flag (the window's mbErrorMalla): an error in either
  // silences the next after-update of either; each store attempt starts it clean.
  void shareErrorFlag(bool* flag) { errorFlag_ = flag ? flag : &mbErrorMalla; }
  bool& errorFlag() { return *errorFlag_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts each sum under its column and the caption left of them (as columns move and
  // stretch with the window); a sum whose column is out of sight stands whole at that end
  // of the row.
  void placeTotals();
  // A sum box's width: its column's, or more where its heading's words or its value need it.
  int totalWidth(int i, int columnWidth) const;

  // The row check's groups as the data fields the store compares.
  std::vector<QStringList> readTogetherFields() const;
  std::optional<std::vector<std::vector<int>>> rowCheckReads_;

  bool* errorFlag_ = &mbErrorMalla;
  // What a row store's range check of the sums needs, from before the row is written until
  // what follows it: the sums, and how the row changes them (or, where its cells cannot
  // tell, the sums as read before it).
  struct RangeCheck {
    std::vector<ShownSums> sums;
    std::optional<std::vector<__int128>> change;
    std::vector<std::optional<__int128>> before;
  };
  std::optional<RangeCheck> rangeCheck_;
  // The grid's own totals as read by the range check of the store in hand, for the totals
  // shown once it is committed (forgotten when it is undone).
  std::optional<std::vector<std::optional<__int128>>> storedSums_;
  // Every sum the store in hand has read, for its steps after the commit.
  KeptSums keptSums_;
  std::vector<SumValue> sums_;
  bool rowStore_ = false;
  // In the store's transaction, before the row is written: nothing when the store changes no
  // sum.
  void prepareRangeCheck();
  // The sums after the row was written, read once: false (the named box shown) when the row
  // pushes one past money's range.
  bool sumsStayInRange(const RangeCheck& check);
  // What follows the rows stored or deleted, in their transaction: lockFollowed, the range check
  // and followUp, the sums read once among them. False undoes the rows.
  bool follow();
  // The window whose header this grid follows (null for a grid that follows none): the sums
  // under the grid and the header's calculation tell their failures as one.
  AnnexWindow* headerWindow() const;
  // This grid's rows of the request: the request and the grid's fixed values, bound.
  QString rowsCondition(QVariantList& params) const;

  GridDef def_;
  QWidget* box_;
  DataGrid* grid_;
  std::vector<CurrencyEdit*> totals_;
  QWidget* totalsRow_ = nullptr;
  QLabel* totalsCaption_ = nullptr;
  std::vector<QLabel*> totalHeadings_;
  bool editable_ = false;
};

}  // namespace q7305::annex
