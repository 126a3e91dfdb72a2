// A secret scalar prepared for the discrete-logarithm gadget: its digit
// decomposition and its multiplication, with divisor, against one fixed
// generator. The output blinds (over Ed25519) and the branch blinds (over
// Helios and Selene) are such records. Copies are deep; release wipes.
#pragma once

#include <concepts>
#include <optional>
#include <utility>

#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"

namespace fcmp {

template <DivisorCurve P>
struct PreparedScalarMul {
  using S = typename P::Scalar;

  ScalarDecomposition<S> decomposition;
  ScalarMulAndDivisor<P> scalar_mul_and_divisor;

  // None exactly when s has no decomposition (zero); nothing is computed
  // then. `generator()` gives the generator and is called only once the
  // decomposition exists, so a refused scalar forces no lazily built one.
  template <std::invocable Generator>
  static std::optional<PreparedScalarMul> new_(Generator&& generator, const S& s) {
    std::optional<ScalarDecomposition<S>> decomposition = ScalarDecomposition<S>::new_(s);
    if (!decomposition) return std::nullopt;
    ScalarMulAndDivisor<P> multiplication =
        ScalarMulAndDivisor<P>::new_(std::forward<Generator>(generator)(), *decomposition);
    return PreparedScalarMul{std::move(*decomposition), std::move(multiplication)};
  }
};

}  // namespace fcmp
