// How a curve's point type enters the divisor code: its short-Weierstrass
// form y^2 = x^3 + a·x + b over a coordinate field, the affine coordinates
// of a point on that form, and the curve's process-wide interpolation basis.
//
// Each point type supplies a specialisation of DivisorCurveAdapter next to
// its own code (Ed25519 through the Wei25519 map in crypto/divisors, Helios
// and Selene beside their points), so the curve code depends on this
// interface and the divisor algorithms depend on nothing of the curves.
#pragma once

#include <concepts>
#include <cstddef>

#include "crypto/divisors/barycentric.h"
#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "platform/choice.h"

namespace fcmp {

// An affine point (x, y) of a short-Weierstrass form.
template <typename F>
struct AffinePoint {
  F x;
  F y;
};

// Specialised per point type P with:
//   using FieldElement = the coordinate field;
//   // N, the number of points of the divisors built for this curve's
//   // scalar multiplications: the scalar's digit count plus one.
//   static constexpr size_t DIVISOR_POINTS;
//   static FieldElement a();
//   static FieldElement b();
//   // The affine coordinates on the short-Weierstrass form; absent exactly
//   // for the identity.
//   static CtOption<AffinePoint<FieldElement>> to_xy(const P& point);
//   // The same instance on every call, built on first use (concurrent
//   // first users wait), read-only afterwards.
//   static const Interpolator<FieldElement>& interpolator_for_scalar_mul();
template <typename P>
struct DivisorCurveAdapter;

template <typename P>
concept DivisorCurve =
    Group<P> && PrimeField<typename DivisorCurveAdapter<P>::FieldElement> &&
    requires(const P& point) {
      { DivisorCurveAdapter<P>::DIVISOR_POINTS } -> std::convertible_to<size_t>;
      { DivisorCurveAdapter<P>::a() } -> std::same_as<typename DivisorCurveAdapter<P>::FieldElement>;
      { DivisorCurveAdapter<P>::b() } -> std::same_as<typename DivisorCurveAdapter<P>::FieldElement>;
      {
        DivisorCurveAdapter<P>::to_xy(point)
      } -> std::same_as<CtOption<AffinePoint<typename DivisorCurveAdapter<P>::FieldElement>>>;
      {
        DivisorCurveAdapter<P>::interpolator_for_scalar_mul()
      } -> std::same_as<const Interpolator<typename DivisorCurveAdapter<P>::FieldElement>&>;
    };

// The coordinate field of a divisor curve.
template <typename P>
using CoordinateField = typename DivisorCurveAdapter<P>::FieldElement;

}  // namespace fcmp
