// Arithmetic-circuit statements, proofs and their verification, for the
// Helios and the Selene circuit through one typed suite.
//
// Weight lists are checked against sums worked out by hand over small
// integers; proofs are judged by the closing check of the batch they were
// verified into.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

using Suites = ::testing::Types<Helios, Selene>;

// Returns k·B for the suite's generator B, so every generator is a small known multiple and
// weighted sums can be worked out by hand.
template <typename P>
P multiple(uint64_t k) {
  return P::generator() * P::Scalar::from_u64(k);
}

// A set of n generators per list: g = 1B, h = 2B, g_bold[i] = (3 + i)B,
// h_bold[i] = (3 + n + i)B.
template <typename P>
Generators<P> make_generators(size_t n) {
  Vec<P> g_bold;
  Vec<P> h_bold;
  for (size_t i = 0; i < n; ++i) {
    g_bold.push_back(multiple<P>(3 + i));
    h_bold.push_back(multiple<P>(3 + n + i));
  }
  GeneratorsResult<P> r = Generators<P>::new_(multiple<P>(1), multiple<P>(2), std::move(g_bold), std::move(h_bold));
  // new_ returns a variant; std::get throws if it refused these points, which fails the test.
  return std::get<Generators<P>>(std::move(r));
}

// The field element of a signed small integer.
template <typename F>
F int_(int64_t v) {
  // A negative input maps to the additive inverse of its magnitude, so int_(-3) + int_(3) is zero.
  return v < 0 ? -F::from_u64(static_cast<uint64_t>(-v)) : F::from_u64(static_cast<uint64_t>(v));
}

template <typename F>
ScalarVector<F> vec(std::initializer_list<int64_t> values) {
  SecretVec<F> out;
  for (int64_t v : values) out.push_back(int_<F>(v));
  // Converts small signed integers entry by entry into a ScalarVector.
  return ScalarVector<F>(std::move(out));
}

template <typename F>
void expect_vector(const ScalarVector<F>& actual, std::initializer_list<int64_t> expected, const char* what) {
  // ASSERT returns only from this helper, so a size mismatch skips the entry checks but lets the
  // calling test go on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  size_t i = 0;
  for (int64_t v : expected) {
    EXPECT_EQ(actual[i].ct_eq(int_<F>(v)).unwrap_u8(), 1) << what << " entry " << i;
    ++i;
  }
}

template <typename Suite>
class StatementTest : public ::testing::Test {};
// Every StatementTest runs once with the Helios suite and once with the Selene suite.
TYPED_TEST_SUITE(StatementTest, Suites);

