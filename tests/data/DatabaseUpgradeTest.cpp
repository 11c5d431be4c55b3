// Upgrading a database built by an earlier program: every row kept, every object of db/
// present afterwards, the program's catalogs brought to db/'s rows and the office's own left
// alone; what cannot be kept refuses the whole upgrade.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include "base/Currency.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "support/DbFixture.h"
#include "support/KeyIndexes.h"

namespace q7305 {
namespace {

const QString kIdA = QStringLiteral("ABC010101AAA-0001-32");
const QString kIdB = QStringLiteral("ABC010101AAA-0002-32");

class DatabaseUpgradeTest : public test::DbTest {
 protected:
  // Makes the fresh database look like one built before ANEXO 2A and ANEXO 2A BIS had their
  // windows, before fingerprints were kept and before the header tables carried their rows'
  // cascade: the header table is the old placeholder (no key, an index), the detail table
  // lacks a column, tables are missing, the program's catalogs lack their rows; rows of
  // requests and of the office are stored meanwhile.
  void makeOld() {
    Connection& c = cn();
    DatabaseBuilder::dropAnnexCascades(c, cascadeTables());
    c.execute(QStringLiteral("DROP TABLE CAT_CASCADAS"));
    for (const char* t :
         {"T_ANEXO_HTIA2", "T_ANEXO_HTIA2_DETALLE", "T_ANEXO_HTIA2BIS_DETALLE", "CAT_ESQUEMA"})
      c.execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(t));
    c.execute(
        QStringLiteral("CREATE TABLE \"T_ANEXO_HTIA2\" (\"ID_SOLICITUD\" VARCHAR(50) NOT "
                       "NULL, \"F_CAPTURA\" DATETIME)"));
    c.execute(
        QStringLiteral("CREATE INDEX \"IX_T_ANEXO_HTIA2_SOLICITUD\" ON \"T_ANEXO_HTIA2\" "
                       "(\"ID_SOLICITUD\")"));
    c.execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_HTIA2_DETALLE\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, "
        "\"A_EJERCICIO\" INTEGER, \"B_CVEDEC\" VARCHAR(5), \"D_MONTOH\" CURRENCY, "
        "\"E_MONTOA\" CURRENCY, \"F_CAPTURA\" DATETIME, UNIQUE (\"ID_SOLICITUD\", "
        "\"A_EJERCICIO\"))"));
    c.execute(QStringLiteral("DELETE FROM CAT_SQL_ANEXOS WHERE ID_ANEXO = ?"),
              {QStringLiteral("HTIA2")});
    c.execute(QStringLiteral("DELETE FROM CAT_ELIMINAR_SOLICITUDES WHERE ORDEN >= ?"), {1599});
    c.execute(QStringLiteral("UPDATE CAT_ELIMINAR_SOLICITUDES SET SENTENCIA = ? WHERE ORDEN = ?"),
              {QStringLiteral("DELETE FROM T_OTRA WHERE ID_SOLICITUD ="), minOrden()});

