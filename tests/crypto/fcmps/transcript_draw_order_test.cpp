// The order in which the per-input circuits of one membership proof draw
// from the transcript. Prover and verifier build the circuits with the same
// code, so a reordering would pass every round trip while changing the
// proof format; this test pins the order down against a list written out
// here. Fcmp::input runs (in verifier mode, over hand-made Variables) on a
// transcript that forwards to a real one and logs every draw.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/fcmps/fcmp_input.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "membership_proof_support.h"

namespace fcmp::test {
namespace {

// One draw: raw challenge bytes, or a challenge in either scalar field,
// tagged with the input whose Fcmp::input call drew it.
struct Draw {
  size_t input;
  std::variant<ChallengeBytes, F1, F2> value;
};

class RecordingTranscript {
 public:
  explicit RecordingTranscript(Transcript& inner) : inner_(inner) {}

  ChallengeBytes challenge_bytes() {
    const ChallengeBytes bytes = inner_.challenge_bytes();
    draws_.push_back({input_, bytes});
    return bytes;
  }

  template <typename F>
    requires Field<F> && FromUniformBytes<F>
  F challenge() {
    const F c = inner_.template challenge<F>();
    draws_.push_back({input_, c});
    return c;
  }

  void set_input(size_t input) { input_ = input; }
  const std::vector<Draw>& draws() const { return draws_; }

 private:
  Transcript& inner_;
  size_t input_ = 0;
  std::vector<Draw> draws_;
};

// Distinct commitment positions, 128 per commitment.
class FreshVariables {
 public:
  Variable next() {
    const Variable v = Variable::CG(count_ / 128, count_ % 128);
    ++count_;
    return v;
  }

  Vec<Variable> list(size_t length) {
    Vec<Variable> out;
    for (size_t k = 0; k < length; ++k) out.push_back(next());
    return out;
  }

  template <size_t N>
  std::array<Variable, N> array() {
    std::array<Variable, N> out;
    for (Variable& v : out) v = next();
    return out;
  }

  template <DlogParameterSet P>
  ClaimedPoint<P> claim() {
    ClaimedPoint<P> out;
    out.x = next();
    out.y = next();
    out.dlog = array<P::ScalarBits>();
    out.divisor.y = next();
    out.divisor.yx = array<P::YxCoefficients>();
    out.divisor.x_from_power_of_2 = array<P::XCoefficientsMinusOne>();
    out.divisor.zero = next();
    return out;
  }

  FirstLayerVariables first_layer() {
    FirstLayerVariables out{{next(), next()}, {next(), next()}, {next(), next()}, claim<Ed25519DlogParameters>(),
                            claim<Ed25519DlogParameters>(), claim<Ed25519DlogParameters>(),
                            claim<Ed25519DlogParameters>(), claim<Ed25519DlogParameters>()};
    // i·U and i·V are proven with the same digits.
    out.i_v_claim.dlog = out.i_u_claim.dlog;
    return out;
  }

 private:
  size_t count_ = 0;
};

// What a step of the written-out order draws: a discrete-log challenge on
// an embedded curve (challenge bytes, then candidate x values until two lie
// on the curve), or the six challenges of the leaf-tuple membership.
enum class Step { Ed25519Points, HeliosPoints, SelenePoints, TupleChallenges };

struct Expected {
  size_t input;
  Step step;
};

std::string name(Step step) {
  switch (step) {
    case Step::Ed25519Points:
      return "Ed25519-point challenge";
    case Step::HeliosPoints:
      return "Helios-point challenge";
    case Step::SelenePoints:
      return "Selene-point challenge";
    case Step::TupleChallenges:
      return "tuple challenges";
  }
  return "?";
}

template <typename P>
bool on_curve_x(const CoordinateField<P>& x) {
  const auto rhs = x.square() * x + DivisorCurveAdapter<P>::a() * x + DivisorCurveAdapter<P>::b();
  return rhs.sqrt().is_some.unwrap_u8() == 1;
}

// Walks the log step by step: each step consumes its draws, or names the
// first draw that does not fit it.
class DrawParser {
 public:
  explicit DrawParser(const std::vector<Draw>& draws) : draws_(draws) {}

  std::optional<std::string> expect(const Expected& e) {
    const std::string where = "input " + std::to_string(e.input) + ", " + name(e.step);
    switch (e.step) {
      case Step::Ed25519Points:
        return dlog<EdwardsPoint>(e.input, where);
      case Step::HeliosPoints:
        return dlog<HeliosPoint>(e.input, where);
      case Step::SelenePoints:
        return dlog<SelenePoint>(e.input, where);
      case Step::TupleChallenges:
        for (size_t k = 0; k < 6; ++k) {
          if (!take<F1>(e.input)) return where + ": draw " + std::to_string(at_) + " is not a Selene-field challenge";
        }
        return std::nullopt;
    }
    return where;
  }

