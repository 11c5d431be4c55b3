#pragma once
// ANEXO 10D: the income tax withheld from the controlling company and from the controlled
// companies of a consolidated group, in six kinds, each on its page in a retention grid over
// its sum; the summary page sets each kind's sum beside the amount declared and their
// difference, with the sums of the controlling company's, the direct, the controlled
// companies', the indirect and all withholdings.

#include "annexes/framework/RetentionWindow.h"

namespace q7305 {

class wAnexoHTIRC : public annex::RetentionWindow {
  Q_OBJECT
 public:
  // The kinds in page order.
  enum Kind { MN, ME, CA, CO, MA, MB };
  static constexpr int kKinds = 6;
  static constexpr int kResumen = 6;  // the summary's page
  static const QStringList& pageCaptions();
  // The fields of a kind's summary row: the sum (sumField), the amount declared
  // (declaredField), the difference (differenceField); and the box under its grid (shown
  // only, never stored).
  static int totalField(int kind) { return sumField(kind); }
  static int boxField(int kind) { return 34 + kind; }

  explicit wAnexoHTIRC(QWidget* parent = nullptr);

  void btnEliminar_Click() override;

 protected:
  void prepare() override;
  void calculate() override;
  void afterShow(bool stored) override;
  void afterStore(bool bMensaje) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
