// The circuit builder in both modes and the inverse gadget, for the Helios
// and the Selene circuit through one typed suite. Values are small integers
// whose sums and products are worked out by hand; constraints are judged by
// an evaluator over the witness the finished statement carries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "../../ed25519/panic_text.h"
#include "../circuit_checks.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/circuit-abstraction/gadgets.h"

namespace fcmp::test {
namespace {

using Suites = ::testing::Types<Helios, Selene>;

// Typed fixture run once per curve: F is the suite's scalar field, G its group, and L the linear
// combinations the circuit builds over F.
template <typename Suite>
class CircuitTest : public ::testing::Test {
 protected:
  using F = typename Suite::F;
  using G = typename Suite::G;
  using L = LinComb<F>;

  // Eight generators per list is enough for every view the tests take (1, 2 or 4 rows).
  CircuitTest() : gens_(small_generators<G>(8)) {}

  // A prover circuit with opening 0 = [11, 13] (mask 1), Pedersen opening
  // 0 = 17 (mask 2), and gates 0 = (2, 3) and 1 = (5, 7).
  static Circuit<F> two_gate_prover() {
    SecretVec<PedersenVectorCommitment<F>> openings;
    SecretVec<F> values;
    values.push_back(int_<F>(11));
    values.push_back(int_<F>(13));
    openings.emplace_back(ScalarVector<F>(std::move(values)), int_<F>(1));
    SecretVec<PedersenCommitment<F>> pedersen;
    pedersen.emplace_back(int_<F>(17), int_<F>(2));
    Circuit<F> circuit = Circuit<F>::new_prover(std::move(openings), std::move(pedersen));
    // With no tied inputs the gate only records its wires: here aL(0) = 2, aR(0) = 3, and the
    // statement test below checks aO(0) = 6; the second gate gives 5, 7 and 35.
    circuit.mul(std::nullopt, std::nullopt, std::pair{int_<F>(2), int_<F>(3)});
    circuit.mul(std::nullopt, std::nullopt, std::pair{int_<F>(5), int_<F>(7)});
    return circuit;
  }

  // Reduces the fixture's generators to `rows` rows; the dereference relies on every row count
  // used here being within the eight generators.
  ProofGenerators<G> view(size_t rows) const { return *gens_.reduce(rows); }

  Generators<G> gens_;
};
// Every TYPED_TEST below runs for both Helios and Selene with TypeParam set to the suite.
TYPED_TEST_SUITE(CircuitTest, Suites);

// A gate's wires carry its own number: the gate at position n uses aL(n), aR(n) and aO(n).
void expect_gate(const Gate& gate, size_t n) {
  EXPECT_EQ(gate.left, Variable::aL(n));
  EXPECT_EQ(gate.right, Variable::aR(n));
  EXPECT_EQ(gate.output, Variable::aO(n));
}

// One verifier circuit takes one gate per case, so case n's gate is gate n and each tie is the
// given input minus that gate's wire; for "left only" at n = 1 the constraint is 3·aO(0) + 5 −
// aL(1).
TYPED_TEST(CircuitTest, MulNumbersGatesFromZeroAndTiesTheGivenInputs) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  const L a = L().term(int_<F>(3), Variable::aO(0)).add_constant(int_<F>(5));
  const L b = L().term(int_<F>(-2), Variable::CG(1, 4));

  struct Case {
    const char* what;
    std::optional<L> a;
    std::optional<L> b;
    // The constraints the gate n adds, given n.
    std::vector<L> (*expected)(size_t n, const L& a, const L& b);
  };
  // Cases share the circuit, so constraints accumulate 0, 1, 1 and 2 at a time, 4 in all, and
  // `before` indexes where each case's new ones start.
  const std::vector<Case> cases = {
      {"neither input tied", std::nullopt, std::nullopt, [](size_t, const L&, const L&) { return std::vector<L>{}; }},
      {"left only", a, std::nullopt,
       [](size_t n, const L& a, const L&) { return std::vector<L>{a.term(-F::ONE, Variable::aL(n))}; }},
      {"right only", std::nullopt, b,
       [](size_t n, const L&, const L& b) { return std::vector<L>{b.term(-F::ONE, Variable::aR(n))}; }},
      {"both, left first", a, b,
       [](size_t n, const L& a, const L& b) {
         // When both inputs are tied the left constraint is appended before the right one, and the
         // comparison is order-sensitive.
         return std::vector<L>{a.term(-F::ONE, Variable::aL(n)), b.term(-F::ONE, Variable::aR(n))};
       }},
  };

