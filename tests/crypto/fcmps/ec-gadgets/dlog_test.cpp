// The discrete-log gadget on its three kinds of point: Ed25519 (through
// Wei25519) and Helios points in the Selene circuit, Selene points in the
// Helios circuit. Witnesses are real: a scalar's digits and the divisor that
// new_divisor builds for its multiplication (both checked against Python and
// PARI/GP elsewhere). Constraints are judged by an evaluator over the
// statement's witness, and whole circuits by proving and verifying them.
#include "crypto/fcmps/ec-gadgets/dlog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "../circuit_checks.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/dlog_witness.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "multiexp/multiexp.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

// Points P with parameter set Params, proven in the circuit of Suite, whose
// scalars are P's coordinates.
template <typename P, typename Params, typename S>
struct GadgetCase {
  using Point = P;
  using Parameters = Params;
  using Suite = S;
  using F = CoordinateField<P>;
  static_assert(std::is_same_v<typename S::F, F>);
};
using Ed25519Case = GadgetCase<EdwardsPoint, Ed25519DlogParameters, Selene>;
using HeliosCase = GadgetCase<HeliosPoint, HelioseleneDlogParameters, Selene>;
using SeleneCase = GadgetCase<SelenePoint, HelioseleneDlogParameters, Helios>;

// A ClaimedPoint's values fill one vector commitment.
constexpr size_t kRows = 512;

template <typename Case>
class DlogGadgetTest : public ::testing::Test {
 public:
  using P = typename Case::Point;
  using Params = typename Case::Parameters;
  using Suite = typename Case::Suite;
  using F = typename Case::F;
  using G = typename Suite::G;
  using L = LinComb<F>;
  static constexpr size_t kBits = Params::ScalarBits;
  using Challenge = std::pair<DlogChallenge<F, Params>, std::array<ChallengedGenerators<F, Params>, 1>>;

  static const DlogSetup<P, Params>& setup() {
    static const DlogSetup<P, Params> instance;
    return instance;
  }
  static const Generators<G>& generators() {
    static const Generators<G> instance = small_generators<G>(kRows);
    return instance;
  }
  static ProofGenerators<G> view() { return *generators().reduce(kRows); }

  template <typename T>
  static Challenge challenge(T& transcript) {
    return discrete_log_challenge(transcript, setup().curve, setup().table);
  }
  static Challenge challenge(uint8_t context_byte) {
    const std::array<uint8_t, 32> context{context_byte};
    Transcript transcript(context);
    return challenge(transcript);
  }

  static typename P::Scalar random_scalar(uint64_t seed) {
    DeterministicRandom rng(seed);
    return P::Scalar::random(rng);
  }

  // A prover circuit over one vector commitment opening to `values`.
  static Circuit<F> prover(const std::vector<F>& values, const F& mask) {
    SecretVec<F> list(values.begin(), values.end());
    SecretVec<PedersenVectorCommitment<F>> openings;
    openings.emplace_back(ScalarVector<F>(std::move(list)), mask);
    return Circuit<F>::new_prover(std::move(openings), {});
  }

  // The gadget over the claimed point at positions 0 .. 1 + 2·kBits of
  // vector commitment 0.
  static void gadget(Circuit<F>& circuit, const Challenge& challenge) {
    const ClaimedPoint<Params> claimed = committed_claimed_point<Params>(0, 0);
    const OnCurvePoint point = discrete_log(circuit, setup().curve, claimed, challenge.first, challenge.second[0]);
    EXPECT_EQ(point.x, claimed.x);
    EXPECT_EQ(point.y, claimed.y);
  }

  // The values of every constraint of the gadget run on a prover circuit
  // over `values`.
  static std::vector<F> constraint_values(const std::vector<F>& values, const Challenge& challenge) {
    Circuit<F> circuit = prover(values, F::ONE);
    gadget(circuit, challenge);
    const CircuitStatement<Suite> built = finish<Suite>(std::move(circuit), view(), 1, 0);
    std::vector<F> out;
    for (const L& constraint : built.statement.constraints()) out.push_back(evaluate(constraint, *built.witness));
    return out;
  }
};
using Cases = ::testing::Types<Ed25519Case, HeliosCase, SeleneCase>;
TYPED_TEST_SUITE(DlogGadgetTest, Cases);

