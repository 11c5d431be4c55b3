#pragma once
// What the two request forms (refund request, compensation notice) share: the field
// arrays indexed by column, the buttons and their change marks, the key filter of the
// text boxes, the taxpayer's frame, the read-only mode for profiles that may not edit,
// the close question, the save question and notice, printing, catalog loading, the
// request row on the session recordset, the messages of a failed check, and the
// conversion of a control to the value its column stores.
//
// A form derives from it, builds its layout with the add* factories, then calls
// finishLayout(); it answers the hooks (configureFields, pageOf, keyClass...).

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/Panel.h"
#include "controls/TabControl.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QCloseEvent;

namespace q7305 {

// What a text box accepts once the key has been upper-cased.
enum class KeyClass {
  Any,       // every key
  RfcChars,  // digits, A to Z, "," and "&" (RFC and CURP boxes)
  Digits,    // "0123456789"
  Phone,     // "0123456789-()"
  XOnly,     // "X"
};

// The key filter of the forms' text boxes: backspace and code 18 pass; Enter and ";"
// are dropped; the key is upper-cased unless `keepCase`; then a key outside `cls` is
// dropped (set to 0) and `refused` is set, so that the caller beeps.
void requestFormKey(int& key, bool keepCase, KeyClass cls, bool& refused);

// The profiles that may edit a request.
bool requestEditingAllowed(const QString& perfil);

class RequestFormBase : public QDialog {
  Q_OBJECT
 public:
  explicit RequestFormBase(const QString& designCaption, QWidget* parent = nullptr);
  ~RequestFormBase() override;

  // Field arrays: element i shows column i of the request row.
  std::map<int, FilteredLineEdit*> txtCampos;
  std::map<int, CurrencyEdit*> mskCampos;
  std::map<int, DateCombo*> SSCalendario;
  std::map<int, CatalogCombo*> SSDBCatalogos;
  std::map<int, QLabel*> lblEtiqueta;

  QPushButton* btnImprimir = nullptr;
  QPushButton* btnGuardar = nullptr;
  QPushButton* btnRestaurar = nullptr;
  QPushButton* btnCerrar = nullptr;
  TabControl* SSTab = nullptr;
  Panel* SSPanel[2] = {nullptr, nullptr};
  QTimer* Timer = nullptr;

  // The last column of the request row (field count less one).
  int miUltimoCampo = 0;
  // The office combo, column 1 of both request rows.
  static constexpr int kOfficeField = 1;

  // True when the profile may not edit (fixed at load).
  bool isReadOnly() const { return readOnly_; }
  // The control of field i, whichever array holds it (the combo before a hidden text box).
  QWidget* fieldControl(int i) const;
  // C(i): the caption of label i with every ":" removed.
  QString caption(int i) const;
  // Text of a text box / combo / date / amount i ("" when the array has no element i).
  QString txt(int i) const;
  void setTxt(int i, const QString& text);
  QString comboText(int i) const;
  QString dateText(int i) const;
  QString amountText(int i) const;
  // Column `column` of the chosen row of combo i ("" without a chosen row).
  QString comboColumn(int i, int column) const;
  // The design caption ("Formato 32").
  const QString& designCaption() const { return designCaption_; }

  // Shows the page of field i and puts the focus on it.
  void focusField(int i);

 protected:
  // ---- Layout ----
  FilteredLineEdit* addText(int i, QWidget* parent);
  CurrencyEdit* addAmount(int i, QWidget* parent);
  DateCombo* addDate(int i, QWidget* parent);
  CatalogCombo* addCombo(int i, QWidget* parent);
  QLabel* addLabel(int i, const QString& text, QWidget* parent);
  // Builds the button bar (Imprimir, Guardar, Restaurar, Cerrar) into `parent`.
  QWidget* buildButtons(QWidget* parent);
  // One caption over its field in a grid cell: the caption on grid row 2*row, the field on
  // the row under it.
  struct Cell {
    QGridLayout* grid;
    int row;
    int col;
    int span;
  };
  // The caption in dark blue, bottom-left aligned.
  static QLabel* placeLabel(QLabel* label, const Cell& c);
  static void placeField(QWidget* field, const Cell& c);
  // The grid of a frame: `columns` columns of equal stretch.
  static QGridLayout* frameGrid(QWidget* frame, int columns);
  // The base of `w` in the button colour, in every state (boxes that only show).
  static void greyBase(QWidget* w);
  // The annex marks: each name over its box (column order[k]), left to right; the boxes
  // only show (disabled, centred, grey).
  void addMarkBoxes(QWidget* marks, QGridLayout* grid, const std::vector<int>& order,
                    const QStringList& names);
  // The taxpayer's frame ("Frame_0", titled `title`): RFC, name, CURP, address, phone,
  // e-mail and main activity in consecutive columns from `rfc`, then the IMMEX number in
  // column `immex`. The forms word the house numbers differently.
  struct TaxpayerFrame {
    QString title;
    int rfc;
    int immex;
    QString exteriorCaption;
    QString interiorCaption;
  };
  Panel* buildTaxpayerFrame(QWidget* owner, const TaxpayerFrame& frame);
  // The office list (field kOfficeField): key, name and competence; the name shows.
  void setupOfficeCombo();
  // Wires every field's events and sets the tab order by column index; `tabPosition`
  // gives a field's place when it is not its own index.
  void finishLayout();
  virtual int tabPosition(int i) const { return i; }

  // ---- Hooks ----
  // A catalog combo changed (typed or chosen): the form's field configuration.
  virtual void configureFields(int i) = 0;
  // Page that holds field i (0 front, 1 back).
  virtual int pageOf(int i) const = 0;
  virtual KeyClass keyClass(int i) const = 0;
  virtual bool keepsCase(int /*i*/) const { return false; }
  virtual void textChanged(int /*i*/) {}
  virtual void textLeft(int /*i*/) {}
  virtual void amountEnteredOrLeft(int /*i*/) {}

