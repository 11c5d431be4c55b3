#pragma once
// The one skeleton of every annex window: load (centring, caption, header labels, the
// session connection, the header row, the grids, role gating), show, calculate,
// validate, save, restore, delete, print and close, with change tracking and the key
// filters of the field controls. A window derives from it, passes its AnnexDef and
// overrides the hooks it needs (see README.md).

#include <QDialog>
#include <QVariant>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexGrid.h"
#include "base/Currency.h"
#include "data/Recordset.h"
#include "data/ShownRow.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace q7305::annex {

class AnnexWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AnnexWindow(AnnexDef def, QWidget* parent = nullptr);
  ~AnnexWindow() override;

  // Form_Load. False when it failed (the error box with the load label was shown; the
  // window stays with what it had shown). afterLoad() runs at its end either way.
  bool load();
  const AnnexDef& def() const { return def_; }

  // ---- Controls ----
  QWidget* field(int index) const;  // the control of a field, null when none
  const FieldDef* fieldDef(int index) const;
  QLabel* label(int index) const;    // lblLabels(index), null when none
  QLabel* headerValue(int i) const;  // lblDatosPrincipales(i)
  QTabWidget* pages() const { return pages_; }
  // The inner page control of a pure grid annex with one page per grid (null when none).
  QTabWidget* gridPages() const { return gridPages_; }
  // The declarations frame (SSFrame), null when the annex has none.
  QWidget* declarationsFrame() const { return frame_; }
  QWidget* panel(int page) const;  // SSPanel(page + 1)
  AnnexGrid* grid(int i = 0) const { return grids_.at(i).get(); }
  int gridCount() const { return int(grids_.size()); }
  QPushButton* btnGuardar = nullptr;
  QPushButton* btnRestaurar = nullptr;
  QPushButton* btnEliminar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPushButton* btnCerrar = nullptr;

  // ---- Field values ----
  QString fieldText(int index) const;
  void setFieldText(int index, const QString& text);
  bool isEmpty(int index) const { return fieldText(index).isEmpty(); }
  // The amount of a field; an empty field gives 0.
  Currency amount(int index) const;
  void setAmount(int index, Currency value);
  // The caption of a field's label as messages use it.
  QString messageCaption(int index) const;
  // The name of a field in the failure of its formula: its own caption; a field without one
  // (a cell of a table of fields) by its line's row heading and column heading
  // ("d. SUMAS (a + b + c), IMPAC"); else messageCaption.
  QString fieldName(int index) const;
  // The exact sum of fields' amounts for the formula of field `target`: a term `i` adds
  // field i, `-i` subtracts it (field indexes are positive). Beyond money's range it fails
  // as the sums do, naming the target (fieldName) and the annex.
  Currency fieldsSum(int target, const std::vector<int>& terms) const;
  // As fieldsSum, but a sum that is not positive is 0, however far below money's range.
  Currency positiveFieldsSum(int target, const std::vector<int>& terms) const;
  // As fieldsSum, its absolute value (|M - N|), exact also at money's minimum.
  Currency absoluteFieldsSum(int target, const std::vector<int>& terms) const;
  // The exact total of fieldsSum's terms in ten-thousandths, for a rule that compares it
  // (R + S > Q) or a total shown beyond money's range.
  __int128 fieldsTotal(const std::vector<int>& terms) const;
  // Field `target` set to fieldsSum(target, terms).
  void setFieldsSum(int target, const std::vector<int>& terms) {
    setAmount(target, fieldsSum(target, terms));
  }
  // As fieldsSum, over amounts already at hand (a field's and a computed one), all added.
  Currency amountsSum(int target, std::initializer_list<Currency> terms) const;
  // Field `target`'s value by any other formula (a product, a rounding): money's overflow in
  // it fails as the sums do, naming the target and the annex.
  template <class Formula>
  Currency fieldValue(int target, Formula&& formula) const {
    try {
      return formula();
    } catch (const MoneyOverflow& e) {
      throw outOfRange(target, e.below());
    }
  }
  // The failure of field `target`'s value beyond money's range.
  RuntimeError outOfRange(int target, bool below) const;

  // ---- State ----
  bool canEdit() const;       // the editing profile
  bool hasHeaderRow() const;  // the request's header row is stored
  bool isPureGrid() const { return def_.table.isEmpty(); }
  bool hasPendingChanges() const;
  // Some grid of the window shows a row.
  bool anyGridRows() const;
  int miUltimoCampo = 0;

  // ---- Procedures ----
  void ps_MostrarDatos();
  // Recomputes the calculated fields; false when a step failed (its box was shown, unless
  // the same failure was shown already since the last show, success or command).
  bool ps_CamposCalculados();
  bool pf_ValidarDatos();
  void ps_SeleccionarPestana(int index);
  // Stores the header row; true when stored. With bMensaje the stored message.
  bool ps_GuardarDatos(bool bMensaje);
  // The lock step of a grid that follows the header (the grids' default lockFollowed), inside
  // the row's transaction before any sum is read: a row's store (`rowStore`) finds the header
  // stored (headerForRow), also where no field follows the grids; a delete reads it again under
  // the same lock (readHeaderForUpdate) where the window holds one, and is never refused for a
  // header another user deleted. False when it failed (the save error box given, to show once
  // the transaction has ended): the row's store or delete is undone.
  bool lockHeader(bool rowStore);
  // The header store that follows a stored or deleted grid row, inside the row's transaction
  // (the grids' default followUp), once lockHeader has read the header again: calculate() runs
  // on the header row as stored now and the stored rows, and only the fields that follow the
  // grids are stored, the row found by its key. A delete under a header another user deleted
  // stores nothing and goes through. False when it failed (the calculation's or the save error
  // box was given, to show once the transaction has ended): the row's store is undone.
  bool headerStore();
  // Inside a row store's transaction: the header row read again under the store's lock
  // (readHeaderForUpdate). False, with the save error box of 3197 given, when none is stored
  // (another user deleted it): the row would stand without its header. Once that store is
  // rolled back the window shows the header as deleted, as a save refused for it does.
  bool headerForRow();
  // Inside a follow-up's transaction: the header row read again as stored, kept from other
  // writers until the transaction ends, so that what follows the rows is computed from another
  // user's latest values and never written over them. When the transaction is rolled back, the
  // header recordset is read again (it holds what is stored). False when the request has no
  // header row; a header this window held that another user deleted throws 3197 unless
  // `refuseDeleted` is false.
  bool readHeaderForUpdate(bool refuseDeleted = true);
  // The header step once the row and the header store are committed: the screen is
  // recalculated; pending edits stay on screen, unsaved, and the buttons as they are.
  void headerStep();
  // A row of a grid that follows the header was stored or deleted: the step tells a failure
  // of the window's calculation, or of the sums under its grids, once again.
  void startRowStep() { forgetCalculationFailure(); }
  // The failure of the sums under a grid that follows the header, told as the calculation's
  // (once while it repeats): the header's calculation may read the same sums (ANEXO 2A).
  void tellSumsFailure(const std::exception_ptr& failure);
  // After a refused delete the window shows what is stored again (`show`): the refusal's box is
  // the one the clerk sees, the calculation shows none of its own meanwhile (AnnexDelete.cpp).
  void showQuietly(const std::function<void()>& show);
  virtual void btnGuardar_Click();
  virtual void btnRestaurar_Click();
  virtual void btnEliminar_Click();
  virtual void btnImprimir_Click();
  // Form_Unload: true when the window may close.
  bool Form_Unload();

  // Fails a field check: shows `message`, brings the field's page to the front, gives
  // it the focus; always false.
  bool failField(int index, const Message& message);

  // A cell of a grid that follows the header changed: Guardar and Restaurar are enabled for
  // the row, and what they showed for the header alone is kept, so that they return to it
  // once the row is stored, deleted or dropped (the header step stores what a row changes).
  void gridEdited(bool restore = true);

 protected:
  // ---- Hooks ----
  // Own preparations of the load (lists from catalogs, date limits), before the data.
  virtual void prepare() {}
  // The formulas, in their order (runs only for an editing profile).
  virtual void calculate() {}
  // The check of one field; the default is the required check.
  virtual bool validateField(int index);
  // Checks between fields, after every field and the chain of operation numbers passed; the
  // default passes.
  virtual bool validateRecord() { return true; }
  // After the show (caption changes); `stored` tells whether a row is stored.
  virtual void afterShow(bool /*stored*/) {}
  // Shows a value of the stored row in a field's control (at the show, and where a refused
  // save shows the row read again).
  virtual void showField(const FieldDef& f, const QVariant& value);
  // At the end of the load, whether it succeeded or not (headings fitted to the grids,
  // buttons a window sets otherwise).
  virtual void afterLoad(bool /*loaded*/) {}
  // Fills the fields while no row is stored (values taken from the request).
  virtual void fillWithoutRow() {}
  // The value stored for a field; the default follows the field's kind.
  virtual QVariant storedValue(int index) const;
  // After the header row was stored; the default shows the stored message when asked.
  virtual void afterStore(bool bMensaje);
  // At the end of the header step (refreshing a grid, giving it the focus).
  virtual void afterHeaderStep() {}
  // The closing rule; the default asks as every header annex does.
  virtual bool closeRule();
  // The profile that gets the closing warnings (pending changes, grids without rows); the
  // default: the capturing one.
  virtual bool closingWarnings() const;
  // Imprimir finds data to print; the default: a stored header row, or in a pure grid annex
  // a row in some grid. Without data the nothing-to-print message shows instead.
  virtual bool hasDataToPrint() const;
  // Text put before the pending-changes question (ANEXO 7's balance line).
  virtual QString pendingPrefix() const { return QString(); }
  // Answer No to the missing-sections warning.
  virtual void missingSectionsRefused() {}
  // After the delete-all over every grid; the default recomputes each grid's sums.
  virtual void afterDeleteAll();
  // A store or Eliminar was refused for a header row another user deleted, and the window
  // shows it as deleted; the default leaves it so (the next save creates it). A window whose
  // request always has its header row while it is open makes it again (ANEXO 7B).
  virtual void headerGone() {}
  // Lays out one page; the default puts caption and control in rows by index.
  virtual void layoutPage(int page, QGridLayout* layout,
                          const std::vector<const FieldDef*>& fields);
  // Text of the period label.
  virtual QString periodText() const;

  // The calculation's failure box (the window's own or the standard one), once while the
  // same failure repeats.
  void calculationFailed(long number, const QString& source, const QString& description);
  Recordset& header();
  // Ends the load here, quietly (the hook has told the user why): no rows are bound.
  [[noreturn]] void stopLoad();
  // A caption label of the window registered under `index` (labels that caption no
  // field of their own, as the row captions of a table of fields).
  QLabel* addLabel(int index, const QString& caption);
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  // The first show widens the window for the sums under its grids (widenForTotals); so does
  // the end of a load that comes after it.
  void showEvent(QShowEvent* event) override;
  // Tab and Shift+Tab walk tabStops() and come round (AnnexLayout.cpp).
  bool focusNextPrevChild(bool next) override;

 protected:
  // Lays the window out (controls, pages, buttons). load() does it when the window's
  // constructor has not; a window that overrides layoutPage or needs its controls
  // before the load calls it at the end of its constructor. (AnnexLayout.cpp, with the
  // control factory.)
  void build();
  // Any key typed in the field enables Guardar, also one its filter refuses.
  void saveOnAnyKey(QWidget* field);

 private:
  // The load itself, before afterLoad().
  bool loadWindow();
  // Disables what a profile that only reads may not type in (readOnlyLook; AnnexLayout.cpp).
  void showReadOnly();
  // The steps of build() (AnnexLayout.cpp): the hidden request box, the header labels with
  // the declarations frame, the grids of a pure grid annex, the pages of a header annex
  // (one page: its panel, fields, labels and grids, in its scroll area), the buttons.
  void buildRequestBox();
  void buildHeaderStrip(QVBoxLayout* outer);
  void buildGridArea(QVBoxLayout* outer);
  void buildPages(QVBoxLayout* outer);
  QWidget* buildPage(int page);
  void buildButtons(QVBoxLayout* outer);
  // A window with sums under its grids: fitted as wide as every summed column needs to be in
  // sight, but never wider than the screen's available area (wantWidth; AnnexLayout.cpp).
  void widenForTotals();
  // The control of a field, by its kind (AnnexLayout.cpp).
  QWidget* makeControl(const FieldDef& f);
  // Cerrar first in the tab order, every other stop after it as it was (AnnexLayout.cpp).
  void putCloseFirstInTabOrder();
  // The controls Tab visits, in order, each once (AnnexLayout.cpp).
  std::vector<QWidget*> tabStops() const;
  void markChanged();
  // The page change of a page control holding grids (requeryOnPageChange).
  void pageSelected(QTabWidget* control, int page);
  bool deleteEveryGrid();
  // A header annex's grids on tables other than the header's show rows (AnnexDelete.cpp).
  bool detailRowsShown() const;
  // Deletes the request's rows of those grids' tables; how many (AnnexDelete.cpp).
  int deleteDetailRows();
  // After Eliminar was refused for a header another user deleted or saved meanwhile: the
  // header as read again (readHeaderAgain), the grids as stored, the buttons by the header
  // (AnnexDelete.cpp).
  void showHeaderGone(const std::exception_ptr& failure);
  // Eliminar also stands for rows an earlier program left without their header.
  void showButtonsForRow(bool stored);
  // Pure grid annexes: Imprimir and Eliminar by the rows of every grid, Restaurar disabled.
  void showPureGridButtons();
  void setEditButtonsVisible(bool visible);
  bool confirmClose();
  // "Error: " + number + two line breaks + description: OK only, no icon, no title.
  void ownErrorBox(long number, const QString& description);
  // The save commands show a failure of their calculation whether or not it was seen.
  void forgetCalculationFailure() { shownCalculationFailure_.clear(); }
  // The fields as the formulas reach them (AnnexCalculation.cpp): a field the formulas set,
  // and one they read that cannot be given, where a sum past money's range is met; a value
  // written as it is, whatever the formulas read.
  void noteSet(int index);
  void noteRead(int index) const;
  void writeText(int index, const QString& text);
  // calculate() giving way to the sums past money's range it meets (AnnexCalculation.cpp):
  // `fresh` sets the fields up before each run, `values` gives them after one. Rethrows a
  // failure when no such sum was met.
  struct GivenWay {
    std::optional<RuntimeError> past;  // the first sum past the range (none: none was met)
    std::set<int> cannotGive;          // the fields computed from it
    // The fields any run set, when a run stopped at a failure after meeting the sum (what no
    // run reached is not given).
    std::optional<std::set<int>> reached;
  };
  GivenWay calculateGivingWay(const std::function<void()>& fresh,
                              const std::function<std::map<int, QVariant>()>& values);
  // The fields as the header step sees them (AnnexHeaderStep.cpp).
  QString storedText(int index) const;
  void setStoredText(int index, const QString& text);
  Currency storedAmount(int index) const;
  // The declarations frame (AnnexDeclarations.cpp).
  QWidget* buildDeclarations();
  void prepareDeclarations();
  bool checkDeclarationRow(const DeclarationRow& row);
  bool checkDeclarationChain();
  bool failDeclaration(int index, const FrameMessage& message);

  AnnexDef def_;
  std::map<int, QWidget*> fields_;
  std::map<int, QLabel*> labels_;
  std::vector<QLabel*> headerValues_;
  std::vector<QWidget*> panels_;
  std::vector<QGridLayout*> forms_;  // the fields' layout of each page
  std::vector<std::unique_ptr<AnnexGrid>> grids_;
  QTabWidget* pages_ = nullptr;
  QTabWidget* gridPages_ = nullptr;
  QWidget* frame_ = nullptr;
  QLineEdit* txtId_ = nullptr;
  Recordset ownHeader_;
  bool showing_ = false;
  bool loaded_ = false;
  bool built_ = false;
  bool widened_ = false;
  // While the header step calculates, the fields read and write this copy of the stored
  // header row instead of the controls.
  bool fromStored_ = false;
  std::map<int, QVariant> storedRow_;
  // While calculateGivingWay runs: the fields set from what cannot be given, and every field
  // in the order set.
  bool givingWay_ = false;
  std::set<int> cannotGive_;
  std::vector<int> setOrder_;
  // The fields the last calculation on screen showed empty for a sum past money's range.
  std::set<int> pastSumFields_;
  // The header step stored followed fields empty for a sum past money's range: the screen
  // shows them as stored before it calculates.
  bool showStoredFollowers_ = false;
  // The calculation failure last shown (number and description).
  QString shownCalculationFailure_;
  // A refused Eliminar or row delete shows the window as stored again: its box is the one the
  // clerk sees, the calculation then shows none of its own.
  bool calculationQuiet_ = false;
  // The header row as this window last showed or stored it (none while none is stored):
  // what a save of every column expects to find stored, but for the fields that follow the
  // grids, which the save computes again from the stored rows.
  ShownRow shownRow_;
  // How the save stores the fields (ShownRow's stored forms and recomputed columns).
  void prepareShownRow();
  // Every field's value as the save stores it, by index.
  std::map<int, QVariant> boxesAsStored() const;
  // After a show: what each box was filled with.
  void rememberFilledBoxes();
  bool anyFollowingField() const;
  // After a failed save: the header recordset read again. After a refusal (another user
  // changed, created or deleted the row) the boxes the clerk did not change show the row as
  // read again, the calculated ones are computed again, and that row is what the next save
  // expects. So after the server refused a statement it prepared before another program
  // changed the table's columns. Returns the failure to tell: `failure`, but for that refusal
  // where the row read again is not the row shown in the boxes the save writes and compares
  // (or is gone): the refusal for another user's change, as the save would have told it.
  std::exception_ptr readHeaderAgain(const std::exception_ptr& failure);
  // After the header step: the fields it stored, as stored, are what the next save expects.
  void keepFollowingFields();
  // Guardar and Restaurar as the header's own edits left them, while a grid row's edits
  // have enabled them; none while no grid row was edited since the last show or store.
  std::optional<std::pair<bool, bool>> headerButtons_;
  // After a grid row: the buttons show the header's own edits again.
  void followHeaderEdits();
  bool anyGridEditing() const;
};

// Opens an annex window of class W modally over `parent` (the registry's opener).
template <class W>
int openAnnexWindow(QWidget* parent);

}  // namespace q7305::annex

#include "base/UiServices.h"

template <class W>
int q7305::annex::openAnnexWindow(QWidget* parent) {
  W window(parent);
  window.load();
  return ui().showModal(&window);
}