// Each case: a statement over n = 4 with c vector and m Pedersen
// commitments, and the first error new_ must report (or none).
TYPED_TEST(StatementTest, NewReportsTheFirstFailedCheck) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  using L = LinComb<F>;
  const Generators<G> gens = make_generators<G>(4);
  // This is the view sized for n = 4, so gate indices and commitment positions 0 to 3 are in range
  // and 4 is the first out of range.
  const ProofGenerators<G> view = *gens.reduce(4);
  // V(0) as the only V term with coefficient one, which is enough to pin Pedersen commitment 0.
  const L one = L().term(F::ONE, Variable::V(0));

  struct Case {
    const char* what;
    std::vector<L> constraints;
    size_t c;
    size_t m;
    std::optional<StatementError> expected;
  };
  // The cases fix the order of errors. Within one term, a position ≥ n is reported before a
  // commitment number ≥ c. Within one constraint, a vector-commitment error comes before a
  // Pedersen one, and across constraints the first failing one wins. Any range error, even in a
  // later constraint, beats an unpinned commitment. A commitment is pinned only by a constraint
  // where it is the sole V term with a non-zero coefficient; gate or CG terms beside it are
  // allowed.
  const std::vector<Case> cases = {
      {"no constraints, no commitments", {}, 0, 0, std::nullopt},
      {"gate index n - 1 on every gate kind",
       {L().term(F::ONE, Variable::aL(3)).term(F::ONE, Variable::aR(3)).term(F::ONE, Variable::aO(3))},
       0, 0, std::nullopt},
      {"gate index n", {L().term(F::ONE, Variable::aO(4))}, 0, 0, StatementError::TermOutOfRange},
      {"commitment position n", {L().term(F::ONE, Variable::CG(0, 4))}, 1, 0, StatementError::TermOutOfRange},
      {"commitment position n - 1 of the last commitment", {L().term(F::ONE, Variable::CG(1, 3))}, 2, 0,
       std::nullopt},
      {"commitment number c", {L().term(F::ONE, Variable::CG(1, 0))}, 1, 0, StatementError::CommitmentOutOfRange},
      {"commitment and gate index both out of range: gate index first", {L().term(F::ONE, Variable::CG(1, 4))}, 1,
       0, StatementError::TermOutOfRange},
      {"out-of-range commitment before an out-of-range gate",
       {L().term(F::ONE, Variable::CG(2, 0)), L().term(F::ONE, Variable::aL(9))}, 1, 0,
       StatementError::CommitmentOutOfRange},
      {"Pedersen index m", {L().term(F::ONE, Variable::V(1))}, 0, 1, StatementError::PedersenCommitmentOutOfRange},
      {"commitment before Pedersen index",
       {L().term(F::ONE, Variable::V(5)).term(F::ONE, Variable::CG(0, 0))}, 0, 1,
       StatementError::CommitmentOutOfRange},
      {"pinned by a single term", {one}, 0, 1, std::nullopt},
      {"single term with a zero coefficient pins nothing", {L().term(F::ZERO, Variable::V(0))}, 0, 1,
       StatementError::UnconstrainedPedersenCommitment},
      {"two V terms pin neither", {L().term(F::ONE, Variable::V(0)).term(F::ONE, Variable::V(1))}, 0, 2,
       StatementError::UnconstrainedPedersenCommitment},
      {"second commitment left unpinned", {one, L().term(F::ONE, Variable::V(1)).term(F::ONE, Variable::V(0))}, 0,
       2, StatementError::UnconstrainedPedersenCommitment},
      {"each pinned by its own constraint",
       {L().term(F::ONE, Variable::V(1)).term(F::ONE, Variable::aL(0)), one}, 0, 2, std::nullopt},
      {"range error after an unpinned commitment wins",
       {L().term(F::ZERO, Variable::V(0)), L().term(F::ONE, Variable::aR(4))}, 0, 1,
       StatementError::TermOutOfRange},
  };
  for (const Case& test : cases) {
    Vec<L> constraints(test.constraints.begin(), test.constraints.end());
    // Every commitment is the generator itself; new_ only needs how many there are.
    Vec<G> vector_commitments(test.c, G::generator());
    Vec<G> pedersen_commitments(test.m, G::generator());
    const StatementResult<TypeParam> r = ArithmeticCircuitStatement<TypeParam>::new_(
        view, std::move(constraints), std::move(vector_commitments), std::move(pedersen_commitments));
    if (test.expected) {
      ASSERT_TRUE(std::holds_alternative<StatementError>(r)) << test.what;
      EXPECT_EQ(std::get<StatementError>(r), *test.expected) << test.what;
    } else {
      // The error name is streamed only when the assertion fails, that is, when r holds an error.
      ASSERT_TRUE(std::holds_alternative<ArithmeticCircuitStatement<TypeParam>>(r))
          << test.what << ": " << name(std::get<StatementError>(r));
      const auto& statement = std::get<ArithmeticCircuitStatement<TypeParam>>(r);
      EXPECT_EQ(statement.constraints().size(), test.constraints.size()) << test.what;
      EXPECT_EQ(statement.vector_commitments().size(), test.c) << test.what;
      EXPECT_EQ(statement.pedersen_commitments().size(), test.m) << test.what;
    }
  }
}

TEST(ArithmeticCircuitErrorTest, CodesAndNamesAreFixed) {
  // The enum values are compared as fixed integers, so reordering either enum fails here.
  EXPECT_EQ(static_cast<int>(AcError::NotEnoughGenerators), 0);
  EXPECT_EQ(static_cast<int>(AcError::Inconsistent), 1);
  EXPECT_EQ(static_cast<int>(StatementError::TermOutOfRange), 0);
  EXPECT_EQ(static_cast<int>(StatementError::CommitmentOutOfRange), 1);
  EXPECT_EQ(static_cast<int>(StatementError::PedersenCommitmentOutOfRange), 2);
  EXPECT_EQ(static_cast<int>(StatementError::UnconstrainedPedersenCommitment), 3);
  EXPECT_EQ(name(AcError::Inconsistent), "Inconsistent");
  EXPECT_EQ(name(StatementError::UnconstrainedPedersenCommitment), "UnconstrainedPedersenCommitment");
}

template <typename Suite>
ArithmeticCircuitStatement<Suite> accept(const ProofGenerators<typename Suite::G>& view,
                                         Vec<LinComb<typename Suite::F>> constraints, size_t c = 0, size_t m = 0) {
  using G = typename Suite::G;
  // c and m set the commitment counts, and each commitment is the generator.
  StatementResult<Suite> r = ArithmeticCircuitStatement<Suite>::new_(view, std::move(constraints), Vec<G>(c, G::generator()),
                                                                    Vec<G>(m, G::generator()));
  // A refused statement also makes std::get below throw, so the calling test stops there.
  if (!std::holds_alternative<ArithmeticCircuitStatement<Suite>>(r)) ADD_FAILURE() << "statement refused";
  return std::get<ArithmeticCircuitStatement<Suite>>(std::move(r));
}

