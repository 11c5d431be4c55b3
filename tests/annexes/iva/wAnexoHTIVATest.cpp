#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "data/Recordset.h"
#include "support/WholePesosCases.h"

using namespace q7305;

namespace {

class AnexoHTIVATest : public test::AnnexTest {
 protected:
  static Currency c(qint64 units) { return Currency::fromUnits(units); }
  void withheld(qint64 amount) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                "IMPORTE_RET, FECHA_RET) VALUES (?, ?, 'R', ?, ?)"),
                 {gsIdSolicitud, QStringLiteral("BBB010101BB%1").arg(amount % 10),
                  c(amount).toVariant(), QDate(2009, 3, 1)});
  }
};

// The amounts typed as digits only are whole pesos: a decimal point is refused with a
// message instead of joining the cents to the pesos. The whole part of the proportion (31)
// keeps its bare beep, and an amount that takes cents takes the point.
TEST_P(AnexoHTIVATest, AmountsInWholePesosRefuseTheDecimalPointWithAMessage) {
  wAnexoHTIVA w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  auto box = [&w](int i, int page) {
    return [&w, i, page](const QString& before) {
      w.pages()->setCurrentIndex(page);
      auto* e = qobject_cast<QLineEdit*>(w.field(i));
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, before);
      return e;
    };
  };
  test::expectWholePesos(box(1, 0));
  struct Case {
    int field, page;
    QString typed, shown;
    int beeps;
  };
  const Case unchanged[] = {{31, 3, QStringLiteral("12.5"), QStringLiteral("125"), 1},
                            {2, 0, QStringLiteral("12.5"), QStringLiteral("12.5"), 0}};
  for (const Case& c : unchanged) {
    QLineEdit* e = box(c.field, c.page)(QString());
    ui().reset();
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(e->text(), c.shown) << c.field;
    EXPECT_EQ(ui().beeps, c.beeps) << c.field;
    EXPECT_TRUE(ui().messages.empty()) << c.field;
  }
  QApplication::clipboard()->setText(QStringLiteral("5500.50"));
  QLineEdit* cents = box(2, 0)(QString());
  QTest::keyClick(cents, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cents->text(), QStringLiteral("5500.50"));
}

TEST_P(AnexoHTIVATest, FormulaChainWithTheProportionRoundedHalfToEven) {
  withheld(100);
  withheld(23);
  wAnexoHTIVA w;
  ASSERT_TRUE(w.load());
  for (int i = 1; i <= 89; ++i)
    if (i != 32) w.setAmount(i, c(i));
  w.setAmount(31, c(0));
  w.setFieldText(32, QStringLiteral("5"));  // Y = 0.5
  w.setAmount(29, Currency());              // W = 0
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(3), c(3));                    // A + B
  EXPECT_EQ(w.amount(6), c(9));                    // D + E
  EXPECT_EQ(w.amount(7), c(5));                    // A + D
  EXPECT_EQ(w.amount(10), c(17));                  // G + H
  EXPECT_EQ(w.amount(11), c(29));                  // C + F + I
  EXPECT_EQ(w.amount(14), c(54));                  // J + K + L
  EXPECT_EQ(w.amount(19), c(51));                  // O1.01 + O1.02 + O2
  EXPECT_EQ(w.amount(20), c(66));                  // N + O
  EXPECT_EQ(w.amount(26), c(115));                 // Q + R + R.BIS + S + T
  EXPECT_EQ(w.amount(30), c(66 - 115 - 27 - 28));  // P - U - V - V.BIS - W = -104
  EXPECT_EQ(w.amount(33), c(-52));                 // X * 0.5
  EXPECT_EQ(w.amount(34), c(115 - 52));
  EXPECT_EQ(w.amount(36), c(63 + 35));
  EXPECT_EQ(w.amount(40), c(37 + 38));
  EXPECT_EQ(w.amount(41), c(123));  // from ANEXO 7A
  EXPECT_EQ(w.amount(42), c(98));
  EXPECT_EQ(w.amount(43), c(123 + 98 - 39 - 75));  // f + g < h + i
  EXPECT_EQ(w.amount(45), c(107 - 44));
  EXPECT_EQ(w.amount(49), c(46 + 47 + 48));
  Currency rest;
  for (int r = 1; r < 10; ++r) rest += c(46 + 4 * r);
  EXPECT_EQ(w.amount(86), c(46) - rest);
  EXPECT_EQ(w.amount(89), w.amount(86) + w.amount(87) + w.amount(88));

  // Halves of a go to the even neighbour: X = 5 -> 2, X = 7 -> 4.
  for (const auto& [x, a] : std::vector<std::pair<qint64, qint64>>{{5, 2}, {7, 4}}) {
    for (int i : {15, 16, 17, 18, 21, 22, 23, 24, 25, 27, 28, 29}) w.setAmount(i, Currency());
    w.setAmount(15, c(x));
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(30), c(x));
    EXPECT_EQ(w.amount(33), c(a)) << x;
  }
  // f + g equal to h + i gives no balance; k above j makes l negative.
  for (int i = 1; i <= 45; ++i)
    if (i != 32 && i != 31) w.setAmount(i, Currency());
  w.setAmount(39, c(23));
  w.setAmount(37, c(100));
  w.setAmount(44, c(5));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(43), Currency());
  EXPECT_EQ(w.amount(45), c(-5));
  // f + g far above h + i, their difference below money's range: still no balance.
  w.setAmount(39, Currency::max());
  w.setAmount(35, Currency::fromRaw(-Currency::max().raw()));
  ui().reset();
  EXPECT_TRUE(w.ps_CamposCalculados()) << last().toStdString();
  EXPECT_EQ(w.amount(42), Currency::fromRaw(-Currency::max().raw()));
  EXPECT_EQ(w.amount(43), Currency());
}

