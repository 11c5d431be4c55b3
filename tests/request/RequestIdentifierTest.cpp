/*
 * Checks that a request identifier is built from prefix, clock and format, that giving a stored
 * request a new one moves its rows in every table, and that deleting a request leaves other
 * requests alone. The database cases mostly share one pattern: storeRequests puts kOld and kOther
 * in each table of allTables, a ScopedClock at kNow makes kNew predictable, and rowsOf counts what
 * each identifier holds afterwards. Deletion takes its identifier from the session global
 * gsIdSolicitud, which has to be set before the call. Messages to the user pile up in
 * ui().messages, so a test clears them before it counts those of a further call.
 */
#include <QDateTime>

#include "base/Clock.h"
#include "base/Currency.h"
#include "data/UnitOfWork.h"
#include "request/RequestIdentifier.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Twelve characters of prefix, then 07032009130509 (7 March 2009, 13:05:09), then the format, 32.
const QString kOld = QStringLiteral("ABC010101AB107032009130509") + QStringLiteral("32");
const QString kOther = QStringLiteral("XYZ010101AB101012009101010") + QStringLiteral("32");
const QDateTime kNow(QDate(2010, 11, 5), QTime(14, 7, 3));
// What kNow gives with the prefix of kOld: 5 November 2010 at 14:07:03 becomes 05112010140703, so
// only the clock digits differ between the two identifiers.
const QString kNew =
    QStringLiteral("ABC010101AB1") + QStringLiteral("05112010140703") + QStringLiteral("32");

// A value a NOT NULL column accepts, by its kind.
QVariant filler(const ColumnInfo& c) {
  switch (c.kind) {
    case ColumnKind::Text:
      // The lower bound of 1 keeps the X even for a column reported with size 0, where left(0)
      // would give an empty string.
      return QStringLiteral("X").left(std::max(1, c.size));
    case ColumnKind::Integer:
      return 1;
    case ColumnKind::Number:
      return 1.0;
    case ColumnKind::Currency:
      return Currency::fromUnits(1).toVariant();
    case ColumnKind::Date:
      return QDate(2009, 1, 1);
    case ColumnKind::DateTime:
      return QDateTime(QDate(2009, 1, 1), QTime(0, 0));
    case ColumnKind::Boolean:
      return false;
  }
  return {};
}

// One row of `table` for request `id`, with the columns it cannot do without.
void insertRow(Connection& cn, const QString& table, const QString& id) {
  // Names and values grow in step, since the n-th placeholder takes the n-th value. ID_SOLICITUD
  // opens both lists and is skipped in the loop, or the INSERT would name it twice.
  QStringList names{QStringLiteral("ID_SOLICITUD")};
  QVariantList values{id};
  for (const ColumnInfo& c : cn.columns(table)) {
    if (c.name == u"ID_SOLICITUD" || c.nullable) continue;
    // Only an integer that is the whole primary key is left out; one that is part of a composite
    // key still gets its 1 from filler.
    if (c.primaryKey && c.kind == ColumnKind::Integer && cn.primaryKey(table).size() == 1)
      continue;  // numbered by the database
    names << c.name;
    values << filler(c);
  }
  QStringList marks;
  for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
  // Table and column names go into the text because SQL has no placeholders for identifiers; the
  // values are bound. Two columns give "(ID_SOLICITUD, B) VALUES (?, ?)".
  cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             values);
}

int rowsOf(Connection& cn, const QString& table, const QString& id) {
  return cn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(table), {id})
      .toInt();
}

class RequestIdentifierTest : public test::DbTest {
 protected:
  // Every table that holds a request's rows: request table, annexes, details, amounts, KOR.
  QStringList allTables() {
    QStringList t{QStringLiteral("T_SOLICITUD_32")};
    t << annexMainTables() << requestDependentTables(cn());
    return t;
  }
  // A request with a row in every table, and a second request that must stay untouched.
  void storeRequests() {
    UnitOfWork tx(cn());
    // Both requests get a row in each table, so a statement whose condition is too wide shows up
    // as a kOther row lost or moved.
    for (const QString& table : allTables()) {
      insertRow(cn(), table, kOld);
      insertRow(cn(), table, kOther);
    }
    tx.commit();
  }
};

class RequestIdentifierClockTest : public test::AppTest {};

