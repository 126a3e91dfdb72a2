// Helios and Selene as divisor curves: they are short-Weierstrass curves
// with a = -3 already, so the adapters only leave projective form. Each
// curve's interpolation basis (131 points) is built on first use.
#pragma once

#include <cstddef>

#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/divisor_curve.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/point.h"
#include "crypto/helioselene/selene.h"
#include "platform/choice.h"

namespace fcmp {

// (X/Z, Y/Z) with one inversion and two products; absent exactly when Z is
// zero, the identity. Constant time, also in whether Z is zero.
template <typename Curve>
CtOption<AffinePoint<typename Curve::Base>> weierstrass_to_xy(const WeierstrassPoint<Curve>& point) {
  const CtOption<typename Curve::Base> z_inverse = point.z.invert();
  return {{point.x * z_inverse.value, point.y * z_inverse.value}, z_inverse.is_some};
}

template <>
struct DivisorCurveAdapter<HeliosPoint> {
  using FieldElement = ::fcmp::FieldElement;
  static constexpr size_t DIVISOR_POINTS = 256;

  // -3, formed on each call.
  static FieldElement a() { return -FieldElement::from_u64(3); }
  static FieldElement b() { return HeliosCurve::B; }
  static CtOption<AffinePoint<FieldElement>> to_xy(const HeliosPoint& point) { return weierstrass_to_xy(point); }
  // The basis of the domain 0..130, the same instance on every call.
  static const Interpolator<FieldElement>& interpolator_for_scalar_mul();
};

template <>
struct DivisorCurveAdapter<SelenePoint> {
  using FieldElement = HelioseleneField;
  static constexpr size_t DIVISOR_POINTS = 256;

  // q - 3, formed on each call.
  static FieldElement a() { return -FieldElement::from_u64(3); }
  static FieldElement b() { return SeleneCurve::B; }
  static CtOption<AffinePoint<FieldElement>> to_xy(const SelenePoint& point) { return weierstrass_to_xy(point); }
  // The basis of the domain 0..130, the same instance on every call.
  static const Interpolator<FieldElement>& interpolator_for_scalar_mul();
};

static_assert(DivisorCurve<HeliosPoint>);
static_assert(DivisorCurve<SelenePoint>);

}  // namespace fcmp
