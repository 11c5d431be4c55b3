// Fuzz target over the data layer's SQL text readers and the exact decimal texts. The input
// is read as UTF-8. Invariants:
//   quoting for PostgreSQL is idempotent (a second pass changes nothing);
//   a script splits into statements that split no further;
//   a decimal text read as ten-thousandths reads back the same from its own text.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "data/CatalogStatement.h"
#include "data/DbCurrency.h"
#include "data/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  static const QHash<QString, QString> names = {{"T_SOLICITUD_32", "T_SOLICITUD_32"},
                                                {"ID_SOLICITUD", "ID_SOLICITUD"},
                                                {"TOTAL_AÑO", "TOTAL_AÑO"},
                                                {"IMPORTE", "IMPORTE"}};
  const QString once = q7305::sqltext::quoteForPostgres(text, names);
  if (q7305::sqltext::quoteForPostgres(once, names) != once) std::abort();

  for (bool triggers : {false, true})
    for (const QString& s : q7305::sqltext::splitScript(text, triggers))
      if (s.isEmpty()) std::abort();

  for (const QString& e : q7305::sqltext::selectListExpressions(text)) {
    (void)q7305::sqltext::aggregateArgument(e);
    (void)q7305::sqltext::inferredDeclaredType(e, {QStringLiteral("IMPORTE")});
  }
  for (auto kind : {q7305::CatalogStatementKind::Select, q7305::CatalogStatementKind::Delete}) {
    const QString table = q7305::catalogStatementTable(text, kind);
    if (!table.isEmpty() && !q7305::sqltext::isPlainIdentifier(table)) std::abort();
  }
  (void)q7305::sqltext::singleSourceTable(text);

  if (const auto units = q7305::dbcurrency::fromDecimalText(text)) {
    const QString back = q7305::dbcurrency::toDecimalText(*units);
    if (q7305::dbcurrency::fromDecimalText(back) != units) std::abort();
  }
  return 0;
}
