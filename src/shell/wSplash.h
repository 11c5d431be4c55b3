#pragma once
// The start-up window: a short transition, the three-line title, then the start-up
// procedure from a timer, which opens the first working window or ends the program.

#include <QLabel>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace q7305 {

class InstanceGuard;

class wSplash : public QWidget {
  Q_OBJECT
 public:
  explicit wSplash(QWidget* parent = nullptr);

  // The public start-up procedure, run once by TimerProceso.
  void ps_IniciaProceso();

  QLabel* SSPanel = nullptr;
  QTimer* Timer = nullptr;
  QTimer* TimerProceso = nullptr;
  QVariantAnimation* SSTran = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Timer_Timer();
  void TimerProceso_Timer();
  void SSTran_TransitionComplete();
  qreal reveal_ = 0.0;
};

// The instance lock of the running program (created by the first start-up).
InstanceGuard& programInstanceGuard();

}  // namespace q7305
