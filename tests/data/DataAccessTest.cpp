// The data-access layer on both engines: keys, cascades, exact money, Null, metadata,
// transactions and the saved queries.

#include <gtest/gtest-spi.h>

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <functional>
#include <optional>

#include "base/Currency.h"
#include "data/BulkInsert.h"
#include "data/DatabaseBusy.h"
#include "data/DbCurrency.h"
#include "data/NullValueRecord.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

QVariant money(qint64 tenThousandths) { return Currency::fromRaw(tenThousandths).toVariant(); }
qint64 unitsOf(const QVariant& v) {
  const auto u = dbcurrency::unitsOf(v);
  EXPECT_TRUE(u.has_value()) << "not currency: " << v.typeName();
  return u.value_or(-1);
}

const QString kId32 = QStringLiteral("AAA010101AAA1401202612000032");
const QString kId41 = QStringLiteral("AAA010101AAA1401202612000041");

class DataAccessTest : public test::DbTest {
 protected:
  void addRequest41(const QString& id) {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
                 {id, QStringLiteral("AAA010101AAA")});
  }
  void addAmount(const QString& id, qint64 units) {
    cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, CANTIDAD_COMPENSA) "
                                "VALUES (?, ?)"),
                 {id, money(units)});
  }
  int count(const QString& table, const QString& id) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(table), {id})
        .toInt();
  }
  // `rows` compensated amounts of kId32, NO_CONTROL "C00000", "C00001"...
  void fillRemanentes(int rows) {
    UnitOfWork tx(cn());
    BulkInsert insert(cn(), QStringLiteral("T_REMANENTES"),
                      {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NO_CONTROL")},
                      QStringLiteral("prueba"));
    for (int i = 0; i < rows; ++i)
      insert.add({kId32, QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0'))});
    insert.finish();
    tx.commit();
  }
  // kId32's compensated amounts as a grid opens them, keyed and read in pages by NO_CONTROL.
  void openRemanentes(Recordset& rs) {
    rs.openTable(cn(), QStringLiteral("T_REMANENTES"), {QStringLiteral("NO_CONTROL")},
                 QStringLiteral("ID_SOLICITUD = ?"), {kId32}, QString(),
                 Recordset::Reading::OnDemand);
  }
  // NO_CONTROL of every row `rs` holds, read to the end, in its order.
  static QStringList controlsIn(Recordset& rs) {
    const std::vector<QVariantList> rows = rs.rows();
    const int f = rs.fieldIndex(QStringLiteral("NO_CONTROL"));
    QStringList out;
    for (const QVariantList& row : rows) out << row.value(f).toString();
    return out;
  }
  // As stored, in their order, read through `on`.
  static QStringList storedControls(Connection& on) {
    Recordset rs;
    rs.open(on,
            QStringLiteral("SELECT NO_CONTROL FROM T_REMANENTES WHERE ID_SOLICITUD = ? "
                           "ORDER BY NO_CONTROL"),
            {kId32});
    return controlsIn(rs);
  }
};

TEST_P(DataAccessTest, DuplicateKeyIsReportedAs16389) {
  addRequest41(kId41);
  try {
    addRequest41(kId41);
    FAIL() << "a duplicate key was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 16389);
    EXPECT_TRUE(e.isDuplicateKey());
  }
  // Through an editable recordset as well.
  Recordset rs;
  rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {});
  rs.addNew();
  rs.setField(QStringLiteral("ID_SOLICITUD"), kId41);
  try {
    rs.updateByKey();
    FAIL() << "a duplicate key was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), DbError::kDuplicateKey);
  }
}

TEST_P(DataAccessTest, ReKeyAndDeleteCascadeToTheRequestsRows) {
  addRequest41(kId41);
  addAmount(kId41, 10000);
  addAmount(kId41, 20000);
  cn().execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, UID) VALUES (?, 'DBA')"),
               {kId41});
  cn().execute(QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, 'x')"),
               {kId41});
  const QString newId = QStringLiteral("AAA010101AAA1501202612000041");
  // The count is the request table's own rows, not those the cascade moved.
  EXPECT_EQ(cn().execute(
                QStringLiteral("UPDATE T_SOLICITUD_41 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?"),
                {newId, kId41}),
            1);
  EXPECT_EQ(cn().execute(QStringLiteral("UPDATE T_ANEXO_HTSS SET ID_SOLICITUD = ? WHERE "
                                        "ID_SOLICITUD = ?"),
                         {newId, kId41}),
            0);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), kId41), 0);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), newId), 2);
  EXPECT_EQ(count(QStringLiteral("T_DATOS_KOR"), newId), 1);
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ARCHIVOS WHERE ID_ARCHIVO = ?"), {newId})
          .toInt(),
      1);

  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"), {newId});
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), newId), 0);
  EXPECT_EQ(count(QStringLiteral("T_DATOS_KOR"), newId), 0);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ARCHIVOS")).toInt(), 0);
}

TEST_P(DataAccessTest, CurrencyIsExactAndSumsStayCurrency) {
  addRequest41(kId41);
  for (int i = 0; i < 10; ++i) addAmount(kId41, 1000);  // 0.1 ten times
  const QVariant sum = cn().scalar(
      QStringLiteral("SELECT SUM(CANTIDAD_COMPENSA) FROM T_REMANENTES WHERE ID_SOLICITUD = ?"),
      {kId41});
  EXPECT_EQ(unitsOf(sum), 10000);

  Recordset rs;
  rs.open(cn(),
          QStringLiteral("SELECT ID_SOLICITUD, SUM(CANTIDAD_COMPENSA) AS MontoCompensado "
                         "FROM T_REMANENTES WHERE ID_SOLICITUD = ? GROUP BY ID_SOLICITUD"),
          {kId41});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.fieldNames(), QStringList({"ID_SOLICITUD", "MontoCompensado"}));
  EXPECT_EQ(unitsOf(rs.field(QStringLiteral("MONTOCOMPENSADO"))), 10000);
  EXPECT_EQ(rs.fieldInfo(1).kind, ColumnKind::Currency);

  // A total of .5 rounds half to even when the formula rounds it to units.
  cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
  addAmount(kId41, 12500);
  addAmount(kId41, 12500);
  const Currency total = Currency::fromVariant(cn().scalar(
      QStringLiteral("SELECT SUM(CANTIDAD_COMPENSA) FROM T_REMANENTES WHERE ID_SOLICITUD = ?"),
      {kId41}));
  EXPECT_EQ(total.raw(), 25000);
  EXPECT_EQ(total.round(0).raw(), 20000);

  // Large and negative values keep every digit.
  addAmount(kId41, 9'999'999'999'999'9999LL);
  addAmount(kId41, -1);
  rs.open(cn(),
          QStringLiteral("SELECT CANTIDAD_COMPENSA FROM T_REMANENTES WHERE ID_SOLICITUD = ? "
                         "ORDER BY ID_REMANENTE"),
          {kId41});
  rs.moveLast();
  EXPECT_EQ(unitsOf(rs.field(0)), -1);
  rs.movePrevious();
  EXPECT_EQ(unitsOf(rs.field(0)), 9'999'999'999'999'9999LL);
}

TEST_P(DataAccessTest, EmptyInputIsStoredAsNull) {
  addRequest41(kId41);
  Recordset rs;
  rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {QStringLiteral("ID_SOLICITUD")},
               QStringLiteral("ID_SOLICITUD = ?"), {kId41});
  ASSERT_EQ(rs.recordCount(), 1);
  rs.setField(QStringLiteral("EJERCICIO_DEL"), QString());              // date
  rs.setField(QStringLiteral("CVE_UZOT"), QStringLiteral("  "));        // whole number
  rs.setField(QStringLiteral("NOMBRE"), NullValueRecord::nullValue());  // text, Null of grsFecha
  rs.setField(QStringLiteral("NO_INTERIOR"), QStringLiteral(""));       // blanks-only box, cleaned
  rs.updateByKey();

  Recordset back;
  back.open(cn(),
            QStringLiteral("SELECT EJERCICIO_DEL, CVE_UZOT, NOMBRE, NO_INTERIOR, F_CAPTURA "
                           "FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"),
            {kId41});
  EXPECT_TRUE(back.field(0).isNull());
  EXPECT_TRUE(back.field(1).isNull());
  EXPECT_TRUE(back.field(2).isNull());
  // An empty text stays an empty text: the forms store "" for a box of blanks.
  EXPECT_EQ(back.field(3).toString(), QString());
  EXPECT_FALSE(back.field(3).isNull());
  // The database fills the capture date.
  EXPECT_EQ(back.field(4).metaType().id(), QMetaType::QDateTime);
  EXPECT_EQ(back.field(4).toDateTime().date(), QDate::currentDate());
}

