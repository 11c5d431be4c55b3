#pragma once
// The fixture of the ANEXO 2A tests: a Formato 32 request under a fixed clock (15 June
// 2026), a worksheet that passes every check, and the request's rows as stored.

#include <QApplication>
#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"

namespace q7305::test {

class AnexoHTIA2Test : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gdImporteSaldo = 1234.5;
    gsImpuestoSolicitado = QStringLiteral("IMPUESTO AL ACTIVO");
  }
  ScopedClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};

  // Every field with a value that passes; G, I and M are left to the calculation.
  static void fillValid(wAnexoHTIA2& w) {
    w.setFieldText(1, QStringLiteral("01/01/2009"));
    w.setFieldText(2, QStringLiteral("31/12/2009"));
    qobject_cast<CatalogCombo*>(w.field(3))->setRow(1);  // 2 COMPLEMENTARIA
    w.setFieldText(4, QStringLiteral("30/04/2010"));
    w.setFieldText(5, QStringLiteral("00123"));
    const int amounts[][2] = {{6, 1000}, {7, 400}, {9, 500}, {11, 10}, {12, 20},
                              {13, 30},  {15, 40}, {16, 50}, {17, 60}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(18, QStringLiteral("2010"));
  }
  // A stored header row: declaration type 2, operation 777, E 1000, J 10, year 2010.
  void storeHeader() {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2 (ID_SOLICITUD, A_PERIODO_INICIAL, "
                                "A_PERIODO_FINAL, B_TIPO_DECLARACION, C_F_PRESENTACION, "
                                "D_NUMERO_OPERACION, E_ISR_EJERCICIO, J_COMPENSACIONES, "
                                "ART3_D_EJERCICIO) VALUES (?, ?, ?, '2', ?, '777', ?, ?, '2010')"),
                 {gsIdSolicitud, QDate(2009, 1, 1), QDate(2009, 12, 31), QDate(2010, 4, 30),
                  Currency::fromUnits(1000).toVariant(), Currency::fromUnits(10).toVariant()});
  }
  void storeYear(int year, int historico, int actualizado) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO, "
                       "B_CVEDEC, C_FECHAPRE, D_MONTOH, E_MONTOA) VALUES (?, ?, '1', ?, "
                       "?, ?)"),
        {gsIdSolicitud, year, QDate(year + 1, 3, 31), Currency::fromUnits(historico).toVariant(),
         Currency::fromUnits(actualizado).toVariant()});
  }
  // A column of the request's header row as text ("" for Null).
  QString stored(const QString& column) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT %1 FROM T_ANEXO_HTIA2 WHERE ID_SOLICITUD = ?").arg(column),
            {gsIdSolicitud});
    return rs.eof() ? QStringLiteral("<sin fila>") : displayText(rs.field(0));
  }
};

}  // namespace q7305::test
