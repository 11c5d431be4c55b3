#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <map>
#include <memory>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/StoredRetentions.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "support/CaptureRoutes.h"
#include "support/ColumnsChangeCases.h"
#include "support/WholePesosCases.h"

using namespace q7305;

namespace {

class AnexoHTIVAATest : public test::AnnexTest {
 protected:
  enum { RFC = 1, NOMBRE = 2, IMPORTE = 3, FECHA = 4 };
  bool add(wAnexoHTIVAA& w, const QString& rfc, const QString& nombre, const QString& importe,
           const QString& fecha) {
    return addRow(w.grid()->grid(),
                  {{RFC, rfc}, {NOMBRE, nombre}, {IMPORTE, importe}, {FECHA, fecha}});
  }
  int rowsStored() {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})
        .toInt();
  }
  // Retentions MMM0100000A00, MMM0100001A00... of 1 each, more than the window reads at once.
  static constexpr int kRows = 1500;
  void storeMany() {
    test::storeRetentions(
        cn(), kRows, [](int i) { return QStringLiteral("MMM01%1A00").arg(i, 5, 10, QChar(u'0')); },
        [](int) { return Currency::fromUnits(1); });
  }
  // Another program takes NOMBRE_RET out of the table.
  static void dropName() {
    Connection other;
    other.open(gsConexion);
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" DROP COLUMN "NOMBRE_RET")"));
  }
  const QString today = dateText(QDate::currentDate());
  const QString tomorrow = dateText(QDate::currentDate().addDays(1));
};

TEST_P(AnexoHTIVAATest, WildcardRowIsCompletedAndOnlyAllowedFirstAndAlone) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 7A: AAA0101010001200932"));
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  ASSERT_TRUE(add(w, wAnexoHTIVAA::kComodin, QStringLiteral("CUALQUIERA"), QStringLiteral("55"),
                  QStringLiteral("01/01/2001")));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT NOMBRE_RET, IMPORTE_RET, FECHA_RET FROM T_ANEXO_HTIVAA"));
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("NO SE REALIZARON RETENCIONES."));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency());
  EXPECT_EQ(rs.field(2).toDate(), QDate::currentDate());
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency());
  // Any ordinary row is refused while the wildcard row is stored.
  EXPECT_FALSE(add(w, QStringLiteral("BBB010101BB1"), QStringLiteral("RETENEDOR"),
                   QStringLiteral("100"), today));
  EXPECT_EQ(last(), QStringLiteral("No se permite la captura de datos después de haber indicado "
                                   "que no realizó retenciones.\r\nLa captura podrá realizarla "
                                   "después de que elimine el registro que contiene el RFC "
                                   "comodin: XXXXXXXXXXXXX."));
  // The wildcard in a second row.
  EXPECT_FALSE(add(w, wAnexoHTIVAA::kComodin, QString(), QString(), QString()));
  EXPECT_EQ(last(), QStringLiteral("El RFC indicado únicamente debe registrarse una vez y sólo "
                                   "cuando no se realizaron retenciones."));
  EXPECT_EQ(rowsStored(), 1);
}

TEST_P(AnexoHTIVAATest, DatesFollowTheProgramClock) {
  const ScopedClock clock(wallClock(QDate(2013, 3, 15), QTime(23, 30)));
  {
    wAnexoHTIVAA w;
    ASSERT_TRUE(w.load());
    EXPECT_FALSE(add(w, QStringLiteral("BBB010101BB1"), QStringLiteral("RETENEDOR"),
                     QStringLiteral("100"), QStringLiteral("16/03/2013")));
    EXPECT_EQ(last(), QStringLiteral("El campo FECHA DE LA ADQUISICIÓN* es incorrecto, debe ser "
                                     "menor o igual a la fecha actual."));
    ui().reset();
    EXPECT_TRUE(add(w, QStringLiteral("BBB010101BB1"), QStringLiteral("RETENEDOR"),
                    QStringLiteral("100"), QStringLiteral("15/03/2013")))
        << last().toStdString();
  }
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA"));
  // The wildcard row is dated by the program clock.
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, wAnexoHTIVAA::kComodin, QString(), QString(), QString()));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT FECHA_RET FROM T_ANEXO_HTIVAA")).toDate(),
            QDate(2013, 3, 15));
}

TEST_P(AnexoHTIVAATest, OrdinaryRowChecksOneMessagePerRefusal) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  const QString rfc = QStringLiteral("BBB010101BB1");
  struct Case {
    QString rfc, nombre, importe, fecha, message;
  };
  const std::vector<Case> cases = {
      {QString(), QStringLiteral("N"), QStringLiteral("1"), today,
       QStringLiteral("El campo RFC DEL RETENEDOR* es requerido, por favor proporcione el dato: "
                      "\r\n\r\nRegistro Federal de Contribuyentes del retenedor y que se obtiene "
                      "de la Constancia relativsa emitida por esa persona.")},
      {rfc, QStringLiteral("   "), QStringLiteral("1"), today,
       QStringLiteral("El campo NOMBRE O DENOMINACIÓN SOCIAL DEL RETENEDOR es requerido, por "
                      "favor proporcione el dato: \r\n\r\nNombre, denominación o razón social del "
                      "contribuyente que retuvo el impuesto al valor agregado que se acredita en "
                      "el período.")},
      {QStringLiteral("BB"), QStringLiteral("N"), QStringLiteral("1"), today,
       QStringLiteral("El campo RFC DEL RETENEDOR* es incorrecto:\r\n\r\nEl número de "
                      "caracteres es incorrecto y debe contener un mínimo de doce.")},
      {rfc, QStringLiteral("N"), QStringLiteral("0"), today,
       QStringLiteral("El campo IMPORTE RETENIDO debe ser mayor a cero, por favor corrija el "
                      "dato: \r\n\r\nLa cantidad retenida por el retenedor y que se obtiene de "
                      "la Constancia relativa emitida.")},
      {rfc, QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("01/01/09"),
       QStringLiteral("El campo FECHA DE LA ADQUISICIÓN* es incorrecto. El año de la fecha debe "
                      "ser de cuatro dígitos, por favor registre correctamente el dato:\r\n\r\nLa "
                      "fecha de pago de la adquisión que ampara la constancia que se relaciona.")},
      {rfc, QStringLiteral("N"), QStringLiteral("1"), tomorrow,
       QStringLiteral("El campo FECHA DE LA ADQUISICIÓN* es incorrecto, debe ser menor o igual a "
                      "la fecha actual.")},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(add(w, c.rfc, c.nombre, c.importe, c.fecha)) << c.message.toStdString();
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
  }
  EXPECT_EQ(rowsStored(), 0);
  ui().reset();
  ASSERT_TRUE(add(w, rfc, QStringLiteral("  RETENEDOR  "), QStringLiteral("150"), today));
  EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(150));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA")).toString(),
            QStringLiteral("RETENEDOR"));
  // The same RFC and date again: the duplicate message, once, no success.
  ui().reset();
  EXPECT_FALSE(add(w, rfc, QStringLiteral("OTRO"), QStringLiteral("5"), today));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado.\r\nDebe ser única la combinación: RFC DEL "
                                   "RETENEDOR + FECHA DE PAGO DE LA ADQUISICIÓN, por favor corrija "
                                   "el dato."));
  EXPECT_EQ(ui().messages.size(), 2u);  // the final question, then the duplicate
  // The wildcard after ordinary rows is refused (not in the first row).
  EXPECT_FALSE(add(w, wAnexoHTIVAA::kComodin, QString(), QString(), QString()));
}

