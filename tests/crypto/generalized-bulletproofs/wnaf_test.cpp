// The width-5 recoding of public scalars and the variable-time sums over it,
// on Helios and Selene: the recoding is checked against its definition
// (digits summed back in the field, odd and small, five apart), the sums
// against the group's own scalar multiplication and addition.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../ed25519/panic_text.h"
#include "crypto/generalized-bulletproofs/wnaf.h"
#include "crypto/helioselene/ciphersuite.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

using Suites = ::testing::Types<Helios, Selene>;

template <typename Suite>
class WnafTest : public ::testing::Test {
 protected:
  using F = typename Suite::F;
  using P = typename Suite::G;

  static F draw(DeterministicRandom& rng) {
    std::array<uint8_t, 64> wide;
    rng.fill_bytes(wide.data(), wide.size());
    return F::from_uniform_bytes(wide);
  }

  static F power_of_two(size_t k) {
    F out = F::ONE;
    for (size_t i = 0; i < k; ++i) out = out + out;
    return out;
  }

  // Zero, small values around the window edges, the largest scalar (-1),
  // its neighbours, powers of two up to 2^254 and random draws.
  static std::vector<F> scalars() {
    std::vector<F> out = {F::ZERO, F::ONE, F::from_u64(15), F::from_u64(16), F::from_u64(17), F::from_u64(31),
                          F::from_u64(0xffffffffffffffff), -F::ONE, -F::from_u64(2), -F::from_u64(16),
                          power_of_two(64), power_of_two(251), power_of_two(254), power_of_two(254) - F::ONE};
    DeterministicRandom rng(23);
    for (int i = 0; i < 24; ++i) out.push_back(draw(rng));
    return out;
  }
};
TYPED_TEST_SUITE(WnafTest, Suites);

TYPED_TEST(WnafTest, RecodingSumsBackToTheScalar) {
  using F = typename TestFixture::F;
  for (const F& scalar : TestFixture::scalars()) {
    const Wnaf naf = wnaf_vartime(scalar);
    F sum = F::ZERO;
    size_t last_nonzero = naf.digits.size();
    size_t highest = 0;
    for (size_t i = naf.digits.size(); i-- > 0;) {
      const int d = naf.digits[i];
      sum = sum + sum;
      if (d == 0) continue;
      sum = d > 0 ? sum + F::from_u64(static_cast<uint64_t>(d)) : sum - F::from_u64(static_cast<uint64_t>(-d));
      EXPECT_TRUE(d % 2 != 0 && d >= -15 && d <= 15) << "digit " << d << " at " << i;
      if (last_nonzero != naf.digits.size()) {
        EXPECT_GE(last_nonzero - i, 5u) << "digits at " << i;
      }
      if (highest == 0) highest = i + 1;
      last_nonzero = i;
    }
    EXPECT_EQ(sum.to_repr(), scalar.to_repr());
    EXPECT_EQ(naf.length, highest);
  }
}

// Sums of 1, 2, 8 and 16 points, zero scalars among them, and of points
// whose scalars are all zero.
TYPED_TEST(WnafTest, SumsEqualTheSumOfScalarMultiples) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const std::vector<F> scalars = TestFixture::scalars();
  std::vector<P> points;
  P point = P::generator() * F::from_u64(7);
  for (size_t i = 0; i < kMaxWnafPoints; ++i, point = point.double_() + P::generator()) points.push_back(point);
  std::vector<Wnaf> nafs;
  for (const F& scalar : scalars) nafs.push_back(wnaf_vartime(scalar));

  struct Case {
    size_t count;
    size_t first_scalar;
  };
  for (const Case& test : {Case{1, 7}, Case{1, 0}, Case{2, 3}, Case{2, 6}, Case{8, 10}, Case{16, 0}, Case{16, 20}}) {
    std::vector<const Wnaf*> views;
    P expected = P::identity();
    for (size_t k = 0; k < test.count; ++k) {
      const size_t s = (test.first_scalar + k) % scalars.size();
      views.push_back(&nafs[s]);
      expected += points[k] * scalars[s];
    }
    const P sum = wnaf_sum_vartime<P>(std::span(points).first(test.count), views);
    EXPECT_EQ(sum.to_bytes(), expected.to_bytes()) << test.count << " points from scalar " << test.first_scalar;
  }

  const Wnaf zero = wnaf_vartime(F::ZERO);
  const std::vector<const Wnaf*> zeros(3, &zero);
  EXPECT_EQ(wnaf_sum_vartime<P>(std::span(points).first(3), zeros).to_bytes(), P::identity().to_bytes());

  const std::vector<const Wnaf*> too_many(kMaxWnafPoints + 1, &zero);
  const std::vector<P> many(kMaxWnafPoints + 1, P::generator());
  EXPECT_DEATH((void)wnaf_sum_vartime<P>(many, too_many), PanicText("wnaf.h", "wnaf sum of mismatched lists"));
  EXPECT_DEATH((void)wnaf_sum_vartime<P>(std::span(points).first(2), zeros),
               PanicText("wnaf.h", "wnaf sum of mismatched lists"));
}

}  // namespace
}  // namespace fcmp::test
