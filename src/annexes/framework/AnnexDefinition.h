#pragma once
// What an annex declares as data: its window, tables, fields, grids and texts. The
// framework (AnnexWindow, AnnexGrid) does the rest; an annex adds C++ hooks only for
// what data cannot say (formulas, cross-field checks, row checks, side effects).

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "annexes/framework/AnnexMessage.h"
#include "annexes/framework/Declarations.h"
#include "data/Connection.h"

namespace q7305 {
class GridDropDown;
}

namespace q7305::annex {

// The control that shows a header field, by the array it belongs to.
enum class FieldKind {
  Currency,  // mskFields / mskCampos: the amount; empty is Null
  Text,      // txtFields / txtCampos: the text cleaned by fg_LimpiarCadena
  Masked,    // PVMascara: the text as entered
  Numeric,   // PVNumerico: the number
  Date,      // SSCalendario: the date when the text is one, else Null
  List       // SSDBCatalogos: the text as it stands, an empty text included
};

// The page of a field that lies outside the pages (the declarations frame).
inline constexpr int kOutsidePages = -1;

// One header field. Written with designated initializers, members in this order:
//   {.index = 4, .kind = FieldKind::Text, .caption = "6. DOMICILIO:", .page = 0, ...}
struct FieldDef {
  int index = 0;  // the table column the control shows
  FieldKind kind = FieldKind::Currency;
  QString caption;  // the caption label of the same index ("" for none of its own)
  int page = 0;     // page of the page control holding the field (kOutsidePages: none)
  bool required = true;
  // Calculated and read-only fields take no typing and no Tab stop; they show on the
  // information background.
  bool calculated = false;  // drawn bold; filled by the calculation
  // Follows the grids: a grid's sum, or calculated from one. The header step after a grid
  // row recomputes these fields from the stored header row and stores only them.
  bool followsGrids = false;
  bool readOnly = false;  // cannot be edited (values from the request)
  // Index of the label that names the field in messages (-1: its own).
  int messageLabel = -1;
  // Characters the key filter admits (after upper-casing); empty: any.
  QString allowed;
  bool upperCase = true;                     // text boxes: keys become upper case
  QString mask;                              // masked edits ("######")
  int decimals = 2;                          // currency and numeric edits
  double minimum = -1e300, maximum = 1e300;  // numeric edits
  QStringList list;                          // list combos: fixed entries
  QString toolTip;
  // A section heading (lblEncabezado) over this field and the ones after it on its page;
  // the default page layout draws it in bold across the row.
  QString heading;
  // A digits-only currency field that holds a whole number rather than pesos (the whole
  // part of a proportion): a decimal point is refused with the beep alone.
  bool wholeNumber = false;
};

// How the key filter of a grid column treats the keys that reach it.
enum class KeyRule {
  Any,           // no rule
  NoApostrophe,  // "'" refused
  Only,          // only the characters of `chars`
  Refuse,        // the characters of `chars` refused
  // Only the characters of `chars`, and a "." only while the open editor holds none outside
  // its selection (a pasted or committed text is typed key by key: it keeps its first point).
  OnePoint,
  ListOnly  // no key: "Seleccione una opción de la lista."
};

// One grid column. Written with designated initializers, members in this order (the
// shared columns of Columns.h fill in what makes a column an amount, a date, ...):
//   {.field = "NUM_OR", .caption = "NÚMERO DE OPERACIONES", .kind = ColumnKind::Integer,
//    .rule = KeyRule::Only, .chars = kDigits}
struct GridColumnDef {
  QString field;  // the table column
  QString caption;
  ColumnKind kind = ColumnKind::Text;
  int width = 0;  // 0: the standard width (kColumnWidth, or the shared column's own)
  bool hidden = false;
  bool locked = false;  // derived columns
  KeyRule rule = KeyRule::Any;
  QString chars;  // the characters of KeyRule::Only, OnePoint and Refuse
  QString mask;
  QString numberFormat;  // "CURRENCY" for amounts
  QStringList valueList;
  QString help;                      // ends the messages of the row checks
  GridDropDown* dropDown = nullptr;  // the window's list (set with AnnexGrid::setDropDown)
  // Colours of the cells (invalid: the grid's); locked derived columns are often painted on
  // infoBackground() (Columns.h).
  QColor foreColor;
  QColor backColor;
  Qt::Alignment alignment = {};  // {}: by kind (numbers to the right)
  // Caption of the heading band over this column: neighbouring columns with the same group
  // share one band; "" a band without caption. No column with a group: one-level headings.
  QString group;
};

// An amount captured in whole pesos: a currency field or column whose keys are digits
// without the decimal point (base/WholePesos.h says why and what a paste keeps).
bool isWholePesos(const FieldDef& f);
bool isWholePesos(const GridColumnDef& c);

// The width of a column that gives none.
inline constexpr int kColumnWidth = 110;

// The RFC check of a grid (AnnexGrid::rfc): which validator it asks, how it reads the answer,
// and its two texts ("%1" the column's caption, "%2" the validator's message).
struct RfcCheckDef {
  enum class Form {
    // fg_ValidadorRFC: a message about the check character asks, any other refuses.
    Verificador,
    // fg_ValidarRFC: a message with "número" (a wrong length) refuses, any other asks.
    Numero
  };
  Form form = Form::Verificador;
  bool upperCaption = true;  // the caption in upper case
  Message refused{
      QStringLiteral("El campo %1 es incorrecto:") + kCrLf + kCrLf + QStringLiteral("%2"), 16,
      QStringLiteral("Confirmar...")};
  // Yes lets the row go on.
  Message question{QStringLiteral("El campo %1 es incorrecto:") + kCrLf + kCrLf +
                       QStringLiteral("%2") + kCrLf + kCrLf +
                       QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"),
                   20, QStringLiteral("Confirmar...")};

