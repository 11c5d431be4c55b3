#pragma once
// ANEXO 7A's retentions stored at once for a test's request (retainer "R", 1 May 2009), the
// i-th with the RFC and amount given for i.

#include <QDate>
#include <functional>

#include "annexes/AnnexTestSupport.h"
#include "base/Currency.h"
#include "data/BulkInsert.h"
#include "data/UnitOfWork.h"

namespace q7305::test {

inline void storeRetentions(Connection& cn, int rows, const std::function<QString(int)>& rfc,
                            const std::function<Currency(int)>& amount) {
  UnitOfWork tx(cn);
  BulkInsert insert(
      cn, QStringLiteral("T_ANEXO_HTIVAA"),
      {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_RET"), QStringLiteral("NOMBRE_RET"),
       QStringLiteral("IMPORTE_RET"), QStringLiteral("FECHA_RET")},
      QStringLiteral("prueba"));
  for (int i = 0; i < rows; ++i)
    insert.add(
        {gsIdSolicitud, rfc(i), QStringLiteral("R"), amount(i).toVariant(), QDate(2009, 5, 1)});
  insert.finish();
  tx.commit();
}

}  // namespace q7305::test