    for (const QString& id : {kIdA, kIdB}) {
      c.execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
                {id, QStringLiteral("ABC010101AAA")});
      c.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2 (ID_SOLICITUD, F_CAPTURA) VALUES (?, ?)"),
                {id, QDateTime(QDate(2020, 2, 29), QTime(10, 11, 12))});
    }
    c.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO, "
                             "B_CVEDEC, D_MONTOH) VALUES (?, ?, ?, ?)"),
              {kIdA, 2005, QStringLiteral("1"),
               Currency::parse(QStringLiteral("12345.6789"))->toVariant()});
    c.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO) "
                             "VALUES (?, ?)"),
              {kIdA, 2006});
    // The office's own catalog edits.
    c.execute(QStringLiteral("UPDATE CAT_ALS SET DESCRIPCION = ? WHERE CVE_AL = ?"),
              {QStringLiteral("OFICINA RENOMBRADA"), 5});
    c.execute(QStringLiteral("DELETE FROM CAT_ALS WHERE CVE_AL = ?"), {15});
    c.invalidateSchemaCache();
  }

  QVariant minOrden() {
    return cn().scalar(QStringLiteral("SELECT MIN(ORDEN) FROM CAT_ELIMINAR_SOLICITUDES"));
  }
  QStringList rows(const QString& sql) {
    Recordset rs;
    rs.open(cn(), sql);
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList f;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant v = rs.field(i);
        if (v.isNull() || !v.isValid())
          f << QStringLiteral("~");
        else if (Currency::holds(v))
          f << Currency::fromVariant(v).toString();
        else if (v.metaType().id() == QMetaType::QDateTime)
          f << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
          f << v.toString();
      }
      out << f.join(u'|');
    }
    return out;
  }
  QStringList catalogRows() {
    cn().invalidateSchemaCache();
    return rows(QStringLiteral("SELECT * FROM CAT_SQL_ANEXOS ORDER BY ID_ANEXO")) +
           rows(QStringLiteral("SELECT * FROM CAT_ELIMINAR_SOLICITUDES ORDER BY ORDEN")) +
           rows(QStringLiteral("SELECT * FROM CAT_CONCEPTOS_VS_ANEXOS ORDER BY ID_REGLA")) +
           (cn().hasTable(QStringLiteral("CAT_CASCADAS"))
                ? rows(QStringLiteral("SELECT * FROM CAT_CASCADAS ORDER BY TABLA_DETALLE"))
                : QStringList());
  }
  // The header tables db/ gives a cascade to their detail tables.
  QStringList cascadeTables() {
    QStringList out;
    for (const auto& a : DatabaseBuilder::annexCascades(cn())) out << a.table;
    out.sort();
    return out;
  }
  // The annex tables whose row's delete the database carries on, as its triggers say.
  QStringList tablesWithCascade() {
    const QString sql = cn().engine() == Engine::Sqlite
                            ? QStringLiteral(
                                  "SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND "
                                  "name = 'TR_' || tbl_name || '_BORRA' ORDER BY 1")
                            : QStringLiteral(
                                  "SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = "
                                  "t.tgrelid WHERE t.tgname = 'TR_' || c.relname || '_CASCADA' "
                                  "ORDER BY 1");
    QStringList out = rows(sql);
    out.removeIf([](const QString& t) { return t.startsWith(QLatin1String("T_SOLICITUD_")); });
    out.sort();
    return out;
  }
  // A header row of `header` and a row of its detail table for `id`: deleting the header row
  // alone deletes the detail row.
  void expectCascade(const QString& header, const QString& detail, const QString& id) {
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(header), {id});
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(detail), {id});
    const QString detailRows = QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ?");
    cn().execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(header), {id});
    EXPECT_FALSE(cn().scalar(detailRows.arg(detail), {id}).isValid()) << detail.toStdString();
  }
};

TEST_P(DatabaseUpgradeTest, AFreshDatabaseIsAlreadyInShape) {
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), DatabaseBuilder::fingerprint());
  const QStringList before = catalogRows();
  const UpgradeReport r = DatabaseUpgrade::upgrade(cn());
  EXPECT_EQ(r.created, QStringList());
  EXPECT_EQ(r.rebuilt, QStringList());
  EXPECT_EQ(catalogRows(), before);
}