  // A verifier circuit starts with no gates and accepts gates without witnesses.
  Circuit<F> circuit = Circuit<F>::new_verifier();
  EXPECT_FALSE(circuit.is_prover());
  EXPECT_EQ(circuit.gate_count(), 0u);
  size_t before = 0;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& test = cases[n];
    expect_gate(circuit.mul(test.a, test.b, std::nullopt), n);
    EXPECT_EQ(circuit.gate_count(), n + 1) << test.what;
    const std::vector<L> expected = test.expected(n, a, b);
    // ASSERT stops the test before the loop would index past the constraints actually added.
    ASSERT_EQ(circuit.constraints().size(), before + expected.size()) << test.what;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(same_lincomb(circuit.constraints()[before + i], expected[i])) << test.what << " constraint " << i;
    }
    before += expected.size();
  }
}

// Eval computes constant plus each coefficient times the recorded value; for "outputs of both
// gates" that is −6 + 35 = 29, and a repeated variable adds up, 1·2 + 3·2 = 8.
TYPED_TEST(CircuitTest, EvalSumsTermsOverTheProverValues) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  const Circuit<F> circuit = TestFixture::two_gate_prover();
  EXPECT_TRUE(circuit.is_prover());

  struct Case {
    const char* what;
    L lc;
    int64_t expected;
  };
  // For "commitment without opening ignored" only CG(0, 0) counts, 2·11 = 22, because the prover
  // holds just opening 0; for the last case 2 + 7 + 2·6 + 11 + 17 − 40 = 9.
  const std::vector<Case> cases = {
      {"empty", L(), 0},
      {"constant only", L().add_constant(int_<F>(9)), 9},
      {"left input", L::from_variable(Variable::aL(1)), 5},
      {"right input scaled", L().term(int_<F>(4), Variable::aR(0)), 12},
      {"output is left times right", L::from_variable(Variable::aO(1)), 35},
      {"outputs of both gates", L().term(-F::ONE, Variable::aO(0)).term(F::ONE, Variable::aO(1)), 29},
      {"same variable twice", L().term(F::ONE, Variable::aL(0)).term(int_<F>(3), Variable::aL(0)), 8},
      {"commitment position", L::from_variable(Variable::CG(0, 1)), 13},
      {"commitment without opening ignored",
       L().term(int_<F>(2), Variable::CG(0, 0)).term(int_<F>(100), Variable::CG(1, 5)).term(F::ONE, Variable::CG(3, 9)), 22},
      {"Pedersen value", L().term(int_<F>(-1), Variable::V(0)), -17},
      {"every kind with a constant",
       L().term(F::ONE, Variable::aL(0))
           .term(F::ONE, Variable::aR(1))
           .term(int_<F>(2), Variable::aO(0))
           .term(F::ONE, Variable::CG(0, 0))
           .term(F::ONE, Variable::V(0))
           .add_constant(int_<F>(-40)),
       2 + 7 + 12 + 11 + 17 - 40},
  };
  for (const Case& test : cases) {
    const std::optional<F> value = circuit.eval(test.lc);
    ASSERT_TRUE(value.has_value()) << test.what;
    // Negative expectations go through int_, so −17 is the field negation of 17.
    EXPECT_TRUE(equal(*value, int_<F>(test.expected))) << test.what;
  }

  // A verifier has no values, so eval returns nothing even for a combination that is only a
  // constant.
  const Circuit<F> verifier = Circuit<F>::new_verifier();
  EXPECT_FALSE(verifier.eval(L().add_constant(int_<F>(9))).has_value());
}

