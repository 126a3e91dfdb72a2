// One input's part of the membership circuits, built in verifier mode over
// the verifier's tapes: gates and constraints per input
// and layer count, which layer challenges get drawn, and the identity
// blinded hash. The witness side is covered by the proofs of fcmp_prove.
#include "crypto/fcmps/fcmp_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "circuit_checks.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/membership_tapes.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"

namespace fcmp::test {
namespace {

using F1 = FieldElement;
using F2 = HelioseleneField;

const FcmpParams& params() {
  static const Generators<SelenePoint> selene = small_generators<SelenePoint>(256);
  static const Generators<HeliosPoint> helios = small_generators<HeliosPoint>(128);
  static const FcmpParams instance = FcmpParams::new_(
      selene, helios, SelenePoint::generator() * F1::from_u64(1000), HeliosPoint::generator() * F2::from_u64(1000),
      EdwardsPoint::generator(), T(), FCMP_PLUS_PLUS_U(), FCMP_PLUS_PLUS_V());
  return instance;
}

struct Counts {
  size_t c1_gates;
  size_t c1_constraints;
  size_t c2_gates;
  size_t c2_constraints;
  bool c1_challenge;
  bool c2_challenge;
  bool identity;
};

// n inputs of an L-layer tree in verifier mode; the Selene commitment
// `identity_at` (if any) is minus Selene's hash-initialisation point.
Counts build(size_t n, size_t layers, std::optional<size_t> identity_at = std::nullopt) {
  const MembershipTapes tapes = lay_membership_tapes(IpaRows{256, 128}, n, layers, nullptr);
  Vec<SelenePoint> selene_commitments;
  for (size_t k = 0; k < tapes.selene_tape.commitment_count(); ++k) {
    selene_commitments.push_back(identity_at == k ? -params().selene_hash_init()
                                                  : SelenePoint::generator() * F1::from_u64(k + 1));
  }
  Vec<HeliosPoint> helios_commitments;
  for (size_t k = 0; k < tapes.helios_tape.commitment_count(); ++k) {
    helios_commitments.push_back(HeliosPoint::generator() * F2::from_u64(k + 1));
  }

  circuit::Circuit<F1> c1(fcmp::Circuit<F1>::new_verifier());
  circuit::Circuit<F2> c2(fcmp::Circuit<F2>::new_verifier());
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  BranchSource selene_branches(tapes.branches.selene);
  BranchSource helios_branches(tapes.branches.helios);
  ClaimSource<SelenePoint> selene_unblinds(selene_commitments, {}, tapes.selene_point_claims);
  ClaimSource<HeliosPoint> helios_unblinds(helios_commitments, {}, tapes.helios_point_claims);
  const std::array<uint8_t, 32> context{1};
  VerifierTranscript transcript(context, {});
  const EdwardsPoint G = EdwardsPoint::generator();
  const auto xy = [](const EdwardsPoint& p) { return DivisorCurveAdapter<EdwardsPoint>::to_xy(p).value; };
  const Input input{xy(G), xy(G.double_()), xy(T()), xy(FCMP_PLUS_PLUS_U())};
  bool identity = false;
  for (size_t k = 0; k < n; ++k) {
    const std::optional<FcmpError> error =
        Fcmp::input(params(), layers, transcript, c1, c1_challenge, c2, c2_challenge, tapes.branches.root,
                    selene_branches, helios_branches, selene_unblinds, helios_unblinds, input, tapes.first_layers[k]);
    if (error) {
      EXPECT_EQ(error->kind, FcmpError::Kind::PointIsIdentity);
      identity = true;
      break;
    }
  }
  return {c1.inner().gate_count(),
          c1.inner().constraints().size(),
          c2.inner().gate_count(),
          c2.inner().constraints().size(),
          c1_challenge.has_value(),
          c2_challenge.has_value(),
          identity};
}

// Per input: the Selene circuit 97 gates and 216 constraints, plus 52 and
// 108 per Helios commitment below the root; the Helios circuit 32 and 68
// per Selene commitment below the root.
TEST(FcmpInputTest, GatesConstraintsAndChallengesPerLayerCount) {
  struct Row {
    size_t layers;
    size_t c1_gates, c1_constraints, c2_gates, c2_constraints;
    bool c1_challenge, c2_challenge;
  };
  for (const Row& row : {Row{1, 97, 216, 0, 0, false, false}, Row{2, 97, 216, 32, 68, false, true},
                         Row{3, 149, 324, 32, 68, true, true}, Row{4, 149, 324, 64, 136, true, true},
                         Row{7, 253, 540, 96, 204, true, true}}) {
    for (const size_t n : {1, 3}) {
      const Counts counts = build(n, row.layers);
      EXPECT_EQ(counts.c1_gates, n * row.c1_gates) << row.layers << " " << n;
      EXPECT_EQ(counts.c1_constraints, n * row.c1_constraints) << row.layers << " " << n;
      EXPECT_EQ(counts.c2_gates, n * row.c2_gates) << row.layers << " " << n;
      EXPECT_EQ(counts.c2_constraints, n * row.c2_constraints) << row.layers << " " << n;
      EXPECT_EQ(counts.c1_challenge, row.c1_challenge) << row.layers;
      EXPECT_EQ(counts.c2_challenge, row.c2_challenge) << row.layers;
      EXPECT_FALSE(counts.identity);
    }
  }
}

TEST(FcmpInputTest, BlindedHashAtTheIdentity) {
  // L = 3: the Selene pass runs first and stays; the Helios pass opens its
  // coordinate gate, then finds the leaf commitment's blinded hash to be the
  // identity.
  const Counts counts = build(1, 3, 0);
  EXPECT_TRUE(counts.identity);
  EXPECT_EQ(counts.c1_gates, 149u);
  EXPECT_EQ(counts.c2_gates, 1u);
}

}  // namespace
}  // namespace fcmp::test
