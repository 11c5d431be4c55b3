#pragma once
// The fixture of the ANEXO 14 tests: a Formato 32 request under a fixed clock (15 June 2026),
// a worksheet that passes every check, ANEXO 14A's rows and the stored row.

#include <QApplication>
#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo14Test : public AnnexTest {
 protected:
  using W = wAnexoHIETU19;
  void SetUp() override {
    AnnexTest::SetUp();
    headerTable = QStringLiteral("T_ANEXO_HIETU19");
    gsImpuestoSolicitado = QStringLiteral("IETU SALDO A FAVOR");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  ScopedClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};

  static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)).value(); }
  // Every entered field with a value that passes, the frame empty: E 6000, G 600, L 550,
  // M.g 100, M 100, N 450, Q 100 (P 350), T 100.
  static void fillValid(W& w) {
    const std::pair<int, int> amounts[] = {{W::A, 10000}, {W::B, 4000}, {W::C, 0}, {W::D, 0},
                                           {W::Mf, 100},  {W::R, 0},    {W::S, 0}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(W::F, QStringLiteral("10"));
    w.setFieldText(W::NO_OPERACION, QStringLiteral("12345"));
    w.ps_CamposCalculados();  // E is positive: the credits open
    for (int i : W::kCredits) w.setAmount(i, Currency());
    w.setAmount(W::H, Currency::fromUnits(50));
    w.setAmount(W::P, Currency::fromUnits(350));
    w.ps_CamposCalculados();
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(W& w, int k, const QString& date = QStringLiteral("04/05/2009")) {
    w.setFieldText(1 + 3 * k, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(2 + 3 * k, Currency::fromUnits(500 + k));
    w.setFieldText(3 + 3 * k, date);
  }
  // A row of ANEXO 14A of kind IA, IB or IC with its amounts by column.
  void row14A(const QString& kind, const std::vector<std::pair<QString, const char*>>& amounts) {
    QStringList columns{QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    QVariantList values{gsIdSolicitud, kind};
    for (const auto& [column, amount] : amounts) {
      columns << column;
      marks << QStringLiteral("?");
      values << money(amount).toVariant();
    }
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19A (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
  }
};

}  // namespace q7305::test