// Another user deleted the row meanwhile: neither the change nor the delete reports success;
// the failure's box names it, and the changed row stays in edit as typed.
TEST_P(AnexoHTIVAATest, ARowAnotherUserDeletedIsNeitherChangedNorDeleted) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, QStringLiteral("BBB010101BB1"), QStringLiteral("RETENEDOR"),
                  QStringLiteral("150"), today));
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud});
  const QString failure = QStringLiteral(
      "\r\nCodigo: 3197\r\nEl registro fue modificado o eliminado por otro usuario; no se "
      "guardó nada.");
  DataGrid* g = w.grid()->grid();

  ui().reset();
  g->setRow(0);
  g->setCellValue(NOMBRE, QStringLiteral("OTRO NOMBRE"));
  EXPECT_FALSE(g->update());
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?"));
  EXPECT_TRUE(last().startsWith(QStringLiteral("Campo: "))) << last().toStdString();
  EXPECT_TRUE(last().endsWith(failure)) << last().toStdString();
  EXPECT_TRUE(g->isEditing());
  EXPECT_EQ(g->cellText(0, NOMBRE), QStringLiteral("OTRO NOMBRE"));
  EXPECT_EQ(rowsStored(), 0);

  g->cancelUpdate();
  g->clearSelection();
  g->selectRow(0);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g->deleteSelected());
  ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_TRUE(
      last().endsWith(QStringLiteral("\r\nCodigo: 3197\r\nEl registro fue modificado o "
                                     "eliminado por otro usuario; no se eliminó nada.")))
      << last().toStdString();
  // The grid shows what is stored: the other user's delete.
  EXPECT_EQ(g->rows(), 0);
}

// The fifth row's amount takes the sum past money's range while another clerk deletes the
// second row: the store is undone and the rows read again, each one place up. The row stays in
// edit on its own record, and the corrected amount is stored there, no other row changed.
TEST_P(AnexoHTIVAATest, AnAmountCorrectedAfterARefusedSumIsStoredInItsOwnRow) {
  const auto rfcOf = [](int i) {
    return QStringLiteral("MMM010101A%1").arg(i, 2, 10, QChar(u'0'));
  };
  test::storeRetentions(cn(), 10, rfcOf, [](int) { return Currency::fromUnits(1); });
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_EQ(g->cellText(4, RFC), rfcOf(4));
  g->setRow(4);
  g->setCellValue(IMPORTE, QStringLiteral("922337203685477"));  // the top of money's range
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"), {rfcOf(1)});
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g->update());
  EXPECT_TRUE(
      last().endsWith(QStringLiteral("La suma del campo IMPORTE RETENIDO del ANEXO 7A "
                                     "excede el importe máximo permitido, por favor "
                                     "corrija los datos.")))
      << last().toStdString();
  EXPECT_TRUE(g->isEditing());
  EXPECT_EQ(g->row(), 3);  // the line that shows the row now
  EXPECT_EQ(g->cellText(RFC), rfcOf(4));
  g->setCellValue(IMPORTE, QStringLiteral("13"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(g->update()) << texts().join(u'|').toStdString();
  EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT RFC_RET, IMPORTE_RET FROM T_ANEXO_HTIVAA ORDER BY RFC_RET"));
  std::map<QString, Currency> stored;
  for (const QVariantList& row : rs.rows())
    stored[row[0].toString()] = Currency::fromVariant(row[1]);
  std::map<QString, Currency> expected;
  for (int i = 0; i < 10; ++i)
    if (i != 1) expected[rfcOf(i)] = Currency::fromUnits(i == 4 ? 13 : 1);
  EXPECT_EQ(stored, expected);
}

// The read that looks for the wildcard row fails (the database file held by another program
// past the wait; on the server the program's session ended): its own box is the one message,
// never the wildcard's refusal over a row that is not there; the row stays in edit as typed,
// nothing stored.
TEST_P(AnexoHTIVAATest, AFailedWildcardReadGivesItsOwnBoxOnly) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  Connection other;
  other.open(gsConexion);
  if (GetParam() == Engine::Sqlite) {
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    cn().limitBusyWait(QDeadlineTimer(500));
  } else {
    other.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"),
                 {cn().scalar(QStringLiteral("SELECT pg_backend_pid()"))});
  }
  ui().reset();
  g->setRow(g->rows());
  const std::vector<std::pair<int, QString>> typed = {{RFC, QStringLiteral("BBB010101BB1")},
                                                      {NOMBRE, QStringLiteral("RETENEDOR")},
                                                      {IMPORTE, QStringLiteral("150")},
                                                      {FECHA, today}};
  for (const auto& [c, v] : typed) g->setCellValue(c, v);
  EXPECT_FALSE(g->update());
  if (GetParam() == Engine::Sqlite) {
    cn().resetBusyWait();
    other.execute(QStringLiteral("ROLLBACK"));
  } else {
    cn().open(gsConexion);
  }
  ASSERT_EQ(ui().messages.size(), 1u) << texts().join(u'|').toStdString();
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fp_VerificaRFCComodin......"));
  EXPECT_TRUE(last().startsWith(QStringLiteral("Error: "))) << last().toStdString();
  EXPECT_FALSE(last().contains(QStringLiteral("RFC comodin"))) << last().toStdString();
  EXPECT_TRUE(g->isEditing());
  for (const auto& [c, v] : typed) EXPECT_EQ(g->cellText(c), v);
  EXPECT_EQ(rowsStored(), 0);
}

