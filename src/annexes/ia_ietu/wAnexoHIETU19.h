#pragma once
// ANEXO 14: the balance in favour of the flat business tax (IETU) of a fiscal year. The
// declarations frame (fields 1 to 15), the tax base and the tax before credits (A to G), the
// credits and the creditable income tax (H to M.g; M.a to M.e and O are sums of ANEXO 14A's
// rows), the tax, the balance and the remainder to refund (N to T). One row per request in
// T_ANEXO_HIETU19; ANEXO 14A's rows are only read.

#include "annexes/framework/AnnexWindow.h"

class QLabel;

namespace q7305 {

class wAnexoHIETU19 : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // Field indexes of the worksheet (column i of the table; the frame holds 1 to 15).
  enum Field {
    A = 16,
    B = 17,
    C = 18,
    D = 19,
    E = 20,
    F = 21,  // the rate, a percentage (PVNumerico)
    G = 22,
    H = 23,
    I = 24,
    J = 25,
    K = 26,
    Ka = 27,
    Kb = 28,
    Kc = 29,
    Kd = 30,
    Ke = 31,
    L = 32,
    M = 33,
    Ma = 34,
    Mb = 35,
    Mc = 36,
    Md = 37,
    Me = 38,
    N = 39,
    O = 40,
    P = 41,
    Q = 42,
    R = 43,
    S = 44,
    FOLIO_AVISO = 45,  // the notice of the compensated balance: text, open while S is not 0
    T = 46,
    Mf = 47,
    NO_OPERACION = 48,  // the operation number of the declaration: text
    Mg = 49
  };
  // The credits zeroed and locked while the tax base E is not positive.
  static constexpr int kCredits[] = {H, I, J, Ka, Kb, Kc, Kd, Ke, P};

  explicit wAnexoHIETU19(QWidget* parent = nullptr);

 protected:
  // After the load Guardar stays enabled for an editing profile, as after every show, so
  // that the capturing profile is asked about pending changes until it saves. (The
  // framework's load disables it whatever saveEnabledAfterShow says; other annexes rely on
  // that.)
  void afterLoad(bool loaded) override;
  void calculate() override;
  bool validateField(int index) override;
  bool validateRecord() override;
  void afterShow(bool stored) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // The sum of an ANEXO 14A column over the request's rows of one kind; none without rows.
  annex::SumValue sum14A(const QString& column, const QString& kind) const;
  // Box 45 open (window colour) or closed (button-face colour).
  void openNotice(bool open);
  // A check that names its field without bringing its page forward.
  bool failInPlace(int index, const QString& text);
  QLabel* heading(int page) const;
};

}  // namespace q7305