TEST_P(DatabaseUpgradeTest, AnOldDatabaseKeepsEveryRowAndGainsEveryObject) {
  const QStringList catalogs = catalogRows();
  const QStringList offices = rows(QStringLiteral("SELECT * FROM CAT_ALS ORDER BY CVE_AL"));
  makeOld();
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), QString());
  const QStringList editedOffices = rows(QStringLiteral("SELECT * FROM CAT_ALS ORDER BY CVE_AL"));
  ASSERT_NE(editedOffices, offices);

  ASSERT_EQ(tablesWithCascade(), QStringList());
  const UpgradeReport r = DatabaseUpgrade::upgrade(cn());
  EXPECT_TRUE(r.created.contains(QStringLiteral("CAT_ESQUEMA")));
  EXPECT_TRUE(r.created.contains(QStringLiteral("CAT_CASCADAS")));
  EXPECT_TRUE(r.created.contains(QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE")));
  EXPECT_TRUE(r.rebuilt.contains(QStringLiteral("T_ANEXO_HTIA2")));
  EXPECT_TRUE(r.rebuilt.contains(QStringLiteral("T_ANEXO_HTIA2_DETALLE")));
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), DatabaseBuilder::fingerprint());

  // Every object of db/ in db/'s shape: a second upgrade finds nothing to build.
  const UpgradeReport again = DatabaseUpgrade::upgrade(cn());
  EXPECT_EQ(again.created, QStringList());
  EXPECT_EQ(again.rebuilt, QStringList());
  ASSERT_TRUE(cn().column(QStringLiteral("T_ANEXO_HTIA2"), QStringLiteral("ART3_D_EJERCICIO")));
  EXPECT_EQ(cn().primaryKey(QStringLiteral("T_ANEXO_HTIA2")),
            QStringList{QStringLiteral("ID_SOLICITUD")});
  EXPECT_EQ(cn().columns(QStringLiteral("T_ANEXO_HTIA2_DETALLE")).at(3).name,
            QStringLiteral("C_FECHAPRE"));

  // The old rows, their values exact; the new columns empty.
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD, A_PERIODO_INICIAL, F_CAPTURA FROM "
                                "T_ANEXO_HTIA2 ORDER BY ID_SOLICITUD")),
            (QStringList{kIdA + QStringLiteral("|~|2020-02-29 10:11:12"),
                         kIdB + QStringLiteral("|~|2020-02-29 10:11:12")}));
  EXPECT_EQ(rows(QStringLiteral("SELECT A_EJERCICIO, B_CVEDEC, C_FECHAPRE, D_MONTOH FROM "
                                "T_ANEXO_HTIA2_DETALLE ORDER BY A_EJERCICIO")),
            (QStringList{QStringLiteral("2005|1|~|12345.6789"), QStringLiteral("2006|~|~|~")}));
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM T_SOLICITUD_32 ORDER BY 1")),
            (QStringList{kIdA, kIdB}));
  // The program's catalogs are db/'s again; the office's edits stay.
  EXPECT_EQ(catalogRows(), catalogs);
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM CAT_ALS ORDER BY CVE_AL")), editedOffices);

  // Every header table db/ declares carries its rows' cascade, the rebuilt one too.
  const QStringList declared = cascadeTables();
  EXPECT_TRUE(declared.contains(QStringLiteral("T_ANEXO_HTIA2")));
  EXPECT_TRUE(declared.contains(QStringLiteral("T_ANEXO_HIDE16A")));
  EXPECT_EQ(tablesWithCascade(), declared);
  expectCascade(QStringLiteral("T_ANEXO_HTIA2BIS"), QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE"),
                kIdB);
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO) "
                              "VALUES (?, ?)"),
               {kIdB, 2007});
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIA2 WHERE ID_SOLICITUD = ?"), {kIdB});
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD, A_EJERCICIO FROM T_ANEXO_HTIA2_DETALLE "
                                "ORDER BY A_EJERCICIO")),
            (QStringList{kIdA + QStringLiteral("|2005"), kIdA + QStringLiteral("|2006")}));
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2 (ID_SOLICITUD) VALUES (?)"), {kIdB});

  // The new key holds, the views answer, and the cascade reaches the rebuilt tables.
  EXPECT_THROW(
      cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2 (ID_SOLICITUD) VALUES (?)"), {kIdA}),
      DbError);
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM SQL_ANEXOS_32 ORDER BY 1")).size(), 2);
  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {kIdA});
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HTIA2")), QStringList{kIdB});
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HTIA2_DETALLE")), QStringList());
}

