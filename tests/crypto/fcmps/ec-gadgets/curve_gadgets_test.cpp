// The on-curve and fixed-point addition gadgets on the three curves whose
// coordinates are native to a circuit: Helios points in the Selene circuit,
// Selene points in the Helios circuit and Ed25519 points, as coordinates of
// Wei25519, in the Selene circuit. Points and their sums come from the
// curves' own arithmetic and divisor-curve maps (checked against PARI/GP
// elsewhere). Constraints are judged by an evaluator over the statement's
// witness, and whole circuits by proving and verifying them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "../../ed25519/panic_text.h"
#include "../circuit_checks.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/divisor_curves.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

// Points P whose coordinates are scalars of the proof curve Suite.
template <typename S, typename P>
struct CurveCase {
  using Suite = S;
  using Point = P;
  using F = typename S::F;
  using Adapter = DivisorCurveAdapter<P>;
  static_assert(std::same_as<typename Adapter::FieldElement, F>);
};
using Cases = ::testing::Types<CurveCase<Selene, HeliosPoint>, CurveCase<Helios, SelenePoint>,
                               CurveCase<Selene, EdwardsPoint>>;

template <typename F>
struct Xy {
  F x;
  F y;
};

template <typename Case>
class CurveGadgetsTest : public ::testing::Test {
 public:
  using F = typename Case::F;
  using G = typename Case::Suite::G;
  using P = typename Case::Point;
  using L = LinComb<F>;

  CurveGadgetsTest() : gens_(small_generators<G>(16)) {}

  static CurveCoefficients<F> curve() { return {Case::Adapter::a(), Case::Adapter::b()}; }

  static Xy<F> xy(const P& point) {
    const auto affine = Case::Adapter::to_xy(point);
    EXPECT_EQ(affine.is_some.unwrap_u8(), 1);
    return {affine.value.x, affine.value.y};
  }
  // k times the generator, for k below 256.
  static P multiple(uint8_t k) {
    Repr scalar{};
    scalar[0] = k;
    return P::generator() * P::Scalar::from_repr(scalar).value;
  }

  // A prover circuit over one vector commitment opening to `values`.
  static Circuit<F> prover(const std::vector<F>& values, const F& mask) {
    SecretVec<F> list(values.begin(), values.end());
    SecretVec<PedersenVectorCommitment<F>> openings;
    openings.emplace_back(ScalarVector<F>(std::move(list)), mask);
    return Circuit<F>::new_prover(std::move(openings), {});
  }

  // On a prover circuit over the opening [x1, y1, x2, y2]: b = (x1, y1) and
  // c = (x2, y2) on the curve, then c = a + b. 10 gates, 24 constraints.
  static void add_circuit(Circuit<F>& circuit, const Xy<F>& a) {
    const OnCurvePoint b = on_curve(circuit, curve(), Variable::CG(0, 0), Variable::CG(0, 1));
    const OnCurvePoint c = on_curve(circuit, curve(), Variable::CG(0, 2), Variable::CG(0, 3));
    EXPECT_EQ(incomplete_add_fixed(circuit, a.x, a.y, b, c).x, c.x);
  }

  ProofGenerators<G> view(size_t rows) const { return *gens_.reduce(rows); }

  Generators<G> gens_;
};
TYPED_TEST_SUITE(CurveGadgetsTest, Cases);