// Both circuits get the same gates and constraints so their statements can be compared; the second
// constraint holds because 35 − 3·11 − 2 = 0.
TYPED_TEST(CircuitTest, StatementCarriesTheWitnessOfAProverCircuit) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  // V(0) = 17 and aO(1) - 3·CG(0, 0) = 2, true for the recorded values.
  const auto constrain = [](Circuit<F>& circuit) {
    circuit.add_constraint(L::from_variable(Variable::V(0)).add_constant(int_<F>(-17)));
    circuit.add_constraint(
        L::from_variable(Variable::aO(1)).term(int_<F>(-3), Variable::CG(0, 0)).add_constant(int_<F>(-2)));
  };
  Circuit<F> prover = TestFixture::two_gate_prover();
  constrain(prover);
  Circuit<F> verifier = Circuit<F>::new_verifier();
  // Gates without witnesses keep the verifier's gate count equal to the prover's.
  verifier.mul(std::nullopt, std::nullopt, std::nullopt);
  verifier.mul(std::nullopt, std::nullopt, std::nullopt);
  constrain(verifier);

  // Two rows fit the two gates, and the counts 1 and 1 match the one vector opening and one
  // Pedersen opening.
  CircuitStatement<TypeParam> proven = finish<TypeParam>(std::move(prover), this->view(2), 1, 1);
  CircuitStatement<TypeParam> checked = finish<TypeParam>(std::move(verifier), this->view(2), 1, 1);
  EXPECT_FALSE(checked.witness.has_value());
  expect_same_constraints(proven.statement.constraints(), checked.statement.constraints());

  ASSERT_TRUE(proven.witness.has_value());
  const ArithmeticCircuitWitness<F>& w = *proven.witness;
  // The expected wires are those of two_gate_prover: inputs (2, 3) and (5, 7), outputs 6 and 35.
  const std::pair<const ScalarVector<F>*, std::vector<int64_t>> lists[] = {
      {&w.aL, {2, 5}}, {&w.aR, {3, 7}}, {&w.aO, {6, 35}}};
  for (const auto& [list, expected] : lists) {
    ASSERT_EQ(list->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(equal((*list)[i], int_<F>(expected[i])));
  }
  ASSERT_EQ(w.commitment_openings.size(), 1u);
  ASSERT_EQ(w.commitment_openings[0].values.size(), 2u);
  EXPECT_TRUE(equal(w.commitment_openings[0].values[1], int_<F>(13)));
  EXPECT_TRUE(equal(w.commitment_openings[0].mask, int_<F>(1)));
  ASSERT_EQ(w.pedersen_openings.size(), 1u);
  EXPECT_TRUE(equal(w.pedersen_openings[0].value, int_<F>(17)));
  EXPECT_TRUE(equal(w.pedersen_openings[0].mask, int_<F>(2)));
  // The constraints are checked with the test's own evaluator over the statement's witness, not
  // with the circuit's eval.
  for (const L& constraint : proven.statement.constraints()) EXPECT_TRUE(equal(evaluate(constraint, w), F::ZERO));
}

// A prover circuit with no gates and no openings yields a witness of one gate whose three wires
// are zero, on a one-row view.
TYPED_TEST(CircuitTest, StatementOfAProverCircuitWithoutGatesHoldsOneZeroGate) {
  using F = typename TestFixture::F;
  CircuitStatement<TypeParam> result =
      finish<TypeParam>(Circuit<F>::new_prover({}, {}), this->view(1), 0, 0);
  ASSERT_TRUE(result.witness.has_value());
  for (const ScalarVector<F>* list : {&result.witness->aL, &result.witness->aR, &result.witness->aO}) {
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE(equal((*list)[0], F::ZERO));
  }
  EXPECT_TRUE(result.statement.constraints().empty());
}