TEST_P(DataAccessTest, ValuesRoundTripInTheirKinds) {
  addRequest41(kId41);
  Recordset rs;
  rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {}, QStringLiteral("ID_SOLICITUD = ?"),
               {kId41});
  rs.setField(QStringLiteral("EJERCICIO_DEL"), QStringLiteral("01/02/2009"));
  rs.setField(QStringLiteral("CVE_UZOT"), QStringLiteral("90"));
  rs.setField(QStringLiteral("NOMBRE"), QStringLiteral("AÑO Ñandú"));
  rs.updateByKey();
  EXPECT_EQ(rs.field(QStringLiteral("EJERCICIO_DEL")).toDate(), QDate(2009, 2, 1));
  EXPECT_EQ(rs.field(QStringLiteral("CVE_UZOT")).toLongLong(), 90);
  EXPECT_EQ(rs.field(QStringLiteral("NOMBRE")).toString(), QStringLiteral("AÑO Ñandú"));

  // A bad value is refused before it reaches the database; a too-long text too.
  EXPECT_THROW(rs.setField(QStringLiteral("EJERCICIO_DEL"), QStringLiteral("31/02/2009")), DbError);
  EXPECT_THROW(rs.setField(QStringLiteral("CODIGO_POSTAL"), QStringLiteral("123456")), DbError);
  rs.cancelUpdate();

  addAmount(kId41, 0);
  Recordset amounts;
  amounts.openTable(cn(), QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                    QStringLiteral("ID_SOLICITUD = ?"), {kId41});
  amounts.setField(QStringLiteral("HISTORICO"), QStringLiteral("1234.56"));
  amounts.setField(QStringLiteral("ACTUALIZADO"), 0.1);
  amounts.updateByKey();
  EXPECT_EQ(unitsOf(amounts.field(QStringLiteral("HISTORICO"))), 12345600);
  EXPECT_EQ(unitsOf(amounts.field(QStringLiteral("ACTUALIZADO"))), 1000);
}

TEST_P(DataAccessTest, ColumnMetadataComesFromTheSchema) {
  const auto cols = cn().columns(QStringLiteral("T_SOLICITUD_32"));
  ASSERT_EQ(cols.size(), 88u);
  EXPECT_EQ(cols[0].name, QStringLiteral("ID_SOLICITUD"));
  EXPECT_EQ(cols[58].name, QStringLiteral("F_CAPTURA"));
  EXPECT_EQ(cols[87].name, QStringLiteral("APLICA_ESTIMULOS"));
  struct Case {
    const char* column;
    ColumnKind kind;
    int size;
  };
  const Case cases[] = {
      {"RFC", ColumnKind::Text, 13},
      {"CODIGO_POSTAL", ColumnKind::Text, 5},
      {"EJERCICIO_DICTAMEN", ColumnKind::Text, 4},
      {"MONTO_SOL_DEV", ColumnKind::Currency, 19},
      {"PERIODO_A", ColumnKind::Date, 10},
      {"F_CAPTURA", ColumnKind::DateTime, 19},
      {"CVE_UZOT", ColumnKind::Integer, 5},
      {"CVE_TIPODEV", ColumnKind::Integer, 10},
      {"ANEXO_HTSS", ColumnKind::Text, 1},
  };
  for (const Case& c : cases) {
    const auto info = cn().column(QStringLiteral("t_solicitud_32"), QString::fromLatin1(c.column));
    ASSERT_TRUE(info.has_value()) << c.column;
    EXPECT_EQ(info->kind, c.kind) << c.column;
    EXPECT_EQ(info->size, c.size) << c.column;
  }
  EXPECT_EQ(cn().primaryKey(QStringLiteral("T_SOLICITUD_32")), QStringList{"ID_SOLICITUD"});

  // The same kinds and sizes reach a recordset's fields.
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kId32});
  EXPECT_TRUE(rs.eof() && rs.bof());
  ASSERT_EQ(rs.fieldCount(), 88);
  EXPECT_EQ(rs.fieldInfo(2).kind, ColumnKind::Text);
  EXPECT_EQ(rs.fieldInfo(2).size, 13);
  EXPECT_EQ(rs.fieldInfo(40).kind, ColumnKind::Currency);
  EXPECT_EQ(rs.fieldInfo(30).kind, ColumnKind::Date);
  EXPECT_THROW(rs.field(0), DbError);
}

// A unit of work stores only by its commit: an exception, an early return or a scope simply
// left without the call rolls back, and the connection is free afterwards.
TEST_P(DataAccessTest, AUnitOfWorkStoresOnlyByItsCommit) {
  try {
    UnitOfWork tx(cn());
    addRequest41(kId41);
    addAmount(kId41, 1);
    addRequest41(kId41);  // duplicate: throws
    tx.commit();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), DbError::kDuplicateKey);
  }
  EXPECT_FALSE(cn().inTransaction());
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 0);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), kId41), 0);
  const auto store = [&](bool returnEarly) {
    UnitOfWork tx(cn());
    addRequest41(kId41);
    if (returnEarly) return;
    tx.commit();
  };
  store(true);
  {
    UnitOfWork tx(cn());
    addRequest41(kId41);
  }
  EXPECT_FALSE(cn().inTransaction());
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 0);
  // Nested: the inner commit is the outer's to keep or undo.
  {
    UnitOfWork tx(cn());
    {
      UnitOfWork inner(cn());
      addRequest41(kId41);
      inner.commit();
    }
  }
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 0);
  store(false);
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 1);

  // A row refused inside a transaction leaves the transaction usable (grids report the
  // duplicate and go on).
  {
    UnitOfWork tx(cn());
    Recordset rs;
    rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {});
    rs.addNew();
    rs.setField(QStringLiteral("ID_SOLICITUD"), kId41);
    EXPECT_THROW(rs.updateByKey(), DbError);
    addRequest41(kId32);
    tx.commit();
  }
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId32), 1);
}

// A box with OK alone that a step shows inside a unit of work shows once the outermost unit
// has ended, committed or not; a question is asked at once.
TEST_P(DataAccessTest, AUnitOfWorkShowsItsBoxesOnceTheTransactionHasEnded) {
  std::vector<bool> inTransaction;
  ui().onMessage = [&](const MessageCall&) { inTransaction.push_back(cn().inTransaction()); };
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    ui().messages.clear();
    inTransaction.clear();
    {
      UnitOfWork tx(cn());
      {
        UnitOfWork inner(cn());
        ::q7305::ui().message(QStringLiteral("uno"), QStringLiteral("Aviso!!!"), MsgIcon::Critical);
        inner.rollback();
      }
      // Never held, so the tests' guard reports it.
      EXPECT_NONFATAL_FAILURE(
          ::q7305::ui().message(QStringLiteral("¿dos?"), QStringLiteral("Aviso!!!"),
                                MsgIcon::Question, MsgButtons::YesNo),
          "a question inside a transaction: ¿dos?");
      ::q7305::ui().message(QStringLiteral("tres"), QStringLiteral("Aviso!!!"),
                            MsgIcon::Information);
      EXPECT_EQ(ui().messages.size(), 1u);
      if (commit) tx.commit();
    }
    ASSERT_EQ(ui().messages.size(), 3u);
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿dos?"));
    EXPECT_EQ(ui().messages[1].text, QStringLiteral("uno"));
    EXPECT_EQ(ui().messages[2].text, QStringLiteral("tres"));
    EXPECT_EQ(inTransaction, (std::vector<bool>{true, false, false}));
  }
  ui().onMessage = nullptr;
}

