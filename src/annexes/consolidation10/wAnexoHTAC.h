#pragma once
// ANEXO 10E: the consolidated asset value of the group and its asset tax. Header fields 1 to
// 10 (the authorisation number, the article of the asset-tax law, the sums a and b of the
// companies' consolidated asset values by company type, the concepts c and d, the value e,
// the rate f, the tax g and the updated tax h under article "5A") over the grid of the
// group's companies.

#include "annexes/framework/CompaniesWindow.h"

namespace q7305 {

class wAnexoHTAC : public annex::CompaniesWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_TIPO_SOCIEDAD,
    RFC_EMPRESA,
    NOMBRE_EMPRESA,
    CVE_COMPUTO,
    EJERCICIO_BASE,
    VALOR_PROM_ACTIVO,   // A
    VALOR_PROM_DEUDAS,   // B
    VALOR_ACTIVO,        // C = A - B
    PART_ACCIONES,       // D
    PART_CONSOLIDABLE,   // E
    ACTIVO_CONSOLIDADO,  // F = C x E
    F_CAPTURA
  };
  static inline const QString kSociedades = QStringLiteral("SOCIEDADES");
  static inline const QString kArticulo5A = QStringLiteral("5A");

  explicit wAnexoHTAC(QWidget* parent = nullptr);

  // A company's C and F from A, B and E (percent): C = A - B, F = C x E / 100 rounded to
  // whole units, a half to the even one; with `clamp` each is held at 0 when negative.
  static std::pair<Currency, Currency> derived(Currency a, Currency b, double e, bool clamp);

  // headerPanel(): the header fields over the grid.
  void btnRestaurar_Click() override;

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterStore(bool bMensaje) override;
  bool rowChecks(annex::AnnexGrid& g) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
