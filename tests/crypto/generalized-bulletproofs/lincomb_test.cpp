// Linear combinations of circuit variables: where each kind of term goes and
// which highest index it raises, the order and signs of terms after sums and
// differences, scaling, and folding terms into weight vectors.
#include "crypto/generalized-bulletproofs/lincomb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/helioselene/field.h"

namespace {

using fcmp::LinComb;
using fcmp::Variable;
using fcmp::test::PanicText;

template <typename F>
using Terms = std::vector<std::pair<size_t, F>>;

template <typename F>
Terms<F> terms(const typename LinComb<F>::Terms& list) {
  return Terms<F>(list.begin(), list.end());
}

template <typename F>
F n(int64_t v) {
  return v >= 0 ? F::from_u64(static_cast<uint64_t>(v)) : -F::from_u64(static_cast<uint64_t>(-v));
}

// An assignment of every variable: a distinct small value per kind, commitment
// and index.
uint64_t assigned(Variable v) {
  return 1 + 1000 * static_cast<uint64_t>(v.kind) + 100 * v.commitment + v.index;
}

// The value of a combination under `assigned`, summed pair by pair.
template <typename F>
F value(const LinComb<F>& lc) {
  F sum = lc.constant();
  auto add = [&sum](const typename LinComb<F>::Terms& list, Variable (*make)(size_t)) {
    for (const auto& [i, c] : list) sum += c * F::from_u64(assigned(make(i)));
  };
  add(lc.al_terms(), Variable::aL);
  add(lc.ar_terms(), Variable::aR);
  add(lc.ao_terms(), Variable::aO);
  add(lc.v_terms(), Variable::V);
  for (const auto& [commitment, list] : lc.cg_terms())
    for (const auto& [i, c] : list) sum += c * F::from_u64(assigned(Variable::CG(commitment, i)));
  return sum;
}

template <typename F>
class LinCombTest : public ::testing::Test {};
using Fields = ::testing::Types<fcmp::FieldElement, fcmp::HelioseleneField>;
TYPED_TEST_SUITE(LinCombTest, Fields);

TYPED_TEST(LinCombTest, NewIsEmpty) {
  using F = TypeParam;
  const LinComb<F> lc = LinComb<F>::new_();
  EXPECT_EQ(lc.highest_generator_index(), std::nullopt);
  EXPECT_EQ(lc.highest_commitment(), std::nullopt);
  EXPECT_EQ(lc.highest_v_index(), std::nullopt);
  EXPECT_TRUE(lc.al_terms().empty() && lc.ar_terms().empty() && lc.ao_terms().empty() && lc.v_terms().empty());
  EXPECT_TRUE(lc.cg_terms().empty());
  EXPECT_EQ(lc.constant(), F::ZERO);
}

// One term of each kind on a fresh combination: the list it lands in and the
// highest indices it sets. The coefficient is zero, which must not matter.
TYPED_TEST(LinCombTest, EachKindLandsInItsListAndRaisesItsIndex) {
  using F = TypeParam;
  using O = std::optional<size_t>;
  struct Case {
    Variable v;
    O generator, commitment, v_index;
  };
  for (const Case& c : {Case{Variable::aL(5), 5, {}, {}}, Case{Variable::aR(6), 6, {}, {}},
                       Case{Variable::aO(7), 7, {}, {}}, Case{Variable::CG(0, 3), 3, 0, {}},
                       Case{Variable::V(8), {}, {}, 8}}) {
    SCOPED_TRACE(static_cast<int>(c.v.kind));
    const LinComb<F> lc = LinComb<F>().term(F::ZERO, c.v);
    EXPECT_EQ(lc.highest_generator_index(), c.generator);
    EXPECT_EQ(lc.highest_commitment(), c.commitment);
    EXPECT_EQ(lc.highest_v_index(), c.v_index);
    const Terms<F> one = {{c.v.index, F::ZERO}};
    const Terms<F> none;
    EXPECT_EQ(terms<F>(lc.al_terms()), c.v.kind == Variable::Kind::aL ? one : none);
    EXPECT_EQ(terms<F>(lc.ar_terms()), c.v.kind == Variable::Kind::aR ? one : none);
    EXPECT_EQ(terms<F>(lc.ao_terms()), c.v.kind == Variable::Kind::aO ? one : none);
    EXPECT_EQ(terms<F>(lc.v_terms()), c.v.kind == Variable::Kind::V ? one : none);
    if (c.v.kind == Variable::Kind::CG) {
      ASSERT_EQ(lc.cg_terms().size(), 1u);
      EXPECT_EQ(lc.cg_terms().begin()->first, c.v.commitment);
      EXPECT_EQ(terms<F>(lc.cg_terms().begin()->second), one);
    } else {
      EXPECT_TRUE(lc.cg_terms().empty());
    }
  }
}

// Highest indices only rise: a later, lower index leaves them alone, and a CG
// position counts towards the gate index.
TYPED_TEST(LinCombTest, HighestIndicesOnlyRise) {
  using F = TypeParam;
  LinComb<F> lc = LinComb<F>().term(F::ONE, Variable::aL(5));
  EXPECT_EQ(lc.highest_generator_index(), 5u);
  EXPECT_EQ(lc.highest_commitment(), std::nullopt);
  EXPECT_EQ(lc.highest_v_index(), std::nullopt);
  lc = std::move(lc).term(F::ONE, Variable::CG(2, 9));
  EXPECT_EQ(lc.highest_generator_index(), 9u);
  EXPECT_EQ(lc.highest_commitment(), 2u);
  lc = std::move(lc).term(F::ONE, Variable::CG(1, 0)).term(F::ONE, Variable::aO(4)).term(F::ONE, Variable::V(3));
  lc = std::move(lc).term(F::ONE, Variable::V(1));
  EXPECT_EQ(lc.highest_generator_index(), 9u);
  EXPECT_EQ(lc.highest_commitment(), 2u);
  EXPECT_EQ(lc.highest_v_index(), 3u);
  // CG terms are grouped per commitment, walked in ascending order.
  std::vector<size_t> order;
  for (const auto& entry : lc.cg_terms()) order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<size_t>{1, 2}));
}

