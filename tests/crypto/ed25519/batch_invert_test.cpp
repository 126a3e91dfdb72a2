// Batch inversion over both fields of the cycle: zeros stay zero and do not
// disturb their neighbours, every other element is replaced by its inverse,
// and the returned value is the inverse of the product of the non-zero
// elements.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/field.h"
#include "panic_text.h"

namespace {

template <typename F>
class BatchInvertTest : public ::testing::Test {};

using Fields = ::testing::Types<fcmp::FieldElement, fcmp::HelioseleneField>;
TYPED_TEST_SUITE(BatchInvertTest, Fields);

// Uniform elements with a zero at every position where zero_every divides
// the index (none when zero_every is 0).
template <typename F>
std::vector<F> sample(size_t n, size_t zero_every, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<F> v;
  for (size_t i = 0; i < n; ++i) {
    std::array<uint8_t, 64> wide;
    for (auto& b : wide) b = static_cast<uint8_t>(rng());
    v.push_back(zero_every != 0 && i % zero_every == 0 ? F::ZERO : F::from_uniform_bytes(wide));
  }
  return v;
}

// Checks the result of an inversion of `before` into `after` returning
// `product_inverse`.
template <typename F>
void expect_inverted(const std::vector<F>& before, const std::vector<F>& after, const F& product_inverse) {
  ASSERT_EQ(before.size(), after.size());
  F product = F::ONE;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].is_zero().unwrap_u8()) {
      EXPECT_EQ(after[i], F::ZERO) << i;
    } else {
      EXPECT_EQ(before[i] * after[i], F::ONE) << i;
      product *= before[i];
    }
  }
  EXPECT_EQ(product * product_inverse, F::ONE);
}

TYPED_TEST(BatchInvertTest, SmallLists) {
  using F = TypeParam;
  const F two = F::from_u64(2), three = F::from_u64(3), six = F::from_u64(6);
  const F half = two.invert().value, third = three.invert().value, sixth = six.invert().value;
  ASSERT_EQ(two * half, F::ONE);

  std::vector<F> empty;
  EXPECT_EQ(fcmp::batch_invert(std::span<F>(empty)), F::ONE);

  std::vector<F> zeros(3, F::ZERO);
  EXPECT_EQ(fcmp::batch_invert(std::span<F>(zeros)), F::ONE);
  EXPECT_EQ(zeros, std::vector<F>(3, F::ZERO));

  std::vector<F> one = {three};
  EXPECT_EQ(fcmp::batch_invert(std::span<F>(one)), third);
  EXPECT_EQ(one, std::vector<F>{third});

  std::vector<F> mixed = {two, F::ZERO, three};
  EXPECT_EQ(fcmp::batch_invert(std::span<F>(mixed)), sixth);
  EXPECT_EQ(mixed, (std::vector<F>{half, F::ZERO, third}));

  std::vector<F> ext = {two, F::ZERO, three};
  std::vector<F> scratch(3, F::from_u64(99));
  EXPECT_EQ(fcmp::invert_with_external_scratch(std::span<F>(ext), std::span<F>(scratch)), sixth);
  EXPECT_EQ(ext, (std::vector<F>{half, F::ZERO, third}));
  EXPECT_EQ(scratch, (std::vector<F>{F::ONE, two, two}));
}

// The lengths the membership proof's input preparation uses, with zeros
// scattered through (including the first and last positions).
TYPED_TEST(BatchInvertTest, LongListsWithScatteredZeros) {
  using F = TypeParam;
  for (size_t n : {size_t{258}, size_t{1015}}) {
    const std::vector<F> before = sample<F>(n, 37, n);
    std::vector<F> own = before, ext = before;
    ext.back() = F::ZERO;
    std::vector<F> ext_before = ext;
    const F r1 = fcmp::batch_invert(std::span<F>(own));
    expect_inverted(before, own, r1);
    std::vector<F> scratch(n);
    const F r2 = fcmp::invert_with_external_scratch(std::span<F>(ext), std::span<F>(scratch));
    expect_inverted(ext_before, ext, r2);
  }
}

TYPED_TEST(BatchInvertTest, UnequalScratchIsFatal) {
  using F = TypeParam;
  std::vector<F> elements(5, F::ONE), scratch(4);
  EXPECT_DEATH(fcmp::invert_with_external_scratch(std::span<F>(elements), std::span<F>(scratch)),
               fcmp::test::PanicText("batch_invert.h", "assertion `left == right` failed\n  left: 5\n right: 4"));
}

}  // namespace
