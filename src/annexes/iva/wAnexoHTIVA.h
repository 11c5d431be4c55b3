#pragma once
// ANEXO 7: determination of the value-added-tax balance in favour of the period: 89 fields
// on four pages, 32 of them calculated; the withheld tax (h) comes from ANEXO 7A.

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class wAnexoHTIVA : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The fields by the letters of the worksheet (each the index of its column).
  // The acts or activities of the period (page 0) and the tax transferred and paid (page
  // 1): A to Y; O is the sum of O1.01, O1.02 and O2; Y is typed as its whole part (Y) and
  // its decimal digits (Y_DECIMALS).
  enum Field {
    A = 1,
    B = 2,
    C = 3,
    D = 4,
    E = 5,
    F = 6,
    F1 = 7,
    G = 8,
    H = 9,
    I = 10,
    J = 11,
    K = 12,
    L = 13,
    M = 14,
    N = 15,
    O1_01 = 16,
    O1_02 = 17,
    O2 = 18,
    O = 19,
    P = 20,
    Q = 21,
    R = 22,
    R_BIS = 23,
    S = 24,
    T = 25,
    U = 26,
    V = 27,
    V_BIS = 28,
    W = 29,
    X = 30,
    Y = 31,
    Y_DECIMALS = 32
  };
  // The creditable tax and the balance (pages 1 and 2): a to l.
  struct BalanceRows {
    int a, b, c, d, e, e1, f, g, h, i, j, k, l;
  };
  static constexpr BalanceRows kBalance{33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
  // The data of the proportion (page 3): rows G to P and their total R, each in columns
  // I to III and their total IV.
  enum ProportionRow { RowG = 0, RowH = 1, RowP = 9, RowR = 10 };
  enum ProportionColumn { ColI = 0, ColII = 1, ColIII = 2, ColIV = 3 };
  static constexpr int proportion(int row, int column) { return 46 + 4 * row + column; }

  explicit wAnexoHTIVA(QWidget* parent = nullptr);

  // The year the period ends in (the last four characters of gsPeriodo when they are four
  // digits, else 0).
  static int periodYear();

 protected:
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  QString pendingPrefix() const override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;
};

}  // namespace q7305
