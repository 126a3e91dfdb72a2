// The prover lays both membership tapes with its values and the verifier
// without; a proof checks only if both get the same Variables in the same
// slots and the same commitment counts, at every shape proofs are made at.
#include "crypto/fcmps/membership_tapes.h"

#include <gtest/gtest.h>

#include "crypto/fcmps/curves.h"
#include "membership_proof_support.h"

namespace fcmp::test {
namespace {

template <typename Parameters>
void append_claim(Vec<Variable>& out, const ClaimedPoint<Parameters>& claim) {
  out.push_back(claim.x);
  out.push_back(claim.y);
  out.insert(out.end(), claim.dlog.begin(), claim.dlog.end());
  out.push_back(claim.divisor.y);
  out.insert(out.end(), claim.divisor.yx.begin(), claim.divisor.yx.end());
  out.insert(out.end(), claim.divisor.x_from_power_of_2.begin(), claim.divisor.x_from_power_of_2.end());
  out.push_back(claim.divisor.zero);
}

// Every Variable the tapes handed out, in layout order.
Vec<Variable> all_variables(const MembershipTapes& tapes) {
  Vec<Variable> out;
  for (const Vec<Vec<Variable>>* branches : {&tapes.branches.selene, &tapes.branches.helios}) {
    for (const Vec<Variable>& branch : *branches) out.insert(out.end(), branch.begin(), branch.end());
  }
  out.insert(out.end(), tapes.branches.root.begin(), tapes.branches.root.end());
  for (const FirstLayerVariables& input : tapes.first_layers) {
    for (const VariablePair& point : {input.o, input.i, input.c}) {
      out.push_back(point.x);
      out.push_back(point.y);
    }
    for (const auto* claim : {&input.o_claim, &input.i_u_claim, &input.i_v_claim, &input.r_claim, &input.c_claim}) {
      append_claim(out, *claim);
    }
  }
  for (const auto* claims : {&tapes.helios_point_claims, &tapes.selene_point_claims}) {
    for (const auto& claim : *claims) append_claim(out, claim);
  }
  return out;
}

TEST(MembershipTapesTest, ProverAndVerifierGetTheSameLayout) {
  const FcmpParams& params = small_params();
  for (const ProofShape& shape : kProofShapes) {
    SCOPED_TRACE(testing::Message() << "n = " << shape.n << ", L = " << shape.layers);
    const BranchesWithBlinds branches = honest_case(params, shape.n, shape.layers).branches();
    const IpaRows rows = *Fcmp::ipa_rows(shape.n, shape.layers);
    const MembershipTapes prover = lay_membership_tapes(rows, shape.n, shape.layers, &branches);
    const MembershipTapes verifier = lay_membership_tapes(rows, shape.n, shape.layers, nullptr);

    EXPECT_EQ(prover.selene_tape.commitment_count(), verifier.selene_tape.commitment_count());
    EXPECT_EQ(prover.helios_tape.commitment_count(), verifier.helios_tape.commitment_count());
    EXPECT_EQ(prover.branches.selene.size(), verifier.branches.selene.size());
    EXPECT_EQ(prover.branches.helios.size(), verifier.branches.helios.size());
    EXPECT_EQ(prover.helios_point_claims.size(), verifier.helios_point_claims.size());
    EXPECT_EQ(prover.selene_point_claims.size(), verifier.selene_point_claims.size());
    EXPECT_TRUE(all_variables(prover) == all_variables(verifier));
    // Every commitment the prover opened holds values, at most its length.
    for (size_t k = 0; k < prover.selene_tape.commitment_count(); ++k) {
      EXPECT_FALSE(prover.selene_tape.values(k).empty()) << k;
      EXPECT_LE(prover.selene_tape.values(k).size(), rows.c1) << k;
    }
    // A claim per branch below the root, on the other curve's tape.
    EXPECT_EQ(verifier.helios_point_claims.size(), shape.n * layers::helios_branches_per_input(shape.layers));
    EXPECT_EQ(verifier.selene_point_claims.size(), shape.n * layers::selene_branches_per_input(shape.layers));
  }
}

}  // namespace
}  // namespace fcmp::test