// The tests' own guard: a box, a question, a file dialog or a modal window shown while a
// connection of the program is in a transaction fails the test, the session's connection or one
// the program opened itself; a connection marked as another user's is not watched, and nothing
// shown once the transaction has ended fails.
TEST_P(DataAccessTest, ABoxInsideATransactionFailsTheTest) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("dlgPrueba"));
  struct Shown {
    const char* failure;
    std::function<void()> show;
  };
  const std::vector<Shown> shown = {
      {"a box inside a transaction: uno",
       [] { ::q7305::ui().message(QStringLiteral("uno"), QStringLiteral("Aviso!!!")); }},
      {"a question inside a transaction: ¿dos?",
       [] {
         ::q7305::ui().message(QStringLiteral("¿dos?"), QStringLiteral("Aviso!!!"),
                               MsgIcon::Question, MsgButtons::YesNo);
       }},
      {"a file dialog inside a transaction: Abrir",
       [] {
         ::q7305::ui().openFileName(nullptr, QStringLiteral("Abrir"), QString(),
                                    QStringLiteral("Archivos (*.ZPK)"));
       }},
      {"a file dialog inside a transaction: Guardar",
       [] {
         ::q7305::ui().saveFileName(nullptr, QStringLiteral("Guardar"), QString(),
                                    QStringLiteral("Archivos (*.ZPK)"));
       }},
      {"a modal window inside a transaction: dlgPrueba", [&] { ::q7305::ui().showModal(&dialog); }},
  };
  Connection propia;
  propia.open(cn().connectionString());
  Connection otroUsuario;
  otroUsuario.markAsAnotherUsers();
  otroUsuario.open(cn().connectionString());
  struct Holder {
    const char* name;
    Connection* cn;
    bool watched;
  };
  const Holder holders[] = {{"the session's connection", &cn(), true},
                            {"another connection of the program", &propia, true},
                            {"another user's connection", &otroUsuario, false}};
  for (const Holder& h : holders) {
    for (const Shown& s : shown) {
      SCOPED_TRACE(std::string(h.name) + ", " + s.failure);
      h.cn->beginTransaction();
      if (h.watched)
        EXPECT_NONFATAL_FAILURE(s.show(), std::string(s.failure) + " (on " + h.name + ")");
      else
        s.show();
      h.cn->rollback();
      s.show();
    }
  }
  // Whatever the guard reports, the scripted services answer as always.
  EXPECT_EQ(ui().messages.size(), 12u);
  EXPECT_EQ(ui().fileDialogCalls.size(), 12);
  EXPECT_EQ(ui().modalShown.size(), 6);
}

// What a recordset holds of the rows it stores follows its unit of work: when the work is undone
// (a unit around the store ends without its commit or, on the database file, the store's own
// commit fails because another program holds a read) the recordset holds again its rows, the
// current one and the staged values as before the store, and the same store made again goes
// through. A new row, wherever the recordset's order places it, is gone from its rows; stored
// again, it stands where a reading again puts it, as the database filled it in.
TEST_P(DataAccessTest, ARecordsetHoldsWhatIsStoredOnceItsWorkIsUndone) {
  const QString kOther = QStringLiteral("BBB010101BBB1401202612000041");
  enum class Store { ByKey, Expecting, Changed, Added, Deleted };
  struct Case {
    const char* name;
    Store store;
    QString added = kId32;  // a new row's key, placed by the recordset's order
  };
  const Case cases[] = {
      {"a row found by its key", Store::ByKey},
      {"a row expecting what was shown", Store::Expecting},
      {"the changed cells of a row", Store::Changed},
      {"a new row placed first", Store::Added},
      {"a new row placed last", Store::Added, QStringLiteral("ZZZ010101ZZZ1401202612000041")},
      {"a deleted row", Store::Deleted}};
  const QString nuevo = QStringLiteral("NUEVO");
  for (const bool failedCommit : {false, true}) {
    if (failedCommit && engine() != Engine::Sqlite) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (failedCommit ? ", a failed commit" : ", rolled back"));
      cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41"));
      addRequest41(kId41);
      addRequest41(kOther);
      Recordset rs;
      rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {}, QString(), {},
                   QStringLiteral("ID_SOLICITUD"));
      const std::vector<QVariantList> before = rs.rows();
      const ShownRow shown(rs);
      if (c.store == Store::Added) {
        rs.addNew();
        rs.setField(QStringLiteral("ID_SOLICITUD"), c.added);
      }
      if (c.store != Store::Deleted) rs.setField(QStringLiteral("RFC"), nuevo);
      const auto store = [&] {
        switch (c.store) {
          case Store::ByKey:
          case Store::Added:
            rs.updateByKey();
            break;
          case Store::Expecting:
            rs.updateExpecting(shown);
            break;
          case Store::Changed:
            rs.updateChanged();
            break;
          case Store::Deleted:
            rs.deleteCurrent();
            break;
        }
      };
      if (failedCommit) {
        Connection reader;
        reader.open(cn().connectionString());
        reader.execute(QStringLiteral("BEGIN"));
        reader.scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41"));
        cn().limitBusyWait(QDeadlineTimer(500));
        try {
          store();
          ADD_FAILURE() << "stored while another program held a read";
        } catch (const DbError& e) {
          EXPECT_EQ(e.number(), kDatabaseBusy) << e.description().toStdString();
        }
        cn().resetBusyWait();
        reader.execute(QStringLiteral("COMMIT"));
      } else {
        UnitOfWork work(cn());
        store();
      }
      EXPECT_FALSE(cn().inTransaction());
      EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 1);
      EXPECT_EQ(
          cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41 WHERE RFC = ?"), {nuevo})
              .toInt(),
          0);
      EXPECT_EQ(rs.rows(), before);
      EXPECT_EQ(rs.position(), 0);
      EXPECT_EQ(rs.editing(), c.store != Store::Deleted);
      // The same store again, nothing typed anew.
      store();
      if (c.store == Store::Deleted) {
        EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 0);
        EXPECT_EQ(rs.recordCount(), 1);
      } else {
        const QString id = c.store == Store::Added ? c.added : kId41;
        EXPECT_EQ(
            cn().scalar(QStringLiteral("SELECT RFC FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"),
                        {id})
                .toString(),
            nuevo);
        EXPECT_EQ(rs.field(QStringLiteral("RFC")).toString(), nuevo);
        EXPECT_EQ(rs.field(QStringLiteral("ID_SOLICITUD")).toString(), id);
      }
      if (c.store == Store::Added) {
        // In its place by the order, as a reading again gives the rows.
        std::vector<QVariantList> stored = rs.rows();
        rs.requery();
        EXPECT_EQ(stored, rs.rows());
      }
    }
  }
}

