#pragma once
// ANEXO 14A: the IETU provisional payments, the ISR provisional payments and the withheld,
// foreign, controlling-company and other creditable ISR, each kind in a grid on its own page,
// all three on one table told apart by CVE_TIPO_RETENCION. Six sums under the grids; ANEXO 14
// reads the same sums.

#include <vector>

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class CurrencyEdit;

class wAnexoHIETU19A : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The grids, in page order, and the kind each one stores.
  enum Tipo { IA, IB, IC };
  // The columns of the table; the grids of IA and IB show 0 to 8 (IB also 9 and 10) with
  // F_CAPTURA after them, the grid of IC every column.
  enum Col {
    ID_SOLICITUD,
    CVE_TIPO_RETENCION,
    MES,
    NO_OPERACION,
    F_ACEPTACION,
    MONTO_IETU_ISR,
    MONTO_EFECTIVO,
    MONTO_COMPENSADO,
    NUM_AVISOCOMP,
    MONTO_ESTIMULO,
    MONTO_IETU_ACRED,
    MONTO_RETNAC,
    MONTO_ACRED_ME,
    MONTO_TIPOCAMBIO,
    MONTO_ACRED_MN,
    RFC_CONTROLADORA,
    MONTO_CONTROLADORA,
    MONTO_OTROS,
    DESC_OTROS,
    F_CAPTURA
  };
  static constexpr int kTotales = 6;

  explicit wAnexoHIETU19A(QWidget* parent = nullptr);
  static annex::AnnexDef definition();
  // The kind of each grid, "IA", "IB" and "IC".
  static QString tipo(int grid);
  // "N/A_" and the day, month, year, hours, minutes and seconds of `moment`, two digits each
  // but the year's four: the operation number of an IC row.
  static QString sello(const QDateTime& moment);

  // mskCampos(i), 0 to 5.
  CurrencyEdit* total(int i) const { return mskCampos_.at(i); }

 protected:
  // Headings tall enough for the captions of the three grids.
  void afterLoad(bool loaded) override;
  // ps_CamposCalculados: the six sums.
  void calculate() override;
  void afterDeleteAll() override;
  bool closeRule() override;

 private:
  bool pagos(annex::AnnexGrid& g, int grid);
  bool retenidos(annex::AnnexGrid& g);
  bool rfcControladora(annex::AnnexGrid& g);
  void wireTotals();
  std::vector<CurrencyEdit*> mskCampos_;
};

}  // namespace q7305