TEST_F(RequestIdentifierClockTest, IdentifierIsPrefixDigitsOfA24HourClockAndFormat) {
  {
    // The inner block ends this clock's life before the afternoon one is created. 1:30 gives
    // 013000 and 13:30 gives 133000; a 12-hour clock would give the same digits for both.
    ScopedClock clock(QDateTime(QDate(2009, 3, 7), QTime(1, 30, 0)));
    EXPECT_EQ(
        fg_GeneraNuevoID(QStringLiteral("ABCD800229XY9"), QString(), QStringLiteral("41"), false),
        QStringLiteral("ABCD800229XY9") + QStringLiteral("07032009013000") + QStringLiteral("41"));
  }
  ScopedClock clock(QDateTime(QDate(2009, 3, 7), QTime(13, 30, 0)));
  // The afternoon keeps its own digits: two requests half a day apart never collide.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("AMP&"), QString(), QStringLiteral("32"), false),
            QStringLiteral("AMP&07032009133000") + QStringLiteral("32"));
  // Nothing random or counted goes into the identifier: the same prefix, second and format give
  // the same text twice.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("AMP&"), QString(), QStringLiteral("32"), false),
            fg_GeneraNuevoID(QStringLiteral("AMP&"), QString(), QStringLiteral("32"), false));
  EXPECT_FALSE(gcnConexion.isOpen());  // no database is touched
}

TEST_P(RequestIdentifierTest, RekeyMovesTheRequestWithEveryRowThatHangsFromIt) {
  storeRequests();
  const QStringList tables = allTables();
  // The loops below only see the tables listed, so a list that came back short would pass
  // unnoticed without this bound.
  ASSERT_GE(tables.size(), 39);  // request, 36 annexes, amounts and control number at least
  ScopedClock clock(kNow);
  // With true as last argument the rows stored under kOld are moved as well; the clock tests pass
  // false and get only the text.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("ABC010101AB1"), kOld, QStringLiteral("32"), true),
            kNew);
  for (const QString& table : tables) {
    // The three counts work together: a copy would leave 1 under kOld, a loss would give 0 under
    // kNew, and an update without its condition would take the row of kOther.
    EXPECT_EQ(rowsOf(cn(), table, kOld), 0) << table.toStdString();
    EXPECT_EQ(rowsOf(cn(), table, kNew), 1) << table.toStdString();
    EXPECT_EQ(rowsOf(cn(), table, kOther), 1) << table.toStdString();
  }
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(
      ui().messages[0].text,
      QStringLiteral("Se asignó correctamente un nuevo ID a la solicitud seleccionada.\r\n\r\n"
                     "ID Original: ") +
          kOld + QStringLiteral("\r\nID Nuevo:   ") + kNew +
          QStringLiteral("\r\n\r\nPor favor verifique todos los datos del Formato 32 y "
                         "Anexos correspondientes."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
}

TEST_P(RequestIdentifierTest, RowsOnlyInTheLastAnnexMoveButCountAsNothingMoved) {
  insertRow(cn(), QStringLiteral("T_ANEXO_HIETU19A"), kOld);
  insertRow(cn(), QStringLiteral("T_ANEXO_HIETU19A"), kOld);
  ScopedClock clock(kNow);
  // The result and the message are independent here: both rows move and the new identifier comes
  // back, yet the user sees the failure text. A non-empty result therefore does not tell a caller
  // that the move was reported as a success.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("ABC010101AB1"), kOld, QStringLiteral("32"), true),
            kNew);
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_ANEXO_HIETU19A"), kNew), 2);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Falló la generación del nuevo ID."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);

  // An identifier found nowhere: the same message, and still the new identifier.
  ui().messages.clear();
  // The quote in the old identifier has to arrive as plain data. If it broke the SQL, the result
  // would be the empty string and the "Error: " message of a failed statement, not this one.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("ABC010101AB1"), QStringLiteral("NADA'; --"),
                             QStringLiteral("32"), true),
            kNew);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Falló la generación del nuevo ID."));
}