TYPED_TEST(StatementTest, ChallengePowers) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  using L = LinComb<F>;
  const Generators<G> gens = make_generators<G>(4);
  const F y = F::from_u64(3);
  const F z = F::from_u64(5);

  struct Case {
    size_t n;
    size_t q;
  };
  // The cases cover one gate with no constraints (so z_powers is empty) up to n = 4 with three
  // constraints.
  for (const Case test : {Case{1, 0}, Case{1, 1}, Case{4, 3}}) {
    // q copies of one in-range constraint, only to set the constraint count.
    Vec<L> constraints(test.q, L().term(F::ONE, Variable::aL(0)));
    const auto statement = accept<TypeParam>(*gens.reduce(test.n), std::move(constraints));
    // inverse_y_powers has one entry per gate (n) and z_powers one per constraint (q).
    const auto [inverse_y_powers, z_powers] = statement.yz_challenges(y, z);
    // y^-i * 3^i = 1 for every entry; z^(i+1) = 5^(i+1).
    ASSERT_EQ(inverse_y_powers.size(), test.n);
    F three_to_i = F::ONE;
    for (size_t i = 0; i < test.n; ++i) {
      EXPECT_EQ((inverse_y_powers[i] * three_to_i).ct_eq(F::ONE).unwrap_u8(), 1) << "n " << test.n << " i " << i;
      three_to_i *= y;
    }
    // With z = 5, the first three constraints get 5, 25 and 125, starting from the first power
    // rather than z^0.
    const std::vector<int64_t> fives = {5, 25, 125};
    ASSERT_EQ(z_powers.size(), test.q);
    for (size_t i = 0; i < test.q; ++i) EXPECT_EQ(z_powers[i].ct_eq(int_<F>(fives[i])).unwrap_u8(), 1);
  }
}

TYPED_TEST(StatementTest, ZeroYIsFatal) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  const Generators<G> gens = make_generators<G>(1);
  const auto statement = accept<TypeParam>(*gens.reduce(1), {});
  // y = 0 has no inverse, so yz_challenges dies instead of returning powers.
  EXPECT_DEATH((void)statement.yz_challenges(F::ZERO, F::ONE), "y challenge was zero");
}

// With z = 10 the weight of constraint i is 10^(i+1), so every folded entry
// reads as decimal digits of the coefficients.
TYPED_TEST(StatementTest, ConstraintsFoldIntoCutWeightLists) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  using L = LinComb<F>;
  const Generators<G> gens = make_generators<G>(8);
  Vec<L> constraints;
  constraints.push_back(L()
                            .term(int_<F>(3), Variable::aL(0))
                            .term(int_<F>(5), Variable::aL(2))
                            .term(int_<F>(-1), Variable::aR(1))
                            .term(int_<F>(7), Variable::aO(0))
                            .term(int_<F>(2), Variable::V(1))
                            .add_constant(int_<F>(4)));
  // aL(0) appears twice here and both coefficients add, so this constraint gives (2 + 1)·100 = 300
  // to aL[0].
  constraints.push_back(L()
                            .term(int_<F>(2), Variable::aL(0))
                            .term(int_<F>(1), Variable::aL(0))
                            .term(int_<F>(6), Variable::CG(1, 1))
                            .term(int_<F>(1), Variable::V(0))
                            .add_constant(int_<F>(-9)));
  constraints.push_back(L().term(int_<F>(8), Variable::CG(1, 3)).term(int_<F>(1), Variable::V(1)));
  // c = 2 and m = 2. Constraint 0 pins V(1), constraint 1 pins V(0), and constraint 2 has V(1) as
  // its only V term.
  const auto statement = accept<TypeParam>(*gens.reduce(8), std::move(constraints), 2, 2);
  // y = 1 makes every inverse y power one, so only the z weights 10, 100 and 1000 show in the
  // lists.
  const auto [inverse_y_powers, z_powers] = statement.yz_challenges(F::ONE, F::from_u64(10));

  // Worked sums: aL[0] = 3·10 + 3·100 = 330, aL[2] = 5·10 = 50, aR[1] = -1·10, aO[0] = 7·10, and
  // the constant is 4·10 - 9·100. Each list ends at its highest index used, not at n = 8.
  const ConstraintWeights<F> w = statement.gate_weights(z_powers);
  expect_vector(w.aL, {330, 0, 50}, "aL");
  expect_vector(w.aR, {0, -10}, "aR");
  expect_vector(w.aO, {70}, "aO");
  EXPECT_EQ(w.constant_sum.ct_eq(int_<F>(40 - 900)).unwrap_u8(), 1);
  // Commitment 0 has no terms and gives a single zero. Commitment 1 gets 6·100 at position 1 and
  // 8·1000 at position 3.
  expect_vector(statement.commitment_weights(0, z_powers), {0}, "commitment 0");
  expect_vector(statement.commitment_weights(1, z_powers), {0, 600, 0, 8000}, "commitment 1");
  // V(0) = 1·100 and V(1) = 2·10 + 1·1000 = 1020.
  expect_vector(statement.pedersen_weights(z_powers), {100, 1020}, "V");
}

// Hands out heap storage and keeps a copy of its bytes as they are when it
// is given back, after the elements were destroyed.
template <typename T>
struct SnapshotAllocator {
  using value_type = T;
  // Every rebound copy shares this pointer, so the snapshot lands where the test reads it whatever
  // type the container allocates.
  std::vector<uint8_t>* released;
  explicit SnapshotAllocator(std::vector<uint8_t>* out) : released(out) {}
  template <typename U>
  SnapshotAllocator(const SnapshotAllocator<U>& other) : released(other.released) {}
  // Plain operator new with no initialisation; only deallocate differs from the default allocator.
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void deallocate(T* p, size_t n) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    // Copies the whole block before freeing it, so released shows what the element destructors
    // left behind.
    released->assign(bytes, bytes + n * sizeof(T));
    ::operator delete(p);
  }
  // All instances compare equal, so any one may free storage another allocated.
  friend bool operator==(const SnapshotAllocator&, const SnapshotAllocator&) { return true; }
};

