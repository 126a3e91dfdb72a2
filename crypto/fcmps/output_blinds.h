// The prepared blinds of one spent output: each blind scalar decomposed and
// multiplied, with its divisor, against its Ed25519 generator, ready for the
// first layer of the membership circuit, which undoes the re-randomisation
//   O = O~ + o·T,  I = I~ + i·U,  R + i·V = i_blind_blind·T,  C = C~ + c·G.
// Prepared once, before proving; copies are deep and every release wipes.
#pragma once

#include <concepts>
#include <optional>
#include <utility>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"

namespace fcmp {

// A blind and its multiplication against one generator (T for o and
// i_blind_blind, G for c).
struct PreparedBlind {
  ScalarDecomposition<Scalar> decomposition;
  ScalarMulAndDivisor<EdwardsPoint> scalar_mul_and_divisor;

  // None exactly when s has no decomposition (zero); nothing is computed
  // then. `generator()` gives the generator and is called only once the
  // decomposition exists, so a refused blind forces no lazily built one.
  template <std::invocable Generator>
  static std::optional<PreparedBlind> new_(Generator&& generator, const Scalar& s) {
    std::optional<ScalarDecomposition<Scalar>> decomposition = ScalarDecomposition<Scalar>::new_(s);
    if (!decomposition) return std::nullopt;
    ScalarMulAndDivisor<EdwardsPoint> multiplication =
        ScalarMulAndDivisor<EdwardsPoint>::new_(std::forward<Generator>(generator)(), *decomposition);
    return PreparedBlind{std::move(*decomposition), std::move(multiplication)};
  }
};

// The i blind: one decomposition multiplied against U and against V, so
// both discrete logarithms of i carry the same digits.
struct IBlind {
  ScalarDecomposition<Scalar> decomposition;
  ScalarMulAndDivisor<EdwardsPoint> scalar_mul_and_divisor_u;
  ScalarMulAndDivisor<EdwardsPoint> scalar_mul_and_divisor_v;

  // Against FCMP_PLUS_PLUS_U, then FCMP_PLUS_PLUS_V (built on first use,
  // after the decomposition exists). None as for PreparedBlind.
  static std::optional<IBlind> new_(const Scalar& s);
};

// The four blinds of one output, in this order.
struct OutputBlinds {
  PreparedBlind o;
  IBlind i;
  PreparedBlind i_blind_blind;
  PreparedBlind c;
};

}  // namespace fcmp