// Each case: constraints over n = 4 generators with c vector and m Pedersen
// commitments, and the error statement must report (or none), in either
// mode.
TYPED_TEST(CircuitTest, StatementReturnsTheFirstStatementError) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  // Each case is run in both modes with c vector and m Pedersen commitments over four rows;
  // `expected` is the error to report, or none when the statement must be built.
  struct Case {
    const char* what;
    std::vector<L> constraints;
    size_t c;
    size_t m;
    std::optional<StatementError> expected;
  };
  // The first case puts its commitment fault in an earlier constraint than its gate fault; CG(1,
  // 4) has both faults in one term and reports TermOutOfRange; the two unconstrained cases reject
  // a zero V coefficient and a constraint holding two V(0) pairs; "pinned" passes with one V term
  // beside a CG term.
  const std::vector<Case> cases = {
      {"commitment number out of range before a gate index out of range",
       {L::from_variable(Variable::CG(1, 0)), L::from_variable(Variable::aL(4))}, 1, 0,
       StatementError::CommitmentOutOfRange},
      {"one constraint with both faults", {L::from_variable(Variable::CG(1, 4))}, 1, 0,
       StatementError::TermOutOfRange},
      {"Pedersen index out of range", {L::from_variable(Variable::V(1))}, 0, 1,
       StatementError::PedersenCommitmentOutOfRange},
      {"no Pedersen commitments, no V terms", {L::from_variable(Variable::aO(3))}, 0, 0, std::nullopt},
      {"only V pair has a zero coefficient", {L().term(F::ZERO, Variable::V(0))}, 0, 1,
       StatementError::UnconstrainedPedersenCommitment},
      {"commitment only in a constraint with two V pairs",
       {L().term(F::ONE, Variable::V(0)).term(F::ONE, Variable::V(0))}, 0, 1,
       StatementError::UnconstrainedPedersenCommitment},
      {"pinned", {L().term(int_<F>(5), Variable::V(0)).term(F::ONE, Variable::CG(0, 3))}, 1, 1, std::nullopt},
  };
  for (const Case& test : cases) {
    // The error must not depend on the mode, so each case is built as verifier and as prover.
    for (const bool prover : {false, true}) {
      SecretVec<PedersenVectorCommitment<F>> openings;
      // The openings hold no values and unit masks because only their number reaches the
      // statement's checks here.
      for (size_t i = 0; i < test.c; ++i) openings.emplace_back(ScalarVector<F>(), F::ONE);
      SecretVec<PedersenCommitment<F>> pedersen;
      for (size_t i = 0; i < test.m; ++i) pedersen.emplace_back(F::ONE, F::ONE);
      Circuit<F> circuit = prover ? Circuit<F>::new_prover(std::move(openings), std::move(pedersen))
                                  : Circuit<F>::new_verifier();
      for (const L& constraint : test.constraints) circuit.add_constraint(constraint);
      // The statement is taken from an rvalue, so the circuit is moved in; the placeholder counts
      // set c and m.
      CircuitStatementResult<TypeParam> r = std::move(circuit).template statement<TypeParam>(
          this->view(4), placeholder_points<typename TestFixture::G>(test.c),
          placeholder_points<typename TestFixture::G>(test.m));
      const std::string where = std::string(test.what) + (prover ? " (prover)" : " (verifier)");
      if (test.expected) {
        ASSERT_TRUE(std::holds_alternative<StatementError>(r)) << where;
        EXPECT_EQ(std::get<StatementError>(r), *test.expected) << where;
      } else {
        ASSERT_TRUE(std::holds_alternative<CircuitStatement<TypeParam>>(r)) << where;
        // A built statement carries a witness exactly when the circuit was a prover.
        EXPECT_EQ(std::get<CircuitStatement<TypeParam>>(r).witness.has_value(), prover) << where;
      }
    }
  }
}

TYPED_TEST(CircuitTest, MisuseIsFatal) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  // Passing a witness pair to a verifier's gate ends the process.
  EXPECT_DEATH(
      {
        Circuit<F> verifier = Circuit<F>::new_verifier();
        verifier.mul(std::nullopt, std::nullopt, std::pair{F::ONE, F::ONE});
      },
      PanicText("circuit.h", "a witness was given to a verifier circuit"));

  // A prover gate without its inputs would shift every later gate's values
  // by one and hand out a wrong witness; it ends the process instead, after
  // earlier gates or on the first, called directly or through a gadget.
  const auto gate_without_witness = [](Circuit<F> circuit) {
    // Ties the left input but gives no witness, which a prover circuit refuses.
    circuit.mul(L::from_variable(Variable::CG(0, 0)), std::nullopt, std::nullopt);
  };
  const auto inverse_without_witness = [](Circuit<F> circuit) {
    (void)inverse(circuit, L().add_constant(int_<F>(7)), std::optional<F>());
  };
  // The refusal is checked after two earlier gates, on the very first gate, and through the
  // inverse gadget given no value.
  EXPECT_DEATH(gate_without_witness(TestFixture::two_gate_prover()),
               PanicText("circuit.h", "a prover circuit's gate was given no witness"));
  EXPECT_DEATH(gate_without_witness(Circuit<F>::new_prover({}, {})),
               PanicText("circuit.h", "a prover circuit's gate was given no witness"));
  EXPECT_DEATH(inverse_without_witness(TestFixture::two_gate_prover()),
               PanicText("circuit.h", "a prover circuit's gate was given no witness"));

  // Two gates, one opening of two values, one Pedersen opening.
  const Circuit<F> circuit = TestFixture::two_gate_prover();
  // two_gate_prover has 2 gates, an opening of 2 values and 1 Pedersen opening, so each index
  // shown is the first one past its list or beyond.
  const std::pair<L, std::string> out_of_range[] = {
      {L::from_variable(Variable::aL(2)), "index out of bounds: the len is 2 but the index is 2"},
      {L::from_variable(Variable::aR(5)), "index out of bounds: the len is 2 but the index is 5"},
      {L::from_variable(Variable::aO(3)), "index out of bounds: the len is 2 but the index is 3"},
      {L::from_variable(Variable::CG(0, 2)), "index out of bounds: the len is 2 but the index is 2"},
      {L::from_variable(Variable::V(1)), "index out of bounds: the len is 1 but the index is 1"},
  };
  for (const auto& [lc, message] : out_of_range) {
    // Only the ".h" suffix of the panic location is matched, so the same message is accepted from
    // whichever header indexes.
    EXPECT_DEATH((void)circuit.eval(lc), PanicText(".h", message)) << message;
  }
}

