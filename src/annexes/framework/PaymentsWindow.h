#pragma once
// The header annex over a provisional-payments grid whose sums feed the header (ANEXO 8,
// 8 bis, 9, 9 bis, 10, 10 bis): the window wires its PaymentsGrid, shows the grid's stored
// message after Guardar and does with the grid what the annex declares after the header
// step of a row. Also what these windows share: the definition's common settings, the
// outer title, the closing over an empty grid and the pieces of their page layouts. The
// annex declares its fields, formulas, checks and texts.

#include <QStringList>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/PaymentsGrid.h"

class QGridLayout;
class QLabel;
class QLayout;

namespace q7305::annex {

// The settings these annexes share: window, caption, table and pages, the seven request
// labels, Guardar calculating before it checks, the panels-only read-only look, Cerrar
// first in the tab order, the save label and the pending-changes question.
AnnexDef paymentsAnnexDef(const QString& window, const QString& designCaption, const QString& table,
                          const QStringList& pages);

// "No ha capturado datos en la(s) siguiente(s) sección(es): " and `list` ("%1", or a line
// break and "%1"); with `warning` the warning on the calculated fields after a blank line;
// then, after a blank line, the closing question.
QString missingSectionsText(const QString& list, bool warning);

// A header worksheet's own tables: the captions by field, the calculated fields, those that
// follow the grids and, where a field is named in messages by another's caption, that field.
struct WorksheetTables {
  const std::map<int, const char*>& captions;
  const std::set<int>& calculated;
  const std::set<int>& followsGrids;
  const std::map<int, int>* messageLabels = nullptr;
};
// Field `i` on `page` as the tables say (no caption of its own where they have none).
FieldDef worksheetField(int i, int page, const WorksheetTables& tables);

class PaymentsWindow : public AnnexWindow {
  Q_OBJECT
 public:
  // The payments grid's columns.
  using Col = PaymentsGrid::Col;
  // The panel of the taxes paid, beside the grid (layoutPage sets it).
  QWidget* paymentsPanel() const { return paymentsPanel_; }
  // What the grid does once the header step after a row has run: nothing, read again
  // (also after Guardar), or take the focus.
  enum class AfterRow { Stays, Refreshed, Focused };

 protected:
  PaymentsWindow(AnnexDef def, PaymentsDef payments, AfterRow afterRow, QWidget* parent);

  // After Guardar: the grid's stored message (PaymentsGrid::storedMessage).
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  // Declining to close over missing sections brings page 0 forward.
  void missingSectionsRefused() override;
  // Closing: the pending changes for the editing profiles, the empty grid for every
  // profile (the missing-sections question with `missingText`; No brings page 0 forward),
  // else the closing question.
  bool closeAskingForPayments(const QString& missingText);

  // The outer page's caption, bold and as it stands (its blanks kept), at `position` of the
  // window's layout.
  QLabel* addOuterTitle(const QString& text, const QString& name, int position);
  // The seven request values wrap, so that the header labels and the frame fit a 1280
  // screen.
  void wrapHeaderValues();
  // The calculated amounts take no typing and no Tab stop, on the information background.
  void lockCalculated(const std::set<int>& fields);

  // Layout pieces: a bold heading, centred.
  static QLabel* heading(const QString& text);
  // A column of caption and field rows (fields first to last) under a heading.
  QGridLayout* fieldColumn(const QString& title, int first, int last) const;
  // A panel named `name` holding `layout`.
  static QWidget* namedPanel(const QString& name, QLayout* layout);
  // The taxes paid: one row per pair, the first field's caption, that field and the
  // second one, under the headings "I.S.R." and "IMPAC".
  QWidget* paidTaxesPanel(const QString& name, const std::vector<std::pair<int, int>>& rows);

  // Ends a page of two caption-and-field columns laid row by row: the rows from `rows` on
  // take the free space, each caption 3 to its field's 2.
  static void stretchPairColumns(QGridLayout* layout, int rows);

  PaymentsGrid payments_;
  QWidget* paymentsPanel_ = nullptr;

 private:
  AfterRow afterRow_;
};

// ANEXO 8 and 9: ISR and IMPAC paid under the grid, and the ISR caused with its formulas.
class IsrImpacWindow : public PaymentsWindow {
  Q_OBJECT
 public:
  // The taxes paid (page 0): rows a to e and the total, in an I.S.R. and an IMPAC column.
  struct PaidColumn {
    int a, b, c, d, e, total;
  };
  // The ISR caused (page 1) by the letters of the worksheet (no G among them).
  enum IsrField { A = 20, B, C, D, E, F, H, I, J, K, L };

 protected:
  using PaymentsWindow::PaymentsWindow;
  // a: the payments' sums, in the order of the columns (0 without payments); d = a + b + c;
  // the total d + e.
  void calculatePaid(const PaidColumn& isr, const PaidColumn& impac);
  // C = A - B, E = C - D, I = F - H, L = I - J - K.
  void calculateIsrCaused();
  // Field `field`'s caption: `head` and the tax's rate of the request's year, "<head> (29%)",
  // or `withoutRate` when the catalog has none for that year.
  void captionWithRate(int field, const QString& tax, const QString& head,
                       const QString& withoutRate);
};

// The ISR of the year of the annexes with IETU of a single company (ANEXO 8 bis and 9 bis):
// A to J at 16 to 25 on page 0. The captions of A to I, as both word them, with the annex's
// own (J on).
std::map<int, const char*> isrOfTheYearCaptions(
    std::initializer_list<std::pair<const int, const char*>> own);
// C = A - B, E = C - D, J = F - G - H - I.
void calculateIsrOfTheYear(AnnexWindow& w);

}  // namespace q7305::annex
