#pragma once
// Panel and frame containers that hold a window's fields: a plain panel, or a
// frame with a caption. Disabling one disables every control inside it.

#include <QGroupBox>

namespace q7305 {

class Panel : public QGroupBox {
  Q_OBJECT
 public:
  explicit Panel(QWidget* parent = nullptr);
  // A frame with a caption drawn on its border.
  explicit Panel(const QString& caption, QWidget* parent = nullptr);
  // Enables or disables the container and, with it, every control inside.
  void setFieldsEnabled(bool on) { setEnabled(on); }
};

}  // namespace q7305