TYPED_TEST(StatementTest, OpeningsAreZeroedOnRelease) {
  using F = typename TypeParam::F;
  std::vector<uint8_t> released;
  {
    std::vector<PedersenCommitment<F>, SnapshotAllocator<PedersenCommitment<F>>> openings{
        SnapshotAllocator<PedersenCommitment<F>>(&released)};
    // -1 and -2 are both non-zero, so an all-zero snapshot shows that destruction cleared both
    // fields.
    openings.emplace_back(int_<F>(-1), int_<F>(-2));
  }
  // The vector's storage held exactly one element when it was freed.
  ASSERT_EQ(released.size(), sizeof(PedersenCommitment<F>));
  EXPECT_EQ(std::count(released.begin(), released.end(), 0), static_cast<long>(released.size()));

  size_t mask_offset = 0;
  {
    std::vector<PedersenVectorCommitment<F>, SnapshotAllocator<PedersenVectorCommitment<F>>> openings{
        SnapshotAllocator<PedersenVectorCommitment<F>>(&released)};
    openings.emplace_back(vec<F>({1, 2}), int_<F>(-3));
    // The mask's offset is measured while the element is alive. Only the mask's bytes are checked
    // below; the values field's bytes are not.
    mask_offset = static_cast<size_t>(reinterpret_cast<const uint8_t*>(&openings[0].mask) -
                                      reinterpret_cast<const uint8_t*>(openings.data()));
  }
  ASSERT_EQ(released.size(), sizeof(PedersenVectorCommitment<F>));
  for (size_t i = 0; i < sizeof(F); ++i) EXPECT_EQ(released[mask_offset + i], 0) << i;
}


// ---- Proofs ----

// The circuit of one proof: gate inputs (outputs are their products), the
// vector commitments' values and masks, the Pedersen commitments' values and
// masks, and constraints whose constants are chosen so that each holds.
template <typename Suite>
struct Circuit {
  using F = typename Suite::F;
  using G = typename Suite::G;

  // The generator count the statement is reduced to. It must cover the gates and every commitment
  // length.
  size_t n;
  std::vector<F> aL, aR;
  std::vector<std::vector<F>> commitment_values;
  std::vector<F> commitment_masks;
  std::vector<F> v_values, v_masks;
  // A constraint holds when value_of gives zero, which require arranges.
  std::vector<LinComb<F>> constraints;
  // Added to the first gate's output: non-zero makes that gate false.
  F gate_error = F::ZERO;

  // Gate 0 gets gate_error added, so a non-zero error reaches the prover through witness() as a
  // wrong output.
  F aO(size_t i) const { return aL[i] * aR[i] + (i == 0 ? gate_error : F::ZERO); }

  // The constraint's value on this witness, missing entries counting as zero.
  F value_of(const LinComb<F>& l) const {
    // Indices past a list's end read as zero, so constraints may name slots beyond the committed
    // values.
    auto at = [](const std::vector<F>& list, size_t i) { return i < list.size() ? list[i] : F::ZERO; };
    F sum = l.constant();
    for (const auto& [i, k] : l.al_terms()) sum += k * at(aL, i);
    for (const auto& [i, k] : l.ar_terms()) sum += k * at(aR, i);
    for (const auto& [i, k] : l.ao_terms()) sum += k * (i < aL.size() ? aO(i) : F::ZERO);
    // Pedersen indices have no such fallback: .at throws for an index past v_values.
    for (const auto& [i, k] : l.v_terms()) sum += k * v_values.at(i);
    for (const auto& [j, terms] : l.cg_terms()) {
      for (const auto& [i, k] : terms) sum += k * at(commitment_values.at(j), i);
    }
    return sum;
  }

  // Adds the constraint with its constant shifted so that it holds.
  void require(LinComb<F> l) {
    const F value = value_of(l);
    // The value, constant included, is taken off the constant. A constraint evaluating to 7 has
    // its constant lowered by 7 and then evaluates to 0.
    constraints.push_back(std::move(l).add_constant(-value));
  }

  // The commitments to the openings, computed once (the openings never
  // change after the circuit is made).
  const Vec<G>& vector_commitments(const Generators<G>& gens) const {
    // Filled on the first call and reused after that, whatever gens a later call passes.
    if (!vector_commitments_) {
      vector_commitments_.emplace();
      for (size_t j = 0; j < commitment_values.size(); ++j) {
        // Each commitment is h·mask + Σ g_bold[i]·value_i.
        G sum = gens.h() * commitment_masks[j];
        for (size_t i = 0; i < commitment_values[j].size(); ++i) sum += gens.g_bold()[i] * commitment_values[j][i];
        vector_commitments_->push_back(sum);
      }
    }
    return *vector_commitments_;
  }