// A delete of several rows, one of which another user deleted meanwhile, deletes nothing; the
// grid is read again and the sum under it is the sum of the rows it now shows, not the sum it
// showed before.
TEST_P(AnexoHTIVAATest, ARefusedDeleteOfSeveralRowsShowsTheSumOfTheRowsReadAgain) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  const QString rfc = QStringLiteral("BBB010101BB1");
  const char* amounts[] = {"10", "20", "21", "4"};
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(add(w, rfc, QStringLiteral("RETENEDOR"), QString::fromLatin1(amounts[i]),
                    dateText(QDate::currentDate().addDays(-1 - i))));
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(55));
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE IMPORTE_RET = ?"),
                {Currency::fromUnits(4).toVariant()});
  DataGrid* g = w.grid()->grid();
  g->clearSelection();
  for (int r = 0; r < g->rows(); ++r) {
    const Currency amount = Currency::fromVariantOrZero(g->cellValue(r, IMPORTE));
    if (amount == Currency::fromUnits(21) || amount == Currency::fromUnits(4))
      g->selectRow(r, true);
  }
  ASSERT_EQ(g->selectedRowCount(), 2);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_TRUE(last().endsWith(QStringLiteral("no se eliminó nada."))) << last().toStdString();
  EXPECT_EQ(g->rows(), 3);
  EXPECT_EQ(rowsStored(), 3);
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(51));
}

TEST_P(AnexoHTIVAATest, NameSentAllAtOnceIsFilteredAsTyped) {
  // An input method's commit string and a key carrying several characters reach the name
  // cell's filter: no control character is stored, letters go upper case, accents stay.
  enum class Route { Commit, Key };
  struct Case {
    Route route;
    QString rfc, sent, stored;
  };
  const Case cases[] = {
      {Route::Commit, QStringLiteral("BBB010101BB1"),
       QStringLiteral("a\x01"
                      "b"),
       QStringLiteral("AB")},
      {Route::Key, QStringLiteral("CCC010101CC1"),
       QStringLiteral("a\x01"
                      "b"),
       QStringLiteral("AB")},
      {Route::Commit, QStringLiteral("DDD010101DD1"), QStringLiteral("peña á"),
       QStringLiteral("PEÑA Á")},
      {Route::Key, QStringLiteral("EEE010101EE1"), QStringLiteral("muñoz\x1f"),
       QStringLiteral("MUÑOZ")},
  };
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.toStdString());
    ui().reset();
    g->setRow(g->rows());
    g->setCellValue(RFC, c.rfc);
    g->setCellValue(IMPORTE, QStringLiteral("10"));
    g->setCellValue(FECHA, today);
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->view()->model()->index(g->row(), NOMBRE));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    if (c.route == Route::Commit) {
      QInputMethodEvent commit;
      commit.setCommitString(c.sent);
      QApplication::sendEvent(focused, &commit);
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.sent);
      QApplication::sendEvent(focused, &press);
    }
    EXPECT_EQ(g->editorText(), c.stored);
    ASSERT_TRUE(g->update()) << last().toStdString();
    EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
                          {c.rfc})
                  .toString(),
              c.stored);
  }
}

// Every road into the name cell drops what the request file cannot carry, and the cell
// stores what it shows: one row per road, each character sent between "x" and "y".
TEST_P(AnexoHTIVAATest, NameCellStoresOnlyWhatTheFileCarriesOnEveryRoad) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  char letter = 'B';
  for (const test::CaptureRoute route : test::kCaptureRoutes) {
    SCOPED_TRACE(test::routeName(route));
    const QString rfc = QString(3, QLatin1Char(letter)) + QStringLiteral("010101") +
                        QString(2, QLatin1Char(letter)) + u'1';
    ++letter;
    g->setRow(g->rows());
    g->setCellValue(RFC, rfc);
    g->setCellValue(IMPORTE, QStringLiteral("10"));
    g->setCellValue(FECHA, today);
    g->view()->setFocus();
    const QModelIndex cell = g->view()->model()->index(g->row(), NOMBRE);
    g->view()->setCurrentIndex(cell);
    g->view()->edit(cell);
    QLineEdit* editor = test::openCellEditor(g);
    ASSERT_NE(editor, nullptr);
    QString shown;
    for (const test::CharacterCase& c : test::characterCases()) {
      test::sendByRoute(editor, route, test::inTextBox(c));
      shown += test::shownInTextBox(route, c);
      EXPECT_EQ(editor->text(), shown)
          << "U+" << QString::number(c.sent.toUcs4().value(0), 16).toStdString();
    }
    ui().reset();
    ASSERT_TRUE(g->update()) << last().toStdString();
    EXPECT_EQ(last(), QStringLiteral("El registro se guardó correctamente."));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
                          {rfc})
                  .toString(),
              shown);
  }
}

