// fcmp_pp_prove_membership through the C interface: one honest proof of a
// one-layer tree that a verifier rebuilding both circuits accepts, and the
// inputs refused with -1 before anything is proven. Larger trees, the
// buffer codes, threads and wiping are in prove_membership_oracle_test
// (natively only).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "../../crypto/fcmps/membership_proof_support.h"
#include "membership_c_tree.h"

namespace fcmp::test {
namespace {

TEST(ProveMembershipTest, OneInputOneLayer) {
  const CTree tree(1, 1);
  std::vector<uint8_t> proof(membership_proof_size(1, 1));
  ASSERT_EQ(fcmp_pp_prove_membership(tree.handles(), 1, 1, proof.size(), proof.data()), 0);
  Fcmp parsed;
  parsed.proof.assign(proof.begin(), proof.end() - 64);
  std::copy(proof.end() - 64, proof.end(), parsed.root_blind_pok.begin());
  EXPECT_TRUE(verifies(FCMP_PARAMS(), parsed, tree.root(), 1, tree.inputs()));
}

// Rejections leave the buffer untouched.
TEST(ProveMembershipTest, RefusedInputs) {
  const CTree tree(1, 2);
  std::vector<uint8_t> proof(membership_proof_size(1, 2), 0xa5);
  const std::vector<uint8_t> untouched = proof;
  // No inputs (the array is not read), and layer counts other than the
  // paths' 2.
  EXPECT_EQ(fcmp_pp_prove_membership(nullptr, 0, 2, proof.size(), proof.data()), -1);
  for (const size_t layers : {1, 3, 0}) {
    EXPECT_EQ(fcmp_pp_prove_membership(tree.handles(), 1, layers, proof.size(), proof.data()), -1) << layers;
  }
  EXPECT_EQ(proof, untouched);
}

}  // namespace
}  // namespace fcmp::test
