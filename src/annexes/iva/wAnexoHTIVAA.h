#pragma once
// ANEXO 7A: the tax other parties withheld from the taxpayer, one grid row per withholding
// agent and payment date; the wildcard row (thirteen "X") when nothing was withheld.

#include <optional>

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class wAnexoHTIVAA : public annex::AnnexWindow {
  Q_OBJECT
 public:
  static inline const QString kComodin = QStringLiteral("XXXXXXXXXXXXX");
  enum Col { ID_SOLICITUD, RFC_RET, NOMBRE_RET, IMPORTE_RET, FECHA_RET, F_CAPTURA };

  explicit wAnexoHTIVAA(QWidget* parent = nullptr);

  // True when the request holds no wildcard row; none when the query failed (its box shown).
  std::optional<bool> fp_VerificaRFCComodin();

 protected:
  bool closeRule() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
};

}  // namespace q7305
