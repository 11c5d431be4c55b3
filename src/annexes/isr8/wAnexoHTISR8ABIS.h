#pragma once
// ANEXO 8A bis: the creditable income tax withheld, in three kinds (withheld in national
// currency, in foreign currency, paid abroad). Three pages hold the retention grids with their
// monthly sums; the summary page sets each kind's total against the amount declared, gives the
// creditable percentage and amount of the tax paid abroad, and sums the three kinds.

#include "annexes/framework/RetentionWindow.h"

namespace q7305 {

class wAnexoHTISR8ABIS : public annex::RetentionWindow {
  Q_OBJECT
 public:
  enum Kind { MN, ME, EA };
  static constexpr int kResumen = 3;  // the summary's page
  static const QStringList& pageCaptions();

  explicit wAnexoHTISR8ABIS(QWidget* parent = nullptr);

  // Field 11: the percentage of field 10 applied to field 7, exactly, brought to currency with
  // a half to the even ten-thousandth; 0 for a percentage that is not above 0.
  static Currency creditable(const QString& percentage, Currency paidAbroad);

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
