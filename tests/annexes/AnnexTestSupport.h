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
