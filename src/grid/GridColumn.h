#pragma once
// One column of a DataGrid: what it shows, which field it is bound to, how its
// cells are typed and drawn. Windows set these in the grid's initColumns hook (or
// before binding) and address columns by index.

#include <QColor>
#include <QString>
#include <QStringList>

#include "data/Connection.h"

namespace q7305 {

class GridDropDown;

struct GridColumn {
  QString caption;
  // The field of the bound rows this column shows and stores ("" = unbound).
  QString dataField;
  ColumnKind kind = ColumnKind::Text;
  int width = 100;  // pixels
  bool hidden = false;
  // A locked cell cannot be edited (derived columns the row check fills).
  bool locked = false;
  // Input pattern, "#" a digit ("##/##/####", "####").
  QString mask;
  // Most characters a text cell takes; 0 = no limit. Binding sets it to the
  // field's defined size for text columns that have none.
  int maxLength = 0;
  // Display format: "CURRENCY" ("$1,234.50"), or a number/date pattern
  // ("$##,##0.00", "DD/MM/AAAA"); empty shows the value's default text.
  QString numberFormat;
  // Pick list: the cell is chosen from these entries.
  QStringList valueList;
  // Attached drop-down list (key and description); the cell stores its value
  // column and shows its display column. Not owned.
  GridDropDown* dropDown = nullptr;
  // Shown as the grid's tooltip when the user enters the cell, and by row checks.
  QString helpText;
  QColor foreColor;  // invalid = the grid's
  QColor backColor;
  QColor headForeColor;
  // Caption of the heading band above this column (two-level headings); columns
  // next to each other with the same group share one band. Empty with no groups.
  QString group;
  Qt::Alignment alignment = {};  // {} = by kind (numbers to the right)
  // An amount typed in whole pesos (digits only): its editor refuses a decimal point with a
  // message rather than a bare beep.
  bool wholePesos = false;
  // Pasted and committed text is typed into the editor key by key: the grid's key filter
  // reads the editor's text as it grows (a second decimal point refused as typed).
  bool typesPastedText = false;

  // The field index this column reads in the bound rows; set by binding.
  int field = -1;

  bool isList() const { return !valueList.isEmpty() || dropDown != nullptr; }
};

}  // namespace q7305