// A table opened without an order, too large to be read whole, is read in pages by its key: a
// new row stands where a reading again puts it, also one whose place is among the rows not read
// yet when it is added (it shows once). Read whole, in no order, the table keeps it at the end.
TEST_P(DataAccessTest, ANewRowStandsInTheKeysOrderWhereTheRowsAreReadInPages) {
  const QString control = QStringLiteral("NO_CONTROL");
  constexpr int kControl = 2;  // NO_CONTROL's place in T_REMANENTES
  const auto controls = [&](const std::vector<QVariantList>& rows) {
    QStringList out;
    for (const QVariantList& row : rows) out << row.at(kControl).toString();
    return out;
  };
  const auto open = [&](Recordset& rs) {
    rs.openTable(cn(), QStringLiteral("T_REMANENTES"), {control},
                 QStringLiteral("ID_SOLICITUD = ?"), {kId32}, QString(),
                 Recordset::Reading::OnDemand);
  };
  for (const int rows : {5, 1500}) {
    SCOPED_TRACE(rows);
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
    {
      UnitOfWork tx(cn());
      BulkInsert insert(cn(), QStringLiteral("T_REMANENTES"),
                        {QStringLiteral("ID_SOLICITUD"), control}, QStringLiteral("prueba"));
      for (int i = 0; i < rows; ++i)
        insert.add({kId32, QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0'))});
      insert.finish();
      tx.commit();
    }
    Recordset rs;
    open(rs);
    const bool paged = rs.rowsRead() < rs.recordCount();
    EXPECT_EQ(paged, rows > 1000);
    std::vector<QVariantList> atTheEnd = paged ? std::vector<QVariantList>() : rs.rows();
    // The first one sorts among the rows not read yet.
    for (const char* added : {"C01200a", "C00700a", "A", "Z"}) {
      SCOPED_TRACE(added);
      rs.addNew();
      rs.setField(QStringLiteral("ID_SOLICITUD"), kId32);
      rs.setField(control, QString::fromLatin1(added));
      rs.updateByKey();
      EXPECT_TRUE(rs.addedInOrder());
      EXPECT_EQ(rs.field(control).toString(), QString::fromLatin1(added));
      EXPECT_FALSE(rs.field(QStringLiteral("ID_REMANENTE")).isNull());
      const std::vector<QVariantList> shown = rs.rows();
      std::vector<QVariantList> expected;
      if (paged) {
        Recordset again;
        open(again);
        expected = again.rows();
      } else {
        atTheEnd.push_back(shown.at(size_t(rs.position())));
        expected = atTheEnd;
      }
      EXPECT_EQ(controls(shown), controls(expected));
      EXPECT_TRUE(shown == expected);  // as stored, numbering and capture date included
    }
  }
}

// Another program drops a column before the one a recordset is ordered by. The first row added
// then hands back other columns, and the rows are read again; the rows added after it take
// their place by the names of the order's columns, where a reading again puts them.
TEST_P(DataAccessTest, ANewRowsPlaceFollowsTheOrdersNamesAfterAnotherProgramDropsAColumn) {
  struct Case {
    const char* name;
    const char* columns;  // after the key ID; B sorts the other way round from K
  };
  const Case cases[] = {
      {"the ordered column last", R"("A" VARCHAR(10), "B" VARCHAR(10), "K" VARCHAR(10))"},
      {"a column after the ordered one", R"("A" VARCHAR(10), "K" VARCHAR(10), "B" VARCHAR(10))"},
  };
  // ID, K and B of the row of K `k`.
  const auto row = [](char k) {
    return QVariantList{int(k), QString(QChar(k)), QString(QChar('a' + 'z' - k))};
  };
  Connection other;
  other.open(cn().connectionString());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString table = QStringLiteral("T_ORDEN%1").arg(++n);
    cn().execute(QStringLiteral(R"(CREATE TABLE "%1" ("ID" INTEGER NOT NULL PRIMARY KEY, %2))")
                     .arg(table, QLatin1String(c.columns)));
    for (const char k : {'b', 'd', 'f', 'h'})
      cn().execute(QStringLiteral(R"(INSERT INTO "%1" ("ID", "K", "B", "A") VALUES (?, ?, ?, ?))")
                       .arg(table),
                   row(k) << QString(QChar(k)));
    const auto open = [&](Recordset& rs) {
      rs.openTable(cn(), table, {}, QString(), {}, QStringLiteral("K"));
    };
    Recordset rs;
    open(rs);
    other.execute(QStringLiteral(R"(ALTER TABLE "%1" DROP COLUMN "A")").arg(table));
    for (const char k : {'c', 'a', 'e'}) {
      SCOPED_TRACE(k);
      const QVariantList v = row(k);
      rs.addNew();
      rs.setField(QStringLiteral("ID"), v[0]);
      rs.setField(QStringLiteral("K"), v[1]);
      rs.setField(QStringLiteral("B"), v[2]);
      rs.updateByKey();
      EXPECT_EQ(rs.addedInOrder(), k != 'c');  // the first hands back other columns
      if (rs.addedInOrder())
        EXPECT_EQ(rs.field(QStringLiteral("K")), v[1]);
      else
        rs.requery();  // as a grid does
      Recordset again;
      open(again);
      EXPECT_TRUE(rs.rows() == again.rows());
    }
  }
}

// Another session adds a column to a table read in pages. The server refuses, once, a statement
// it prepared before: outside a unit of work it is prepared again and runs; inside one (an add,
// whose place among texts the server confirms) the unit fails, storing nothing, and its next
// try stores. Rows added, a page read after the change, a reading again and a new opening hold
// every row, of the table's columns as they are now.
TEST_P(DataAccessTest, ATableAnotherSessionAddsAColumnToIsStoredAndReadWhole) {
  constexpr int kRows = 1500;
  const int columns = int(cn().columns(QStringLiteral("T_REMANENTES")).size());
  fillRemanentes(kRows);
  Connection other;
  other.open(cn().connectionString());
  int changes = 0;
  const auto addColumn = [&] {
    other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" ADD COLUMN "OTRA%1" VARCHAR(10))")
                      .arg(++changes));
  };
  Recordset rs;
  openRemanentes(rs);
  const auto add = [&](const char* control) {
    rs.addNew();
    rs.setField(QStringLiteral("ID_SOLICITUD"), kId32);
    rs.setField(QStringLiteral("NO_CONTROL"), QString::fromLatin1(control));
    rs.updateByKey();
    if (!rs.addedInOrder()) rs.requery();  // as a grid does
  };
  int stored = kRows;
  const auto expectWhole = [&](Recordset& read) {
    const QStringList shown = controlsIn(read);
    EXPECT_EQ(read.fieldCount(), columns + changes);
    EXPECT_EQ(shown, storedControls(other));
    EXPECT_EQ(read.recordCount(), stored);
  };
  add("C00700a");
  ++stored;
  {
    SCOPED_TRACE("an add after the change");
    addColumn();
    if (GetParam() == Engine::Postgres) {
      try {
        add("C00800a");
        ADD_FAILURE() << "stored at the first try";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("(0A000)")))
            << e.description().toStdString();
      }
      rs.cancelUpdate();
      rs.requery();  // as a grid does after a store that failed
      expectWhole(rs);
    }
    add("C00800a");
    ++stored;
    expectWhole(rs);
  }
  {
    SCOPED_TRACE("a reading again after the change");
    addColumn();
    rs.requery();
    expectWhole(rs);
  }
  {
    SCOPED_TRACE("the pages after the change");
    rs.requery();
    ASSERT_LT(rs.rowsRead(), stored);
    addColumn();
    expectWhole(rs);
  }
  {
    SCOPED_TRACE("an opening after the change");
    addColumn();
    Recordset opened;
    openRemanentes(opened);
    expectWhole(opened);
  }
}

// Another program drops columns of a table read in pages: a row added while pages are left is
// stored as typed, its values found by their fields' names, and stands where a reading again
// puts it; a row whose key is changed shows once.
TEST_P(DataAccessTest, RowsReadInPagesAreStoredByNameAfterAnotherProgramDropsColumns) {
  constexpr int kRows = 1500;
  fillRemanentes(kRows);
  Recordset rs;
  openRemanentes(rs);
  ASSERT_LT(rs.rowsRead(), kRows);
  Connection other;
  other.open(cn().connectionString());
  other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "REMANENTE")"));
  const QString control = QStringLiteral("NO_CONTROL");
  rs.addNew();
  rs.setField(QStringLiteral("ID_SOLICITUD"), kId32);
  rs.setField(control, QStringLiteral("C00700a"));
  rs.updateByKey();
  EXPECT_TRUE(rs.addedInOrder());
  EXPECT_EQ(rs.field(control).toString(), QStringLiteral("C00700a"));
  EXPECT_EQ(controlsIn(rs), storedControls(other));
  rs.requery();
  ASSERT_LT(rs.rowsRead(), kRows);
  other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "EJERCICIO_DEL")"));
  rs.moveFirst();
  rs.setField(control, QStringLiteral("C01200b"));
  // A key changed reads the pages left first, which come with other columns: the store, told
  // by the columns as they were, is refused, and the value typed stays for the next one.
  try {
    rs.updateChanged();
    ADD_FAILURE() << "stored by the columns as they were";
  } catch (const DbError& e) {
    EXPECT_TRUE(isRowChangedByAnotherUser(e)) << e.description().toStdString();
  }
  EXPECT_EQ(rs.field(control).toString(), QStringLiteral("C01200b"));
  rs.updateChanged();
  QStringList shown = controlsIn(rs);  // the row changed stays where it was read
  QStringList stored = storedControls(other);
  shown.sort();
  stored.sort();
  EXPECT_EQ(shown, stored);
}

