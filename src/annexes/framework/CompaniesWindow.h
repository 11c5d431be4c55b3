#pragma once
// A header annex over the companies grid (ANEXO 10C, 10E): the window's CompaniesGrid wired
// to its grid with the annex's row check, and the header fields on one panel (SSPanel) in
// two columns of caption and field, beside or under the grid.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/CompaniesGrid.h"

class QGridLayout;

namespace q7305::annex {

class CompaniesWindow : public AnnexWindow {
  Q_OBJECT
 public:
  QWidget* headerPanel() const { return headerPanel_; }
  const CompaniesGrid& companies() const { return companies_; }

  // What these annexes declare alike: Cerrar first in the tab order, one outer tab ("SSTab")
  // captioned `title`, "EJERCICIO:" the third header caption, the formulas before the checks
  // and on entering and leaving a field, the panels-only read-only look, and the
  // pending-changes question after a blank line.
  static AnnexDef companiesAnnexDef(const QString& window, const QString& caption,
                                    const QString& table, const QString& title);

 protected:
  CompaniesWindow(AnnexDef def, CompaniesDef companies, QWidget* parent);
  // The annex's row check of the companies grid.
  virtual bool rowChecks(AnnexGrid& g) = 0;

  // The header panel, in the window's layoutPage(): open it (`bottom` the margin under the
  // fields), place each caption with its field beside it (caption columns 0 and 4), close it
  // on the page's layout (long captions get the room, an amount less).
  QGridLayout* openHeaderPanel(int bottom);
  void placeField(int index, int row, int column);
  void closeHeaderPanel(QGridLayout* layout);

  CompaniesGrid companies_;

 private:
  QWidget* headerPanel_ = nullptr;
  QGridLayout* panelGrid_ = nullptr;
};

}  // namespace q7305::annex
