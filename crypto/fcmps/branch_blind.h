// The blind of one branch commitment below the tree root: a random non-zero
// scalar b of the commitment's curve, prepared with its decomposition and
// the divisor of b·h, h being the blinding generator of that curve's
// generator set. The circuit of the other curve proves knowledge of b when
// it un-blinds the published commitment + b·h.
#pragma once

#include <concepts>
#include <optional>
#include <utility>

#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"
#include "crypto/helioselene/divisor_curves.h"
#include "platform/random.h"

namespace fcmp {

// P is SelenePoint (the blind of a Selene commitment, a FieldElement) or
// HeliosPoint (a HelioseleneField). Copies are deep; release wipes.
template <DivisorCurve P>
struct BranchBlind {
  using S = typename P::Scalar;

  ScalarDecomposition<S> decomposition;
  ScalarMulAndDivisor<P> scalar_mul_and_divisor;

  // The branch blind of b against the point `h()` gives; none when b is
  // zero. h is called only once b has a decomposition, so a refused blind
  // forces no lazily built generator set.
  template <std::invocable H>
  static std::optional<BranchBlind> new_(H&& h, const S& b) {
    std::optional<ScalarDecomposition<S>> d = ScalarDecomposition<S>::new_(b);
    if (!d) return std::nullopt;
    ScalarMulAndDivisor<P> multiplication = ScalarMulAndDivisor<P>::new_(std::forward<H>(h)(), *d);
    return BranchBlind{std::move(*d), std::move(multiplication)};
  }
};

}  // namespace fcmp
