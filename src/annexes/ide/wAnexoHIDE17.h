#pragma once
// ANEXO 12: the difference of IDE to refund of a controlled company of a consolidated group,
// from the taxed deposits and the IDE of its bank accounts in ANEXO 12A.

#include "annexes/ide/DiferenciaIDE.h"

namespace q7305 {

class wAnexoHIDE17 : public ide::DiferenciaIDE {
  Q_OBJECT
 public:
  explicit wAnexoHIDE17(QWidget* parent = nullptr);

  // The sums of ANEXO 12A read by the load: taxed amount and IDE.
  double mdSumaGravado() const { return sumas.at(0); }
  double mdSumaIDE() const { return sumas.at(1); }

 protected:
  void aplicarCriterio(const QString& clave) override;
  void formulas(const QString& clave) override;
  __int128 importeComparado(int i) const override;
  void mostrarSumas() override;
  bool comparaAlCalcular() const override { return true; }
};

}  // namespace q7305