// The indexes that find a grid's row by its whole key come to a database of the shape before
// them (one index over the request): before, the lookup walks the request's rows; after, it
// has the key's own index, and every row is kept as it was.
TEST_P(DatabaseUpgradeTest, AnOldDatabaseGainsTheIndexesOfTheGridKeys) {
  struct Case {
    const char* table;
    const char* index;
    QStringList key;
    QList<QVariantList> rows;  // the key's values
  };
  const QDate ini(2010, 1, 1), fin(2010, 1, 31);
  const Case cases[] = {
      {"T_ANEXO_HIETU19A",
       "IX_T_ANEXO_HIETU19A_CLAVE",
       {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "MES", "NO_OPERACION"},
       {{kIdA, "IA", "ENERO", "123"},
        {kIdA, "IC", "ENERO", "N/A_01012010120000"},
        {kIdA, "IC", "ENERO", "N/A_01012010120000"}}},
      {"T_ANEXO_HTISR8ABIS_RETENCIONES",
       "IX_T_ANEXO_HTISR8ABIS_RETENCIONES_CLAVE",
       {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "NOMBRE_BANCO", "NO_CUENTA"},
       {{kIdA, "MN", "BANCO", "0001"}, {kIdB, "ME", "BANCO", "0001"}}},
      {"T_ANEXO_HIDE17_IMPUESTOS",
       "IX_T_ANEXO_HIDE17_IMPUESTOS_CLAVE",
       {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN",
        "NO_OPERACION"},
       {{kIdA, "AD", "ISR", "1", ini, fin, QVariant()}, {kIdA, "CD", "ISR", "1", ini, fin, "77"}}},
      {"T_ANEXO_HIDE18_IMPUESTOS",
       "IX_T_ANEXO_HIDE18_IMPUESTOS_CLAVE",
       {"ID_SOLICITUD", "CVE_TIPO_RETENCION", "CVE_CONCEPTO", "CVE_TIPODEC", "PERINI", "PERFIN",
        "NO_OPERACION"},
       {{kIdB, "CD", "IVA", "2", ini, fin, "78"}}},
  };
  Connection& c = cn();
  const auto keptRows = [&](const Case& k) {
    return rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                    .arg(k.key.join(QStringLiteral(", ")), QString::fromLatin1(k.table)));
  };
  std::vector<QStringList> before;
  for (const Case& k : cases) {
    const QString table = QString::fromLatin1(k.table);
    c.execute(QStringLiteral("DROP INDEX \"%1\"").arg(QString::fromLatin1(k.index)));
    c.execute(QStringLiteral("DROP INDEX \"IX_%1_TIPO\"").arg(table));
    c.execute(QStringLiteral("CREATE INDEX \"IX_%1_SOLICITUD\" ON \"%1\" (\"ID_SOLICITUD\")")
                  .arg(table));
    QStringList marks;
    for (qsizetype i = 0; i < k.key.size(); ++i) marks << QStringLiteral("?");
    for (const QVariantList& row : k.rows)
      c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, k.key.join(QStringLiteral(", ")), marks.join(u',')),
                row);
    c.invalidateSchemaCache();
    EXPECT_EQ(test::indexServingKey(c, table, k.key), QString()) << k.table;
    before.push_back(keptRows(k));
  }

  const UpgradeReport r = DatabaseUpgrade::upgrade(c);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    const QString table = QString::fromLatin1(k.table);
    EXPECT_TRUE(r.rebuilt.contains(table)) << k.table;
    EXPECT_EQ(test::indexServingKey(c, table, k.key).toUpper(), QString::fromLatin1(k.index))
        << k.table;
    EXPECT_EQ(keptRows(k), before[i]) << k.table;
    EXPECT_EQ(int(before[i].size()), int(k.rows.size())) << k.table;
  }
  EXPECT_EQ(DatabaseUpgrade::upgrade(c).rebuilt, QStringList());
}