// IMPORTE RETENIDO is typed in whole pesos: "5500.50" is refused with a message rather than
// stored as 550,050; what is left in the cell stores as its pesos.
TEST_P(AnexoHTIVAATest, AmountInWholePesosRefusesTheDecimalPointWithAMessage) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  test::expectWholePesos(test::gridCell(g, g->rows(), IMPORTE));
  g->setCellValue(RFC, QStringLiteral("BBB010101BB1"));
  g->setCellValue(NOMBRE, QStringLiteral("RETENEDOR"));
  g->setCellValue(FECHA, today);
  ASSERT_TRUE(g->update()) << last().toStdString();
  EXPECT_EQ(
      Currency::fromVariant(cn().scalar(QStringLiteral("SELECT IMPORTE_RET FROM T_ANEXO_HTIVAA"))),
      Currency::fromUnits(1250));
}

// A composition in the name cell's editor (opened with its text selected) leaves the cell,
// its Change event and the stored row as they were unless a commit the cell's filter takes
// ends it.
TEST_P(AnexoHTIVAATest, CompositionsInTheNameCellChangeOnlyWhatTheyCommit) {
  std::unique_ptr<wAnexoHTIVAA> w;
  int changes = 0;
  test::CompositionBox box{QStringLiteral("SAN ANGEL"),
                           QStringLiteral("á"),
                           QStringLiteral("Á"),
                           {},
                           QStringLiteral("'")};
  box.open = [&]() -> QLineEdit* {
    w.reset();
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA"));
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                       "IMPORTE_RET, FECHA_RET) VALUES (?, 'BBB010101BB1', ?, ?, ?)"),
        {gsIdSolicitud, box.stored, Currency::fromUnits(10).toVariant(), QDate(2009, 5, 1)});
    w = std::make_unique<wAnexoHTIVAA>();
    if (!w->load()) return nullptr;
    w->show();
    QApplication::setActiveWindow(w.get());
    DataGrid* g = w->grid()->grid();
    changes = 0;
    g->change = [&changes, window = g->change] {
      ++changes;
      if (window) window();
    };
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->view()->model()->index(0, NOMBRE));
    g->view()->edit(g->view()->currentIndex());
    return test::openCellEditor(g);
  };
  box.changed = [&] { return changes > 0; };
  box.save = [&] {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w->grid()->grid()->update()) << last().toStdString();
    return cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA"));
  };
  test::expectCompositions(box);
}

// The date cell's mask puts in the slashes on every road.
TEST_P(AnexoHTIVAATest, DateCellTakesPastedAndCommittedDatesAsTyped) {
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  DataGrid* g = w.grid()->grid();
  const auto cell = [g]() -> QLineEdit* {
    if (QLineEdit* e = test::openCellEditor(g)) return e;
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->view()->model()->index(g->rows(), FECHA));
    g->view()->edit(g->view()->currentIndex());
    return test::openCellEditor(g);
  };
  test::expectDatesAsTyped(
      cell, [&] { return cell()->text(); }, QStringLiteral("15/03/"));
}

TEST_P(AnexoHTIVAATest, ClosingRuleOfTheCapturingProfile) {
  {
    wAnexoHTIVAA w;
    ASSERT_TRUE(w.load());
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_EQ(last(), QStringLiteral("Nota: Si no realizó retenciones, deberá capturar un registro "
                                     "donde el valor del  campo RFC DEL RETENEDOR se conforme de "
                                     "trece \"X\".\r\n\r\nEs necesario que capture al menos un "
                                     "registro."));
    gsPerfil = QStringLiteral("ADMINISTRACION");
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(last(), QStringLiteral("¿Realmente desea cerrar el módulo?"));
    gsPerfil = QStringLiteral("REGISTRO");
  }
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                              "IMPORTE_RET, FECHA_RET) VALUES (?, 'BBB010101BB1', 'R', ?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(10).toVariant(), QDate(2009, 5, 1)});
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
  // With an ANEXO 7 row the reminder follows the Yes.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(last().startsWith(QStringLiteral("Si agregó, eliminó o actualizó algún importe")));
  ui().reset();
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
}

// Over more rows than the grid reads at once, rows added stand where a reading again puts
// them (by RFC and date), the first one among the rows not read yet, and none shows twice.
TEST_P(AnexoHTIVAATest, AddedRowsStandWhereAReadingAgainPutsThem) {
  // MMM010101A00 .. MMM010115A99
  test::storeRetentions(
      cn(), kRows,
      [](int i) {
        return QStringLiteral("MMM0101%1A%2")
            .arg(1 + i / 100, 2, 10, QLatin1Char('0'))
            .arg(i % 100, 2, 10, QLatin1Char('0'));
      },
      [](int) { return Currency::fromUnits(1); });
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  const auto shownRfcs = [&] {
    QStringList out;
    for (int r = 0; r < g->rows(); ++r) out << g->cellText(r, RFC);
    return out;
  };
  for (const char* rfc : {"MMM010113A5B", "MMM010108A5B", "BBB010101BB1", "ZZZ010101ZZ1"}) {
    SCOPED_TRACE(rfc);
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    ASSERT_TRUE(add(w, QString::fromLatin1(rfc), QStringLiteral("RETENEDOR"), QStringLiteral("5"),
                    QStringLiteral("17/02/2009")))
        << texts().join(u'|').toStdString();
    EXPECT_EQ(g->cellText(g->row(), RFC), QString::fromLatin1(rfc));
  }
  const QStringList shown = shownRfcs();
  EXPECT_EQ(shown.size(), kRows + 4);
  g->requery();
  EXPECT_EQ(shown, shownRfcs());
}

