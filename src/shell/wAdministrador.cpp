#include "shell/wAdministrador.h"

namespace q7305 {

wAdministrador::wAdministrador(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wAdministrador"));
  setWindowTitle(QStringLiteral("Administración"));
}

}  // namespace q7305
