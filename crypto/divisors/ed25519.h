// Ed25519 as a divisor curve, through the birationally equivalent
// short-Weierstrass curve Wei25519 over GF(2^255 - 19):
//   y^2 = x^3 + a·x + b, a = (3 - A^2)/3, b = (2A^3 - 9A)/27, A = 486662.
// A point (x, y) of Ed25519 goes to the Montgomery point u = (1 + y)/(1 - y),
// v = c·u/x of Curve25519 (RFC 7748, c the odd root of -(A + 2)), then to
// (u + A/3, v) on Wei25519.
#pragma once

#include <cstddef>

#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/divisor_curve.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/field_element.h"
#include "platform/choice.h"

namespace fcmp {

template <>
struct DivisorCurveAdapter<EdwardsPoint> {
  using FieldElement = ::fcmp::FieldElement;
  // 253 digits and the negated product.
  static constexpr size_t DIVISOR_POINTS = 254;

  // Wei25519's a and b in Montgomery form, from their hexadecimal text.
  static FieldElement a();
  static FieldElement b();

  // The Wei25519 image of a point of the prime-order subgroup; absent for the
  // identity. Constant time, also in whether the point is the identity. A
  // point that has no image (none of the prime-order subgroup) is fatal.
  static CtOption<AffinePoint<FieldElement>> to_xy(const EdwardsPoint& point);

  // The basis of the domain 0..128, the same instance on every call.
  static const Interpolator<FieldElement>& interpolator_for_scalar_mul();
};

static_assert(DivisorCurve<EdwardsPoint>);

}  // namespace fcmp