// Another program adds columns to the table while the window is open over more rows than it
// reads at once. The server refuses, once, the statement of a store it prepared before the
// change: the store is told as a failed one, nothing stored, and its next try stores the row.
// An edit meets the change once as well (on the file for the rows read with other columns):
// the row then shows as read again with the name typed. Another user's change meanwhile in
// what the store compares (the amount read together with the name, the name itself) or a
// delete of the row is told as such, the server's refusal or not, before anything is stored;
// the next try stores the name over the other user's amount or name, and a row deleted or
// given another RFC stays in edit, refused. A delete of that row takes nothing (one box after
// the question, the retention now at its place still stored, the rows shown as stored); after
// Esc it takes the retention its line shows. The rows read after a change, a reading again and
// a new window show every row.
TEST_P(AnexoHTIVAATest, RowsAreStoredAndReadWhileAnotherProgramAddsColumns) {
  storeMany();
  Connection other;
  other.open(gsConexion);
  int changes = 0;
  const auto addColumn = [&] {
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" ADD COLUMN "OTRA%1" VARCHAR(10))")
                      .arg(++changes));
  };
  const auto shownRfcs = [](DataGrid* g) {
    QStringList out;
    for (int r = 0; r < g->rows(); ++r) out << g->cellText(r, RFC);
    return out;
  };
  const auto storedRfcs = [&] {
    Recordset rs;
    rs.open(other,
            QStringLiteral("SELECT RFC_RET FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ? ORDER BY "
                           "RFC_RET, FECHA_RET"),
            {gsIdSolicitud});
    QStringList out;
    for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
    return out;
  };
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  const auto addRetention = [&](const char* rfc) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    return add(w, QString::fromLatin1(rfc), QStringLiteral("RETENEDOR"), QStringLiteral("5"),
               QStringLiteral("17/02/2009"));
  };
  ASSERT_TRUE(addRetention("BBB010101BB1")) << texts().join(u'|').toStdString();
  {
    SCOPED_TRACE("an add after the change");
    addColumn();
    if (GetParam() == Engine::Postgres) {
      EXPECT_FALSE(addRetention("CCC010101CC1"));
      // Told once, in Spanish, after the failed statement's number; the server's words (in its
      // language) after it.
      EXPECT_EQ(texts().filter(QStringLiteral("Codigo: ")).size(), 1)
          << texts().join(u'|').toStdString();
      EXPECT_TRUE(last().contains(QStringLiteral(
                      "\r\nCodigo: -2147217900\r\nOtro programa cambió las columnas de la tabla "
                      "mientras se guardaba; no se guardó nada. Vuelva a intentarlo. (")) &&
                  last().endsWith(QStringLiteral("(0A000))")))
          << last().toStdString();
      EXPECT_EQ(rowsStored(), kRows + 1);
    }
    ASSERT_TRUE(addRetention("CCC010101CC1")) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsStored(), kRows + 2);
    EXPECT_EQ(shownRfcs(g), storedRfcs());
  }
  {
    SCOPED_TRACE("an edit after the change, another user's amount meanwhile");
    const int r = shownRfcs(g).indexOf(QStringLiteral("BBB010101BB1"));
    ASSERT_GE(r, 0);
    g->requery();  // the first rows as read before the change, the rest not read yet
    addColumn();
    other.execute(QStringLiteral("UPDATE T_ANEXO_HTIVAA SET IMPORTE_RET = ? WHERE RFC_RET = ?"),
                  {Currency::fromUnits(8).toVariant(), QStringLiteral("BBB010101BB1")});
    g->setRow(r);
    g->setCellValue(NOMBRE, QStringLiteral("RENOMBRADO"));
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_FALSE(g->update());
    EXPECT_EQ(texts().filter(QStringLiteral("Codigo: ")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(g->cellText(g->row(), RFC), QStringLiteral("BBB010101BB1"));
    EXPECT_EQ(g->cellText(g->row(), NOMBRE), QStringLiteral("RENOMBRADO"));
    EXPECT_EQ(Currency::fromVariantOrZero(g->cellValue(g->row(), IMPORTE)), Currency::fromUnits(8));
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_TRUE(g->update()) << texts().join(u'|').toStdString();
    Recordset rs;
    rs.open(other,
            QStringLiteral("SELECT NOMBRE_RET, IMPORTE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
            {QStringLiteral("BBB010101BB1")});
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("RENOMBRADO"));
    EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(8));
    EXPECT_EQ(shownRfcs(g), storedRfcs());
  }
  {
    // Another user's name in the very cell typed, or another user's delete of the row or change
    // of its RFC, with the column; or the column alone. The rows past the first page not read
    // yet.
    enum class Meanwhile { Nothing, SameCell, Deleted, Rekeyed, Redated };
    struct Case {
      const char* name;
      Meanwhile meanwhile;
      const char* rfc;
      bool esc;  // for a row gone: Esc on it before the Supr
    };
    const Case cases[] = {
        {"an edit after the change alone", Meanwhile::Nothing, "DDD010101DD1", false},
        {"another user's name in the cell typed", Meanwhile::SameCell, "EEE010101EE1", false},
        {"another user's delete of the row", Meanwhile::Deleted, "KKK010101KK1", false},
        {"another user's change of the row's RFC", Meanwhile::Rekeyed, "GGG010101GG1", false},
        {"another user's change of the row's date", Meanwhile::Redated, "III010101II1", false},
        {"another user's delete of the row, then Esc", Meanwhile::Deleted, "HHH010101HH1", true}};
    for (const Case& k : cases)
      other.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, "
                                   "NOMBRE_RET, IMPORTE_RET, FECHA_RET) VALUES (?, ?, 'R', ?, ?)"),
                    {gsIdSolicitud, QString::fromLatin1(k.rfc), Currency::fromUnits(1).toVariant(),
                     QDate(2009, 5, 1)});
    g->requery();
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      const Meanwhile meanwhile = k.meanwhile;
      const bool gone = meanwhile == Meanwhile::Deleted || meanwhile == Meanwhile::Rekeyed ||
                        meanwhile == Meanwhile::Redated;
      const QString key = QString::fromLatin1(k.rfc);
      const auto storedNames = [&] {
        Recordset rs;
        rs.open(other, QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
                {key});
        QStringList out;
        for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
        return out;
      };
      const int r = shownRfcs(g).indexOf(key);
      ASSERT_GE(r, 0);
      g->requery();  // the first rows as read before the change, the rest not read yet
      addColumn();
      if (meanwhile == Meanwhile::SameCell)
        other.execute(
            QStringLiteral("UPDATE T_ANEXO_HTIVAA SET NOMBRE_RET = 'OTRO' WHERE RFC_RET = ?"),
            {key});
      if (meanwhile == Meanwhile::Deleted)
        other.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"), {key});
      // A new RFC, or date (the key's last column), that keeps the retention at its place.
      if (meanwhile == Meanwhile::Rekeyed)
        other.execute(QStringLiteral("UPDATE T_ANEXO_HTIVAA SET RFC_RET = ? WHERE RFC_RET = ?"),
                      {key.left(11) + QStringLiteral("9"), key});
      if (meanwhile == Meanwhile::Redated)
        other.execute(QStringLiteral("UPDATE T_ANEXO_HTIVAA SET FECHA_RET = ? WHERE RFC_RET = ?"),
                      {QDate(2009, 5, 2), key});
      const int rows = rowsStored();
      g->setRow(r);
      g->setCellValue(NOMBRE, QStringLiteral("MIO"));
      ui().reset();
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
      // One box: alone, the server's refusal (on the file the rows read with other columns);
      // else another user's change, told before anything is stored.
      EXPECT_FALSE(g->update());
      EXPECT_EQ(texts().filter(QStringLiteral("Codigo: ")).size(), 1)
          << texts().join(u'|').toStdString();
      if (meanwhile == Meanwhile::Nothing && GetParam() == Engine::Postgres)
        EXPECT_TRUE(last().endsWith(QStringLiteral("(0A000))"))) << last().toStdString();
      else
        EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
      EXPECT_EQ(rowsStored(), rows);
      // Under the row's RFC: nothing, or the other user's re-dated retention as it stored it.
      const QStringList goneNames =
          meanwhile == Meanwhile::Redated ? QStringList{QStringLiteral("R")} : QStringList();
      EXPECT_EQ(storedNames(), gone ? goneNames
                               : meanwhile == Meanwhile::SameCell
                                   ? QStringList{QStringLiteral("OTRO")}
                                   : QStringList{QStringLiteral("R")});
      ASSERT_TRUE(g->isEditing());
      EXPECT_EQ(g->cellText(g->row(), RFC), key);
      EXPECT_EQ(g->cellText(g->row(), NOMBRE), QStringLiteral("MIO"));
      ui().reset();
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
      if (gone) {
        // Refused again, nothing stored, until the clerk drops it.
        EXPECT_FALSE(g->update());
        EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
        EXPECT_EQ(storedNames(), goneNames);
        EXPECT_EQ(rowsStored(), rows);
        const int at = g->row();
        const QStringList before = storedRfcs();
        if (k.esc) {
          g->cancelUpdate();
          EXPECT_EQ(shownRfcs(g), before);
        }
        // The row selected, Supr, Sí: the row shows a retention no longer stored, and the one
        // at its place now stays; after Esc the retention its line shows is deleted.
        const QString shown = g->cellText(at, RFC);
        const QString refused = QStringLiteral(
            "\r\nCodigo: 3197\r\nEl registro fue modificado o eliminado por otro usuario; no se "
            "eliminó nada.");
        const auto suprOnIt = [&] {
          g->clearSelection();
          g->selectRow(at);
          ui().reset();
          ui().answers = {MsgAnswer::Yes};
          QTest::keyClick(g->view(), Qt::Key_Delete);
          ASSERT_EQ(ui().messages.size(), 2u) << texts().join(u'|').toStdString();
          EXPECT_EQ(ui().messages[0].text,
                    QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"));
        };
        suprOnIt();
        if (!k.esc) {
          EXPECT_EQ(shown, key);
          EXPECT_TRUE(last().endsWith(refused)) << last().toStdString();
          EXPECT_EQ(storedRfcs(), before);
          EXPECT_EQ(rowsStored(), rows);
          EXPECT_FALSE(g->isEditing());
        } else {
          // On the file the rows the store read again with the other columns are not taken
          // as shown: the first delete is refused and reads them again.
          if (GetParam() == Engine::Sqlite) {
            EXPECT_TRUE(last().endsWith(refused)) << last().toStdString();
            EXPECT_EQ(storedRfcs(), before);
            EXPECT_EQ(g->cellText(at, RFC), shown);
            suprOnIt();
          }
          EXPECT_EQ(last(), QStringLiteral("El registro seleccionado se eliminó correctamente."));
          QStringList left = before;
          left.removeOne(shown);
          EXPECT_EQ(storedRfcs(), left);
          EXPECT_EQ(rowsStored(), rows - 1);
        }
      } else {
        // Stored as the clerk decided, having seen the other user's name.
        EXPECT_TRUE(g->update()) << texts().join(u'|').toStdString();
        EXPECT_EQ(storedNames(), QStringList{QStringLiteral("MIO")});
      }
      EXPECT_EQ(shownRfcs(g), storedRfcs());
    }
  }
  {
    SCOPED_TRACE("a reading again after the change");
    addColumn();
    g->requery();
    EXPECT_EQ(shownRfcs(g), storedRfcs());
  }
  {
    SCOPED_TRACE("the rows read after the change");
    g->requery();
    addColumn();
    EXPECT_EQ(shownRfcs(g), storedRfcs());
  }
  {
    SCOPED_TRACE("a window opened after the change");
    addColumn();
    wAnexoHTIVAA opened;
    ASSERT_TRUE(opened.load());
    EXPECT_EQ(shownRfcs(opened.grid()->grid()), storedRfcs());
  }
}