// The same variable twice stays two pairs whose coefficients act as a sum;
// constants accumulate.
TYPED_TEST(LinCombTest, RepeatedTermsAreKeptAndSum) {
  using F = TypeParam;
  const LinComb<F> lc = LinComb<F>::from_variable(Variable::aR(1))
                            .term(n<F>(3), Variable::aR(1))
                            .term(n<F>(4), Variable::CG(0, 2))
                            .term(n<F>(5), Variable::CG(0, 2))
                            .add_constant(n<F>(10))
                            .add_constant(n<F>(7));
  EXPECT_EQ(terms<F>(lc.ar_terms()), (Terms<F>{{1, F::ONE}, {1, n<F>(3)}}));
  EXPECT_EQ(terms<F>(lc.cg_terms().at(0)), (Terms<F>{{2, n<F>(4)}, {2, n<F>(5)}}));
  EXPECT_EQ(lc.constant(), n<F>(17));
  const uint64_t ar1 = assigned(Variable::aR(1)), cg02 = assigned(Variable::CG(0, 2));
  EXPECT_EQ(value(lc), F::from_u64(4 * ar1 + 9 * cg02 + 17));
}

// Terms of a fixed shape, with each list and two commitments populated.
template <typename F>
LinComb<F> sample() {
  return LinComb<F>()
      .term(n<F>(2), Variable::aL(0))
      .term(n<F>(3), Variable::aR(4))
      .term(n<F>(5), Variable::aO(1))
      .term(n<F>(7), Variable::CG(4, 6))
      .term(n<F>(11), Variable::CG(1, 2))
      .term(n<F>(13), Variable::V(2))
      .add_constant(n<F>(17));
}

// a - a: a's pairs then their negations in every list, a's highest indices,
// constant zero, value zero.
TYPED_TEST(LinCombTest, DifferenceWithItselfCancelsButKeepsEveryPair) {
  using F = TypeParam;
  const LinComb<F> a = sample<F>();
  const LinComb<F> d = LinComb<F>(a) - a;
  EXPECT_EQ(terms<F>(d.al_terms()), (Terms<F>{{0, n<F>(2)}, {0, n<F>(-2)}}));
  EXPECT_EQ(terms<F>(d.ar_terms()), (Terms<F>{{4, n<F>(3)}, {4, n<F>(-3)}}));
  EXPECT_EQ(terms<F>(d.ao_terms()), (Terms<F>{{1, n<F>(5)}, {1, n<F>(-5)}}));
  EXPECT_EQ(terms<F>(d.cg_terms().at(4)), (Terms<F>{{6, n<F>(7)}, {6, n<F>(-7)}}));
  EXPECT_EQ(terms<F>(d.cg_terms().at(1)), (Terms<F>{{2, n<F>(11)}, {2, n<F>(-11)}}));
  EXPECT_EQ(terms<F>(d.v_terms()), (Terms<F>{{2, n<F>(13)}, {2, n<F>(-13)}}));
  EXPECT_EQ(d.cg_terms().size(), 2u);
  EXPECT_EQ(d.highest_generator_index(), 6u);
  EXPECT_EQ(d.highest_commitment(), 4u);
  EXPECT_EQ(d.highest_v_index(), 2u);
  EXPECT_EQ(d.constant(), F::ZERO);
  EXPECT_EQ(value(d), F::ZERO);
}