// Another program drops column A, before X, of a table read in pages. A field read by its name,
// or a row's value by its field's number, whose page reads the rows again with the columns as
// they are now is X's all the same; a value staged for A is refused naming A, whether the rows
// were read again or not, nothing stored and the values staged kept.
TEST_P(DataAccessTest, AFieldIsFoundByItsNameAfterItsPageReadsTheRowsAgain) {
  constexpr int kRows = 1500;
  const QString x = QStringLiteral("X");
  const auto xOf = [](int id) { return QStringLiteral("x%1").arg(id); };
  const QString gone = QStringLiteral("La columna A ya no está en la tabla; no se guardó nada.");
  struct Case {
    const char* name;
    std::function<void(Recordset&)> before;  // before A goes
    std::function<void(Recordset&)> after;
  };
  const auto refusedByName = [&](Recordset& rs, const std::function<void()>& store) {
    try {
      store();
      ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), kColumnGone);
      EXPECT_EQ(e.description(), gone);
    }
    EXPECT_TRUE(rs.editing());
    EXPECT_EQ(rs.field(x).toString(), QStringLiteral("typed"));
  };
  const Case cases[] = {
      {"a field by its name",
       {},
       [&](Recordset& rs) {
         rs.move(1200);
         EXPECT_EQ(rs.field(x).toString(), xOf(1200));
       }},
      {"a row's value by its field's number",
       {},
       [&](Recordset& rs) { EXPECT_EQ(rs.value(1300, rs.fieldIndex(x)).toString(), xOf(1300)); }},
      {"a new row, the rows read again by its store",
       [&](Recordset& rs) {
         rs.addNew();
         rs.setField(QStringLiteral("ID"), kRows);
         rs.setField(QStringLiteral("A"), QStringLiteral("a"));
         rs.setField(x, QStringLiteral("typed"));
       },
       [&](Recordset& rs) { refusedByName(rs, [&] { rs.updateByKey(); }); }},
      {"a row read, not read again",
       [&](Recordset& rs) {
         rs.moveFirst();
         rs.setField(QStringLiteral("A"), QStringLiteral("b"));
         rs.setField(x, QStringLiteral("typed"));
       },
       [&](Recordset& rs) { refusedByName(rs, [&] { rs.updateChanged(); }); }},
  };
  Connection other;
  other.open(cn().connectionString());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString table = QStringLiteral("T_CAMPOS%1").arg(++n);
    cn().execute(QStringLiteral(R"(CREATE TABLE "%1" ("ID" INTEGER NOT NULL PRIMARY KEY, )"
                                R"("A" VARCHAR(10), "X" VARCHAR(10)))")
                     .arg(table));
    {
      UnitOfWork tx(cn());
      BulkInsert insert(cn(), table, {QStringLiteral("ID"), QStringLiteral("A"), x},
                        QStringLiteral("prueba"));
      for (int i = 0; i < kRows; ++i) insert.add({i, QStringLiteral("a"), xOf(i)});
      insert.finish();
      tx.commit();
    }
    Recordset rs;
    rs.openTable(cn(), table, {}, QString(), {}, QString(), Recordset::Reading::OnDemand);
    ASSERT_LT(rs.rowsRead(), 1200);
    if (c.before) c.before(rs);
    other.execute(QStringLiteral(R"(ALTER TABLE "%1" DROP COLUMN "A")").arg(table));
    EXPECT_NO_THROW(c.after(rs));
    EXPECT_EQ(other.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table)).toInt(),
              kRows);
    EXPECT_EQ(other.scalar(QStringLiteral(R"(SELECT "X" FROM "%1" WHERE "ID" = 0)").arg(table))
                  .toString(),
              xOf(0));
  }
}

// What a step registers to undo runs right after the rollback that undoes its changes (the
// whole transaction, or the savepoint it ran in), latest first, and never after a commit.
TEST_P(DataAccessTest, UndoRunsAfterTheRollbackOfItsChangesOnly) {
  QStringList ran;
  const auto step = [&](const QString& name) {
    cn().onRollback([&, name] {
      EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41"), kId41), 0) << name.toStdString();
      ran << name;
    });
  };
  cn().onRollback([&] { ran << QStringLiteral("fuera"); });  // no transaction: nothing
  {
    UnitOfWork tx(cn());
    addRequest41(kId41);
    step(QStringLiteral("uno"));
    {
      UnitOfWork inner(cn());
      step(QStringLiteral("dos"));
      inner.commit();  // dos now goes with the outer transaction
    }
    {
      UnitOfWork inner(cn());
      cn().onRollback([&] { ran << QStringLiteral("tres"); });
      inner.rollback();
    }
    EXPECT_EQ(ran, QStringList{QStringLiteral("tres")});
    tx.rollback();
  }
  EXPECT_EQ(ran,
            (QStringList{QStringLiteral("tres"), QStringLiteral("dos"), QStringLiteral("uno")}));
  ran.clear();
  {
    UnitOfWork tx(cn());
    step(QStringLiteral("cuatro"));
    tx.commit();
  }
  {
    UnitOfWork tx(cn());
    tx.rollback();
  }
  EXPECT_TRUE(ran.isEmpty());
}

// A statement that fails inside a transaction, nested or not, never leaves the connection
// stuck, whatever another connection of the program on the same database did meanwhile (a
// rollback there marks the shared list of tables unread): rolled back, the connection reads
// and stores.
TEST_P(DataAccessTest, AFailedStatementInATransactionLeavesTheConnectionUsable) {
  addRequest41(kId41);
  Connection other;
  other.open(cn().connectionString());
  // On the file no other connection begins while this one holds it: it rolls back first.
  const bool midway = GetParam() == Engine::Postgres;
  for (const int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    if (!midway) {
      other.beginTransaction();
      other.rollback();
    }
    for (int i = 0; i < depth; ++i) cn().beginTransaction();
    addAmount(kId41, 5);
    EXPECT_THROW(addRequest41(kId41), DbError);
    if (midway) {
      other.beginTransaction();
      other.rollback();
    }
    for (int i = 0; i < depth; ++i) {
      EXPECT_NO_THROW(cn().rollback());
      EXPECT_EQ(cn().inTransaction(), i + 1 < depth);
    }
    EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), kId41), 0);
    cn().beginTransaction();
    addRequest41(kId32);
    cn().commit();
    EXPECT_EQ(other
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41 WHERE "
                                         "ID_SOLICITUD = ?"),
                          {kId32})
                  .toInt(),
              1);
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"), {kId32});
  }
}

// The list of tables forgets what a rolled-back transaction created, in a savepoint or not.
TEST_P(DataAccessTest, ATableARollbackUndidIsNoLongerListed) {
  for (const int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    for (int i = 0; i < depth; ++i) cn().beginTransaction();
    cn().execute(QStringLiteral("CREATE TABLE T_PRUEBA_DESHECHA (\"A\" INTEGER)"));
    EXPECT_TRUE(cn().hasTable(QStringLiteral("T_PRUEBA_DESHECHA")));
    cn().rollback();
    EXPECT_FALSE(cn().hasTable(QStringLiteral("T_PRUEBA_DESHECHA")));
    if (depth > 1) cn().rollback();
  }
}

// A commit after a failed statement that its owner passed over never reports a store that did
// not happen: the server, which undoes such a transaction whole, refuses the commit; the file
// keeps the statements that did run.
TEST_P(DataAccessTest, ACommitAfterAFailedStatementStoresWhatItSays) {
  addRequest41(kId41);
  cn().beginTransaction();
  addAmount(kId41, 5);
  EXPECT_THROW(addRequest41(kId41), DbError);
  bool committed = true;
  try {
    cn().commit();
  } catch (const DbError&) {
    committed = false;
  }
  EXPECT_FALSE(cn().inTransaction());
  EXPECT_EQ(committed, GetParam() == Engine::Sqlite);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), kId41), committed ? 1 : 0);
  addAmount(kId41, 6);  // and the connection goes on
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES"), kId41), committed ? 2 : 1);
}

TEST_P(DataAccessTest, RegisteredVersionAndNamesSurviveOnBothEngines) {
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT  * FROM SQL_VALIDA_VERSION")).toString(),
            QStringLiteral("2.6.1"));
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM SQL_VALIDA_USUARIO"));
  EXPECT_EQ(rs.fieldNames(), QStringList({"UID", "PWD", "CVE_MODULO", "CVE_AL", "NOMBRE_LOCAL",
                                          "NOMBRE", "F_SERVIDOR"}));
  EXPECT_EQ(rs.fieldInfo(6).kind, ColumnKind::DateTime);
  // A taxpayer database keeps no accounts.
  EXPECT_EQ(rs.recordCount(), 0);
}

// The rows after a row, in an order with Null values, ties and descending columns: exactly
// those that "ORDER BY" places after it on this engine, whatever the row's values.
TEST_P(DataAccessTest, TheRowsAfterARowAreThoseItsOrderPlacesAfterIt) {
  const QVariant remanentes[] = {QVariant(), QStringLiteral("X"), QStringLiteral(" ")};
  const QVariant amounts[] = {QVariant(), money(10000), money(20000)};
  for (int copy = 0; copy < 2; ++copy)
    for (const QVariant& r : remanentes)
      for (const QVariant& h : amounts)
        cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, "
                                    "HISTORICO) VALUES (?, ?, ?)"),
                     {kId32, r, h});
  using Terms = std::vector<std::pair<QString, bool>>;  // column, descending
  const Terms orders[] = {
      {{QStringLiteral("REMANENTE"), false}},
      {{QStringLiteral("REMANENTE"), true}},
      {{QStringLiteral("HISTORICO"), true}, {QStringLiteral("REMANENTE"), false}},
      {{QStringLiteral("REMANENTE"), true}, {QStringLiteral("HISTORICO"), false}},
  };
  for (const Terms& terms : orders) {
    std::vector<dialect::OrderTerm> order;
    QStringList columns, orderBy;
    for (const auto& [column, descending] : terms) {
      order.push_back({column, descending, true});
      columns << column;
      orderBy << column + (descending ? QStringLiteral(" DESC") : QString());
    }
    order.push_back({QStringLiteral("ID_REMANENTE"), false, false});
    columns << QStringLiteral("ID_REMANENTE");
    orderBy << QStringLiteral("ID_REMANENTE");
    SCOPED_TRACE(orderBy.join(u',').toStdString());
    const QString select = QStringLiteral("SELECT ") + columns.join(u',') +
                           QStringLiteral(" FROM T_REMANENTES WHERE ID_SOLICITUD = ?");
    const QString sorted = QStringLiteral(" ORDER BY ") + orderBy.join(u',');
    Recordset all;
    all.open(cn(), select + sorted, {kId32});
    ASSERT_EQ(all.recordCount(), 18);
    const int key = int(terms.size());
    for (int i = 0; i < all.recordCount(); ++i) {
      QVariantList last, values{kId32};
      for (int c = 0; c <= key; ++c) last << all.value(i, c);
      const QString after = dialect::rowsAfter(cn().engine(), order, last, values);
      Recordset rest;
      rest.open(cn(), select + QStringLiteral(" AND (") + after + QStringLiteral(")") + sorted,
                values);
      QVariantList got, expected;
      for (int r = 0; r < rest.recordCount(); ++r) got << rest.value(r, key);
      for (int r = i + 1; r < all.recordCount(); ++r) expected << all.value(r, key);
      EXPECT_EQ(got, expected) << "after row " << i;
    }
  }
}

