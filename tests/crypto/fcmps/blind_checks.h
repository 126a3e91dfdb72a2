// Checks shared by the tests of prepared blinds and branch blinds: the
// properties that fix a scalar multiplication's normalised divisor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/poly.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"

namespace fcmp::test {

// a(x) + y·b(x) of a divisor as the divisor code lays it out.
template <typename F>
F divisor_value(const Poly<F>& poly, const AffinePoint<F>& at) {
  auto horner = [&](std::span<const F> tail, const F& constant) {
    F value = F::ZERO;
    for (size_t i = tail.size(); i-- > 0;) value = (value + tail[i]) * at.x;
    return value + constant;
  };
  return horner(poly.x_coefficients, poly.zero_coefficient) +
         at.y * horner(poly.yx_coefficients.at(0), poly.y_coefficients.at(0));
}

template <typename P>
AffinePoint<CoordinateField<P>> affine(const P& point) {
  const auto xy = DivisorCurveAdapter<P>::to_xy(point);
  EXPECT_EQ(xy.is_some.unwrap_u8(), 1);
  return xy.value;
}

// The multiplication of `generator` by the decomposition's scalar: its
// product and coordinates, the digit sum, the divisor's shape and x
// coefficient, and its zeros at -(s·G) and each 2^k·G with a non-zero digit
// but not at a 2^k·G whose digit is zero, nor at s·G itself.
template <typename P>
void expect_scalar_mul(const ScalarMulAndDivisor<P>& m, const P& generator,
                       const ScalarDecomposition<typename P::Scalar>& decomposition) {
  using F = CoordinateField<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  const P product = generator * decomposition.scalar();
  EXPECT_EQ(m.product.ct_eq(product).unwrap_u8(), 1);
  const AffinePoint<F> xy = affine(product);
  EXPECT_TRUE(m.x == xy.x);
  EXPECT_TRUE(m.y == xy.y);

  uint64_t sum = 0;
  for (const uint64_t d : decomposition.digits()) sum += d;
  EXPECT_EQ(sum, kPoints - 1);

  const Poly<F>& divisor = m.divisor;
  ASSERT_EQ(divisor.y_coefficients.size(), 1u);
  ASSERT_EQ(divisor.yx_coefficients.size(), 1u);
  EXPECT_LE(divisor.yx_coefficients[0].size(), kPoints / 2 - 2);
  ASSERT_GE(divisor.x_coefficients.size(), 1u);
  EXPECT_LE(divisor.x_coefficients.size(), kPoints / 2);
  EXPECT_TRUE(divisor.x_coefficients[0] == F::ONE);

  EXPECT_TRUE(divisor_value(divisor, affine(scalar_mul_detail::negate(product))).is_zero().unwrap_u8() == 1);
  EXPECT_FALSE(divisor_value(divisor, xy).is_zero().unwrap_u8() == 1);
  P power = generator;
  size_t zero_digits_seen = 0;
  for (size_t k = 0; k < decomposition.digits().size(); ++k) {
    const bool vanishes = divisor_value(divisor, affine(power)).is_zero().unwrap_u8() == 1;
    if (decomposition.digits()[k] != 0) {
      EXPECT_TRUE(vanishes) << k;
    } else if (zero_digits_seen++ < 4) {
      EXPECT_FALSE(vanishes) << k;
    }
    power = power.double_();
  }
}

}  // namespace fcmp::test
