#pragma once
// A suite over ANEXO 8, 9, 10 and their "bis" with one row of a table per annex, each row on
// both engines: the row's name and the function that makes it (called in the test, so that
// its dates are today's), the fixture that holds it, and the tests' names
// (<Suite>/<Annex>_<Engine>).

#include <ostream>
#include <string>
#include <tuple>

#include "annexes/AnnexTestSupport.h"

namespace q7305::test {

template <class Row>
struct AnnexRow {
  const char* name;
  Row (*make)();
};
template <class Row>
void PrintTo(const AnnexRow<Row>& row, std::ostream* os) {
  *os << row.name;
}

// The fixture of a header annex whose row of the table is `r`.
template <class Row>
class AnnexRowTest : public HeaderAnnexFixture,
                     public ::testing::WithParamInterface<std::tuple<AnnexRow<Row>, Engine>> {
 public:
  static std::string name(const ::testing::TestParamInfo<std::tuple<AnnexRow<Row>, Engine>>& info) {
    return caseOnEngineName(info);
  }

 protected:
  void SetUp() override {
    r = std::get<0>(this->GetParam()).make();
    HeaderAnnexFixture::SetUp();
  }
  Engine engine() const override { return std::get<1>(this->GetParam()); }
  const HeaderAnnex& annex() const override { return *r.annex; }

  Row r;  // this annex's row of the table
};

}  // namespace q7305::test

// Runs the TEST_P tests of `Suite` (an AnnexRowTest) for every row of `rows` on both engines.
#define Q7305_ANNEX_ROWS(Suite, rows)                                                            \
  INSTANTIATE_TEST_SUITE_P(                                                                      \
      Annexes, Suite,                                                                            \
      ::testing::Combine(::testing::ValuesIn(rows),                                              \
                         ::testing::Values(::q7305::Engine::Sqlite, ::q7305::Engine::Postgres)), \
      Suite::name)