TEST_P(DataAccessTest, MissingTableAndBadStatementAreErrorsNotCrashes) {
  EXPECT_THROW(cn().execute(QStringLiteral("SELECT * FROM T_NO_EXISTE")), DbError);
  Recordset rs;
  EXPECT_THROW(rs.openTable(cn(), QStringLiteral("T_NO_EXISTE"), {}), DbError);
  EXPECT_THROW(cn().quoted(QStringLiteral("T; DROP TABLE X")), DbError);
  EXPECT_FALSE(cn().hasTable(QStringLiteral("T_NO_EXISTE")));
  EXPECT_TRUE(cn().hasTable(QStringLiteral("t_remanentes")));
  // The connection still works after a failure.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 0);
}

// Another user deletes the row between this program's read and its store: the update and the
// delete are refused, on a table read whole or on demand, and the recordset stays as it was
// (its rows, the current one, the staged values), so the same store goes through once the
// row is back.
TEST_P(DataAccessTest, AStoreThatReachesNoRowIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    Recordset::Reading reading;
    bool remove;
  };
  const Case cases[] = {{"update, whole", Recordset::Reading::Whole, false},
                        {"update, on demand", Recordset::Reading::OnDemand, false},
                        {"delete, whole", Recordset::Reading::Whole, true},
                        {"delete, on demand", Recordset::Reading::OnDemand, true}};
  const QString table = QStringLiteral("T_SOLICITUD_41");
  Connection other;
  other.open(gsConexion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41"));
    addRequest41(kId32);
    addRequest41(kId41);
    Recordset rs;
    rs.openTable(cn(), table, {QStringLiteral("ID_SOLICITUD")}, QString(), {},
                 QStringLiteral("ID_SOLICITUD"), c.reading);
    rs.move(1);
    ASSERT_EQ(rs.field(0).toString(), kId41);
    rs.setField(QStringLiteral("NOMBRE"), QStringLiteral("NUEVO"));
    other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"), {kId41});
    try {
      c.remove ? rs.deleteCurrent() : rs.updateByKey();
      ADD_FAILURE() << "a store that reached no row succeeded";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), kRowChangedByAnotherUser);
      EXPECT_EQ(e.description(), c.remove ? QStringLiteral("El registro fue modificado o "
                                                           "eliminado por otro usuario; no se "
                                                           "eliminó nada.")
                                          : QStringLiteral("El registro fue modificado o "
                                                           "eliminado por otro usuario; no se "
                                                           "guardó nada."));
    }
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.position(), 1);
    EXPECT_EQ(rs.field(0).toString(), kId41);
    EXPECT_TRUE(rs.value(1, rs.fieldIndex(QStringLiteral("NOMBRE"))).isNull());
    EXPECT_TRUE(rs.editing());
    EXPECT_EQ(rs.field(QStringLiteral("NOMBRE")).toString(), QStringLiteral("NUEVO"));

    addRequest41(kId41);
    c.remove ? rs.deleteCurrent() : rs.updateByKey();
    EXPECT_FALSE(rs.editing());
    if (c.remove) {
      EXPECT_EQ(rs.recordCount(), 1);
      EXPECT_EQ(count(table, kId41), 0);
    } else {
      EXPECT_EQ(rs.field(QStringLiteral("NOMBRE")).toString(), QStringLiteral("NUEVO"));
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE FROM T_SOLICITUD_41 WHERE "
                                           "ID_SOLICITUD = ?"),
                            {kId41})
                    .toString(),
                QStringLiteral("NUEVO"));
    }
    EXPECT_EQ(count(table, kId32), 1);
  }
}

// A key column that allows a Null (T_ANEXO_HTSS's CVE_SUBORIGEN; a row written by SQL or an
// older program) is matched by IS NULL: such a row is edited and deleted like any other. Two
// rows with the same key values and the same Null: the store would reach both, so it is
// refused and undone, alone or inside a transaction (which stays usable), and the table and
// the recordset stay as they were.
TEST_P(DataAccessTest, ARowWhoseKeyHoldsANullIsStoredAloneOrRefused) {
  const QString table = QStringLiteral("T_ANEXO_HTSS");
  auto add = [&](const QVariant& suborigen, const QString& referencia) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, CVE_SUBORIGEN, "
                                "REFERENCIA) VALUES (?, ?, ?)"),
                 {kId41, suborigen, referencia});
  };
  auto referencias = [&] {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT REFERENCIA FROM T_ANEXO_HTSS WHERE ID_SOLICITUD = ? ORDER BY "
                           "REFERENCIA"),
            {kId41});
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
    return out;
  };
  struct Case {
    const char* name;
    bool twin;  // a second row with the same key values, Null included
    bool remove;
    bool inTransaction;
    Recordset::Reading reading;
  };
  const Case cases[] = {
      {"update", false, false, false, Recordset::Reading::Whole},
      {"delete", false, true, false, Recordset::Reading::Whole},
      {"update, on demand", false, false, false, Recordset::Reading::OnDemand},
      {"delete, on demand, in a transaction", false, true, true, Recordset::Reading::OnDemand},
      {"update of a twin", true, false, false, Recordset::Reading::Whole},
      {"delete of a twin", true, true, false, Recordset::Reading::Whole},
      {"update of a twin, in a transaction", true, false, true, Recordset::Reading::OnDemand},
      {"delete of a twin, in a transaction", true, true, true, Recordset::Reading::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTSS"));
    add(QStringLiteral("X1"), QStringLiteral("B"));
    add(QVariant(), QStringLiteral("A"));
    if (c.twin) add(QVariant(), QStringLiteral("C"));
    const QStringList before = referencias();
    Recordset rs;
    rs.openTable(cn(), table, {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_SUBORIGEN")},
                 QStringLiteral("ID_SOLICITUD = ?"), {kId41}, QStringLiteral("REFERENCIA"),
                 c.reading);
    ASSERT_EQ(rs.field(QStringLiteral("REFERENCIA")).toString(), QStringLiteral("A"));
    ASSERT_TRUE(rs.field(QStringLiteral("CVE_SUBORIGEN")).isNull());
    rs.setField(QStringLiteral("REFERENCIA"), QStringLiteral("NUEVA"));
    std::optional<UnitOfWork> tx;
    if (c.inTransaction) tx.emplace(cn());
    try {
      c.remove ? rs.deleteCurrent() : rs.updateByKey();
      EXPECT_FALSE(c.twin) << "a store that reached two rows succeeded";
    } catch (const DbError& e) {
      EXPECT_TRUE(c.twin) << e.description().toStdString();
      EXPECT_EQ(e.number(), kRowKeyNotUnique);
      EXPECT_EQ(e.description(),
                c.remove
                    ? QStringLiteral("Hay otro registro con la misma clave; no se eliminó nada.")
                    : QStringLiteral("Hay otro registro con la misma clave; no se guardó nada."));
    }
    if (tx) {
      // The transaction goes on after the refusal (PostgreSQL aborts one on a failure left
      // unanswered).
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTSS")).toInt(),
                c.twin ? 3 : 1 + (c.remove ? 0 : 1));
      tx->commit();
    }
    EXPECT_FALSE(cn().inTransaction());
    if (c.twin) {
      EXPECT_EQ(referencias(), before);
      EXPECT_EQ(rs.recordCount(), 3);
      EXPECT_EQ(rs.position(), 0);
      EXPECT_EQ(rs.value(0, rs.fieldIndex(QStringLiteral("REFERENCIA"))).toString(),
                QStringLiteral("A"));
      EXPECT_TRUE(rs.editing());
    } else if (c.remove) {
      EXPECT_EQ(referencias(), QStringList{QStringLiteral("B")});
      EXPECT_EQ(rs.recordCount(), 1);
    } else {
      EXPECT_EQ(referencias(), (QStringList{QStringLiteral("B"), QStringLiteral("NUEVA")}));
      EXPECT_FALSE(rs.editing());
      EXPECT_EQ(rs.field(QStringLiteral("REFERENCIA")).toString(), QStringLiteral("NUEVA"));
      EXPECT_TRUE(rs.field(QStringLiteral("CVE_SUBORIGEN")).isNull());
      EXPECT_FALSE(rs.field(QStringLiteral("F_CAPTURA")).isNull());  // read back
    }
  }
}