// A key over part of the rows (ANEXO 14A's month and operation for IA and IB rows) is rebuilt
// with the table; rows outside the part that repeat its columns are kept.
TEST_P(DatabaseUpgradeTest, AKeyOverPartOfTheRowsKeepsTheRowsOutsideIt) {
  Connection& c = cn();
  // An older shape of the table: without its plain index.
  c.execute(QStringLiteral("DROP INDEX \"IX_T_ANEXO_HIETU19A_TIPO\""));
  const QString insert = QStringLiteral(
      "INSERT INTO T_ANEXO_HIETU19A (ID_SOLICITUD, CVE_TIPO_RETENCION, MES, NO_OPERACION) "
      "VALUES (?, ?, 'ENERO', ?)");
  for (const char* tipo : {"IA", "IC", "IC"})
    c.execute(insert, {kIdA, QString::fromLatin1(tipo), QStringLiteral("N/A_01012010120000")});
  c.invalidateSchemaCache();
  const UpgradeReport r = DatabaseUpgrade::upgrade(c);
  EXPECT_TRUE(r.rebuilt.contains(QStringLiteral("T_ANEXO_HIETU19A")));
  EXPECT_EQ(rows(QStringLiteral("SELECT CVE_TIPO_RETENCION FROM T_ANEXO_HIETU19A ORDER BY 1")),
            (QStringList{"IA", "IC", "IC"}));
  EXPECT_EQ(DatabaseUpgrade::upgrade(c).rebuilt, QStringList());
  // The key holds again for the part it covers.
  EXPECT_THROW(
      c.execute(insert, {kIdA, QStringLiteral("IA"), QStringLiteral("N/A_01012010120000")}),
      DbError);
  EXPECT_NO_THROW(
      c.execute(insert, {kIdA, QStringLiteral("IC"), QStringLiteral("N/A_01012010120000")}));
}

// A header table whose shape changed is rebuilt with its rows under this program's database,
// cascades in place: every row of it and of its detail table is kept, and the cascades stand
// again afterwards. So is a totals table.
TEST_P(DatabaseUpgradeTest, AHeaderTableRebuiltKeepsItsRowsAndTheirs) {
  Connection& c = cn();
  const QStringList declared = cascadeTables();
  ASSERT_EQ(tablesWithCascade(), declared);
  const QStringList headers = {QStringLiteral("T_ANEXO_HTIVAB"), QStringLiteral("T_ANEXO_HIDE16A")};
  for (const QString& header : headers) {
    for (const QString& id : {kIdA, kIdB}) {
      c.execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(header), {id});
      c.execute(QStringLiteral("INSERT INTO %1_DETALLE (ID_SOLICITUD) VALUES (?)").arg(header),
                {id});
    }
    // An index db/ does not have: the table is rebuilt in db/'s shape.
    c.execute(QStringLiteral("CREATE INDEX \"IX_%1_OTRO\" ON \"%1\" (\"F_CAPTURA\")").arg(header));
  }
  c.invalidateSchemaCache();
  const UpgradeReport r = DatabaseUpgrade::upgrade(c);
  for (const QString& header : headers) {
    EXPECT_TRUE(r.rebuilt.contains(header)) << header.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM %1 ORDER BY 1").arg(header)),
              (QStringList{kIdA, kIdB}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM %1_DETALLE ORDER BY 1").arg(header)),
              (QStringList{kIdA, kIdB}));
  }
  EXPECT_EQ(tablesWithCascade(), declared);
  for (const QString& header : headers) {
    c.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(header), {kIdA});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM %1_DETALLE ORDER BY 1").arg(header)),
              QStringList{kIdB});
  }
}