// The inverse gadget adds one gate whose left wire is tied to the combination and whose output
// must be one, so the right wire is the inverse.
TYPED_TEST(CircuitTest, InverseExposesTheInverseOfANonZeroValue) {
  using F = typename TestFixture::F;
  using L = typename TestFixture::L;
  // The inverted combination 2·CG(0, 0) + 1 is 7 under the opening [3].
  const L seven = L().term(int_<F>(2), Variable::CG(0, 0)).add_constant(F::ONE);
  // A filler gate comes first so the gadget's gate is gate 1; the filler ties nothing, so both
  // constraints counted come from the gadget.
  const auto build = [&](Circuit<F> circuit, const std::optional<F>& witness) {
    // The filler gate needs witness values only in prover mode, because a verifier dies when given
    // them.
    circuit.mul(std::nullopt, std::nullopt,
                circuit.is_prover() ? std::optional(std::pair{F::ONE, F::ONE}) : std::nullopt);
    const auto [value, inverse_] = inverse(circuit, seven, witness);
    EXPECT_EQ(value, Variable::aL(1));
    EXPECT_EQ(inverse_, Variable::aR(1));
    EXPECT_EQ(circuit.gate_count(), 2u);
    EXPECT_EQ(circuit.constraints().size(), 2u);
    // Two rows for the two gates, one vector commitment for the opening, no Pedersen commitments.
    return finish<TypeParam>(std::move(circuit), this->view(2), 1, 0);
  };
  const auto opening = [] {
    SecretVec<PedersenVectorCommitment<F>> openings;
    // One opening holding [3] with mask 1, so the inverted combination evaluates to 2·3 + 1 = 7.
    SecretVec<F> values(1, int_<F>(3));
    openings.emplace_back(ScalarVector<F>(std::move(values)), F::ONE);
    return Circuit<F>::new_prover(std::move(openings), {});
  };

  // The honest witness is the combination's own value, 7.
  const CircuitStatement<TypeParam> honest = build(opening(), int_<F>(7));
  const CircuitStatement<TypeParam> checked = build(Circuit<F>::new_verifier(), std::nullopt);
  expect_same_constraints(honest.statement.constraints(), checked.statement.constraints());
  const ArithmeticCircuitWitness<F>& w = *honest.witness;
  // The gadget stores 7 on the left wire, 7⁻¹ on the right, and their product 1 as the output.
  EXPECT_TRUE(equal(w.aL[1], int_<F>(7)));
  EXPECT_TRUE(equal(w.aR[1] * int_<F>(7), F::ONE));
  EXPECT_TRUE(equal(w.aO[1], F::ONE));
  for (const L& constraint : honest.statement.constraints()) EXPECT_TRUE(equal(evaluate(constraint, w), F::ZERO));

  // A witness other than the combination's value breaks only the tie to it.
  const CircuitStatement<TypeParam> lying = build(opening(), int_<F>(8));
  EXPECT_TRUE(equal(evaluate(lying.statement.constraints()[0], *lying.witness), int_<F>(-1)));
  EXPECT_TRUE(equal(evaluate(lying.statement.constraints()[1], *lying.witness), F::ZERO));

  // Zero has no inverse, so the gadget's equality check sees a product of 0 where it needs 1 and
  // ends the process.
  EXPECT_DEATH(
      {
        Circuit<F> prover = Circuit<F>::new_prover({}, {});
        inverse(prover, L(), std::optional(F::ZERO));
      },
      PanicText("gadgets.h", "assertion `left == right` failed\n  left: 0\n right: 1"));
}

}  // namespace
}  // namespace fcmp::test