// Another program drops NOMBRE_RET while the window is open over more rows than it reads at
// once. A new row typed in full is refused naming the column, whether its store finds the
// column gone (reading the rows left) or the grid knows it already: told once, in Spanish, the
// row kept as typed and nothing stored. The name's column shows empty and takes no typing.
TEST_P(AnexoHTIVAATest, AnAddWhoseNameColumnIsGoneIsRefusedNamingIt) {
  storeMany();
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  dropName();
  g->setRow(g->rows());
  g->setCellValue(RFC, QStringLiteral("BBB010101BB1"));
  g->setCellValue(NOMBRE, QStringLiteral("NOMBRE1"));
  g->setCellValue(IMPORTE, QStringLiteral("5"));
  g->setCellValue(FECHA, QStringLiteral("17/02/2009"));
  const QString refusal = QStringLiteral(
      "\r\nCodigo: 3265\r\nLa columna NOMBRE_RET ya no está en la tabla; no se guardó nada.");
  // The server refuses once the statement of a store it prepared before the change.
  for (int attempt = GetParam() == Engine::Postgres ? 0 : 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_FALSE(g->update());
    if (attempt > 0) {
      EXPECT_TRUE(last().endsWith(refusal)) << last().toStdString();
      EXPECT_EQ(texts().filter(QStringLiteral("Codigo:")).size(), 1);
    }
    EXPECT_TRUE(g->isAddingNew());
    EXPECT_EQ(g->cellText(NOMBRE), QStringLiteral("NOMBRE1"));
    EXPECT_EQ(g->cellText(IMPORTE), QStringLiteral("5"));
    EXPECT_EQ(rowsStored(), kRows);
  }
  g->cancelUpdate();
  EXPECT_TRUE(g->cellText(0, NOMBRE).isEmpty());
  EXPECT_EQ(g->cellText(0, RFC), QStringLiteral("MMM0100000A00"));
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, NOMBRE)) & Qt::ItemIsEditable);
  EXPECT_TRUE(g->model()->flags(g->model()->index(0, IMPORTE)) & Qt::ItemIsEditable);
}