  const Vec<G>& pedersen_commitments(const Generators<G>& gens) const {
    if (!pedersen_commitments_) {
      pedersen_commitments_.emplace();
      for (size_t j = 0; j < v_values.size(); ++j) {
        // Each commitment is g·value + h·mask.
        pedersen_commitments_->push_back(gens.g() * v_values[j] + gens.h() * v_masks[j]);
      }
    }
    return *pedersen_commitments_;
  }

  ArithmeticCircuitWitness<F> witness() const {
    auto to_vector = [](const std::vector<F>& list) { return ScalarVector<F>(SecretVec<F>(list.begin(), list.end())); };
    ArithmeticCircuitWitness<F> w;
    w.aL = to_vector(aL);
    w.aR = to_vector(aR);
    std::vector<F> products;
    // aO comes from aO(i), so gate_error is carried into the witness.
    for (size_t i = 0; i < aL.size(); ++i) products.push_back(aO(i));
    w.aO = to_vector(products);
    for (size_t j = 0; j < commitment_values.size(); ++j) {
      w.commitment_openings.emplace_back(to_vector(commitment_values[j]), commitment_masks[j]);
    }
    for (size_t j = 0; j < v_values.size(); ++j) w.pedersen_openings.emplace_back(v_values[j], v_masks[j]);
    return w;
  }

  mutable std::optional<Vec<G>> vector_commitments_;
  mutable std::optional<Vec<G>> pedersen_commitments_;
};

// Shapes of circuits: generator count, gates, the lengths of the vector
// commitments, the number of Pedersen commitments, and the constraints
// (their constants are then fixed to hold).
struct Shape {
  const char* what;
  size_t n;
  size_t gates;
  std::vector<size_t> commitment_lengths;
  size_t pedersen;
};

// n is a power of two in every shape, which expected_proof_size relies on.
const std::vector<Shape> kShapes = {
    {"n = 1, no gates, nothing committed, no constraint", 1, 0, {}, 0},
    {"n = 4, three gates", 4, 3, {}, 0},
    {"n = 4, full gates, one commitment, one Pedersen commitment", 4, 4, {3}, 1},
    {"n = 8, five gates, two commitments, two Pedersen commitments", 8, 5, {8, 2}, 2},
    {"n = 2, commitment but no constraint", 2, 2, {1}, 0},
};

template <typename Suite>
Circuit<Suite> make_circuit(const Shape& shape, uint64_t seed) {
  using F = typename Suite::F;
  using L = LinComb<F>;
  // The same seed gives the same circuit, so proofs and checks can rebuild identical witnesses.
  DeterministicRandom rng(seed);
  Circuit<Suite> circuit;
  circuit.n = shape.n;
  for (size_t i = 0; i < shape.gates; ++i) {
    circuit.aL.push_back(F::random(rng));
    circuit.aR.push_back(F::random(rng));
  }
  for (size_t length : shape.commitment_lengths) {
    std::vector<F> values;
    for (size_t i = 0; i < length; ++i) values.push_back(F::random(rng));
    circuit.commitment_values.push_back(values);
    circuit.commitment_masks.push_back(F::random(rng));
  }
  for (size_t j = 0; j < shape.pedersen; ++j) {
    circuit.v_values.push_back(F::random(rng));
    circuit.v_masks.push_back(F::random(rng));
  }
  // k is a random coefficient shared by several constraints.
  const F k = F::random(rng);
  if (shape.gates >= 3) {
    // These use gates 0 to 2; the third constraint names only aR(2).
    circuit.require(L().term(F::ONE, Variable::aL(0)).term(int_<F>(2), Variable::aR(1)).term(-k, Variable::aO(2)));
    circuit.require(L().term(F::ONE, Variable::aO(0)).term(int_<F>(-5), Variable::aL(2)));
    circuit.require(L().term(k, Variable::aR(2)));
  }
  // Only kShapes[2] matches. It needs a commitment with at least 3 values and a fourth gate, and
  // its second constraint pins V(0).
  if (shape.commitment_lengths.size() == 1 && shape.pedersen == 1) {
    circuit.require(L().term(F::ONE, Variable::CG(0, 0)).term(F::ONE, Variable::aL(3)));
    circuit.require(L().term(int_<F>(3), Variable::V(0)).term(-F::ONE, Variable::CG(0, 2)).term(k, Variable::aO(1)));
  }
  // Only kShapes[3] matches. Its first two constraints pin V(0) and V(1), CG(0, 7) needs the first
  // commitment's 8 values, and aO(4) and aL(4) need a fifth gate.
  if (shape.commitment_lengths.size() == 2) {
    circuit.require(L().term(F::ONE, Variable::V(0)));
    circuit.require(L().term(F::ONE, Variable::V(1)).term(-F::ONE, Variable::aO(4)));
    circuit.require(
        L().term(k, Variable::V(0)).term(int_<F>(2), Variable::V(1)).term(F::ONE, Variable::CG(1, 1)));
    circuit.require(L().term(F::ONE, Variable::CG(0, 7)).term(int_<F>(-4), Variable::CG(1, 0)).term(k, Variable::aL(4)));
  }
  return circuit;
}