// What would lose data refuses the upgrade, naming the object, and changes nothing. The
// cases run in turn on one old database (each refusal is found before the next one's).
TEST_P(DatabaseUpgradeTest, WhatCannotBeKeptRefusesTheWholeUpgrade) {
  struct Step {
    QString sql;
    QVariantList params;
  };
  struct Case {
    const char* name;
    QList<Step> apply;
    QList<Step> undo;
    QStringList named;  // words the refusal names
  };
  const Step dup{QStringLiteral("INSERT INTO T_ANEXO_HTIA2 (ID_SOLICITUD) VALUES (?)"), {kIdB}};
  const Case cases[] = {
      {"row breaking the new key",
       {dup},
       {{QStringLiteral("DELETE FROM T_ANEXO_HTIA2 WHERE ID_SOLICITUD = ?"), {kIdB}}, dup},
       {QStringLiteral("T_ANEXO_HTIA2"), kIdB, QStringLiteral("ID_SOLICITUD")}},
      {"column the program no longer has",
       {{QStringLiteral("ALTER TABLE \"T_ANEXO_HTIVA\" ADD COLUMN \"OBSERVACION\" VARCHAR(10)"),
         {}}},
       {},
       {QStringLiteral("T_ANEXO_HTIVA"), QStringLiteral("OBSERVACION")}},
      {"column of another kind",
       {{QStringLiteral("DROP TABLE \"T_ANEXO_HTIA2BIS\""), {}},
        {QStringLiteral("CREATE TABLE \"T_ANEXO_HTIA2BIS\" (\"ID_SOLICITUD\" VARCHAR(50) NOT "
                        "NULL PRIMARY KEY, \"A_PERIODO_INICIAL\" INTEGER)"),
         {}}},
       {},
       {QStringLiteral("T_ANEXO_HTIA2BIS"), QStringLiteral("A_PERIODO_INICIAL")}},
  };
  makeOld();
  const QStringList catalogs = catalogRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& st : c.apply) cn().execute(st.sql, st.params);
    cn().invalidateSchemaCache();
    try {
      DatabaseUpgrade::upgrade(cn());
      ADD_FAILURE() << "upgraded";
    } catch (const DbError& e) {
      for (const QString& w : c.named)
        EXPECT_TRUE(e.description().contains(w)) << e.description().toStdString();
    }
    cn().invalidateSchemaCache();
    EXPECT_FALSE(cn().hasTable(QStringLiteral("CAT_ESQUEMA")));
    EXPECT_FALSE(cn().hasTable(QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE")));
    EXPECT_FALSE(cn().column(QStringLiteral("T_ANEXO_HTIA2"), QStringLiteral("ART3_D_EJERCICIO")));
    EXPECT_EQ(catalogRows(), catalogs);
    for (const Step& st : c.undo) cn().execute(st.sql, st.params);
  }
  EXPECT_EQ(rows(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HTIA2 ORDER BY 1")),
            (QStringList{kIdA, kIdB}));
}

// A database a newer program built or upgraded: its annex table, its catalog rows and its
// fingerprint. An upgrade by this program would take them away; it refuses, naming the
// database as a newer program's, and leaves every row and object as it was.
TEST_P(DatabaseUpgradeTest, ANewerProgramsDatabaseIsNamedAndLeftUntouched) {
  Connection& c = cn();
  c.execute(
      QStringLiteral("CREATE TABLE \"T_ANEXO_HNUEVO\" (\"ID_SOLICITUD\" VARCHAR(50) NOT "
                     "NULL PRIMARY KEY, \"DATO\" VARCHAR(10))"));
  c.execute(
      QStringLiteral("INSERT INTO CAT_SQL_ANEXOS (ID_ANEXO, SQL_1, N_TABLAS) VALUES (?, ?, ?)"),
      {QStringLiteral("HNUEVO"), QStringLiteral("SELECT * FROM T_ANEXO_HNUEVO"), 1});
  c.execute(QStringLiteral("INSERT INTO CAT_ELIMINAR_SOLICITUDES (ORDEN, SENTENCIA) VALUES (?, ?)"),
            {9999, QStringLiteral("DELETE FROM T_ANEXO_HNUEVO WHERE ID_SOLICITUD =")});
  c.execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA = ?, VERSION_ESQUEMA = ?"),
            {QStringLiteral("FUTURA"), DatabaseBuilder::schemaVersion() + 1});
  // A view of db/ the newer program changed.
  c.execute(QStringLiteral("DROP VIEW SQL_VALIDA_VERSION"));
  c.execute(QStringLiteral("CREATE VIEW SQL_VALIDA_VERSION AS SELECT '9.9.9' AS VERSION"));
  c.invalidateSchemaCache();
  const QStringList catalogs = catalogRows();
  const QStringList tables = c.tables();
  EXPECT_TRUE(DatabaseUpgrade::isNewer(c));

  try {
    DatabaseUpgrade::upgrade(c);
    ADD_FAILURE() << "upgraded";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.description().contains(
        QStringLiteral("creada por una versión más reciente del programa")))
        << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("no se cambió nada")));
  }
  c.invalidateSchemaCache();
  EXPECT_EQ(catalogRows(), catalogs);
  EXPECT_EQ(c.tables(), tables);
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(c), QStringLiteral("FUTURA"));
  EXPECT_EQ(DatabaseUpgrade::recordedSchemaVersion(c), DatabaseBuilder::schemaVersion() + 1);
  EXPECT_EQ(rows(QStringLiteral("SELECT VERSION FROM SQL_VALIDA_VERSION")),
            QStringList{QStringLiteral("9.9.9")});

  // A database that records no number, or an older one, is upgraded as before.
  c.execute(QStringLiteral("UPDATE CAT_ESQUEMA SET VERSION_ESQUEMA = NULL"));
  EXPECT_FALSE(DatabaseUpgrade::isNewer(c));
  c.execute(QStringLiteral("DELETE FROM CAT_SQL_ANEXOS WHERE ID_ANEXO = ?"),
            {QStringLiteral("HNUEVO")});
  c.execute(QStringLiteral("DELETE FROM CAT_ELIMINAR_SOLICITUDES WHERE ORDEN = ?"), {9999});
  DatabaseUpgrade::upgrade(c);
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(c), DatabaseBuilder::fingerprint());
  EXPECT_EQ(DatabaseUpgrade::recordedSchemaVersion(c), DatabaseBuilder::schemaVersion());
}

