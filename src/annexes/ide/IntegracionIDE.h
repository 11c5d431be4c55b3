#pragma once
// What the bank-account annexes of the IDE (ANEXO 11A, 12A and 13A) share on the framework's
// totals-row window: the header strip with the rate of the period's year, the rate's load
// (without a rate the window stays read-only), the grid's place and RFC check, and the row
// check as the window's own rule. Each window declares its columns, sums and checks.

#include <optional>

#include "annexes/framework/TotalsRowWindow.h"

namespace q7305 {

class IntegracionIDE : public annex::TotalsRowWindow {
  Q_OBJECT
 public:
  // The IDE rate in percent (none until the load found it).
  std::optional<double> mdTasa;

  // The header strip (RFC, name, period, rate, amount) and the unload's label; the window
  // adds the rest.
  static annex::AnnexDef ideDefinition();
  // The grid above the sums, its RFC checked as numero() does, the check's boxes titled
  // `titleMalla`; the spaced row question, the RFC + CLABE duplicate rule and the deleted
  // row's buttons the three annexes share (each titles its own boxes).
  static annex::GridDef ideGrid(const QString& titleMalla);

 protected:
  // How the window finds its rate.
  struct RateRule {
    // The year an empty period reads (none: an empty period finds no rate).
    std::optional<int> emptyPeriodYear;
    // A period that ends in no year fails the load with its error box, the grid disabled.
    bool periodNeedsYear = false;
  };

  IntegracionIDE(annex::AnnexDef def, annex::TotalsRowDef totals, RateRule rate,
                 QWidget* parent);

  // The rate of the period's year into mdTasa and the header strip.
  void prepare() override;
  virtual bool rowChecks(annex::AnnexGrid& g) = 0;

 private:
  RateRule rate_;
};

}  // namespace q7305