TEST_P(RequestIdentifierTest, AFailedRekeyIsUndoneWhole) {
  storeRequests();
  // The new identifier already holds a control number: its key refuses the move.
  insertRow(cn(), QStringLiteral("T_DATOS_KOR"), kNew);
  ScopedClock clock(kNow);
  // An empty result is the sign of a database error, as opposed to the cases above where nothing
  // counted as moved but kNew was still returned.
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("ABC010101AB1"), kOld, QStringLiteral("32"), true),
            QString());
  for (const QString& table : allTables())
    EXPECT_EQ(rowsOf(cn(), table, kOld), 1) << table.toStdString();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_GeneraNuevoID......"));
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: ")));
  // A transaction left open would make the next operation on this connection part of the failed
  // one.
  EXPECT_FALSE(cn().inTransaction());

  // Without a request row the annexes move one statement at a time; a failure late in the
  // run still leaves the earlier tables as they were.
  const QString orphan = QStringLiteral("SINSOLICITUD32");
  // The control-number row stored under kNew above is still there, so moving the one of the orphan
  // fails on the same key, and the T_ANEXO_HTSS row must end up under its old identifier.
  insertRow(cn(), QStringLiteral("T_ANEXO_HTSS"), orphan);
  insertRow(cn(), QStringLiteral("T_DATOS_KOR"), orphan);
  ui().messages.clear();
  EXPECT_EQ(fg_GeneraNuevoID(QStringLiteral("ABC010101AB1"), orphan, QStringLiteral("32"), true),
            QString());
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_ANEXO_HTSS"), orphan), 1);
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_ANEXO_HTSS"), kNew), 0);
  EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_P(RequestIdentifierTest, DeletionRemovesTheRequestEverywhereAndNothingElse) {
  storeRequests();
  // The control-number row goes too, by the cascade, on either engine.
  ASSERT_TRUE(allTables().contains(QStringLiteral("T_DATOS_KOR")));
  // The call has no parameter for the identifier; it deletes whatever request this global names.
  gsIdSolicitud = kOld;
  EXPECT_TRUE(fg_EliminarSolicitud(QStringLiteral("32"), 0));
  for (const QString& table : allTables()) {
    EXPECT_EQ(rowsOf(cn(), table, kOld), 0) << table.toStdString();
    EXPECT_EQ(rowsOf(cn(), table, kOther), 1) << table.toStdString();
  }
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(RequestIdentifierTest, DeletionDoesNothingWhenThereIsNothingToDo) {
  storeRequests();
  gsIdSolicitud = kOld;
  // An empty format, or 107 as second argument, returns true without deleting; the one count after
  // both calls covers the two.
  EXPECT_TRUE(fg_EliminarSolicitud(QString(), 0));
  EXPECT_TRUE(fg_EliminarSolicitud(QStringLiteral("32"), 107));
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_ANEXO_HTSS"), kOld), 1);

  // No request row: the annex rows stay too.
  const QString orphan = QStringLiteral("SINSOLICITUD32");
  insertRow(cn(), QStringLiteral("T_ANEXO_HTSS"), orphan);
  insertRow(cn(), QStringLiteral("T_REMANENTES"), orphan);
  gsIdSolicitud = orphan;
  // True means that no error occurred, not that something was deleted.
  EXPECT_TRUE(fg_EliminarSolicitud(QStringLiteral("32"), 0));
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_ANEXO_HTSS"), orphan), 1);
  EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_REMANENTES"), orphan), 1);
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(RequestIdentifierTest, DeletionRefusesACatalogRowThatIsNoPlainDeleteOfAKnownTable) {
  storeRequests();
  // The first text would match every row through 1 = 1 and empty T_ANEXO_HTSS for kOther too; the
  // second names a table that does not exist. Both end in "=", with no value after it.
  for (const char* bad : {"DELETE FROM T_ANEXO_HTSS WHERE 1 = 1 OR ID_SOLICITUD =",
                          "DELETE FROM T_NO_EXISTE WHERE ID_SOLICITUD ="}) {
    cn().execute(
        QStringLiteral("INSERT INTO CAT_ELIMINAR_SOLICITUDES (ORDEN, SENTENCIA) VALUES (?, ?)"),
        {0, QString::fromLatin1(bad)});
    ui().messages.clear();
    gsIdSolicitud = kOld;
    EXPECT_FALSE(fg_EliminarSolicitud(QStringLiteral("32"), 0));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_EliminarSolicitud......"));
    for (const QString& table : allTables())
      EXPECT_EQ(rowsOf(cn(), table, kOther), 1) << table.toStdString();
    // The refusal also has to leave the request being deleted in place, not just the other one.
    EXPECT_EQ(rowsOf(cn(), QStringLiteral("T_SOLICITUD_32"), kOld), 1);
    // Removes the bad row so that the next pass meets only its own; otherwise the first text could
    // cause the refusal credited to the second.
    cn().execute(QStringLiteral("DELETE FROM CAT_ELIMINAR_SOLICITUDES WHERE ORDEN = 0"));
  }
}

// Supplies the engine parameter of the TEST_P cases above, which GoogleTest does not run without
// an instantiation.
Q7305_DB_ENGINES(RequestIdentifierTest);

}  // namespace
}  // namespace q7305