// The optimistic stores find the row by the values its columns held when read, of every kind
// and Null included: a bound value as read matches what is stored (a comparison that never
// matched would refuse every store), and a value another user stored meanwhile, or a Null
// either way, refuses the store, stores nothing and reads the row again, so that the next
// store goes through over the other user's value. A value the database file holds in another
// form than this program writes (a decimal amount, a date with a time, as another program may
// store them) is compared as it reads.
TEST_P(DataAccessTest, OptimisticStoresMatchEveryKindOfColumnAsStored) {
  const QString table = QStringLiteral("T_ANEXO_HTIVA1");
  struct Case {
    const char* column;
    QVariant read, mine, theirs;
    const char* storedOtherwise = nullptr;  // SQL literal of the same value in another form
  };
  const QVariant null;
  const std::vector<Case> cases = {
      {"NOMBRE", QStringLiteral("UNO"), QStringLiteral("MIO"), QStringLiteral("OTRO")},
      {"NOMBRE", null, QStringLiteral("MIO"), QStringLiteral("OTRO")},
      {"NOMBRE", QStringLiteral("UNO"), QStringLiteral("MIO"), null},
      {"SALDO_A_FAVOR", money(10000001), money(20000000), money(50000000), "1000.0001"},
      {"SALDO_A_FAVOR", null, money(20000000), money(-1)},
      {"SALDO_A_FAVOR", money(-9223372036854775807LL), money(1), null},
      {"REP_F_DESIGNACION", QDate(2024, 2, 29), QDate(2025, 1, 1), QDate(2024, 3, 1),
       "'2024-02-29 00:00:00'"},
      {"REP_F_DESIGNACION", null, QDate(2025, 1, 1), QDate(2024, 3, 1)},
      {"PCT_FACTURAS_REVISADAS", 0.1, 1.0 / 3.0, 16.5},
      {"PCT_FACTURAS_REVISADAS", 2.0 / 3.0, 0.5, null},
      {"PCT_FACTURAS_REVISADAS", null, 0.5, 0.25},
      {"ANIO_RMF", qlonglong(2024), qlonglong(2025), qlonglong(2026)},
      {"ANIO_RMF", null, qlonglong(2025), qlonglong(2026)},
  };
  enum class Store { Expecting, Changed };
  Connection other;
  other.open(gsConexion);
  const auto storedValue = [&](const QString& column) {
    Recordset r;
    r.open(cn(), QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?").arg(column, table),
           {kId41});
    return r.field(0);
  };
  for (const Case& c : cases)
    for (const Store store : {Store::Expecting, Store::Changed})
      for (const bool changed : {false, true}) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(column.toStdString() + (c.read.isNull() ? " from Null" : "") +
                     (store == Store::Expecting ? ", every column" : ", changed cells") +
                     (changed ? ", changed meanwhile" : ""));
        cn().execute(QStringLiteral("DELETE FROM ") + table);
        cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, RFC, %2) VALUES (?, ?, ?)")
                         .arg(table, column),
                     {kId41, QStringLiteral("AAA010101AAA"), c.read});
        Recordset rs;
        rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
        const int f = rs.fieldIndex(column);
        if (!c.read.isNull()) {
          // The value as read, bound, is the stored one.
          EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ? "
                                               "AND %2 = ?")
                                    .arg(table, column),
                                {kId41, rs.field(f)})
                        .toInt(),
                    1);
        }
        const ShownRow shown(rs);
        if (changed) {
          other.execute(
              QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?").arg(table, column),
              {c.theirs, kId41});
        }
        // Another column another user changed is never a conflict of the changed cells.
        if (store == Store::Changed)
          other.execute(QStringLiteral("UPDATE %1 SET CURP = ? WHERE ID_SOLICITUD = ?").arg(table),
                        {QStringLiteral("AJENO"), kId41});
        rs.setField(f, c.mine);
        const auto write = [&] {
          return store == Store::Expecting ? rs.updateExpecting(shown) : rs.updateChanged();
        };
        if (!changed) {
          const QVariantList row = write();
          EXPECT_TRUE(rs.sameStored(f, row.value(f), c.mine));
          EXPECT_TRUE(rs.sameStored(f, storedValue(column), c.mine));
          continue;
        }
        try {
          write();
          ADD_FAILURE() << "a store over another user's change went through";
        } catch (const DbError& e) {
          EXPECT_EQ(e.number(), kRowChangedByAnotherUser);
          EXPECT_EQ(e.description(), rowChangedByAnotherUserText());
        }
        EXPECT_FALSE(cn().inTransaction());
        EXPECT_TRUE(rs.sameStored(f, storedValue(column), c.theirs));
        // Read again, the staged value kept; the next store compares against the other
        // user's value.
        EXPECT_TRUE(rs.editing());
        EXPECT_TRUE(rs.sameStored(f, rs.value(0, f), c.theirs));
        EXPECT_TRUE(rs.sameStored(f, rs.field(f), c.mine));
        if (store == Store::Expecting)
          rs.updateExpecting(ShownRow(rs));
        else
          rs.updateChanged();
        EXPECT_TRUE(rs.sameStored(f, storedValue(column), c.mine));
      }
  if (engine() != Engine::Sqlite) return;
  // The database file holding a value in another form than this program writes.
  for (const Case& c : cases) {
    if (!c.storedOtherwise) continue;
    const QString column = QString::fromLatin1(c.column);
    SCOPED_TRACE(column.toStdString() + " stored otherwise");
    for (const Store store : {Store::Expecting, Store::Changed}) {
      cn().execute(QStringLiteral("DELETE FROM ") + table);
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, %2) VALUES (?, %3)")
                       .arg(table, column, QString::fromLatin1(c.storedOtherwise)),
                   {kId41});
      Recordset rs;
      rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
      const int f = rs.fieldIndex(column);
      ASSERT_TRUE(rs.sameStored(f, rs.field(f), c.read));
      rs.setField(f, c.mine);
      if (store == Store::Expecting)
        rs.updateExpecting(ShownRow(rs));
      else
        rs.updateChanged();
      EXPECT_TRUE(rs.sameStored(f, storedValue(column), c.mine));
    }
  }
}

// Cells read together (a check or a formula over them): a store that writes one of them also
// expects the others as read. Another user's change to one of them refuses it, stores
// nothing and shows their value; the next store, over the row as read again, writes only
// what was staged. A change to a cell outside the group is kept beside the store.
TEST_P(DataAccessTest, AStoreExpectsTheCellsReadWithWhatItWrites) {
  const QString table = QStringLiteral("T_ANEXO_HTIVA1");
  struct Case {
    const char* theirs;  // the column another user changes
    const char* mine;    // the column the store changes
    bool refused;
  };
  const Case cases[] = {{"SALDO_A_FAVOR", "NOMBRE", true},
                        {"CURP", "NOMBRE", false},
                        {"SALDO_A_FAVOR", "CURP", false}};
  Connection other;
  other.open(gsConexion);
  const auto stored = [&](const char* column) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                           .arg(QLatin1String(column), table),
                       {kId41});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mine) + " stored, " + c.theirs + " changed meanwhile");
    cn().execute(QStringLiteral("DELETE FROM ") + table);
    cn().execute(
        QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, NOMBRE, SALDO_A_FAVOR, CURP) VALUES (?, ?, "
                       "?, ?)")
            .arg(table),
        {kId41, QStringLiteral("UNO"), money(10000), QStringLiteral("CURP")});
    Recordset rs;
    rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
    const std::vector<std::vector<int>> together = {
        {rs.fieldIndex(QStringLiteral("NOMBRE")), rs.fieldIndex(QStringLiteral("SALDO_A_FAVOR"))}};
    const QVariant theirs = QString::fromLatin1(c.theirs) == QStringLiteral("CURP")
                                ? QVariant(QStringLiteral("AJENA"))
                                : money(50000);
    other.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?")
                      .arg(table, QLatin1String(c.theirs)),
                  {theirs, kId41});
    rs.setField(QString::fromLatin1(c.mine), QStringLiteral("MIO"));
    if (c.refused) {
      try {
        rs.updateChanged(together);
        ADD_FAILURE() << "stored over a cell read with it";
      } catch (const DbError& e) {
        EXPECT_EQ(e.number(), kRowChangedByAnotherUser);
      }
      EXPECT_FALSE(cn().inTransaction());
      EXPECT_EQ(stored(c.mine).toString(), QStringLiteral("UNO"));
      EXPECT_TRUE(rs.sameStored(rs.fieldIndex(QLatin1String(c.theirs)),
                                rs.value(0, rs.fieldIndex(QLatin1String(c.theirs))), theirs));
      EXPECT_TRUE(rs.editing());
    }
    rs.updateChanged(together);
    EXPECT_EQ(stored(c.mine).toString(), QStringLiteral("MIO"));
    EXPECT_TRUE(rs.sameStored(rs.fieldIndex(QLatin1String(c.theirs)), stored(c.theirs), theirs));
  }
}