// After one gate of its caller's, the gadget opens gates 1 .. 7 and adds 16
// constraints identical in both modes. Its own nine: per evaluation gate the
// scaled value tied to the left input, then the scaled derivative to the
// output; the inverse gate; the equation over the evaluations' right inputs.
TYPED_TEST(DlogGadgetTest, OpensSevenGatesAndSixteenConstraintsInOrder) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  using Params = typename TestFixture::Params;
  constexpr size_t kBits = TestFixture::kBits;
  const auto challenge = TestFixture::challenge(1);
  const auto witness = honest_witness<typename TestFixture::P, Params>(TestFixture::random_scalar(3));

  const auto build = [&](Circuit<F> circuit) {
    std::optional<std::pair<F, F>> leading;
    if (circuit.is_prover()) leading = std::pair{F::ONE, F::ONE};
    circuit.mul(std::nullopt, std::nullopt, leading);
    TestFixture::gadget(circuit, challenge);
    EXPECT_EQ(circuit.gate_count(), 8u);
    EXPECT_EQ(circuit.constraints().size(), 16u);
    return finish<typename TestFixture::Suite>(std::move(circuit), TestFixture::view(), 1, 0);
  };
  const auto proven = build(TestFixture::prover(witness.values(), F::ONE));
  const auto checked = build(Circuit<F>::new_verifier());
  expect_same_constraints(proven.statement.constraints(), checked.statement.constraints());

  using Terms = std::vector<std::pair<size_t, int>>;
  struct Expected {
    Terms al, ar, ao;
    F constant;
    size_t cg_terms;
  };
  const auto& points = challenge.first.challenge_points;
  constexpr size_t kNumeratorTerms = 2 * Params::YxCoefficients + Params::XCoefficients;
  std::vector<Expected> expected;
  for (size_t k = 0; k < 3; ++k) {
    const size_t gate = 4 + k;
    expected.push_back({{{gate, -1}}, {}, {}, points[k].x[0] * points[k].scaled_slope_gap, kBits});
    expected.push_back({{}, {}, {{gate, -1}}, points[k].two_y, kNumeratorTerms});
  }
  expected.push_back({{{7, -1}}, {}, {}, challenge.first.intercept, 2});
  expected.push_back({{}, {}, {{7, 1}}, -F::ONE, 0});
  expected.push_back({{}, {{4, 1}, {5, 1}, {6, 1}, {7, -1}}, {}, F::ZERO, kBits});

  const std::span<const L> constraints = proven.statement.constraints();
  const auto matches = [](const typename L::Terms& actual, const Terms& want) {
    if (actual.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
      if (actual[i].first != want[i].first || !equal(actual[i].second, int_<F>(want[i].second))) return false;
    }
    return true;
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const L& c = constraints[7 + i];
    const Expected& e = expected[i];
    EXPECT_TRUE(matches(c.al_terms(), e.al)) << "constraint " << 7 + i;
    EXPECT_TRUE(matches(c.ar_terms(), e.ar)) << "constraint " << 7 + i;
    EXPECT_TRUE(matches(c.ao_terms(), e.ao)) << "constraint " << 7 + i;
    EXPECT_TRUE(equal(c.constant(), e.constant)) << "constraint " << 7 + i;
    const size_t cg = c.cg_terms().empty() ? 0 : c.cg_terms().at(0).size();
    EXPECT_EQ(cg, e.cg_terms) << "constraint " << 7 + i;
  }

  // The digits weighted by minus their challenged generators, in order.
  const auto& digit_terms = constraints[15].cg_terms().at(0);
  for (size_t i = 0; i < kBits; ++i) {
    EXPECT_EQ(digit_terms[i].first, 2 + i);
    EXPECT_TRUE(equal(digit_terms[i].second, -challenge.second[0][i])) << i;
  }
}