TEST_P(AnexoHTIVATest, RateCaptionsFollowTheYearOfThePeriod) {
  struct Case {
    QString periodo;
    QString caption1, caption38;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("012009 - 122009"),
       QStringLiteral(
           "A. IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS GRAVADOS A LA TASA DEL 15%"),
       QStringLiteral("e1. IMPUESTO CAUSADO EN EL PERIODO AL 10%")},
      {QStringLiteral("012010 - 122010"),
       QStringLiteral(
           "A. IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS GRAVADOS A LA TASA DEL 16%"),
       QStringLiteral("e1. IMPUESTO CAUSADO EN EL PERIODO AL 11%")},
      {QStringLiteral("012010 - 12201X"),
       QStringLiteral(
           "A. IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS GRAVADOS A LA TASA DEL 15%"),
       QStringLiteral("e1. IMPUESTO CAUSADO EN EL PERIODO AL 10%")},
  };
  for (const Case& k : cases) {
    gsPeriodo = k.periodo;
    wAnexoHTIVA w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.label(1)->text(), k.caption1) << k.periodo.toStdString();
    EXPECT_EQ(w.label(38)->text(), k.caption38) << k.periodo.toStdString();
    // The 0% captions never change.
    EXPECT_EQ(w.label(8)->text(), QStringLiteral("G. EXPORTACIONES (TASA DEL 0%)"));
  }
}

TEST_P(AnexoHTIVATest, ChecksSaveAndCloseTexts) {
  wAnexoHTIVA w;
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  for (int i = 1; i <= 89; ++i)
    if (i != 32) w.setAmount(i, c(1));
  w.setFieldText(32, QString());
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(last(), QStringLiteral("El campo Y. PROPORCION UTILIZADA CONFORME A LOS ARTICULOS -5 "
                                   "Y 5B DE LA LIVA es requerido, por favor registre el dato."));
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  w.setFieldText(32, QStringLiteral("25"));
  w.setFieldText(17, QString());  // O1.02 is named by caption 16
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_TRUE(
      last().startsWith(QStringLiteral("El campo O.  TOTAL DE IVA PAGADO EN LA IMPORTACION")));
  w.setAmount(17, c(1));
  w.setFieldText(58, QString());  // column I of row J is not checked
  w.setFieldText(89, QString());  // nor row R
  w.pages()->setCurrentIndex(0);
  w.setFieldText(36, QString());
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  w.setAmount(36, c(1));
  EXPECT_TRUE(w.pf_ValidarDatos());

  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de "
                                   "datos de los otros anexos correspondientes."));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIVA WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.fieldCount(), 91);
  EXPECT_EQ(rs.field(32).toString(), QStringLiteral("25"));
  EXPECT_TRUE(rs.field(58).isNull());
  EXPECT_FALSE(rs.field(90).isNull());                         // the database's capture date stays
  EXPECT_EQ(Currency::fromVariant(rs.field(41)), Currency());  // no ANEXO 7A rows: h = 0

  // Closing with pending changes shows the balance line first.
  w.setAmount(44, c(2000));
  w.ps_CamposCalculados();
  w.btnGuardar->setEnabled(true);
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_TRUE(last().startsWith(QStringLiteral("Saldo a favor de período: -$")));
  EXPECT_TRUE(
      last().contains(QStringLiteral("\r\n\r\nExisten cambios que están pendientes de guardar")));
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
}

Q7305_DB_ENGINES(AnexoHTIVATest);

}  // namespace
