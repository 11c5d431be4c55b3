#pragma once
// ANEXO 10C: the consolidated fiscal result of the group and its tax. Header fields 1 to 19
// (the authorisation number, the sums I to L of the companies' consolidable profit and loss
// by company type, the amounts N to W, the rate Y, the results M, X and Z) under the grid of
// the group's companies.

#include "annexes/framework/CompaniesWindow.h"

class QLabel;

namespace q7305 {

class wAnexoHTRC : public annex::CompaniesWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_TIPO_SOCIEDAD,
    RFC_EMPRESA,
    NOMBRE_EMPRESA,
    CVE_COMPUTO,
    PART_ACCIONES,
    ING_ACUMULABLES,         // A
    DEDS_AUTORIZADAS,        // B
    UTILIDAD_O_PERDIDA,      // C = A - B
    PERDIDAS_FISCALES_9904,  // D
    PERDIDAS_FISCALES_2005,  // E
    PART_CONSOLIDABLE,       // F
    UTILIDAD_CONSOLIDABLE,   // G
    PERDIDA_CONSOLIDABLE,    // H
    F_CAPTURA
  };
  static inline const QString kSociedades =
      QStringLiteral("DETERMINACIÓN DEL RESULTADO FISCAL CONSOLIDADO");

  explicit wAnexoHTRC(QWidget* parent = nullptr);

  // G and H of a company from C, D and F (percent): C above 0 gives G = C×F - 0.4×D×F,
  // C below 0 gives H = |C×F|, each rounded to whole units, a half to the even one.
  static std::pair<Currency, Currency> consolidable(Currency c, Currency d, double f);

  // headerPanel(): the header fields under the grid.

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterStore(bool bMensaje) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
  bool rowChecks(annex::AnnexGrid& g) override;
};

}  // namespace q7305