  // The "número" form with the wording the grids that use it share; an annex changes what
  // differs (a title, the caption's case).
  static RfcCheckDef numero() {
    RfcCheckDef r;
    r.form = Form::Numero;
    r.refused = {QStringLiteral("El campo %1 es incorrecto, por favor corrija el dato.") + kCrLf +
                     kCrLf + QStringLiteral("%2"),
                 16, kAviso};
    r.question = {QStringLiteral("El campo %1 es incorrecto.") + kCrLf + kCrLf +
                      QStringLiteral("%2") + kCrLf + kCrLf +
                      QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"),
                  20, kAviso};
    return r;
  }
};

struct GridDef {
  QString objectName = QStringLiteral("SSOleDBGrid");
  QString table;
  QStringList keyColumns;  // the table's unique key (the rows' identity)
  // Extra condition and its fixed values (two grids on one table told apart by a code):
  // every row of this grid gets these values in these columns when it is stored.
  std::vector<std::pair<QString, QString>> fixedValues;
  QString orderBy;
  QString caption;
  std::vector<GridColumnDef> columns;
  // Summed columns, each shown in a total control (mskCampos(i) in declaration order).
  QStringList totals;
  // The sums are computed only for the editing profiles; the others see the controls as
  // designed.
  bool totalsForEditorsOnly = false;
  // A sum that is Null (no row, or no row with an amount) shows empty (false: 0).
  bool emptyTotalWithoutRows = false;
  GridTexts texts;
  RfcCheckDef rfcCheck;
  // Header-plus-grid annexes: the grid is usable only while the header row is stored,
  // and every stored or deleted row runs the window's header step (the fields that
  // follow the grids are recomputed and stored; pending edits stay unsaved).
  bool followsHeader = false;
  // Handles the failed store itself (duplicate and other codes); false leaves the grid's
  // own message.
  bool handlesErrors = true;
  // The key filter drops ";" (false: it passes, and the row check cleans it out of the
  // text before it is counted or stored).
  bool dropsSemicolon = true;
  // Label of the error box when a row check fails at run time (the store is refused).
  QString rowCheckLabel = QStringLiteral("ps_ValidacionDatos...");
  int page = 0;  // page of the window holding the grid
  // With requeryOnPageChange, selecting the grid's page gives it the page's caption again
  // (false: the grid keeps its own caption).
  bool captionFromPage = true;
  // ... and a row left in edit there stays as typed: the grid is not re-read.
  bool keepsEditOnPageChange = false;
  bool aboveFields = false;   // the grid stands above the fields of its page
  QString totalsCaption;      // "TOTAL RETENIDO:"
  QStringList totalCaptions;  // headings over the total controls
  QStringList notes;          // lines under the grid (lblEtiquetas)
};

// How a window decides on closing.
enum class CloseRule {
  Standard,          // the close question; the capturing profile's warnings first
  EmptyGridWarning,  // editing profiles: "No ha registrado datos. ..." (276) on an empty
                     // grid, else the close question; other profiles close unasked
};

// The order of Guardar's calculation and checks, and whether the store calculates first.
enum class SaveOrder {
  ValidateThenCalculate,  // the field checks, then the formulas
  CalculateOnStore,       // the same, and every store runs the formulas first
  CalculateFirst,         // the formulas, then the checks; every store runs the formulas first
                          // (header-plus-grid annexes)
};

// When the formulas run while the user goes from field to field (the commands always run
// them).
enum class Recalculation {
  OnEnter,          // a field is entered
  OnEnterAndLeave,  // a field is entered, and one is left
  OnCommands,       // only the commands
};

// Which failure shows the window's own error box ("Error: n" + two line breaks +
// description, no icon, no title) instead of the standard box.
enum class ErrorBox {
  Standard,
  OwnForCalculation,  // a failed calculation
  OwnForDelete,       // a failed delete
};

// What a profile that only reads sees of the pages.
enum class ReadOnlyLook {
  AllPanels,   // every page is disabled: the values stay readable, nothing is typed
  PanelsOnly,  // the pages without grids, and the fields of the pages with grids, are
               // disabled; the grids stay to be read (scrolled)
  Own,         // the framework disables nothing: the window disables what it closes, or
               // leaves typed fields usable (nothing typed can be stored)
};

// Eliminar of a pure grid annex.
enum class GridDelete {
  FirstGrid,  // the delete-all of the first grid
  // The rows of every grid after one question (texts.deleteAllQuestion, texts.deletedAll),
  // then the grids re-read, the first page selected and afterDeleteAll(); Eliminar stays as
  // it is. Nothing is asked while no grid holds a row.
  EveryGrid,
  EveryGridEvenEmpty,  // ... asking also when no grid holds a row
};

struct AnnexDef {
  QString windowName;            // "wAnexoHTIVAA"
  QString designCaption;         // "ANEXO 7A"
  QString table;                 // main table; empty for pure grid annexes
  bool sharedRecordset = false;  // header row kept in grsAnexos
  // The request has its header row while the window is open: the window makes it at the load
  // and again where it finds it deleted (fillWithoutRow, headerGone). Eliminar then takes the
  // request row first: over a request another user deleted it deletes nothing and says so.
  bool keepsHeader = false;
  std::vector<FieldDef> fields;
  QStringList pages;  // captions of the page control; one page when empty
  // Pure grid annexes: the caption of the one tab the grids stand on (empty: no tab). Header
  // annexes: the caption of one outer tab ("SSTab") around the page control.
  QString tabCaption;
  // Pure grid annexes with one page per grid: the captions of an inner page control
  // (gridPagesName), each grid on the page of its GridDef::page; empty: no inner pages.
  QStringList gridPages;
  QString gridPagesName = QStringLiteral("SSTabDatos");
  // Once loaded, a page change re-reads the grids of the page now selected (drawing off
  // meanwhile; see GridDef::keepsEditOnPageChange); a grid on a page of gridPages, or on a
  // page of a header annex, takes the page's caption again (GridDef::captionFromPage).
  bool requeryOnPageChange = false;
  // Header value labels shown: 3 (RFC, name, period) or 7; 0 for none.
  int headerLabels = 3;
  QStringList headerCaptions{QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                             QStringLiteral("PERÍODO:")};
  // The seven labels of the balance annexes: the request's RFC, name, year, tax and amount,
  // then the type and date of its declaration.
  void showDeclarationLabels() {
    headerLabels = 7;
    headerCaptions = {QStringLiteral("RFC:"),
                      QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:"),
                      QStringLiteral("IMPUESTO SOLICITADO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:"),
                      QStringLiteral("TIPO DE DECLARACIÓN:"),
                      QStringLiteral("FECHA DE PRESENTACIÓN:")};
  }
  // The period label shows gsEjercicioCompensado for a Formato 41 request.
  bool periodByFormat = false;
  std::vector<GridDef> grids;
  // The declarations frame beside the header labels (Declarations.h).
  std::optional<DeclarationsDef> declarations;
  CloseRule closeRule = CloseRule::Standard;
  Texts texts;
  Labels labels;
  SaveOrder saveOrder = SaveOrder::ValidateThenCalculate;
  Recalculation recalculation = Recalculation::OnEnter;
  // The calculation runs for every profile, not only for the editing ones.
  bool calculateForAllProfiles = false;
  // Object name of the page control.
  QString pagesName = QStringLiteral("SSTabDetalle");
  // Captions in messages keep their ":" (ANEXO 1) or lose it (ANEXO 7).
  bool keepColonInMessages = false;
  // Print: subreports receive the session's log-on too (false: only the report's query).
  bool subreports = true;
  ReadOnlyLook readOnlyLook = ReadOnlyLook::AllPanels;
  // Guardar stays enabled after a stored row is shown.
  bool saveEnabledAfterShow = false;
  // Once the data are shown, Cerrar comes first in the tab order (the window opens with the
  // focus on it; Tab goes on to the fields in column order).
  bool closeFirstInTabOrder = false;
  ErrorBox errorBox = ErrorBox::Standard;
  // Pure grid annexes: Imprimir and Eliminar are enabled by the first grid's rows at load
  // (false: both stay available whatever the grids hold).
  bool buttonsByRows = true;
  GridDelete gridDelete = GridDelete::FirstGrid;
  // Pure grid annexes: Restaurar stays for the editing profiles, disabled until a grid or a
  // total is edited and again after a stored row; it drops the grids' pending edits,
  // recomputes the sums and enables Eliminar and Imprimir.
  bool restoreInPureGrid = false;
};

}  // namespace q7305::annex