// Sums merge CG maps per commitment (self's pairs first, new commitments
// inserted), take the larger highest indices with absent below present, and
// add constants; the value is the sum of the values.
TYPED_TEST(LinCombTest, SumMergesCommitmentsAndHighestIndices) {
  using F = TypeParam;
  const LinComb<F> self = LinComb<F>().term(n<F>(1), Variable::CG(4, 0)).term(n<F>(2), Variable::aL(3));
  const LinComb<F> other = sample<F>().term(n<F>(19), Variable::CG(4, 8));
  const LinComb<F> s = LinComb<F>(self) + other;
  EXPECT_EQ(terms<F>(s.cg_terms().at(4)), (Terms<F>{{0, n<F>(1)}, {6, n<F>(7)}, {8, n<F>(19)}}));
  EXPECT_EQ(terms<F>(s.cg_terms().at(1)), (Terms<F>{{2, n<F>(11)}}));
  EXPECT_EQ(terms<F>(s.al_terms()), (Terms<F>{{3, n<F>(2)}, {0, n<F>(2)}}));
  EXPECT_EQ(s.highest_generator_index(), 8u);
  EXPECT_EQ(s.highest_commitment(), 4u);
  EXPECT_EQ(s.highest_v_index(), 2u);  // absent in self
  EXPECT_EQ(s.constant(), n<F>(17));
  EXPECT_EQ(value(s), value(self) + value(other));

  // Only self has a V term: the other's absent index leaves it.
  const LinComb<F> v = LinComb<F>::from_variable(Variable::V(5)) - LinComb<F>::from_variable(Variable::aL(0));
  EXPECT_EQ(v.highest_v_index(), 5u);
  EXPECT_EQ(v.highest_commitment(), std::nullopt);
  EXPECT_EQ(terms<F>(v.al_terms()), (Terms<F>{{0, n<F>(-1)}}));
}

// Scaling touches every coefficient and the constant, nothing else; by zero
// it keeps every pair and every highest index.
TYPED_TEST(LinCombTest, ScalingKeepsTheShape) {
  using F = TypeParam;
  const LinComb<F> tripled = sample<F>() * n<F>(3);
  EXPECT_EQ(terms<F>(tripled.cg_terms().at(4)), (Terms<F>{{6, n<F>(21)}}));
  EXPECT_EQ(terms<F>(tripled.v_terms()), (Terms<F>{{2, n<F>(39)}}));
  EXPECT_EQ(tripled.constant(), n<F>(51));
  EXPECT_EQ(value(tripled), value(sample<F>()) * n<F>(3));

  const LinComb<F> zero = sample<F>() * F::ZERO;
  for (const auto* list : {&zero.al_terms(), &zero.ar_terms(), &zero.ao_terms(), &zero.v_terms(),
                           &zero.cg_terms().at(1), &zero.cg_terms().at(4)}) {
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().second, F::ZERO);
  }
  EXPECT_EQ(zero.al_terms().front().first, 0u);
  EXPECT_EQ(zero.highest_generator_index(), 6u);
  EXPECT_EQ(zero.highest_commitment(), 4u);
  EXPECT_EQ(zero.highest_v_index(), 2u);
  EXPECT_EQ(zero.constant(), F::ZERO);
}

// Folding adds coefficient * weight per pair, repeated indices included, and
// returns the highest index touched.
TYPED_TEST(LinCombTest, AccumulateVectorFoldsTermsUnderAWeight) {
  using F = TypeParam;
  std::vector<F> acc = {n<F>(1), n<F>(1), n<F>(1), n<F>(1), n<F>(1), n<F>(1), n<F>(1), n<F>(1)};
  EXPECT_EQ(fcmp::accumulate_vector(std::span<F>(acc), {}, n<F>(5)), 0u);
  EXPECT_EQ(acc, std::vector<F>(8, n<F>(1)));

  const LinComb<F> lc =
      LinComb<F>().term(n<F>(2), Variable::aL(2)).term(n<F>(3), Variable::aL(0)).term(n<F>(4), Variable::aL(7));
  const LinComb<F> again = LinComb<F>(lc).term(n<F>(-6), Variable::aL(2));
  EXPECT_EQ(fcmp::accumulate_vector(std::span<F>(acc), again.al_terms(), n<F>(5)), 7u);
  EXPECT_EQ(acc, (std::vector<F>{n<F>(16), n<F>(1), n<F>(-19), n<F>(1), n<F>(1), n<F>(1), n<F>(1), n<F>(21)}));
}

using LinCombDeathTest = ::testing::Test;

// An index at the accumulator's length is fatal, after the pairs before it
// were added.
TEST(LinCombDeathTest, AccumulateVectorIndexPastTheEndIsFatal) {
  using F = fcmp::HelioseleneField;
  const LinComb<F> lc = LinComb<F>().term(F::ONE, Variable::aL(0)).term(F::ONE, Variable::aL(3));
  std::vector<F> acc(3, F::ZERO);
  EXPECT_DEATH(fcmp::accumulate_vector(std::span<F>(acc), lc.al_terms(), F::ONE),
               PanicText("lincomb.h", "index out of bounds: the len is 3 but the index is 3"));
}

}  // namespace