// prove and verify_into both start their transcripts from this context.
const std::array<uint8_t, 32> kContext = {7, 1, 2, 3};

template <typename Suite>
class ProofTest : public ::testing::Test {
 protected:
  using F = typename Suite::F;
  using G = typename Suite::G;

  // Eight generators per list cover the largest n in kShapes; each statement reduces them to its
  // circuit's n.
  ProofTest() : gens_(make_generators<G>(8)) {}

  ArithmeticCircuitStatement<Suite> statement(const Circuit<Suite>& circuit, Vec<G> vector_commitments,
                                              Vec<G> pedersen_commitments) const {
    Vec<LinComb<F>> constraints(circuit.constraints.begin(), circuit.constraints.end());
    StatementResult<Suite> r = ArithmeticCircuitStatement<Suite>::new_(
        *gens_.reduce(circuit.n), std::move(constraints), std::move(vector_commitments),
        std::move(pedersen_commitments));
    if (!std::holds_alternative<ArithmeticCircuitStatement<Suite>>(r)) {
      // A refused statement is reported by name, and then std::get throws.
      ADD_FAILURE() << name(std::get<StatementError>(r));
    }
    return std::get<ArithmeticCircuitStatement<Suite>>(std::move(r));
  }

  // The proof bytes after the commitments, which the transcript takes
  // first as a membership proof would.
  std::vector<uint8_t> prove(const Circuit<Suite>& circuit, DeterministicRandom& rng) const {
    const Vec<G> vc = circuit.vector_commitments(gens_);
    const Vec<G> pc = circuit.pedersen_commitments(gens_);
    Transcript transcript(kContext);
    // The commitments are absorbed before proving, as verify_into does before reading.
    transcript.push_commitment_lists<G>(vc, pc);
    const std::optional<AcError> error = statement(circuit, vc, pc).prove(rng, transcript, circuit.witness());
    EXPECT_FALSE(error.has_value());
    const Vec<uint8_t> bytes = std::move(transcript).into_proof_bytes();
    // Each commitment point takes 32 bytes of the output, so dropping 32·(c + m) bytes leaves only
    // the proof.
    const size_t skip = 32 * (vc.size() + pc.size());
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
  }

  // Reads the proof into the batch (the commitments are absorbed first),
  // with weights from a seeded source, or from the operating system's
  // generator when there is no seed.
  std::optional<AcError> verify_into(GbpBatchVerifier<G>& batch, const Circuit<Suite>& circuit,
                                     const std::vector<uint8_t>& proof,
                                     std::optional<uint64_t> seed = std::nullopt) const {
    const Vec<G> vc = circuit.vector_commitments(gens_);
    const Vec<G> pc = circuit.pedersen_commitments(gens_);
    Transcript absorbed(kContext);
    absorbed.push_commitment_lists<G>(vc, pc);
    std::vector<uint8_t> bytes;
    // The prefix comes from absorbing the same commitments into a fresh transcript, so the
    // verifier reads exactly the bytes the prover's transcript began with.
    const Vec<uint8_t> prefix = std::move(absorbed).into_proof_bytes();
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), proof.begin(), proof.end());
    VerifierTranscript transcript(kContext, bytes);
    const auto lists = transcript.read_commitment_lists<Suite>(vc.size(), pc.size());
    EXPECT_TRUE(lists.is_ok());
    // The statement is built from the commitments as read back, not from the cached ones.
    auto statement_read = statement(circuit, lists.value().vector_commitments, lists.value().pedersen_commitments);
    if (!seed) return std::move(statement_read).verify(batch, transcript);
    DeterministicRandom rng(*seed);
    return std::move(statement_read).verify(rng, batch, transcript);
  }

  // True when the proof reads and its batch closes.
  bool accepts(const Circuit<Suite>& circuit, const std::vector<uint8_t>& proof) const {
    GbpBatchVerifier<G> batch;
    // A reading error means rejection before the batch is ever checked.
    if (verify_into(batch, circuit, proof)) return false;
    // gens_.verify consumes the batch and reports whether its closing check holds.
    return gens_.verify(std::move(batch));
  }

  Generators<G> gens_;
};
TYPED_TEST_SUITE(ProofTest, Suites);

size_t expected_proof_size(const Shape& shape) {
  const size_t c = shape.commitment_lengths.size();
  // The size is 32 bytes per item: three per vector commitment, 13 fixed, and two per bit of log2
  // n (countr_zero, since n is a power of two). kShapes[3] (c = 2, n = 8) gives 32·(6 + 13 + 6) =
  // 800 bytes; kShapes[0] gives 416.
  return 32 * (3 * c + 13 + 2 * static_cast<size_t>(std::countr_zero(shape.n)));
}

