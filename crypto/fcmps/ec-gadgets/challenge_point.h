// Everything about one challenge point of a discrete-log proof that does
// not depend on the divisor: the powers of x and of y·x that the divisor's
// coefficients multiply, the curve's tangent slope at the point with its
// products by the powers of x, and the two factors that turn the divisor's
// derivative into the weight the gadget sums. Public, computed once outside
// the circuit.
#pragma once

#include <array>
#include <cstddef>

#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"

namespace fcmp {

// For a point (x, y) of y^2 = x^3 + a·x + b and a line slope s; the lists
// live inside the value.
template <PrimeField F, DlogParameterSet Parameters>
struct ChallengePoint {
  static constexpr size_t kXPowers = Parameters::XCoefficients;
  static constexpr size_t kYxPowers = Parameters::YxCoefficients;

  F y;
  // yx[i] = y·x^(i+1).
  std::array<F, kYxPowers> yx;
  // x[i] = x^(i+1).
  std::array<F, kXPowers> x;
  // (3x^2 + a)/(2y), the slope of the tangent at (x, y).
  F dy_dx;
  // x_dy_dx[i] = dy_dx·x^(i+1), as many as yx.
  std::array<F, kYxPowers> x_dy_dx;
  F two_y;
  // (3x^2 + a) - 2y·s = 2y·(dy_dx - s).
  F scaled_slope_gap;

  // The challenge point (x, y) of the curve of the given coefficients (only
  // a is read), for line slope s, with the caller's inverse of 2y so that
  // all inversions of a challenge share one batch. Checks nothing: not that
  // the point is on the curve, nor that inv_two_y·2y = 1 (a wrong inverse
  // changes dy_dx and x_dy_dx only), nor that scaled_slope_gap is non-zero.
  template <typename Curve>
    requires EmbeddedCurveCoefficients<Curve, F>
  static ChallengePoint new_(const Curve& curve, const F& slope, const F& x, const F& y, const F& inv_two_y) {
    ChallengePoint point;
    point.y = y;

    // Running products: every power costs one multiplication.
    point.x[0] = x;
    for (size_t i = 1; i < kXPowers; ++i) point.x[i] = point.x[i - 1] * x;
    point.yx[0] = y * x;
    for (size_t i = 1; i < kYxPowers; ++i) point.yx[i] = point.yx[i - 1] * x;

    const F x2 = x.square();
    const F numerator = x2 + x2 + x2 + curve.a;
    point.two_y = y + y;
    point.dy_dx = numerator * inv_two_y;
    for (size_t i = 0; i < kYxPowers; ++i) point.x_dy_dx[i] = point.dy_dx * point.x[i];
    point.scaled_slope_gap = (-slope) * point.two_y + numerator;
    return point;
  }
};

}  // namespace fcmp