// Another program drops NOMBRE_RET while the window is open over more rows than it reads at
// once, and a page read after it shows the column empty: an edit of another cell is refused
// naming the column, as a name typed in it would be, not as a name the clerk left out.
TEST_P(AnexoHTIVAATest, AnEditWhoseNameColumnIsGoneIsRefusedNamingIt) {
  storeMany();
  wAnexoHTIVAA w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  dropName();
  EXPECT_EQ(g->cellText(1200, RFC), QStringLiteral("MMM0101200A00"));
  g->setRow(1200);
  g->setCellValue(IMPORTE, QStringLiteral("7"));
  ui().reset();
  EXPECT_FALSE(g->update());
  ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().endsWith(QStringLiteral(
      "\r\nCodigo: 3265\r\nLa columna NOMBRE_RET ya no está en la tabla; no se guardó nada.")))
      << last().toStdString();
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA WHERE IMPORTE_RET <> ?"),
                  {Currency::fromUnits(1).toVariant()})
          .toInt(),
      0);
}

Q7305_DB_ENGINES(AnexoHTIVAATest);

// Another program changes the columns of ANEXO 7A's table behind the open window (the column
// dropped is one before NOMBRE_RET, the rebuilt table has NOMBRE_RET back in its place), and the
// window meets them: RefusedStore is a duplicate add, whose store reads the rows left; Retry a
// changed RFC, and Edit a changed name and amount, each refused once (3197; on the server for the
// statement it prepared before the change) and then retried.
using test::ColumnsCase;
using test::ColumnsChange;
using test::kColumnsCases;
using test::Meeting;

// The window over more rows than it reads at once (RFC MMM010101A00 .. MMM010115A99, name "R",
// amount 1, 1 May 2009), its table's NOMBRE_RET after the other columns, as a program that
// added it later left it; with DroppedBefore, another column before it.
class AnexoHTIVAAColumnsTest
    : public test::AnnexFixture,
      public ::testing::WithParamInterface<std::tuple<ColumnsCase, Engine>> {
 protected:
  static constexpr int kRows = 1500;
  enum { RFC = 1, NOMBRE = 2, IMPORTE = 3, FECHA = 4 };
  struct Row {
    QString nombre;
    int importe;
    QDate fecha;
    bool operator==(const Row&) const = default;
  };
  Engine engine() const override { return std::get<1>(GetParam()); }
  const ColumnsCase& c() const { return std::get<0>(GetParam()); }

  void SetUp() override {
    AnnexFixture::SetUp();
    other.open(gsConexion);
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" DROP COLUMN "NOMBRE_RET")"));
    if (c().change == ColumnsChange::DroppedBefore)
      other.execute(
          QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" ADD COLUMN "OTRA" VARCHAR(10))"));
    other.execute(
        QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" ADD COLUMN "NOMBRE_RET" VARCHAR(150))"));
    test::storeRetentions(cn(), kRows, rfcOf, [](int) { return Currency::fromUnits(1); });
    w = std::make_unique<wAnexoHTIVAA>();
    ASSERT_TRUE(w->load());
    g = w->grid()->grid();
  }
  void TearDown() override {
    w.reset();
    other.close();
    AnnexFixture::TearDown();
  }
  static QString rfcOf(int i) {
    return QStringLiteral("MMM0101%1A%2")
        .arg(1 + i / 100, 2, 10, QLatin1Char('0'))
        .arg(i % 100, 2, 10, QLatin1Char('0'));
  }
  int rowOf(const QString& rfc) {
    for (int r = 0; r < g->rows(); ++r)
      if (g->cellText(r, RFC) == rfc) return r;
    return -1;
  }
  // Types the name and amount of the row of `rfc`, a new one (of `fecha`) when it is not there;
  // with `newRfc`, that RFC as well.
  void type(const QString& rfc, const QString& nombre, int importe,
            const QString& newRfc = QString(), const QDate& fecha = QDate(2009, 2, 17)) {
    const int row = rowOf(rfc);
    g->setRow(row >= 0 ? row : g->rows());
    if (row < 0 || !newRfc.isEmpty()) g->setCellValue(RFC, newRfc.isEmpty() ? rfc : newRfc);
    g->setCellValue(NOMBRE, nombre);
    g->setCellValue(IMPORTE, QString::number(importe));
    if (row < 0) g->setCellValue(FECHA, dateText(fecha));
    typed.erase(rfc);
    typed[newRfc.isEmpty() ? rfc : newRfc] = {nombre, importe, row < 0 ? fecha : QDate(2009, 5, 1)};
  }
  // Stores the row in edit as leaving it does, answering yes. The server refuses once the
  // statement of a store that it prepared before the change (0A000), told in Spanish: the next
  // try stores (where the test does not tell that refusal itself).
  bool store() {
    if (update()) return true;
    if (engine() != Engine::Postgres || planRefused || !planRefusedBox()) return false;
    planRefused = true;
    return store();
  }
  // The row in edit stored as leaving it does, answering yes; refused, its one box last.
  bool update() {
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    return g->update();
  }
  bool planRefusedBox() const {
    return last().contains(
               QStringLiteral("Otro programa cambió las columnas de la tabla mientras "
                              "se guardaba; no se guardó nada. Vuelva a intentarlo. (")) &&
           last().endsWith(QStringLiteral("(0A000))"));
  }

  Connection other;
  std::unique_ptr<wAnexoHTIVAA> w;
  DataGrid* g = nullptr;
  bool planRefused = false;
  std::map<QString, Row> typed;  // by RFC
};