  size_t position() const { return at_; }

 private:
  template <typename V>
  const V* take(size_t input) {
    if (at_ >= draws_.size() || draws_[at_].input != input) return nullptr;
    const V* value = std::get_if<V>(&draws_[at_].value);
    if (value) ++at_;
    return value;
  }

  template <typename P>
  std::optional<std::string> dlog(size_t input, const std::string& where) {
    using F = CoordinateField<P>;
    if (!take<ChallengeBytes>(input)) return where + ": draw " + std::to_string(at_) + " is not challenge bytes";
    for (size_t on_curve = 0; on_curve < 2;) {
      const F* x = take<F>(input);
      if (!x) return where + ": draw " + std::to_string(at_) + " is not a candidate x in the curve's field";
      if (on_curve_x<P>(*x)) ++on_curve;
    }
    return std::nullopt;
  }

  const std::vector<Draw>& draws_;
  size_t at_ = 0;
};

// Two inputs of a three-layer tree: each input's own Ed25519-point
// challenge and tuple challenges; the Helios-point and then the
// Selene-point layer challenges once, right after the first input's tuple
// challenges; nothing else.
TEST(TranscriptDrawOrderTest, TwoInputsThreeLayers) {
  constexpr size_t n = 2;
  constexpr size_t layers = 3;
  const FcmpParams& params = small_params();

  // Per input a leaf branch (Selene, 228) and one Helios branch (18); the
  // root is a Selene branch (38). Each branch below the root is un-blinded
  // in the other curve's circuit, against a claimed point there.
  FreshVariables fresh;
  Vec<Vec<Variable>> selene_branches;
  Vec<Vec<Variable>> helios_branches;
  for (size_t k = 0; k < n; ++k) {
    selene_branches.push_back(fresh.list(228));
    helios_branches.push_back(fresh.list(18));
  }
  const Vec<Variable> root_branch = fresh.list(38);
  std::vector<FirstLayerVariables> first_layers;
  for (size_t k = 0; k < n; ++k) first_layers.push_back(fresh.first_layer());
  Vec<ClaimedPoint<HelioseleneDlogParameters>> helios_point_claims;
  Vec<ClaimedPoint<HelioseleneDlogParameters>> selene_point_claims;
  Vec<SelenePoint> selene_commitments;
  Vec<HeliosPoint> helios_commitments;
  for (size_t k = 0; k < n; ++k) {
    helios_point_claims.push_back(fresh.claim<HelioseleneDlogParameters>());
    selene_point_claims.push_back(fresh.claim<HelioseleneDlogParameters>());
    selene_commitments.push_back(SelenePoint::generator() * F1::from_u64(k + 1));
    helios_commitments.push_back(HeliosPoint::generator() * F2::from_u64(k + 1));
  }

  circuit::Circuit<F1> c1(fcmp::Circuit<F1>::new_verifier());
  circuit::Circuit<F2> c2(fcmp::Circuit<F2>::new_verifier());
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  BranchSource c1_branches(selene_branches);
  BranchSource c2_branches(helios_branches);
  ClaimSource<SelenePoint> c2_claims(selene_commitments, {}, selene_point_claims);
  ClaimSource<HeliosPoint> c1_claims(helios_commitments, {}, helios_point_claims);
  const std::array<uint8_t, 32> context{7};
  Transcript inner(context);
  RecordingTranscript transcript(inner);
  const auto xy = [](const EdwardsPoint& p) { return DivisorCurveAdapter<EdwardsPoint>::to_xy(p).value; };
  const EdwardsPoint G = EdwardsPoint::generator();
  const Input input{xy(G), xy(G.double_()), xy(T()), xy(FCMP_PLUS_PLUS_U())};
  for (size_t k = 0; k < n; ++k) {
    transcript.set_input(k);
    ASSERT_FALSE(Fcmp::input(params, layers, transcript, c1, c1_challenge, c2, c2_challenge, root_branch, c1_branches,
                             c2_branches, c2_claims, c1_claims, input, first_layers[k]));
  }

  const Expected order[] = {
      {0, Step::Ed25519Points}, {0, Step::TupleChallenges}, {0, Step::HeliosPoints}, {0, Step::SelenePoints},
      {1, Step::Ed25519Points}, {1, Step::TupleChallenges},
  };
  DrawParser parser(transcript.draws());
  for (const Expected& e : order) {
    const std::optional<std::string> mismatch = parser.expect(e);
    ASSERT_FALSE(mismatch) << *mismatch;
  }
  EXPECT_EQ(parser.position(), transcript.draws().size()) << "draws after the written-out order";
}

}  // namespace
}  // namespace fcmp::test
