#pragma once
// Administration of the catalogs and the user accounts: one editable grid per tab,
// writing straight to its table.

#include <QDialog>

namespace q7305 {

class wAdministrador : public QDialog {
  Q_OBJECT
 public:
  explicit wAdministrador(QWidget* parent = nullptr);
};

}  // namespace q7305
