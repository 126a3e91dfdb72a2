// One fixed-generator multiplication by a decomposed secret scalar, with
// everything the discrete-logarithm gadget needs of it: the product, its
// affine coordinates on the divisor form and the normalised divisor of the
// multiplication's point list.
//
// The divisor is expensive, so it is made once, when a blind is prepared,
// never while proving. All of it is the prover's secret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/poly.h"
#include "crypto/divisors/projective.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/edwards_point.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

namespace scalar_mul_detail {

// Zeroes a point's coordinates and leaves the identity.
inline void wipe_point(EdwardsPoint& point) { point.zeroize(); }
template <typename P>
  requires requires(P& p) { p.wipe(); }
void wipe_point(P& point) {
  point.wipe();
}

inline EdwardsPoint negate(const EdwardsPoint& point) { return -point; }
template <typename P>
  requires requires(const P& p) { p.neg(); }
P negate(const P& point) {
  return point.neg();
}

// The multiplication's N = D + 1 points on the divisor form: slot 0 holds
// -(s·G), given as `negated_product`, and slots 1..D hold d_k copies of
// 2^k·G in digit order. Every slot is visited for every digit and replaced
// by a masked selection, and G is doubled once per digit, so the work is
// the same for all digits.
template <DivisorCurve P>
SecretVec<Projective<P>> point_list(const P& generator, const P& negated_product,
                                    std::span<const uint64_t> digits) {
  using Pt = Projective<P>;
  SecretVec<Pt> points(digits.size() + 1, Pt::identity());
  points[0] = Pt::from_point(negated_product);
  Pt power = Pt::from_point(generator);
  uint64_t filled = 0;
  for (const uint64_t digit : digits) {
    for (uint64_t slot = 1; slot < points.size(); ++slot) {
      // slot > filled; both stay far below 2^63.
      const Choice beyond = Choice::from_bit(static_cast<uint8_t>((filled - slot) >> 63));
      points[slot] = Pt::conditional_select(points[slot], power, beyond);
    }
    filled += digit;
    power = power.double_();
  }
  return points;
}

}  // namespace scalar_mul_detail

// generator · s for the scalar s of a decomposition, with the divisor of
// -(s·G) and the digits' multiples of G, normalised so that its coefficient
// of x is 1. Copies are deep; release wipes the divisor, the product and
// its coordinates.
template <DivisorCurve P>
struct ScalarMulAndDivisor {
  using F = CoordinateField<P>;

  Poly<F> divisor;
  P product;
  // The affine product on the divisor form (for Ed25519, on Wei25519).
  F x;
  F y;

  // The multiplication of `generator` by the decomposition's scalar. The
  // decomposition is only read. A product without affine form ("zero scalar
  // was decomposed") and a point list without divisor are broken
  // invariants, fatal; neither occurs for a generator of prime order and a
  // decomposable scalar.
  static ScalarMulAndDivisor new_(const P& generator, const ScalarDecomposition<typename P::Scalar>& decomposition);

  ScalarMulAndDivisor(const ScalarMulAndDivisor&) = default;
  ScalarMulAndDivisor(ScalarMulAndDivisor&&) noexcept = default;
  ScalarMulAndDivisor& operator=(const ScalarMulAndDivisor&) = default;
  ScalarMulAndDivisor& operator=(ScalarMulAndDivisor&&) noexcept = default;
  ~ScalarMulAndDivisor() {
    scalar_mul_detail::wipe_point(product);
    wipe_value(x);
    wipe_value(y);
  }

 private:
  ScalarMulAndDivisor(Poly<F> d, const P& p, const F& px, const F& py)
      : divisor(std::move(d)), product(p), x(px), y(py) {}
};

template <DivisorCurve P>
ScalarMulAndDivisor<P> ScalarMulAndDivisor<P>::new_(const P& generator,
                                                    const ScalarDecomposition<typename P::Scalar>& decomposition) {
  P product = generator * decomposition.scalar();
  CtOption<AffinePoint<F>> xy = DivisorCurveAdapter<P>::to_xy(product);
  // Only the identity lacks an affine form, which a non-zero scalar times a
  // prime-order generator never is.
  if (!declassify(xy.is_some)) panic("zero scalar was decomposed");

  P negated = scalar_mul_detail::negate(generator) * decomposition.scalar();
  SecretVec<Projective<P>> points =
      scalar_mul_detail::point_list<P>(generator, negated, std::span<const uint64_t>(decomposition.digits()));
  scalar_mul_detail::wipe_point(negated);
  std::optional<Poly<F>> divisor = new_divisor<P>(std::span<const Projective<P>>(points),
                                                  DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
  points = SecretVec<Projective<P>>();
  if (!divisor) panic("the points of a scalar multiplication have no divisor");

  ScalarMulAndDivisor result(std::move(*divisor).normalize_x_coefficient(), product, xy.value.x, xy.value.y);
  scalar_mul_detail::wipe_point(product);
  wipe_value(xy);
  return result;
}

}  // namespace fcmp
