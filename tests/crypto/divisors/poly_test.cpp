// Polynomials in x and y: normalisation of the coefficient of x, deep copies
// and the fatal checks of normalisation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "crypto/divisors/poly.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/helioselene/field.h"

namespace {

using fcmp::Poly;
using fcmp::test::PanicText;

// Builds a polynomial whose first x coefficient is 7, so normalisation divides by 7. Two y·x rows
// of different lengths and a trailing zero x coefficient let the checks confirm that every row
// keeps its length and that zeros stay in place.
template <typename F>
Poly<F> sample() {
  Poly<F> p;
  p.y_coefficients = {F::from_u64(11)};
  p.yx_coefficients.emplace_back();
  p.yx_coefficients[0] = {F::from_u64(13), F::from_u64(17)};
  p.yx_coefficients.emplace_back();
  p.yx_coefficients[1] = {F::from_u64(19)};
  p.x_coefficients = {F::from_u64(7), F::from_u64(23), F::ZERO};
  p.zero_coefficient = F::from_u64(29);
  return p;
}

template <typename F>
class PolyTest : public ::testing::Test {};
using Fields = ::testing::Types<fcmp::FieldElement, fcmp::HelioseleneField>;
TYPED_TEST_SUITE(PolyTest, Fields);

// Dividing by 7: the coefficient of x becomes 1 and every other one,
// the constant and every y·x row included, c / 7, checked as 7·result = c.
TYPED_TEST(PolyTest, NormalizeScalesEveryCoefficientByTheSameFactor) {
  using F = TypeParam;
  const Poly<F> original = sample<F>();
  // Normalises a temporary copy so that `original` is still intact for the deep-copy checks at the
  // end.
  const Poly<F> n = Poly<F>(original).normalize_x_coefficient();
  const F seven = F::from_u64(7);

  EXPECT_TRUE(n.x_coefficients[0] == F::ONE);
  ASSERT_EQ(n.x_coefficients.size(), 3u);
  EXPECT_TRUE(seven * n.x_coefficients[1] == F::from_u64(23));
  // Scaling a zero coefficient leaves it zero.
  EXPECT_TRUE(n.x_coefficients[2] == F::ZERO);
  ASSERT_EQ(n.y_coefficients.size(), 1u);
  EXPECT_TRUE(seven * n.y_coefficients[0] == F::from_u64(11));
  ASSERT_EQ(n.yx_coefficients.size(), 2u);
  ASSERT_EQ(n.yx_coefficients[0].size(), 2u);
  ASSERT_EQ(n.yx_coefficients[1].size(), 1u);
  EXPECT_TRUE(seven * n.yx_coefficients[0][0] == F::from_u64(13));
  EXPECT_TRUE(seven * n.yx_coefficients[0][1] == F::from_u64(17));
  EXPECT_TRUE(seven * n.yx_coefficients[1][0] == F::from_u64(19));
  EXPECT_TRUE(seven * n.zero_coefficient == F::from_u64(29));

  // The copy was deep: the original is untouched.
  EXPECT_TRUE(original.x_coefficients[0] == seven);
  EXPECT_TRUE(original.yx_coefficients[1][0] == F::from_u64(19));
}

TEST(PolyTest, MoveLeavesAnEmptyPolynomial) {
  using F = fcmp::FieldElement;
  Poly<F> from = sample<F>();
  // Move construction; the checks below expect the moved-from polynomial to have empty vectors and
  // a constant reset to zero.
  const Poly<F> to = std::move(from);
  EXPECT_EQ(to.x_coefficients.size(), 3u);
  EXPECT_TRUE(to.zero_coefficient == F::from_u64(29));
  EXPECT_TRUE(from.x_coefficients.empty());
  EXPECT_TRUE(from.yx_coefficients.empty());
  EXPECT_TRUE(from.y_coefficients.empty());
  EXPECT_TRUE(from.zero_coefficient == F::ZERO);
}

// The suite name ends in DeathTest, which gtest uses to run these tests before the others.
TEST(PolyDeathTest, NormalizeNeedsANonZeroCoefficientOfX) {
  using F = fcmp::FieldElement;
  auto normalize_without_x = [] {
    Poly<F> p = sample<F>();
    // With no x coefficients at all, reading coefficient 0 fails on the bounds check, not on the
    // zero check.
    p.x_coefficients.clear();
    std::move(p).normalize_x_coefficient();
  };
  EXPECT_DEATH(normalize_without_x(), PanicText("poly.h", "index out of bounds: the len is 0 but the index is 0"));

  auto normalize_zero_x = [] {
    Poly<F> p = sample<F>();
    // Here the coefficient exists but is zero, so indexing succeeds and the assertion matched
    // below is the one that fails.
    p.x_coefficients[0] = F::ZERO;
    std::move(p).normalize_x_coefficient();
  };
  EXPECT_DEATH(normalize_zero_x(), PanicText("poly.h", "assertion `left == right` failed\n  left: 0\n right: 1"));
}

}  // namespace
