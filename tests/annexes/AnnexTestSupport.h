#pragma once
// The fixture of the annex tests: a fresh database on each engine, a Formato 32 request of
// the capturing profile, the texts the scripted user was shown, and a grid row typed and
// stored as leaving the row does.

#include <QStringList>
#include <utility>
#include <vector>

#include "base/UiServices.h"
#include "grid/DataGrid.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

class AnnexTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    gsIdSolicitud = QStringLiteral("AAA0101010001200932");
    gsPerfil = QStringLiteral("REGISTRO");
    gsRFC = QStringLiteral("AAA010101AAA");
    gsDenominacion = QStringLiteral("CONTRIBUYENTE DE PRUEBA");
    gsPeriodo = QStringLiteral("012009 - 122009");
    storeRequest(gsIdSolicitud);
  }
  // The request row an annex's rows belong to (nothing when it is there already).
  void storeRequest(const QString& id) {
    const QString table = QStringLiteral("T_SOLICITUD_") + id.right(2);
    if (!cn().scalar(
                 QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
                 {id})
             .isValid())
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table), {id});
  }
  // Every message text shown so far, and the last one.
  static QStringList texts() {
    QStringList out;
    for (const MessageCall& m : scriptedUi()->messages) out << m.text;
    return out;
  }
  static QString last() { return scriptedUi()->messages.empty() ? QString() : texts().last(); }
  // Fills a new row of the grid cell by cell and stores it as leaving the row would.
  static bool addRow(DataGrid* g, const std::vector<std::pair<int, QVariant>>& cells) {
    g->setRow(g->rows());
    for (const auto& [c, v] : cells) g->setCellValue(c, v);
    const bool ok = g->update();
    if (!ok) g->cancelUpdate();
    return ok;
  }
};

}  // namespace q7305::test
