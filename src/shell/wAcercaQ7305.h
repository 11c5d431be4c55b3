#pragma once
// About box: title, picture, credit, notice and version, revealed by two short
// transitions; "&Sistema..." starts the machine's system-information tool.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <array>

namespace q7305 {

class wAcercaQ7305 : public QDialog {
  Q_OBJECT
 public:
  explicit wAcercaQ7305(QWidget* parent = nullptr);

  void btnOpciones_Click(int index);
  // Starts the system-information tool or says that it cannot.
  void StartSysInfo();
  // The tools looked up in PATH, first found wins.
  static QStringList systemInfoTools();

  QLabel* Picture1 = nullptr;
  std::array<QLabel*, 6> pnlLeyendas{};  // element 1 unused
  QFrame* Line1 = nullptr;
  std::array<QPushButton*, 2> btnOpciones{};
  std::array<QVariantAnimation*, 2> SSTran{};
  QTimer* Timer = nullptr;

 public slots:
  // Esc answers only once "OK" is there.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Timer_Timer();
  void SSTran_TransitionComplete(int index);
};

}  // namespace q7305
