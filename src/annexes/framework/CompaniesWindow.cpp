/*
 * Gives the companies annexes their common definition, connects the companies grid to the window
 * and lays out the header fields on one panel. The panel calls have a fixed order:
 * openHeaderPanel() creates the panel and its layout, placeField() fills it and closeHeaderPanel()
 * puts it on the page.
 */
#include "annexes/framework/CompaniesWindow.h"

#include <QGridLayout>
#include <QLabel>

#include "annexes/framework/PendingChanges.h"

namespace q7305::annex {

AnnexDef CompaniesWindow::companiesAnnexDef(const QString& window, const QString& caption,
                                            const QString& table, const QString& title) {
  AnnexDef d;
  d.windowName = window;
  d.designCaption = caption;
  d.closeFirstInTabOrder = true;
  d.table = table;
  d.pages = {title};
  d.pagesName = QStringLiteral("SSTab");
  d.headerCaptions[2] = QStringLiteral("EJERCICIO:");
  d.saveOrder = SaveOrder::CalculateFirst;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.readOnlyLook = ReadOnlyLook::PanelsOnly;  // the panels go, the grid stays to be read
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.texts.pendingChanges.text = pendingChangesSpaced();
  return d;
}

CompaniesWindow::CompaniesWindow(AnnexDef def, CompaniesDef companies, QWidget* parent)
    : AnnexWindow(std::move(def), parent), companies_(std::move(companies)) {
  // Attaches the member, not the constructor's argument, because the grid's callbacks keep its
  // address.
  companies_.attach(*this, *grid());
  // The virtual call waits inside the lambda until a row is checked; rowChecks() is pure here and
  // cannot be dispatched to the subclass during this constructor.
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
}

QGridLayout* CompaniesWindow::openHeaderPanel(int bottom) {
  // Created without a parent; it gets one when closeHeaderPanel() adds it to the page's layout.
  headerPanel_ = new QWidget;
  headerPanel_->setObjectName(QStringLiteral("SSPanel"));
  panelGrid_ = new QGridLayout(headerPanel_);
  panelGrid_->setContentsMargins(0, 4, 0, bottom);
  panelGrid_->setVerticalSpacing(3);
  panelGrid_->setHorizontalSpacing(8);
  return panelGrid_;
}

void CompaniesWindow::placeField(int index, int row, int column) {
  panelGrid_->addWidget(label(index), row, column);
  panelGrid_->addWidget(field(index), row, column + 1);
}

void CompaniesWindow::closeHeaderPanel(QGridLayout* layout) {
  // Captions and fields share spare width 5 to 2; column 3 keeps a gap of 16 pixels between the
  // two pairs.
  panelGrid_->setColumnStretch(0, 5);
  panelGrid_->setColumnStretch(1, 2);
  panelGrid_->setColumnMinimumWidth(3, 16);
  panelGrid_->setColumnStretch(4, 5);
  panelGrid_->setColumnStretch(5, 2);
  layout->addWidget(headerPanel_, 0, 0);
}

}  // namespace q7305::annex