// Another program changes the columns behind the open window; the window meets them, and then
// stores an edit and an add: every value typed is stored in its own column, and shown under it.
TEST_P(AnexoHTIVAAColumnsTest, EveryValueTypedIsStoredInItsColumn) {
  if (c().change == ColumnsChange::DroppedBefore)
    other.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVAA" DROP COLUMN "OTRA")"));
  else
    DatabaseUpgrade::upgrade(other);
  switch (c().meeting) {
    case Meeting::RefusedStore:
      g->setRow(g->rows());
      g->setCellValue(RFC, rfcOf(0));
      g->setCellValue(NOMBRE, QStringLiteral("DUPLICADO"));
      g->setCellValue(IMPORTE, QStringLiteral("3"));
      g->setCellValue(FECHA, QStringLiteral("01/05/2009"));
      EXPECT_FALSE(store());
      EXPECT_TRUE(last().startsWith(QStringLiteral("Registro duplicado."))) << last().toStdString();
      g->cancelUpdate();
      break;
    case Meeting::Scroll:
      EXPECT_EQ(g->cellText(1200, RFC), rfcOf(1200));
      type(rfcOf(1200), QStringLiteral("LEJANO"), 12);
      EXPECT_TRUE(store()) << last().toStdString();
      break;
    case Meeting::Add:
      type(QStringLiteral("BBB010101BB1"), QStringLiteral("NUEVO"), 5);
      EXPECT_TRUE(store()) << last().toStdString();
      break;
    case Meeting::Retry:
    case Meeting::Edit:
      // The wildcard's check reads the name and the amount with the RFC and the date, the
      // table's key: an edit of either, like a changed RFC, reads the rows left first.
      // Refused once: on the server for the statement it prepared before the change, on the
      // file for the rows read with other columns; the row then shows as read again with what
      // was typed, and the next try stores it.
      if (c().meeting == Meeting::Retry)
        type(rfcOf(0), QStringLiteral("CAMBIADO"), 9, QStringLiteral("MMM010101AZZ"));
      else
        type(rfcOf(0), QStringLiteral("EDITADO"), 7);
      EXPECT_FALSE(update());
      if (engine() == Engine::Postgres) {
        EXPECT_TRUE(planRefusedBox()) << last().toStdString();
        planRefused = true;
      } else {
        EXPECT_TRUE(
            last().endsWith(QStringLiteral("\r\nCodigo: 3197\r\nEl registro fue modificado "
                                           "o eliminado por otro usuario; no se guardó "
                                           "nada.")))
            << last().toStdString();
      }
      EXPECT_TRUE(g->isEditing());
      EXPECT_EQ(g->cellText(g->row(), NOMBRE), c().meeting == Meeting::Retry
                                                   ? QStringLiteral("CAMBIADO")
                                                   : QStringLiteral("EDITADO"));
      EXPECT_TRUE(store()) << last().toStdString();
      break;
  }
  type(rfcOf(5), QStringLiteral("SEGUNDO"), 55);
  EXPECT_TRUE(store()) << last().toStdString();
  type(QStringLiteral("CCC010101CC1"), QStringLiteral("AGREGADO"), 77);
  EXPECT_TRUE(store()) << last().toStdString();
  // Stored by name: the rows typed as typed, every other row as it was.
  Recordset rs;
  rs.open(other,
          QStringLiteral("SELECT RFC_RET, NOMBRE_RET, IMPORTE_RET, FECHA_RET FROM T_ANEXO_HTIVAA "
                         "WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud});
  std::map<QString, Row> stored;
  int untouched = 0;
  for (const QVariantList& row : rs.rows()) {
    const Row r{row[1].toString(), int(Currency::fromVariantOrZero(row[2]).toDouble()),
                row[3].toDate()};
    if (r == Row{QStringLiteral("R"), 1, QDate(2009, 5, 1)})
      ++untouched;
    else
      stored[row[0].toString()] = r;
  }
  EXPECT_EQ(stored.size(), typed.size());
  for (const auto& [rfc, row] : typed) {
    SCOPED_TRACE(rfc.toStdString());
    EXPECT_TRUE(stored.count(rfc) && stored[rfc] == row)
        << stored[rfc].nombre.toStdString() << " " << stored[rfc].importe;
    const int r = rowOf(rfc);
    ASSERT_GE(r, 0);
    EXPECT_EQ(g->cellText(r, NOMBRE), row.nombre);
    EXPECT_EQ(Currency::fromVariantOrZero(g->cellValue(r, IMPORTE)),
              Currency::fromUnits(row.importe));
    EXPECT_EQ(g->cellValue(r, FECHA).toDate(), row.fecha);
  }
  EXPECT_EQ(untouched + int(stored.size()), int(rs.recordCount()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnexoHTIVAAColumnsTest,
                         ::testing::Combine(::testing::ValuesIn(kColumnsCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<ColumnsCase>);

}  // namespace
