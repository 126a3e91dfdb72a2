// One membership proof of one input in a one-layer tree, checked by a
// verifier that rebuilds both circuits from the proof bytes. Larger trees
// are proven in fcmp_proofs_oracle_test (natively only).
#include <gtest/gtest.h>

#include <variant>

#include "membership_proof_support.h"

namespace fcmp::test {
namespace {

TEST(FcmpProveTest, OneInputOneLayer) {
  const FcmpParams& params = small_params();
  const ProofCase proof_case = honest_case(params, 1, 1);
  BranchesWithBlinds branches = proof_case.branches();
  const Input input = branches.per_input[0].input;
  OsRandom rng;
  std::variant<Fcmp, FcmpError> proven = Fcmp::prove(rng, params, std::move(branches));
  ASSERT_TRUE(std::holds_alternative<Fcmp>(proven));
  Fcmp proof = std::get<Fcmp>(std::move(proven));
  EXPECT_EQ(proof.proof.size() + 64, *Fcmp::proof_size(1, 1));
  EXPECT_TRUE(verifies(params, proof, proof_case.root, 1, {&input, 1}));

  // A response of s + 1 fails the root-blind equation; a flipped body bit
  // fails the circuits.
  Fcmp bumped = proof;
  bumped.root_blind_pok[32] ^= 1;
  EXPECT_FALSE(verifies(params, bumped, proof_case.root, 1, {&input, 1}));
  Fcmp flipped = proof;
  flipped.proof[flipped.proof.size() - 40] ^= 1;
  EXPECT_FALSE(verifies(params, flipped, proof_case.root, 1, {&input, 1}));
}

}  // namespace
}  // namespace fcmp::test
