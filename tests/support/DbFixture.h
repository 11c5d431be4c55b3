#pragma once
// Fresh databases for persistence tests, on SQLite and on PostgreSQL.
//
// Use:
//
//   #include "support/DbFixture.h"
//
//   class MyTest : public q7305::test::DbTest {};          // parameterised by engine
//
//   TEST_P(MyTest, StoresTheRow) {
//     cn().execute("INSERT INTO T_REMANENTES (ID_SOLICITUD) VALUES (?)", {id});
//     ...                                                  // gcnConexion is cn()
//   }
//
//   Q7305_DB_ENGINES(MyTest);                               // runs every test on both engines
//
// Before each test: everything AppTest does (scripted UI, fresh session, temporary program
// folder), then a fresh database built from db/ (taxpayer kind; override kind() for an
// office database), `gsConexion` set to its connection string and `gcnConexion` open on
// it. SQLite: the file BDQ73.MDB in the program folder. PostgreSQL: a database of its own
// on the server named by Q7305_TEST_PG ("host:port", user postgres); when the variable is
// missing the PostgreSQL tests FAIL, never skip. Fresh databases are cheap: the schema is
// built once per machine and schema version (a cached file, a template database) and
// copied for each test.
//
// Office databases give every generic account the password kTestPassword.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <tuple>

#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "support/TestEnvironment.h"

namespace q7305::test {

inline const QString kTestPassword = QStringLiteral("Prueba.2026");

// Builds a fresh database of `kind` on `engine` and returns its connection string.
// `folder` receives the SQLite file (BDQ73.MDB); PostgreSQL databases are dropped by
// dropFreshDatabase. Throws DbError (or fails the test) when the server is missing.
QString createFreshDatabase(Engine engine, DatabaseKind kind, const QString& folder);
void dropFreshDatabase(const QString& connectionString);

// The fresh database of a test on the engine engine() names. DbTest takes the engine from
// the test's parameter; a suite with a parameter of its own (a table of rows on both
// engines) derives from DbTestBase and says where its engine is.
class DbTestBase : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual DatabaseKind kind() const { return DatabaseKind::Contribuyente; }
  virtual Engine engine() const = 0;
  Connection& cn();

 private:
  QString connectionString_;
};

class DbTest : public DbTestBase, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return GetParam(); }
};

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// "<case>_<engine>": a suite over a table of cases (each with its `name`) on both engines.
template <class Case>
std::string caseOnEngineName(const ::testing::TestParamInfo<std::tuple<Case, Engine>>& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) == Engine::Sqlite ? "_SQLite" : "_PostgreSQL");
}

}  // namespace q7305::test

// Runs the TEST_P tests of `Fixture` once on SQLite and once on PostgreSQL.
#define Q7305_DB_ENGINES(Fixture)                                                                 \
  INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                      \
                           ::testing::Values(::q7305::Engine::Sqlite, ::q7305::Engine::Postgres), \
                           ::q7305::test::engineName)