// A database that records this program's schema number with another digest of db/ was
// written by a program built from another db/ under the same number: the upgrade refuses it,
// naming both digests, and changes nothing. A database of this number recorded without a
// digest, and one of schema 1 recorded before digests were kept, are upgraded and get it.
TEST_P(DatabaseUpgradeTest, AnotherDbUnderThisSchemaNumberIsNamedAndLeftUntouched) {
  Connection& c = cn();
  const QString other = QStringLiteral("0123456789abcdef");
  c.execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA = ?, HUELLA_ESQUEMA = ?"),
            {QStringLiteral("OTRA"), other});
  // A catalog row the other program no longer has: an upgrade would bring it back.
  c.execute(QStringLiteral("DELETE FROM CAT_CONCEPTOS_VS_ANEXOS WHERE ID_REGLA = ?"), {1});
  const QStringList catalogs = catalogRows();
  EXPECT_TRUE(DatabaseUpgrade::isOtherSchema(c));
  try {
    DatabaseUpgrade::upgrade(c);
    ADD_FAILURE() << "upgraded";
  } catch (const DbError& e) {
    EXPECT_EQ(e.description(),
              QStringLiteral("La base de datos fue creada por otra versión del programa con el "
                             "mismo número de esquema (esquema %1, huella %2; este programa es "
                             "del esquema %1, huella %3). Esta versión no puede trabajar con ella "
                             "ni actualizarla sin quitarle lo que la otra versión le agregó. Use "
                             "el programa que la creó; no se cambió nada.")
                  .arg(DatabaseBuilder::schemaVersion())
                  .arg(other, DatabaseBuilder::schemaDigest()));
  }
  c.invalidateSchemaCache();
  EXPECT_EQ(catalogRows(), catalogs);
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(c), QStringLiteral("OTRA"));
  EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(c), other);

  struct Case {
    const char* name;
    QStringList steps;
  };
  const QList<Case> cases = {
      {"this number, no digest", {QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA_ESQUEMA = NULL")}},
      {"schema 1 before digests",
       {QStringLiteral("DROP TABLE CAT_ESQUEMA"),
        QStringLiteral("CREATE TABLE \"CAT_ESQUEMA\" (\"HUELLA\" VARCHAR(20) NOT NULL PRIMARY "
                       "KEY, \"VERSION_ESQUEMA\" INTEGER)"),
        QStringLiteral("INSERT INTO CAT_ESQUEMA (HUELLA, VERSION_ESQUEMA) VALUES ('UNO', 1)")}},
  };
  for (const Case& k : cases) {
    for (const QString& step : k.steps) c.execute(step);
    c.invalidateSchemaCache();
    EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(c), QString()) << k.name;
    EXPECT_FALSE(DatabaseUpgrade::isOtherSchema(c)) << k.name;
    DatabaseUpgrade::upgrade(c);
    EXPECT_EQ(DatabaseUpgrade::recordedSchemaVersion(c), DatabaseBuilder::schemaVersion())
        << k.name;
    EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(c), DatabaseBuilder::schemaDigest()) << k.name;
    EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(c), DatabaseBuilder::fingerprint()) << k.name;
    EXPECT_NE(catalogRows(), catalogs) << k.name;
    c.execute(QStringLiteral("DELETE FROM CAT_CONCEPTOS_VS_ANEXOS WHERE ID_REGLA = ?"), {1});
  }
}

