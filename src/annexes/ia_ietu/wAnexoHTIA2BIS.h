#pragma once
// ANEXO 2A BIS: asset tax (IMPAC) of earlier years to recover under the third transitory
// article of the flat-tax (IETU) law. The worksheet holds the declaration of the year in
// which income tax was effectively paid, the maximum IMPAC to recover in that year (bounded
// by the income tax above the asset tax and by ten per cent of the updated IMPAC of the
// grid's years) and the smallest IMPAC paid in 2007, 2006 and 2005 with its update factor.
// The grid of the years to recover is the one of ANEXO 2A; its sum of updated amounts feeds
// field J, and through it K and N.

#include "annexes/ia_ietu/YearsToRecoverWindow.h"

namespace q7305 {

class wAnexoHTIA2BIS : public YearsToRecoverWindow {
  Q_OBJECT
 public:
  // Field indexes of the fields the window treats by name, after the declaration's
  // (YearsToRecoverWindow::DeclarationField).
  enum Field {
    F_ISR_PAGADO = 7,
    G_EJERCICIO = 8,
    H_MONTO = 9,
    I_EXCEDENTE = 10,
    J_DIEZ_PORCIENTO = 11,
    K_MONTO_MAXIMO = 12,
    L_COMPENSACIONES = 13,
    M_DEVOLUCIONES = 14,
    N_PROCEDENTE = 15,
    CAUSADO_2007 = 16,
    PAGADO_2007 = 19,
    PAGADO_2006 = 20,
    PAGADO_2005 = 21,
    C_MENOR = 22,
    EJERCICIO_CIFRAS = 23,
    PAGADO_SIN_IMPAC = 25,
    D_IMPAC_PAGADO = 26,
    E_INPC_EJERCICIO = 27,
    F_INPC_IMPAC = 28,
    G_FACTOR = 29,
    H_IMPAC_ACTUALIZADO = 30
  };
  static inline const QString kDeclaracion = QStringLiteral("DATOS DE LA DECLARACIÓN");

  explicit wAnexoHTIA2BIS(QWidget* parent = nullptr);

  // C: the smallest IMPAC effectively paid of 2007 (x), 2006 (y) and 2005 (z), a zero year
  // left out, then whole, a half to the even neighbour.
  static Currency smallestPaid(Currency x, Currency y, Currency z);
  // G: E / F cut after its fourth decimal, never rounded; "0" when F is not positive.
  static QString updateFactor(double e, double f);

 protected:
  void calculate() override;
  bool validateField(int index) override;
  QVariant storedValue(int index) const override;
  void showWorksheet(bool stored) override;
  // The grid not redrawn while the store ends.
  void afterStore(bool bMensaje) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // The rules between fields, after every field passed its own check.
  bool crossChecks();
  // The window's own recalculation and change events.
  void connectFieldEvents();
};

}  // namespace q7305
