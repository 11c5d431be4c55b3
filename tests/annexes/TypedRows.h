#pragma once
// Rows that pass their grid's checks, for the suites that run one case per window: a payment,
// a retention row, a credited IDE of ANEXO 12 and 13, a company of ANEXO 10C and 10E, a
// company of ANEXO 13A, and the factory of a case's window.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/CompaniesGrid.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/framework/RetentionGrid.h"
#include "annexes/ide/DiferenciaIDE.h"
#include "annexes/ide/wAnexoHIDE18A.h"

namespace q7305::test {

using Cells = std::vector<std::pair<int, QVariant>>;

template <class W>
std::function<std::unique_ptr<annex::AnnexWindow>()> annexWindow() {
  return [] { return std::make_unique<W>(); };
}

// A monthly payment (ISR paid 300 of 1,000); the "bis" windows add two amounts.
inline Cells paymentRow() {
  using P = annex::PaymentsGrid::Col;
  return {{P::MES, "ENERO"},        {P::TIPO_DECLARACION, "N"}, {P::NUMERO, "4711"},
          {P::FECHA, "17/02/2009"}, {P::MONTO1, "1000"},        {P::MONTO2, "300"}};
}
inline Cells bisPaymentRow(const char* second = "300", const char* third = "20",
                           const char* fourth = "10") {
  using P = annex::PaymentsGrid::Col;
  Cells c = paymentRow();
  c[5].second = QString::fromLatin1(second);
  c.emplace_back(P::MONTO3, QString::fromLatin1(third));
  c.emplace_back(P::MONTO4, QString::fromLatin1(fourth));
  return c;
}

// A national retention row of 1,000 in its first month.
inline Cells retentionRow(const char* bank = "BANCO") {
  using R = annex::RetentionGrids;
  return {{R::NOMBRE_BANCO, QString::fromLatin1(bank)}, {R::NO_CUENTA, "1"}, {4, "1000"}};
}

// A row of grid A of ANEXO 12 and 13.
inline Cells creditedRow() {
  return {{ide::kConceptoA, "ISR RETENIDO A TERCEROS"},
          {ide::kImporteA, "100"},
          {ide::kDeclaracionA, "1"},
          {ide::kInicioA, "01/01/2010"},
          {ide::kFinA, "31/01/2010"}};
}

// A controlled company of ANEXO 10C (its income and deductions) and of 10E (its assets).
inline Cells company10C(const char* income = "1000", const char* deductions = "0") {
  using W = wAnexoHTRC;
  return {{W::CVE_TIPO_SOCIEDAD, annex::kControlada},
          {W::RFC_EMPRESA, "AAAA010101AAA"},
          {W::NOMBRE_EMPRESA, "SOCIEDAD"},
          {W::CVE_COMPUTO, "1"},
          {W::PART_ACCIONES, "100"},
          {W::ING_ACUMULABLES, income},
          {W::DEDS_AUTORIZADAS, deductions},
          {W::PERDIDAS_FISCALES_9904, "0"},
          {W::PERDIDAS_FISCALES_2005, "0"},
          {W::PART_CONSOLIDABLE, "100"}};
}
inline Cells company10E(const char* assets = "1000") {
  using W = wAnexoHTAC;
  return {{W::CVE_TIPO_SOCIEDAD, annex::kControlada},
          {W::RFC_EMPRESA, "AAAA010101AAA"},
          {W::NOMBRE_EMPRESA, "SOCIEDAD"},
          {W::CVE_COMPUTO, "1"},
          {W::EJERCICIO_BASE, "2008"},
          {W::VALOR_PROM_ACTIVO, assets},
          {W::VALOR_PROM_DEUDAS, "0"},
          {W::PART_ACCIONES, "100"},
          {W::PART_CONSOLIDABLE, "100"}};
}

// A company of ANEXO 13A (taxed 1,000 at 50 %, `payment` paid).
inline Cells row13A(const char* payment = "20") {
  using W = wAnexoHIDE18A;
  return {{W::CVE_TIPO_SOCIEDAD, annex::kControlada}, {W::RFC_SOCIEDAD, "BNM840515VB1"},
          {W::NOMBRE_SOCIEDAD, "SOCIEDAD"},           {W::NOMBRE_BANCO, "BANCO"},
          {W::CUENTA_CLABE, "111111111111111111"},   {W::MONTO_GRAVADOS, "1000"},
          {W::MONTO_PP_ISR, payment},                 {W::PART_ACCIONARIA, "50"}};
}

}  // namespace q7305::test
