// Both multi-scalar multiplication forms against the naive sum of single
// multiplications and against a sum computed in the scalar field, on both
// sides of every algorithm/window threshold, for every group. The single
// multiplication is the group's own, checked by the group's oracle tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "multiexp/multiexp_curves.h"
#include "support/test_support.h"

namespace fcmp {
namespace {

template <Group G>
typename G::Scalar random_scalar(test::DeterministicRandom& rng) {
  std::array<uint8_t, 64> wide;
  rng.fill_bytes(wide.data(), wide.size());
  return G::Scalar::from_uniform_bytes(wide);
}

template <Group G>
G naive_sum(std::span<const MultiexpPair<G>> pairs) {
  G sum = G::identity();
  for (const auto& [scalar, point] : pairs) sum += point * scalar;
  return sum;
}

template <Group G>
std::string hex_of(const G& point) {
  const Repr bytes = point.to_bytes();
  return test::to_hex(bytes.data(), bytes.size());
}

// n pairs of random scalars and points, with the awkward cases mixed in at
// fixed strides: zero scalars, identity points, scalar = order - 1, a point
// repeated with the same scalar (equal points meet in one bucket or table
// sum) and a point followed by its negation with the same scalar (the two
// cancel inside a bucket). Every point is a known multiple log_i of the
// generator, so the sum is also (sum of scalar_i * log_i) times the
// generator: an oracle from scalar arithmetic alone, cheap at any count.
template <Group G>
struct KnownPairs {
  using S = typename G::Scalar;
  std::vector<MultiexpPair<G>> pairs;
  S sum_log = S::ZERO;

  void add(const S& scalar, const G& point, const S& log) {
    pairs.emplace_back(scalar, point);
    sum_log = sum_log + scalar * log;
  }
};

template <Group G>
KnownPairs<G> adversarial_pairs(size_t n, uint64_t seed) {
  using S = typename G::Scalar;
  test::DeterministicRandom rng(seed);
  // Points walk by additions of a few random multiples: distinct, unrelated
  // to the scalars, and cheap for thousands of pairs.
  std::array<S, 8> step_logs;
  std::array<G, 8> steps;
  for (size_t j = 0; j < steps.size(); ++j) {
    step_logs[j] = random_scalar<G>(rng);
    steps[j] = G::generator() * step_logs[j];
  }
  G walk = G::identity();
  S walk_log = S::ZERO;
  S last_log = S::ZERO;
  KnownPairs<G> out;
  out.pairs.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    S scalar = random_scalar<G>(rng);
    walk += steps[i % steps.size()];
    walk_log = walk_log + step_logs[i % steps.size()];
    G point = walk;
    S log = walk_log;
    switch (i % 8) {
      case 1:
        scalar = S::ZERO;
        break;
      case 2:
        point = G::identity();
        log = S::ZERO;
        break;
      case 3:
        scalar = -S::ONE;
        break;
      case 5:
        scalar = out.pairs.back().first;
        point = out.pairs.back().second;
        log = last_log;
        break;
      case 6:
        scalar = out.pairs.back().first;
        point = -out.pairs.back().second;
        log = -last_log;
        break;
      default:
        break;
    }
    out.add(scalar, point, log);
    last_log = log;
  }
  return out;
}

template <typename G>
class MultiexpTest : public ::testing::Test {};
using Groups = ::testing::Types<HeliosPoint, SelenePoint, EdwardsPoint>;
TYPED_TEST_SUITE(MultiexpTest, Groups);

// Both forms against the scalar oracle and, where affordable, the naive sum.
template <Group G>
void expect_all_forms_agree(size_t n, bool with_naive_sum) {
  SCOPED_TRACE(n);
  const KnownPairs<G> known = adversarial_pairs<G>(n, 0x5eed + n);
  const std::span<const MultiexpPair<G>> view(known.pairs);
  const std::string expected = hex_of(G::generator() * known.sum_log);
  if (with_naive_sum) {
    EXPECT_EQ(hex_of(naive_sum<G>(view)), expected);
  }
  EXPECT_EQ(hex_of(multiexp<G>(view)), expected);
  EXPECT_EQ(hex_of(multiexp_vartime<G>(view)), expected);
}

TYPED_TEST(MultiexpTest, BothFormsEqualNaiveSumAcrossThresholds) {
  for (size_t n : {0, 1, 2, 9, 10, 19, 20, 49, 50, 99, 100, 124, 125, 274, 275, 399, 400}) {
    expect_all_forms_agree<TypeParam>(n, true);
  }
}

// Many pairs per bucket. Single multiplications would dominate the test's
// time here, so the scalar oracle stands alone.
TYPED_TEST(MultiexpTest, BothFormsCorrectForManyPairs) { expect_all_forms_agree<TypeParam>(4096, false); }

// The stride pattern above never makes every digit zero; these lists do,
// and one pair alone takes the single-multiplication path.
TYPED_TEST(MultiexpTest, DegenerateListsSumToTheirValue) {
  using G = TypeParam;
  using S = typename G::Scalar;
  test::DeterministicRandom rng(7);
  const G p = G::generator() * random_scalar<G>(rng);
  const S s = random_scalar<G>(rng);
  struct Case {
    const char* name;
    std::vector<MultiexpPair<G>> pairs;
    G expected;
  };
  const std::vector<Case> cases = {
      {"all scalars zero (straus)", std::vector<MultiexpPair<G>>(5, {S::ZERO, p}), G::identity()},
      {"all scalars zero (pippenger)", std::vector<MultiexpPair<G>>(60, {S::ZERO, p}),
       G::identity()},
      {"all points identity", std::vector<MultiexpPair<G>>(60, {s, G::identity()}), G::identity()},
      {"one pair", {{s, p}}, p * s},
      {"one pair, order - 1", {{-S::ONE, p}}, -p},
      {"P and -P", {{s, p}, {s, -p}}, G::identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const MultiexpPair<G>> view(c.pairs);
    EXPECT_EQ(hex_of(multiexp<G>(view)), hex_of(c.expected));
    EXPECT_EQ(hex_of(multiexp_vartime<G>(view)), hex_of(c.expected));
  }
}

TYPED_TEST(MultiexpTest, LeavesPairsUnchanged) {
  using G = TypeParam;
  const auto pairs = adversarial_pairs<G>(60, 3).pairs;
  const auto copy = pairs;
  multiexp<G>(pairs);
  multiexp_vartime<G>(pairs);
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].first.to_repr(), copy[i].first.to_repr());
    EXPECT_EQ(pairs[i].second.to_bytes(), copy[i].second.to_bytes());
  }
}