// Each layout hands the gadget its coordinates as variables of different
// kinds, after gates the gadget must number past.
TYPED_TEST(CurveGadgetsTest, OnCurveSquaresCubesAndChecksTheEquation) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  const Xy<F> point = TestFixture::xy(TestFixture::multiple(5));
  const CurveCoefficients<F> curve = TestFixture::curve();
  // y^2 - x^3 - a·x - b for the curve's coefficients.
  const auto equation = [&](const Xy<F>& p) { return p.y * p.y - p.x * p.x * p.x - curve.a * p.x - curve.b; };

  struct Layout {
    const char* what;
    size_t first_gate;
    // Opens the gates before the gadget and returns the coordinates.
    std::pair<Variable, Variable> (*place)(Circuit<F>&, const Xy<F>&);
  };
  const Layout layouts[] = {
      {"commitment positions", 0,
       [](Circuit<F>&, const Xy<F>&) { return std::pair{Variable::CG(0, 0), Variable::CG(0, 1)}; }},
      {"a gate output and a gate input", 2,
       [](Circuit<F>& circuit, const Xy<F>& p) {
         // Gate 0 = (x / 2, 2) gives x as its output, gate 1 = (y, 1) y as
         // its left input.
         std::optional<std::pair<F, F>> x_gate;
         std::optional<std::pair<F, F>> y_gate;
         if (circuit.is_prover()) {
           x_gate = std::pair{p.x * int_<F>(2).invert().value, int_<F>(2)};
           y_gate = std::pair{p.y, F::ONE};
         }
         const Gate first = circuit.mul(std::nullopt, std::nullopt, x_gate);
         const Gate second = circuit.mul(std::nullopt, std::nullopt, y_gate);
         return std::pair{first.output, second.left};
       }},
  };

  for (const Layout& layout : layouts) {
    for (const bool off_curve : {false, true}) {
      const Xy<F> claimed{point.x, off_curve ? point.y + F::ONE : point.y};
      const auto build = [&](Circuit<F> circuit, const Xy<F>& p) {
        const auto [x, y] = layout.place(circuit, p);
        const size_t before = circuit.constraints().size();
        const OnCurvePoint result = on_curve(circuit, curve, x, y);
        EXPECT_EQ(result.x, x);
        EXPECT_EQ(result.y, y);
        EXPECT_EQ(circuit.gate_count(), layout.first_gate + 3);
        EXPECT_EQ(circuit.constraints().size(), before + 7);
        return finish<typename TypeParam::Suite>(std::move(circuit), this->view(8), 1, 0);
      };
      const std::string what = std::string(layout.what) + (off_curve ? ", off the curve" : "");
      const auto proven = build(TestFixture::prover({claimed.x, claimed.y}, F::ONE), claimed);
      const auto checked = build(Circuit<F>::new_verifier(), claimed);
      expect_same_constraints(proven.statement.constraints(), checked.statement.constraints());

      const ArithmeticCircuitWitness<F>& w = *proven.witness;
      const size_t g = layout.first_gate;
      const std::pair<F, F> gates[] = {
          {claimed.x, claimed.x}, {claimed.x * claimed.x, claimed.x}, {claimed.y, claimed.y}};
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(equal(w.aL[g + i], gates[i].first)) << what << " gate " << i;
        EXPECT_TRUE(equal(w.aR[g + i], gates[i].second)) << what << " gate " << i;
      }
      const std::span<const L> constraints = proven.statement.constraints();
      for (size_t i = 0; i < constraints.size(); ++i) {
        const F expected = i + 1 == constraints.size() ? equation(claimed) : F::ZERO;
        EXPECT_TRUE(equal(evaluate(constraints[i], w), expected)) << what << " constraint " << i;
      }
      EXPECT_EQ(equal(equation(claimed), F::ZERO), !off_curve) << what;
    }
  }
}

TYPED_TEST(CurveGadgetsTest, IncompleteAddFixedHoldsExactlyForTheSum) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  using P = typename TestFixture::P;
  const P a = TestFixture::multiple(5);
  const P b = TestFixture::multiple(7);
  const Xy<F> a_xy = TestFixture::xy(a);
  const Xy<F> b_xy = TestFixture::xy(b);
  const Xy<F> sum = TestFixture::xy(a + b);
  // The addition's constraints follow the 14 of the two on_curve calls.
  constexpr size_t kFall = 14 + 6;

  struct Case {
    const char* what;
    Xy<F> c;
    // Constraint index -> its value; every other constraint is zero.
    std::optional<std::pair<size_t, F>> broken;
  };
  const Xy<F> other = TestFixture::xy(a + b + P::generator());
  const std::vector<Case> cases = {
      {"c = a + b", sum, std::nullopt},
      {"c = -(a + b)", {sum.x, -sum.y}, std::pair{kFall, int_<F>(-2) * sum.y}},
      {"c = a + b + G", other, std::nullopt},
  };
  for (const Case& test : cases) {
    Circuit<F> circuit = TestFixture::prover({b_xy.x, b_xy.y, test.c.x, test.c.y}, F::ONE);
    TestFixture::add_circuit(circuit, a_xy);
    EXPECT_EQ(circuit.gate_count(), 10u) << test.what;
    EXPECT_EQ(circuit.constraints().size(), 24u) << test.what;
    Circuit<F> verifier = Circuit<F>::new_verifier();
    TestFixture::add_circuit(verifier, a_xy);
    const auto proven = finish<typename TypeParam::Suite>(std::move(circuit), this->view(16), 1, 0);
    const auto checked = finish<typename TypeParam::Suite>(std::move(verifier), this->view(16), 1, 0);
    expect_same_constraints(proven.statement.constraints(), checked.statement.constraints());

    const ArithmeticCircuitWitness<F>& w = *proven.witness;
    // The inverse gate and the slope: (x1 - x0)·inverse = 1 and
    // slope·(x1 - x0) = y1 - y0, checked by products.
    const F dx1 = b_xy.x - a_xy.x;
    EXPECT_TRUE(equal(w.aL[6], dx1)) << test.what;
    EXPECT_TRUE(equal(w.aR[6] * dx1, F::ONE)) << test.what;
    EXPECT_TRUE(equal(w.aL[7] * dx1, b_xy.y - a_xy.y)) << test.what;
    for (size_t gate = 8; gate < 10; ++gate) EXPECT_TRUE(equal(w.aL[gate], w.aL[7])) << test.what;

    const std::span<const L> constraints = proven.statement.constraints();
    size_t nonzero = 0;
    for (size_t i = 0; i < constraints.size(); ++i) {
      const F value = evaluate(constraints[i], w);
      if (!equal(value, F::ZERO)) ++nonzero;
      if (test.broken && test.broken->first == i) {
        EXPECT_TRUE(equal(value, test.broken->second)) << test.what << " constraint " << i;
      } else if (test.broken) {
        EXPECT_TRUE(equal(value, F::ZERO)) << test.what << " constraint " << i;
      }
    }
    EXPECT_EQ(nonzero > 0, &test != &cases[0]) << test.what;
  }
}

