// The prepared witness of one fixed-base multiplication s·B as the blinds
// carry it: the digits of s, the normalised divisor of the multiplication's
// point list and the affine product, on any of the three curves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/poly.h"
#include "crypto/divisors/projective.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/divisors/scalar_mul_points.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "platform/memory.h"

namespace fcmp::test {

template <typename P>
struct ScalarMulWitness {
  using F = CoordinateField<P>;
  std::vector<uint64_t> digits;
  Poly<F> divisor;
  AffinePair<F> product;
};

template <typename P>
ScalarMulWitness<P> scalar_mul_witness(const P& base, const typename P::Scalar& s) {
  using F = CoordinateField<P>;
  ScalarMulWitness<P> out;
  const std::optional<ScalarDecomposition<typename P::Scalar>> decomposition =
      ScalarDecomposition<typename P::Scalar>::new_(s);
  EXPECT_TRUE(decomposition.has_value());
  out.digits.assign(decomposition->digits().begin(), decomposition->digits().end());
  const SecretVec<Projective<P>> points = scalar_mul_points(base, *decomposition);
  std::optional<Poly<F>> divisor = new_divisor<P>(std::span<const Projective<P>>(points),
                                                  DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
  EXPECT_TRUE(divisor.has_value());
  out.divisor = std::move(*divisor).normalize_x_coefficient();
  const auto product = DivisorCurveAdapter<P>::to_xy(base * s);
  EXPECT_EQ(product.is_some.unwrap_u8(), 1);
  out.product = {product.value.x, product.value.y};
  return out;
}

// The affine coordinates of a point that is not the identity.
template <typename P>
AffinePair<CoordinateField<P>> xy(const P& point) {
  const auto affine = DivisorCurveAdapter<P>::to_xy(point);
  EXPECT_EQ(affine.is_some.unwrap_u8(), 1);
  return {affine.value.x, affine.value.y};
}

}  // namespace fcmp::test