// The row as a window showed it is compared as the window's save stores each column: a text
// another program stored with trailing blanks, or empty where the row held Null, is the same
// text once a trimming save stores it, and no conflict; for a save that keeps texts as they
// are it is one. A column the save computes again under its locks is written, never
// compared. A written column compared with nothing is refused, never padded with the cells
// read; a new row whose key another user took meanwhile is the other user's change (3197).
TEST_P(DataAccessTest, TheRowAsShownComparesAsTheSaveStoresItsColumns) {
  const QString table = QStringLiteral("T_ANEXO_HTIVA1");
  Connection other;
  other.open(gsConexion);
  const auto stored = [&](const char* column) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                           .arg(QLatin1String(column), table),
                       {kId41});
  };
  struct Case {
    const char* name;
    QVariant read;    // NOMBRE as the window showed it
    QVariant theirs;  // as another program stored it meanwhile
    bool trimming;    // the save trims and stores an empty text as Null
    bool refused;
  };
  const QVariant null;
  const Case cases[] = {
      {"trailing blanks, trimming save", QStringLiteral("REFORMA"), QStringLiteral("REFORMA   "),
       true, false},
      {"trailing blanks, save as typed", QStringLiteral("REFORMA"), QStringLiteral("REFORMA   "),
       false, true},
      {"empty over Null, trimming save", null, QStringLiteral(""), true, false},
      {"empty over Null, save as typed", null, QStringLiteral(""), false, true},
      {"another text, trimming save", QStringLiteral("REFORMA"), QStringLiteral("OTRA"), true,
       true},
  };
  const int nombre = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM ") + table);
    cn().execute(
        QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, RFC, NOMBRE, SALDO_A_FAVOR) VALUES (?, ?, "
                       "?, ?)")
            .arg(table),
        {kId41, QStringLiteral("AAA010101AAA"), c.read, money(10000)});
    Recordset rs;
    rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
    ASSERT_EQ(rs.fieldIndex(QStringLiteral("NOMBRE")), nombre);
    const int saldo = rs.fieldIndex(QStringLiteral("SALDO_A_FAVOR"));
    ShownRow shown;
    if (c.trimming) shown.setStoredForm(nombre, {true, true});
    shown.setRecomputed(saldo);
    shown.show(rs, true);
    other.execute(
        QStringLiteral("UPDATE %1 SET NOMBRE = ?, SALDO_A_FAVOR = ? WHERE ID_SOLICITUD = ?")
            .arg(table),
        {c.theirs, money(50000), kId41});
    // The save writes every column it shows: the text as the box holds it, the sum computed.
    rs.setField(nombre, c.trimming && c.read.isNull() ? null : c.read);
    rs.setField(QStringLiteral("CURP"), QStringLiteral("MIA"));
    rs.setField(saldo, money(70000));
    try {
      rs.updateExpecting(shown);
      EXPECT_FALSE(c.refused) << "a store over another user's change went through";
      EXPECT_EQ(stored("CURP").toString(), QStringLiteral("MIA"));
      EXPECT_EQ(unitsOf(stored("SALDO_A_FAVOR")), 70000);
    } catch (const DbError& e) {
      EXPECT_TRUE(c.refused) << e.description().toStdString();
      EXPECT_EQ(e.number(), kRowChangedByAnotherUser);
      EXPECT_TRUE(stored("CURP").isNull());
    }
    EXPECT_FALSE(cn().inTransaction());
  }

  // A save that compares a written column with nothing: refused, nothing stored.
  {
    cn().execute(QStringLiteral("DELETE FROM ") + table);
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, NOMBRE) VALUES (?, ?)").arg(table),
                 {kId41, QStringLiteral("OTRO")});
    Recordset rs;
    rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
    rs.setField(nombre, QStringLiteral("MIO"));
    EXPECT_THROW(rs.updateExpecting(ShownRow()), DbError);
    EXPECT_EQ(stored("NOMBRE").toString(), QStringLiteral("OTRO"));
    EXPECT_FALSE(cn().inTransaction());
  }

  // A new row where another user created one meanwhile.
  {
    cn().execute(QStringLiteral("DELETE FROM ") + table);
    Recordset rs;
    rs.openTable(cn(), table, {}, QStringLiteral("ID_SOLICITUD = ?"), {kId41});
    const ShownRow none(rs);
    ASSERT_FALSE(none.hasRow());
    other.execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, NOMBRE) VALUES (?, ?)").arg(table),
                  {kId41, QStringLiteral("OTRO")});
    rs.addNew();
    rs.setField(0, kId41);
    rs.setField(nombre, QStringLiteral("MIO"));
    try {
      rs.updateExpecting(none);
      ADD_FAILURE() << "the other user's row was written over";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), kRowChangedByAnotherUser);
      EXPECT_EQ(e.description(), rowChangedByAnotherUserText());
    }
    EXPECT_EQ(stored("NOMBRE").toString(), QStringLiteral("OTRO"));
  }
}

// The one rule of the same once stored, as the recordset, the grid and the windows use it.
TEST(SameStoredTest, ValuesAreTheSameWhenTheSaveStoresTheSameValue) {
  ColumnInfo text;
  text.kind = ColumnKind::Text;
  text.size = 20;
  ColumnInfo amount;
  amount.kind = ColumnKind::Currency;
  ColumnInfo date;
  date.kind = ColumnKind::Date;
  const StoredForm trimming{true, true};
  const StoredForm asTyped;
  const QVariant null;
  struct Case {
    const char* name;
    ColumnInfo info;
    QVariant a, b;
    StoredForm form;
    bool same;
  };
  const Case cases[] = {
      {"trailing blanks trimmed", text, QStringLiteral("REFORMA   "), QStringLiteral("REFORMA"),
       trimming, true},
      {"trailing blanks kept", text, QStringLiteral("REFORMA   "), QStringLiteral("REFORMA"),
       asTyped, false},
      {"empty as Null", text, QStringLiteral(""), null, trimming, true},
      {"blanks as Null", text, QStringLiteral("  "), null, trimming, true},
      {"empty kept", text, QStringLiteral(""), null, asTyped, false},
      {"other text", text, QStringLiteral("REFORMA"), QStringLiteral("OTRA"), trimming, false},
      {"amount typed", amount, QStringLiteral("1000.0001"), money(10000001), asTyped, true},
      {"amount other", amount, money(10000000), money(10000001), asTyped, false},
      {"amount and Null", amount, money(0), null, asTyped, false},
      {"date with a time", date, QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QDate(2024, 2, 29),
       asTyped, true},
      {"not an amount", amount, QStringLiteral("ABC"), money(0), asTyped, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sameStored(c.info, c.a, c.b, c.form), c.same);
    EXPECT_EQ(sameStored(c.info, c.b, c.a, c.form), c.same);
  }
}

Q7305_DB_ENGINES(DataAccessTest);

class OfficeDatabaseTest : public test::DbTest {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
};

TEST_P(OfficeDatabaseTest, AccountsHoldArgon2idHashes) {
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT UID, PWD FROM TBC_USUARIOS ORDER BY UID"));
  ASSERT_EQ(rs.recordCount(), 5);
  for (; !rs.eof(); rs.moveNext())
    EXPECT_TRUE(rs.field(1).toString().startsWith(QStringLiteral("$argon2id$")))
        << rs.field(0).toString().toStdString();
}

Q7305_DB_ENGINES(OfficeDatabaseTest);

}  // namespace
}  // namespace q7305
