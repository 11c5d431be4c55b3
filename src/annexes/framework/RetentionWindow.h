#pragma once
// A header annex over monthly retention grids (ANEXO 8A, 8A bis, 9A, 10D): the window's
// RetentionGrids wired to it, its summary of amounts typed with Guardar on any key, and the
// stored message that names the grids still without rows. A kind's sum, declared amount and
// difference are fields 1 + 3k, 2 + 3k and 3 + 3k; a window may show them on a panel under
// the kind's grid (addTotalsPanel), which a profile that only reads cannot type in.

#include <functional>
#include <vector>

#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/RetentionGrid.h"

class QGridLayout;

namespace q7305 {
class CurrencyEdit;
}

namespace q7305::annex {

class RetentionWindow : public AnnexWindow {
  Q_OBJECT
 public:
  const RetentionGrids& retentions() const { return retentions_; }
  // The panel of a kind's three fields (null while the window lays out none).
  QWidget* totalsPanel(int kind) const;

  // The fields of kind `kind`: its sum, the amount declared, the difference.
  static int sumField(int kind) { return 1 + 3 * kind; }
  static int declaredField(int kind) { return 2 + 3 * kind; }
  static int differenceField(int kind) { return 3 + 3 * kind; }

 protected:
  RetentionWindow(AnnexDef def, RetentionDef retentions, QWidget* parent);

  // After the grids' own answer to a refused new row, `then` (call before build()).
  void afterRefusedRow(const std::function<void()>& then);
  // Lays the window out; any key in an amount field enables Guardar, also one its filter
  // refuses; Cerrar takes the focus, so the stored sums show until a field is entered.
  void buildWindow(int width, int height);
  // The amount fields (currency edits), in declaration order.
  std::vector<CurrencyEdit*> amountFields() const;
  // The panel `name` under kind `kind`'s grid: the sum, the declared amount (its caption in
  // navy) and the difference, captions to the right; `note` a line under them (lblNota).
  void addTotalsPanel(int kind, QGridLayout* layout, const QString& name,
                      const QString& note = QString());

  // Reading profiles: the totals panels go; the grids stay to be read.
  void afterShow(bool stored) override;
  // The grids' stored message.
  void afterStore(bool bMensaje) override;

  RetentionGrids retentions_;

 private:
  std::vector<QWidget*> totals_;
};

}  // namespace q7305::annex
