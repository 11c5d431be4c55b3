#pragma once
// ANEXO 13: the difference of IDE to refund of the consolidating company, from the
// consolidated IDE of the group's companies in ANEXO 13A.

#include "annexes/ide/DiferenciaIDE.h"

namespace q7305 {

class wAnexoHIDE18 : public ide::DiferenciaIDE {
  Q_OBJECT
 public:
  explicit wAnexoHIDE18(QWidget* parent = nullptr);

  // The consolidated IDE of ANEXO 13A read by the load.
  double mdSumaDeIDEC() const { return sumas.at(0); }

 protected:
  void aplicarCriterio(const QString& clave) override;
  void formulas(const QString& clave) override;
  __int128 importeComparado(int i) const override;
  void mostrarSumas() override;
  bool comparaAlCalcular() const override { return false; }
  bool recortaOperacionA() const override { return true; }
};

}  // namespace q7305