// The reference database of an upgrade that was killed is removed by the next upgrade; the
// folder of an upgrade still running stays.
TEST_P(DatabaseUpgradeTest, AKilledUpgradesReferenceIsRemovedByTheNext) {
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 deadPid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  // Named after this test process too: the engines' runs go side by side and must not
  // remove each other's folder.
  const QString own = QStringLiteral("-abc%1").arg(QCoreApplication::applicationPid());
  const QString left = referenceFolderPrefix() + QString::number(deadPid) + own;
  const QString running = referenceFolderPrefix() + QStringLiteral("1") + own;
  for (const QString& d : {left, running}) {
    ASSERT_TRUE(QDir().mkpath(d));
    QFile f(d + QStringLiteral("/REFERENCIA.MDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  DatabaseUpgrade::upgrade(cn());
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_TRUE(QFileInfo::exists(running));
  QDir(running).removeRecursively();
  // Nor does a finished upgrade leave its own.
  EXPECT_TRUE(
      QDir(QDir::tempPath())
          .entryList(
              {QStringLiteral("q7305-referencia-%1-*").arg(QCoreApplication::applicationPid())},
              QDir::Dirs)
          .isEmpty());
}

Q7305_DB_ENGINES(DatabaseUpgradeTest);

// Every change of db/ comes with a schema number of its own: this program's db/ is entered
// under its number, which is the highest, and the numbers given before keep their digests
// (databases in use record them).
TEST(SchemaNumberTest, EveryDbHasItsOwnNumber) {
  const QList<DatabaseBuilder::SchemaEntry> given = {
      {1, QStringLiteral("a996ba5053cef816")},
      {2, QStringLiteral("cb80e98939bc1f02")},
      {3, QStringLiteral("a71c925fa552e5c0")},
  };
  QMap<int, QString> byNumber;
  QStringList digests;
  for (const auto& e : DatabaseBuilder::schemaHistory()) {
    EXPECT_FALSE(byNumber.contains(e.number)) << "number given twice: " << e.number;
    EXPECT_FALSE(digests.contains(e.digest))
        << "digest under two numbers: " << e.digest.toStdString();
    byNumber.insert(e.number, e.digest);
    digests << e.digest;
  }
  for (const auto& g : given)
    EXPECT_EQ(byNumber.value(g.number), g.digest) << "schema " << g.number << " removed or changed";
  EXPECT_EQ(byNumber.value(DatabaseBuilder::schemaVersion()), DatabaseBuilder::schemaDigest())
      << "db/ changed: enter its digest " << DatabaseBuilder::schemaDigest().toStdString()
      << " under a new schema number and raise the program's to it";
  ASSERT_FALSE(byNumber.isEmpty());
  EXPECT_EQ(byNumber.lastKey(), DatabaseBuilder::schemaVersion());
}

}  // namespace
}  // namespace q7305
