#pragma once
// A compensation notice window on a fresh database, opened as a register would open it,
// with helpers to fill a notice that passes every check and to enter grid rows.

#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "requests/RequestFormFixture.h"
#include "requests/formato41/wFormato41.h"

namespace q7305::test {

inline const QString kCrLf = QStringLiteral("\r\n");

class Formato41Test : public RequestFormTest<wFormato41> {
 protected:
  void SetUp() override {
    RequestFormTest::SetUp();
    gbFormatoFechaDMA = false;
  }

 public:
  // Also closes the session recordset, so that the next window opens it afresh.
  void close() {
    RequestFormTest::close();
    if (grsAnexos.isOpen()) grsAnexos.close();
  }

  wFormato41& open(bool nueva = true, const QString& id = QString()) {
    close();
    return RequestFormTest::open(nueva, id);
  }

  // A person's IVA compensation notice at office 5 that passes every check.
  void fillValid(const QString& count = QStringLiteral("1")) {
    choose(1, QStringLiteral("5"));
    choose(2, QStringLiteral("NORMAL"));
    choose(56, QStringLiteral("201"));
    type(6, QStringLiteral("GODE561231GR8"));
    const std::vector<std::pair<int, const char*>> texts{{7, "EMPRESA DE PRUEBA"},
                                                         {9, "REFORMA"},
                                                         {10, "10"},
                                                         {12, "JUAREZ"},
                                                         {13, "HIDALGO"},
                                                         {14, "CENTRO"},
                                                         {15, "CUAUHTEMOC"},
                                                         {16, "06000"},
                                                         {18, "CIUDAD DE MEXICO"},
                                                         {19, "5555-1234"},
                                                         {20, "a@b.com"},
                                                         {21, "COMERCIO"},
                                                         {31, "12345"},
                                                         {57, "NO APLICA"}};
    for (auto& [i, t] : texts) type(i, QString::fromUtf8(t));
    type(37, count);
    choose(22, QStringLiteral("SALDO A FAVOR"));
    choose(25, QStringLiteral("IVA"));
    date(27, QStringLiteral("01/01/2020"));
    date(28, QStringLiteral("31/12/2020"));
    choose(29, QStringLiteral("1"));
    date(30, QStringLiteral("15/02/2021"));
  }

  // Validates and saves as the Guardar button does, answering the save question Yes.
  void save() {
    ui().answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(form->pf_ValidarDatos());
    form->ps_GuardarDatos();
  }

  // A grid row with the given period, stored through the grid's row protocol; the row
  // checks' question is answered `answer`. True when the row was stored.
  bool addRow(const QString& del, const QString& al, const QString& presenta,
              const QString& historico = QStringLiteral("1000"),
              const QString& actualizado = QStringLiteral("1200"),
              const QString& compensa = QStringLiteral("700"), MsgAnswer answer = MsgAnswer::Yes) {
    using namespace f41::grid;
    DataGrid* g = form->SSOleDBGrid;
    const int row = g->rows();
    if (!g->model()->startEdit(row)) return false;
    g->setCellValue(row, kTipoDec, QStringLiteral("1"));
    g->setCellValue(row, kEjercicioDel, del);
    g->setCellValue(row, kEjercicioAl, al);
    g->setCellValue(row, kFPresenta, presenta);
    g->setCellValue(row, kNoFolio, QStringLiteral("778899"));
    g->setCellValue(row, kHistorico, historico);
    g->setCellValue(row, kActualizado, actualizado);
    g->setCellValue(row, kCantidadCompensa, compensa);
    ui().answers.push_back(answer);
    return g->update();
  }

  int countRows(const QString& id) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE ID_SOLICITUD = ?"), {id})
        .toInt();
  }
  QVariant stored(const QString& column) {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?").arg(column),
        {gsIdSolicitud});
  }
  bool lastMessageIs(const QString& text) const {
    return !scriptedUi()->messages.empty() && scriptedUi()->messages.back().text == text;
  }
  QStringList messageTexts() const {
    QStringList out;
    for (const auto& m : scriptedUi()->messages) out << m.text;
    return out;
  }
};

}  // namespace q7305::test