// The honest witness satisfies every constraint for different challenges.
// Each fault leaves the gates' own constraints satisfied (the prover's
// values follow what it committed) and breaks only the final equation: a
// digit raised by one moves it by exactly minus that row's challenged
// generator.
TYPED_TEST(DlogGadgetTest, OnlyTheHonestWitnessSatisfiesTheEquation) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  using Params = typename TestFixture::Params;
  constexpr size_t kBits = TestFixture::kBits;
  constexpr size_t kDivisor = 2 + kBits;
  const typename P::Scalar s = TestFixture::random_scalar(7);
  const auto witness = honest_witness<P, Params>(s);
  const std::vector<F> honest = witness.values();

  for (const uint8_t context : {1, 2}) {
    const std::vector<F> values = TestFixture::constraint_values(honest, TestFixture::challenge(context));
    ASSERT_EQ(values.size(), 16u);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(equal(values[i], F::ZERO)) << "constraint " << i;
  }

  const auto challenge = TestFixture::challenge(1);
  const auto other = DivisorCurveAdapter<P>::to_xy(P::generator() * (s + P::Scalar::ONE)).value;
  struct Fault {
    std::string what;
    std::function<void(std::vector<F>&)> apply;
    std::optional<F> final_value;  // exact when known, else only non-zero
  };
  std::vector<Fault> faults = {
      {"claimed (s + 1)·G",
       [&](std::vector<F>& v) {
         v[0] = other.x;
         v[1] = other.y;
       },
       std::nullopt},
      {"divisor y coefficient", [](std::vector<F>& v) { v[kDivisor] += F::ONE; }, std::nullopt},
      {"divisor's last y·x coefficient", [](std::vector<F>& v) { v[kDivisor + Params::YxCoefficients] += F::ONE; },
       std::nullopt},
      {"divisor x^2 coefficient", [](std::vector<F>& v) { v[kDivisor + 1 + Params::YxCoefficients] += F::ONE; },
       std::nullopt},
      {"divisor constant", [](std::vector<F>& v) { v[kDivisor + kBits - 1] += F::ONE; }, std::nullopt},
  };
  for (const size_t digit : {size_t{0}, size_t{100}, kBits - 1}) {
    faults.push_back({"digit " + std::to_string(digit) + " + 1", [digit](std::vector<F>& v) { v[2 + digit] += F::ONE; },
                      -challenge.second[0][digit]});
  }
  for (const Fault& fault : faults) {
    std::vector<F> values = honest;
    fault.apply(values);
    const std::vector<F> results = TestFixture::constraint_values(values, challenge);
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_TRUE(equal(results[i], F::ZERO)) << fault.what << " " << i;
    if (fault.final_value) {
      EXPECT_TRUE(equal(results.back(), *fault.final_value)) << fault.what;
    } else {
      EXPECT_FALSE(equal(results.back(), F::ZERO)) << fault.what;
    }
  }
}

const std::array<uint8_t, 32> kContext = {0xd1, 0x06};

// Commits `values`, draws the challenge from the transcript after the
// commitment, proves the gadget's circuit, and verifies it with a fresh
// verifier circuit on a verifier transcript; true when the batch closes.
template <typename Fixture>
bool prove_and_verify(const std::vector<typename Fixture::F>& values) {
  using F = typename Fixture::F;
  using G = typename Fixture::G;
  using Suite = typename Fixture::Suite;
  DeterministicRandom rng(29);
  const ProofGenerators<G> view = Fixture::view();
  const F mask = F::random(rng);
  Vec<MultiexpPair<G>> pairs{{mask, view.h()}};
  for (size_t i = 0; i < values.size(); ++i) pairs.emplace_back(values[i], view.g_bold(i));
  const G commitment = multiexp_vartime<G>(pairs);

  Transcript transcript(kContext);
  transcript.push_commitment_lists<G>(std::span<const G>(&commitment, 1), {});
  Circuit<F> circuit = Fixture::prover(values, mask);
  Fixture::gadget(circuit, Fixture::challenge(transcript));
  CircuitStatementResult<Suite> built = std::move(circuit).template statement<Suite>(view, Vec<G>{commitment}, {});
  CircuitStatement<Suite>& proven = std::get<CircuitStatement<Suite>>(built);
  EXPECT_FALSE(std::move(proven.statement).prove(rng, transcript, std::move(*proven.witness)).has_value());
  const Vec<uint8_t> proof = std::move(transcript).into_proof_bytes();

  VerifierTranscript reader(kContext, proof);
  auto lists = reader.read_commitment_lists<Suite>(1, 0);
  EXPECT_TRUE(lists.is_ok());
  Circuit<F> verifier = Circuit<F>::new_verifier();
  Fixture::gadget(verifier, Fixture::challenge(reader));
  CircuitStatementResult<Suite> rebuilt =
      std::move(verifier).template statement<Suite>(view, std::move(lists.value().vector_commitments), {});
  CircuitStatement<Suite>& checked = std::get<CircuitStatement<Suite>>(rebuilt);
  GbpBatchVerifier<G> batch;
  if (std::move(checked.statement).verify(rng, batch, reader).has_value()) return false;
  EXPECT_EQ(reader.remaining(), 0u);
  return Fixture::generators().verify(std::move(batch));
}

