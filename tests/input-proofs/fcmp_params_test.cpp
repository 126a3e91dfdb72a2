// The membership-proof parameters: the six generator tables against
// PARI/GP (tests/vectors/gen_fcmp_params.gp) and the sets and points they
// share with the process-wide constants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input-proofs/fcmp_generators.h"
#include "input-proofs/fcmp_params.h"
#include "input-proofs/generators/hash_init.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

// Formats row i as the hex of x and the hex of y joined by one space, the same shape as fixture
// columns 3 and 4 joined below, so a whole row compares as one string.
template <typename Table>
std::string row_hex(const Table& table, size_t i) {
  return encode_hex(table.row(i).x) + " " + encode_hex(table.row(i).y);
}

// Each fixture record is "row", a table name, a row index, and the expected x and y in hex. A
// record naming any other table fails the test instead of being skipped.
TEST(FcmpParams, TableRowsArePariMultiples) {
  const FcmpParams& params = FCMP_PARAMS();
  size_t compared = 0;
  for (const std::vector<std::string>& r : read_fixture("fcmp_params.txt")) {
    ASSERT_EQ(r.at(0), "row");
    const std::string& table = r.at(1);
    const size_t i = std::stoul(r.at(2));
    const std::string expected = r.at(3) + " " + r.at(4);
    if (table == "G") EXPECT_EQ(row_hex(params.g_table(), i), expected) << "G row " << i;
    else if (table == "T") EXPECT_EQ(row_hex(params.t_table(), i), expected) << "T row " << i;
    else if (table == "U") EXPECT_EQ(row_hex(params.u_table(), i), expected) << "U row " << i;
    else if (table == "V") EXPECT_EQ(row_hex(params.v_table(), i), expected) << "V row " << i;
    else if (table == "selene_h") EXPECT_EQ(row_hex(params.selene_h_table(), i), expected) << "row " << i;
    else if (table == "helios_h") EXPECT_EQ(row_hex(params.helios_h_table(), i), expected) << "row " << i;
    else ADD_FAILURE() << "unknown table " << table;
    ++compared;
  }
  // Counting the compared rows makes an empty or cut-short fixture fail, rather than pass with
  // nothing checked. The 16 rows are spread over the six tables.
  EXPECT_EQ(compared, 16u);
  // Only two table lengths are pinned: G has 253 rows and the Helios H table has 255.
  EXPECT_EQ(params.g_table().rows().size(), 253u);
  EXPECT_EQ(params.helios_h_table().rows().size(), 255u);
}

TEST(FcmpParams, SharesTheConstants) {
  const FcmpParams& params = FCMP_PARAMS();
  // These are address comparisons, not value comparisons. Repeated FCMP_PARAMS calls and the
  // generator accessors must hand back the very objects of the process-wide constants.
  EXPECT_EQ(&params, &FCMP_PARAMS());
  EXPECT_EQ(&params.selene_generators(), &SELENE_FCMP_GENERATORS());
  EXPECT_EQ(&params.helios_generators(), &HELIOS_FCMP_GENERATORS());
  // The hash-initialisation points are compared only by their encodings, so they need not be the
  // same objects.
  EXPECT_EQ(params.selene_hash_init().to_bytes(), SELENE_HASH_INIT().to_bytes());
  EXPECT_EQ(params.helios_hash_init().to_bytes(), HELIOS_HASH_INIT().to_bytes());
}

}  // namespace
}  // namespace fcmp::test