// Reassembles a scalar's 256 bits from its digits and checks each digit's
// range; the top digit of w = 3 and w = 5 holds bit 255 alone.
TYPED_TEST(MultiexpTest, DigitsReassembleTheScalar) {
  using G = TypeParam;
  using S = typename G::Scalar;
  test::DeterministicRandom rng(11);
  const std::vector<MultiexpPair<G>> pairs = {
      {-S::ONE, G::identity()}, {random_scalar<G>(rng), G::identity()}, {S::ZERO, G::identity()}};
  for (uint8_t w = kMinWindow; w <= kMaxWindow; ++w) {
    SCOPED_TRACE(static_cast<int>(w));
    const ScalarDigits digits = prep_bits<G>(pairs, w);
    ASSERT_EQ(digits.count(), pairs.size());
    ASSERT_EQ(digits.per_scalar(), (256u + w - 1) / w);
    for (size_t i = 0; i < pairs.size(); ++i) {
      Repr rebuilt{};
      for (size_t k = 0; k < digits.per_scalar(); ++k) {
        const uint8_t d = digits.get(i, k);
        EXPECT_LT(d, 1u << w);
        for (size_t j = 0; j < w && k * w + j < 256; ++j) {
          const size_t bit = k * w + j;
          rebuilt[bit / 8] = static_cast<uint8_t>(rebuilt[bit / 8] | (((d >> j) & 1) << (bit % 8)));
        }
      }
      EXPECT_EQ(rebuilt, pairs[i].first.to_repr());
    }
  }
}

TEST(MultiexpPlanTest, ThresholdsPickAlgorithmAndWindow) {
  struct Row {
    size_t n;
    MultiexpAlgorithm algorithm;
    uint8_t window;
  };
  constexpr auto kStraus = MultiexpAlgorithm::Straus;
  constexpr auto kPippenger = MultiexpAlgorithm::Pippenger;
  const Row rows[] = {
      {2, kStraus, 3},      {9, kStraus, 3},      {10, kStraus, 4},     {19, kStraus, 4},
      {20, kStraus, 5},     {49, kStraus, 5},     {50, kPippenger, 4},  {99, kPippenger, 4},
      {100, kPippenger, 5}, {124, kPippenger, 5}, {125, kPippenger, 6}, {274, kPippenger, 6},
      {275, kPippenger, 7}, {399, kPippenger, 7}, {400, kPippenger, 8}, {1u << 20, kPippenger, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    const MultiexpPlan plan = multiexp_plan(row.n);
    EXPECT_EQ(plan.algorithm, row.algorithm);
    EXPECT_EQ(plan.window, row.window);
  }
}

}  // namespace
}  // namespace fcmp
