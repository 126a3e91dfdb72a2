// Membership proofs over honest trees of several shapes, each checked by a
// verifier that rebuilds both circuits from the proof bytes, and proofs
// made by several threads at once from the same prover input. Native only:
// the proofs are too slow for the emulated runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <variant>
#include <vector>

#include "membership_proof_support.h"

namespace fcmp::test {
namespace {

std::vector<Input> inputs_of(const BranchesWithBlinds& branches) {
  std::vector<Input> out;
  for (const auto& record : branches.per_input) out.push_back(record.input);
  return out;
}

TEST(FcmpProofsTest, HonestTreesOfEveryShape) {
  const FcmpParams& params = small_params();
  for (const ProofShape& shape : kProofShapes) {
    const ProofCase proof_case = honest_case(params, shape.n, shape.layers);
    BranchesWithBlinds branches = proof_case.branches();
    const std::vector<Input> inputs = inputs_of(branches);
    OsRandom rng;
    std::variant<Fcmp, FcmpError> proven = Fcmp::prove(rng, params, std::move(branches));
    ASSERT_TRUE(std::holds_alternative<Fcmp>(proven)) << shape.n << " " << shape.layers;
    const Fcmp& proof = std::get<Fcmp>(proven);
    EXPECT_EQ(proof.proof.size() + 64, *Fcmp::proof_size(shape.n, shape.layers)) << shape.n << " " << shape.layers;
    EXPECT_TRUE(verifies(params, proof, proof_case.root, shape.layers, inputs)) << shape.n << " " << shape.layers;
  }
}

TEST(FcmpProofsTest, ThreadsProvingTheSameInputs) {
  const FcmpParams& params = small_params();
  const ProofCase proof_case = honest_case(params, 2, 3);
  const std::vector<Input> inputs = inputs_of(proof_case.branches());
  std::vector<Fcmp> proofs(4);
  std::vector<std::thread> threads;
  for (Fcmp& out : proofs) {
    threads.emplace_back([&] {
      OsRandom rng;
      out = std::get<Fcmp>(Fcmp::prove(rng, params, proof_case.branches()));
    });
  }
  for (std::thread& t : threads) t.join();
  for (const Fcmp& proof : proofs) EXPECT_TRUE(verifies(params, proof, proof_case.root, 3, inputs));
  EXPECT_NE(proofs[0].proof, proofs[1].proof);
}

}  // namespace
}  // namespace fcmp::test