// A proof under Wine costs seconds: each curve proves the honest witness
// and one fault. Wrong digits, like these faults, are judged on every curve
// by their constraint values above.
enum class Fault { kClaimedPoint, kDivisorCoefficient };
template <typename Case, Fault F>
struct ProofCase {
  using Base = Case;
  static constexpr Fault kFault = F;
};

template <typename Proof>
class DlogProofTest : public DlogGadgetTest<typename Proof::Base> {};
using ProvenCases = ::testing::Types<ProofCase<HeliosCase, Fault::kClaimedPoint>,
                                     ProofCase<SeleneCase, Fault::kDivisorCoefficient>>;
TYPED_TEST_SUITE(DlogProofTest, ProvenCases);

// A proof of a random scalar's multiplication verifies; the same proof over
// a wrong claimed point (the negation of the true one) or a tampered divisor
// coefficient does not.
TYPED_TEST(DlogProofTest, ProvesOnlyTheTrueMultiplication) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  constexpr size_t kBits = TestFixture::kBits;
  const typename P::Scalar s = TestFixture::random_scalar(11);
  const std::vector<F> honest = honest_witness<P, typename TestFixture::Params>(s).values();
  EXPECT_TRUE(prove_and_verify<TestFixture>(honest));

  std::vector<F> faulty = honest;
  switch (TypeParam::kFault) {
    case Fault::kClaimedPoint:
      faulty[1] = DivisorCurveAdapter<P>::to_xy(-(P::generator() * s)).value.y;
      break;
    case Fault::kDivisorCoefficient:
      faulty[2 + kBits + 5] += F::ONE;
      break;
  }
  EXPECT_FALSE(prove_and_verify<TestFixture>(faulty));
}

// A prover cannot evaluate a divisor that vanishes at a challenge point, nor
// invert the challenge line at a claimed point whose negation lies on it:
// both end the process in the inverse, where a verifier circuit opens the
// same gates without complaint.
TEST(DlogGadgetDeathTest, ProverEndsOnAZeroDenominator) {
  using Fixture = DlogGadgetTest<HeliosCase>;
  using F = Fixture::F;
  using Params = Fixture::Params;
  const auto challenge = Fixture::challenge(1);
  const auto witness = honest_witness<HeliosPoint, Params>(Fixture::random_scalar(5));

  // D moved by its value at the second challenge point, through its
  // constant, the last value.
  const ChallengePoint<F, Params>& c1 = challenge.first.challenge_points[1];
  const auto horner = [&](std::span<const F> tail_lowest_first, const F& constant) {
    F value = F::ZERO;
    for (size_t i = tail_lowest_first.size(); i-- > 0;) value = (value + tail_lowest_first[i]) * c1.x[0];
    return value + constant;
  };
  const F at_c1 = horner(witness.poly.x_coefficients, witness.poly.zero_coefficient) +
                  c1.y * horner(witness.poly.yx_coefficients[0], witness.poly.y_coefficients[0]);
  std::vector<F> vanishing = witness.values();
  vanishing.back() -= at_c1;

  // The claimed point -C0.
  const ChallengePoint<F, Params>& c0 = challenge.first.challenge_points[0];
  std::vector<F> on_line = witness.values();
  on_line[0] = c0.x[0];
  on_line[1] = -c0.y;

  Circuit<F> verifier = Circuit<F>::new_verifier();
  Fixture::gadget(verifier, challenge);
  EXPECT_EQ(verifier.gate_count(), 7u);
  const auto message = PanicText("gadgets.h", "assertion `left == right` failed\n  left: 0\n right: 1");
  for (const std::vector<F>* values : {&vanishing, &on_line}) {
    EXPECT_DEATH(
        {
          Circuit<F> circuit = Fixture::prover(*values, F::ONE);
          Fixture::gadget(circuit, challenge);
        },
        message);
  }
}

}  // namespace
}  // namespace fcmp::test