TYPED_TEST(ProofTest, HonestProofsVerifyAloneAndInOneBatch) {
  using G = typename TypeParam::G;
  GbpBatchVerifier<G> shared;
  for (const Shape& shape : kShapes) {
    const Circuit<TypeParam> circuit = make_circuit<TypeParam>(shape, 1);
    DeterministicRandom rng(2);
    const std::vector<uint8_t> proof = this->prove(circuit, rng);
    EXPECT_EQ(proof.size(), expected_proof_size(shape)) << shape.what;
    size_t drawn = 0;
    for (size_t request : rng.requests()) drawn += request;
    // Totals every byte requested from rng. kShapes[2] (n = 4, c = 1) draws 64·(8 + 3 + 8) = 1216
    // bytes.
    EXPECT_EQ(drawn, 64 * (2 * shape.n + 3 * shape.commitment_lengths.size() + 8)) << shape.what;
    EXPECT_TRUE(this->accepts(circuit, proof)) << shape.what;
    // Each proof is also added to shared with weight seed 5, and the whole batch is checked once
    // after the loop.
    EXPECT_FALSE(this->verify_into(shared, circuit, proof, 5).has_value()) << shape.what;

    // Fresh randomness gives other bytes of the same length, just as valid.
    DeterministicRandom other_rng(4);
    const std::vector<uint8_t> again = this->prove(circuit, other_rng);
    EXPECT_EQ(again.size(), proof.size()) << shape.what;
    // A different rng seed must change the bytes, so the proof does depend on its randomness.
    EXPECT_NE(again, proof) << shape.what;
    EXPECT_TRUE(this->accepts(circuit, again)) << shape.what;
  }
  // Proofs over 1, 2, 4 and 8 generators share one accumulator.
  EXPECT_EQ(shared.g_bold.size(), 8u);
  EXPECT_TRUE(this->gens_.verify(std::move(shared)));
}

TYPED_TEST(ProofTest, FalseStatementsAreRejected) {
  using F = typename TypeParam::F;
  for (const Shape& shape : kShapes) {
    const Circuit<TypeParam> honest = make_circuit<TypeParam>(shape, 1);
    std::vector<Circuit<TypeParam>> liars;
    // A constant off by one in each constraint in turn.
    for (size_t i = 0; i < honest.constraints.size(); ++i) {
      // Only the constraint changes while the witness stays honest, so the statement is false.
      Circuit<TypeParam> liar = honest;
      liar.constraints[i] = std::move(liar.constraints[i]).add_constant(F::ONE);
      liars.push_back(liar);
    }
    // A first gate whose output is not the product of its inputs, every
    // constraint refitted to hold on the wrong output.
    if (!honest.aL.empty()) {
      Circuit<TypeParam> liar = honest;
      liar.gate_error = F::ONE;
      liar.constraints.clear();
      // Stripping each constant first lets require fix a new constant that holds on the wrong
      // aO(0). After that, only the gate relation is false.
      for (const LinComb<F>& l : honest.constraints) liar.require(l.add_constant(-l.constant()));
      liars.push_back(liar);
    }
    for (const Circuit<TypeParam>& liar : liars) {
      // The honest seed is used again, and the size check shows false statements are not rejected
      // by length.
      DeterministicRandom rng(2);
      const std::vector<uint8_t> proof = this->prove(liar, rng);
      EXPECT_EQ(proof.size(), expected_proof_size(shape)) << shape.what;
      EXPECT_FALSE(this->accepts(liar, proof)) << shape.what;
    }
  }
}


// A one-bit change in every byte of a proof with constraints on gates, a
// vector commitment and a Pedersen commitment. The bit moves with the byte,
// so every item's last byte has its top bit (a point's sign, a scalar's
// range) flipped.
TYPED_TEST(ProofTest, AlteredBytesAreRejected) {
  const Circuit<TypeParam> circuit = make_circuit<TypeParam>(kShapes[2], 1);
  DeterministicRandom rng(2);
  const std::vector<uint8_t> proof = this->prove(circuit, rng);
  ASSERT_TRUE(this->accepts(circuit, proof));
  for (size_t i = 0; i < proof.size(); ++i) {
    std::vector<uint8_t> altered = proof;
    // Byte i gets bit i % 8 flipped. Items are 32 bytes and 32 is a multiple of 8, so byte 32j +
    // 31 (31, 63, …) always gets bit 7.
    altered[i] ^= static_cast<uint8_t>(1u << (i % 8));
    EXPECT_FALSE(this->accepts(circuit, altered)) << "byte " << i;
  }
}

