// Affine points of the curve whose points a discrete-log proof is about,
// with coordinates in the circuit's field, and what the discrete-log code
// reads of that curve's coefficients.
#pragma once

#include <concepts>

#include "crypto/ed25519/ff.h"

namespace fcmp {

// The affine point (x, y) of a short-Weierstrass curve, x first.
template <typename F>
struct AffinePair {
  F x;
  F y;
};

// A curve y^2 = x^3 + a·x + b described by its coefficients a and b, both
// elements of F.
template <typename C, typename F>
concept EmbeddedCurveCoefficients = Field<F> && requires(const C& curve) {
  { curve.a } -> std::convertible_to<const F&>;
  { curve.b } -> std::convertible_to<const F&>;
};

}  // namespace fcmp