  // ---- Change marks ----
  void markChanged();   // Guardar and Restaurar enabled
  void clearChanged();  // both disabled

  // ---- Load steps ----
  // Caption := design caption & " V" & gsVersion & ": " & gsIdSolicitud.
  void setRequestCaption();
  // Makes sure the session connection is open and grsAnexos is closed.
  void prepareSessionRecordset();
  // Fills a combo from a query (every row in reading order); the columns in `upper`
  // are upper-cased. The query runs with bound values.
  void loadCatalog(CatalogCombo* combo, const QString& sql, const QVariantList& params = {},
                   const std::set<int>& upper = {});
  // Opens the request row of `table` on grsAnexos (no row for a new request), keyed by
  // ID_SOLICITUD, and sets miUltimoCampo.
  void openRequestRow(const QString& table);
  bool hasStoredRow() const;
  // Hides Guardar/Restaurar and disables both panels for profiles that may not edit.
  void applyProfile();

  // ---- Showing ----
  // Maximum input length of text box i from the column's defined size (0: unlimited).
  void applyMaxLength(int i, int columnSize);
  // The value as the window shows it: Null gives "", dates DD/MM/AAAA, currency plain.
  static QString shownText(const QVariant& value);

  // ---- Commands ----
  // Print through Reportes\<reportFile> on ID_SOLICITUD, or the no-data message;
  // `subreports`: the template's subreports read the same connection.
  void printRequest(const QString& reportFile, bool subreports = false);
  // The close question; true when the window may close.
  bool confirmClose();
  // The question before a save; true for Yes. A new request first names its office and
  // its type (combo `typeField`, introduced by `typeCaption`), which are final once saved.
  bool confirmSave(bool isNew, const QString& typeCaption, int typeField);
  // The notice after a save, with the stored identifier `id` on the caption's line or,
  // with `idApart`, on a line of its own.
  void announceSaved(const QString& id, bool idApart);

  // ---- Checks ----
  // Critical "Aviso!!!" message; focus and page of `field` unless `moveFocus` is false.
  bool refuse(int field, const QString& text, bool moveFocus = true);
  // Style-20 question; on No the focus goes to `field`. True for Yes.
  bool askDoubt(int field, const QString& text);
  // The RFC/CURP check of field `field` on a validator's `result`: empty passes; a result
  // naming "número" is refused; any other is a doubt closed by `doubtQuestion`. The
  // representative's fields say " (Representante legal)" after their name.
  bool checkIdentity(int field, const QString& result, bool representative,
                     const QString& doubtQuestion);
  // "El campo X es requerido, ..." for a list to choose from and for a datum to type.
  static QString requiredChoice(const QString& caption);
  static QString requiredDatum(const QString& caption);
  // True when `text` is a valid DD/MM/AAAA date.
  static bool isDateText(const QString& text);

  // ---- Storing ----
  // The value column i stores, from its control (each form's own conversions).
  virtual QVariant columnValue(int i) const = 0;
  // Writes every column but the capture date `captureField` into the request row on
  // grsAnexos and stores it. A new request first gets a new identifier of `formatCode`
  // ("32", "41") for the RFC in text box `rfcField`: nullopt when none could be made (its
  // own failure box has been shown). Returns the new identifier ("" for a stored row).
  // The stored row is found by its key and by every written column's value as the window
  // last showed or stored it: a row another user changed meanwhile is refused with
  // kRowChangedByAnotherUser (DbError), nothing stored, the boxes as typed, and the row is
  // read again, so that Restaurar shows the other user's values and the next save compares
  // against them.
  std::optional<QString> storeRequestRow(bool isNew, const QString& formatCode, int rfcField,
                                         int captureField);
  // Stores the cells staged on the request row (among `fields`) that differ from the row as
  // read, found by their values as read: a store of a few derived columns outside a save.
  // The next save expects what it stored. Throws DbError as Recordset::updateChanged.
  void storeChangedCells(const std::vector<int>& fields);
  // The stored value of a text box: Null when empty, else fg_LimpiarCadena of the text.
  QVariant textValue(int i) const;
  QVariant amountValue(int i) const;
  // The date when the text is a valid DD/MM/AAAA date, else Null.
  QVariant dateValue(int i) const;
  // The key a catalog combo stores: the trimmed first column of the chosen row, or the
  // stored key shown as itself (showStoredKey) while the combo still shows it; Null for
  // anything else, a typed text that is no key of the list included.
  QVariant comboKeyValue(int i) const;
  // Shows a stored key that the list no longer holds as itself, so that an untouched
  // combo stores it again.
  void showStoredKey(int i, const QString& key);
  // The trimmed shown text; Null when empty.
  QVariant comboTextValue(int i) const;

  // ---- Colours ----
  static void copyBackground(QWidget* target, const QWidget* reference);
  static void copyForeground(QWidget* target, const QWidget* reference);

  void closeEvent(QCloseEvent* event) override;
  void reject() override;

  // The key fields stay locked once the user was told they are final.
  bool keysFinal_ = false;
  // Stored keys shown as themselves, by combo.
  std::map<int, QString> shownKeys_;

 private:
  // The request row as the window last showed or stored it (empty while none is stored).
  QVariantList shownRow_;
  // Runs a field event's hook; a failure at run time shows the standard error box with
  // `label` instead of leaving the window. False when it failed.
  bool guarded(const QString& label, const std::function<void()>& hook);
  void wireText(int i, FilteredLineEdit* box);
  QString designCaption_;
  bool readOnly_ = false;
  bool closing_ = false;
};

}  // namespace q7305