TYPED_TEST(ProofTest, ShortProofsDoNotRead) {
  using G = typename TypeParam::G;
  const Shape& shape = kShapes[3];
  const Circuit<TypeParam> circuit = make_circuit<TypeParam>(shape, 1);
  DeterministicRandom rng(2);
  const std::vector<uint8_t> proof = this->prove(circuit, rng);
  // Every cut from 0 bytes up to the last multiple of 16 below the full length must fail to read
  // as Inconsistent.
  for (size_t cut = 0; cut < proof.size(); cut += 16) {
    GbpBatchVerifier<G> batch;
    const std::vector<uint8_t> prefix(proof.begin(), proof.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(this->verify_into(batch, circuit, prefix), AcError::Inconsistent) << "cut at " << cut;
  }
  // Cut after the first three points: the lists are sized, nothing else added.
  GbpBatchVerifier<G> batch;
  // 96 bytes are exactly three 32-byte points. That is enough for the verifier to size the lists
  // to n = 8 but not enough to add any other term.
  EXPECT_EQ(this->verify_into(batch, circuit, std::vector<uint8_t>(proof.begin(), proof.begin() + 96)),
            AcError::Inconsistent);
  EXPECT_EQ(batch.g_bold.size(), shape.n);
  EXPECT_EQ(batch.h_bold.size(), shape.n);
  EXPECT_EQ(batch.h_sum.size(), shape.n);
  EXPECT_TRUE(batch.additional.empty());
}

// A batch longer than the proof's n keeps its further entries as they were.
TYPED_TEST(ProofTest, LongerBatchKeepsItsTail) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  const Circuit<TypeParam> circuit = make_circuit<TypeParam>(kShapes[1], 1);
  DeterministicRandom rng(2);
  const std::vector<uint8_t> proof = this->prove(circuit, rng);
  GbpBatchVerifier<G> batch;
  // The lists are pre-filled to length 8 while the proof has n = 4, so entries 4 to 7 must be left
  // as they were.
  batch.g_bold.assign(8, F::ONE);
  batch.h_bold.assign(8, F::ONE);
  batch.h_sum.assign(8, F::ONE);
  ASSERT_FALSE(this->verify_into(batch, circuit, proof).has_value());
  for (size_t i = 4; i < 8; ++i) {
    EXPECT_EQ(batch.g_bold[i].ct_eq(F::ONE).unwrap_u8(), 1) << i;
    EXPECT_EQ(batch.h_bold[i].ct_eq(F::ONE).unwrap_u8(), 1) << i;
    EXPECT_EQ(batch.h_sum[i].ct_eq(F::ONE).unwrap_u8(), 1) << i;
  }

  // Lists of unequal lengths are each extended as far as they fall short.
  GbpBatchVerifier<G> uneven;
  // Only g_bold is long; h_bold and h_sum start empty and grow to n = 4 only.
  uneven.g_bold.assign(8, F::ZERO);
  ASSERT_FALSE(this->verify_into(uneven, circuit, proof).has_value());
  EXPECT_EQ(uneven.g_bold.size(), 8u);
  EXPECT_EQ(uneven.h_bold.size(), 4u);
  EXPECT_EQ(uneven.h_sum.size(), 4u);
  // The batch still closes when its lists differ in length.
  EXPECT_TRUE(this->gens_.verify(std::move(uneven)));
}

// Witnesses that do not fit the statement: the error, with nothing drawn
// and nothing absorbed.
TYPED_TEST(ProofTest, MisfitWitnessesAreRefusedUpFront) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  const Circuit<TypeParam> circuit = make_circuit<TypeParam>(kShapes[3], 1);  // n = 8, c = 2, m = 2
  struct Case {
    const char* what;
    void (*spoil)(ArithmeticCircuitWitness<F>&);
    AcError expected;
  };
  const Case cases[] = {
      {"n + 1 gates and an opening missing",
       [](ArithmeticCircuitWitness<F>& w) {
         // Nine gates exceed n = 8, and the generator shortage is reported although an opening is
         // also missing, so that check comes first.
         w.aL = ScalarVector<F>(SecretVec<F>(9, F::ONE));
         w.commitment_openings.pop_back();
       },
       AcError::NotEnoughGenerators},
      {"an opening with n + 1 values",
       [](ArithmeticCircuitWitness<F>& w) {
         // Nine values in one opening also exceed n.
         w.commitment_openings[1].values = ScalarVector<F>(SecretVec<F>(9, F::ONE));
       },
       AcError::NotEnoughGenerators},
      {"one vector-commitment opening too few",
       [](ArithmeticCircuitWitness<F>& w) { w.commitment_openings.pop_back(); }, AcError::Inconsistent},
      {"one Pedersen opening too many",
       [](ArithmeticCircuitWitness<F>& w) { w.pedersen_openings.emplace_back(F::ONE, F::ONE); },
       AcError::Inconsistent},
  };
  const Vec<G> vc = circuit.vector_commitments(this->gens_);
  const Vec<G> pc = circuit.pedersen_commitments(this->gens_);
  for (const Case& test : cases) {
    ArithmeticCircuitWitness<F> witness = circuit.witness();
    test.spoil(witness);
    Transcript transcript(kContext);
    // A second transcript that prove never sees; equal challenge bytes show nothing was absorbed
    // into the first.
    Transcript untouched(kContext);
    DeterministicRandom rng(2);
    EXPECT_EQ(this->statement(circuit, vc, pc).prove(rng, transcript, std::move(witness)), test.expected)
        << test.what;
    EXPECT_TRUE(rng.requests().empty()) << test.what;
    EXPECT_EQ(transcript.challenge_bytes(), untouched.challenge_bytes()) << test.what;
    // No commitment lists were pushed here, so any output bytes would have come from prove.
    EXPECT_TRUE(std::move(transcript).into_proof_bytes().empty()) << test.what;
  }
}

}  // namespace
}  // namespace fcmp::test
