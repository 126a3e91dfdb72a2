// Arithmetic-circuit statements, proofs and their verification, for the
// Helios and the Selene circuit through one typed suite.
//
// Weight lists are checked against sums worked out by hand over small
// integers; proofs are judged by the closing check of the batch they were
// verified into.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
  return std::get<Generators<P>>(std::move(r));
}

// The field element of a signed small integer.
template <typename F>
F int_(int64_t v) {
  return v < 0 ? -F::from_u64(static_cast<uint64_t>(-v)) : F::from_u64(static_cast<uint64_t>(v));
}

template <typename F>
ScalarVector<F> vec(std::initializer_list<int64_t> values) {
  SecretVec<F> out;
  for (int64_t v : values) out.push_back(int_<F>(v));
  return ScalarVector<F>(std::move(out));
}

template <typename F>
void expect_vector(const ScalarVector<F>& actual, std::initializer_list<int64_t> expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  size_t i = 0;
  for (int64_t v : expected) {
    EXPECT_EQ(actual[i].ct_eq(int_<F>(v)).unwrap_u8(), 1) << what << " entry " << i;
    ++i;
  }
}

template <typename Suite>
class StatementTest : public ::testing::Test {};
TYPED_TEST_SUITE(StatementTest, Suites);

// Each case: a statement over n = 4 with c vector and m Pedersen
// commitments, and the first error new_ must report (or none).
TYPED_TEST(StatementTest, NewReportsTheFirstFailedCheck) {
  using F = typename TypeParam::F;
  using G = typename TypeParam::G;
  using L = LinComb<F>;
  const Generators<G> gens = make_generators<G>(4);
  const ProofGenerators<G> view = *gens.reduce(4);
  const L one = L().term(F::ONE, Variable::V(0));

  struct Case {
    const char* what;
    std::vector<L> constraints;
    size_t c;
    size_t m;
    std::optional<StatementError> expected;
  };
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
    Vec<G> vector_commitments(test.c, G::generator());
    Vec<G> pedersen_commitments(test.m, G::generator());
    const StatementResult<TypeParam> r = ArithmeticCircuitStatement<TypeParam>::new_(
        view, std::move(constraints), std::move(vector_commitments), std::move(pedersen_commitments));
    if (test.expected) {
      ASSERT_TRUE(std::holds_alternative<StatementError>(r)) << test.what;
      EXPECT_EQ(std::get<StatementError>(r), *test.expected) << test.what;
    } else {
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
  StatementResult<Suite> r = ArithmeticCircuitStatement<Suite>::new_(view, std::move(constraints), Vec<G>(c, G::generator()),
                                                                    Vec<G>(m, G::generator()));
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
  for (const Case test : {Case{1, 0}, Case{1, 1}, Case{4, 3}}) {
    Vec<L> constraints(test.q, L().term(F::ONE, Variable::aL(0)));
    const auto statement = accept<TypeParam>(*gens.reduce(test.n), std::move(constraints));
    const auto [inverse_y_powers, z_powers] = statement.yz_challenges(y, z);
    // y^-i * 3^i = 1 for every entry; z^(i+1) = 5^(i+1).
    ASSERT_EQ(inverse_y_powers.size(), test.n);
    F three_to_i = F::ONE;
    for (size_t i = 0; i < test.n; ++i) {
      EXPECT_EQ((inverse_y_powers[i] * three_to_i).ct_eq(F::ONE).unwrap_u8(), 1) << "n " << test.n << " i " << i;
      three_to_i *= y;
    }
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
  constraints.push_back(L()
                            .term(int_<F>(2), Variable::aL(0))
                            .term(int_<F>(1), Variable::aL(0))
                            .term(int_<F>(6), Variable::CG(1, 1))
                            .term(int_<F>(1), Variable::V(0))
                            .add_constant(int_<F>(-9)));
  constraints.push_back(L().term(int_<F>(8), Variable::CG(1, 3)).term(int_<F>(1), Variable::V(1)));
  const auto statement = accept<TypeParam>(*gens.reduce(8), std::move(constraints), 2, 2);
  const auto [inverse_y_powers, z_powers] = statement.yz_challenges(F::ONE, F::from_u64(10));

  const ConstraintWeights<F> w = statement.gate_weights(z_powers);
  expect_vector(w.aL, {330, 0, 50}, "aL");
  expect_vector(w.aR, {0, -10}, "aR");
  expect_vector(w.aO, {70}, "aO");
  EXPECT_EQ(w.constant_sum.ct_eq(int_<F>(40 - 900)).unwrap_u8(), 1);
  expect_vector(statement.commitment_weights(0, z_powers), {0}, "commitment 0");
  expect_vector(statement.commitment_weights(1, z_powers), {0, 600, 0, 8000}, "commitment 1");
  expect_vector(statement.pedersen_weights(z_powers), {100, 1020}, "V");
}

// Hands out heap storage and keeps a copy of its bytes as they are when it
// is given back, after the elements were destroyed.
template <typename T>
struct SnapshotAllocator {
  using value_type = T;
  std::vector<uint8_t>* released;
  explicit SnapshotAllocator(std::vector<uint8_t>* out) : released(out) {}
  template <typename U>
  SnapshotAllocator(const SnapshotAllocator<U>& other) : released(other.released) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void deallocate(T* p, size_t n) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    released->assign(bytes, bytes + n * sizeof(T));
    ::operator delete(p);
  }
  friend bool operator==(const SnapshotAllocator&, const SnapshotAllocator&) { return true; }
};

TYPED_TEST(StatementTest, OpeningsAreZeroedOnRelease) {
  using F = typename TypeParam::F;
  std::vector<uint8_t> released;
  {
    std::vector<PedersenCommitment<F>, SnapshotAllocator<PedersenCommitment<F>>> openings{
        SnapshotAllocator<PedersenCommitment<F>>(&released)};
    openings.emplace_back(int_<F>(-1), int_<F>(-2));
  }
  ASSERT_EQ(released.size(), sizeof(PedersenCommitment<F>));
  EXPECT_EQ(std::count(released.begin(), released.end(), 0), static_cast<long>(released.size()));

  size_t mask_offset = 0;
  {
    std::vector<PedersenVectorCommitment<F>, SnapshotAllocator<PedersenVectorCommitment<F>>> openings{
        SnapshotAllocator<PedersenVectorCommitment<F>>(&released)};
    openings.emplace_back(vec<F>({1, 2}), int_<F>(-3));
    mask_offset = static_cast<size_t>(reinterpret_cast<const uint8_t*>(&openings[0].mask) -
                                      reinterpret_cast<const uint8_t*>(openings.data()));
  }
  ASSERT_EQ(released.size(), sizeof(PedersenVectorCommitment<F>));
  for (size_t i = 0; i < sizeof(F); ++i) EXPECT_EQ(released[mask_offset + i], 0) << i;
}

}  // namespace
}  // namespace fcmp::test