TYPED_TEST(CurveGadgetsTest, IncompleteAddFixedCannotProveDoublingOrCancelling) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const P a = TestFixture::multiple(5);
  const Xy<F> a_xy = TestFixture::xy(a);
  const Xy<F> double_a = TestFixture::xy(a + a);
  for (const Xy<F>& b : {a_xy, Xy<F>{a_xy.x, -a_xy.y}}) {
    Circuit<F> verifier = Circuit<F>::new_verifier();
    TestFixture::add_circuit(verifier, a_xy);
    EXPECT_EQ(verifier.gate_count(), 10u);
    EXPECT_DEATH(
        {
          Circuit<F> circuit = TestFixture::prover({b.x, b.y, double_a.x, double_a.y}, F::ONE);
          TestFixture::add_circuit(circuit, a_xy);
        },
        PanicText("gadgets.h", "assertion `left == right` failed\n  left: 0\n right: 1"));
  }
}

const std::array<uint8_t, 32> kContext = {0xc1, 0x2c};

// Proves the addition circuit for c and verifies it with a fresh verifier
// circuit; true when the batch closes.
template <typename Fixture, typename Suite>
bool prove_and_verify(const Fixture& fixture, const Generators<typename Suite::G>& gens,
                      const Xy<typename Suite::F>& a, const Xy<typename Suite::F>& b,
                      const Xy<typename Suite::F>& c) {
  using F = typename Suite::F;
  using G = typename Suite::G;
  DeterministicRandom rng(17);
  const std::vector<F> values = {b.x, b.y, c.x, c.y};
  const F mask = F::random(rng);
  G commitment = gens.reduce(16)->h() * mask;
  for (size_t i = 0; i < values.size(); ++i) commitment += gens.reduce(16)->g_bold(i) * values[i];

  Circuit<F> circuit = Fixture::prover(values, mask);
  Fixture::add_circuit(circuit, a);
  CircuitStatementResult<Suite> built =
      std::move(circuit).template statement<Suite>(fixture.view(10), Vec<G>{commitment}, {});
  CircuitStatement<Suite>& proven = std::get<CircuitStatement<Suite>>(built);
  Transcript transcript(kContext);
  transcript.push_commitment_lists<G>(std::span<const G>(&commitment, 1), {});
  EXPECT_FALSE(std::move(proven.statement).prove(rng, transcript, std::move(*proven.witness)).has_value());
  const Vec<uint8_t> proof = std::move(transcript).into_proof_bytes();

  VerifierTranscript reader(kContext, proof);
  auto lists = reader.read_commitment_lists<Suite>(1, 0);
  EXPECT_TRUE(lists.is_ok());
  Circuit<F> verifier = Circuit<F>::new_verifier();
  Fixture::add_circuit(verifier, a);
  CircuitStatementResult<Suite> rebuilt = std::move(verifier).template statement<Suite>(
      fixture.view(10), std::move(lists.value().vector_commitments), {});
  CircuitStatement<Suite>& checked = std::get<CircuitStatement<Suite>>(rebuilt);
  GbpBatchVerifier<G> batch;
  if (std::move(checked.statement).verify(batch, reader).has_value()) return false;
  EXPECT_EQ(reader.remaining(), 0u);
  return gens.verify(std::move(batch));
}

TYPED_TEST(CurveGadgetsTest, AdditionCircuitProvesAndVerifiesOnlyForTheSum) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  using Suite = typename TypeParam::Suite;
  const P a = TestFixture::multiple(11);
  const P b = TestFixture::multiple(13);
  const Xy<F> a_xy = TestFixture::xy(a);
  const Xy<F> b_xy = TestFixture::xy(b);
  const Xy<F> sum = TestFixture::xy(a + b);
  EXPECT_TRUE((prove_and_verify<TestFixture, Suite>(*this, this->gens_, a_xy, b_xy, sum)));
  EXPECT_FALSE((prove_and_verify<TestFixture, Suite>(*this, this->gens_, a_xy, b_xy, Xy<F>{sum.x, -sum.y})));
  EXPECT_FALSE((prove_and_verify<TestFixture, Suite>(*this, this->gens_, a_xy, b_xy,
                                                     Xy<F>{sum.x, sum.y + F::ONE})));
}

}  // namespace
}  // namespace fcmp::test
