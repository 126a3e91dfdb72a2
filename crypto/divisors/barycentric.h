// Interpolation on the domain 0, 1, ..., n - 1 through a prebuilt Lagrange
// basis.
//
// Divisors are built in evaluation form (their values at the domain points)
// and turned back into coefficients here: one weighted sum of the n basis
// polynomials. Building the basis is quadratic in n and done once per curve
// for the whole process; interpolation runs on secret values and its
// operation sequence depends only on n and the number of evaluations.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/ff.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

template <PrimeField F>
class Interpolator {
 public:
  // The basis of the domain 0..n-1 (n >= 1): basis polynomial i is 1 at i
  // and 0 at every other domain point, of degree n - 1.
  explicit Interpolator(size_t n);

  // The number of basis polynomials, which is also the domain size.
  size_t size() const { return n_; }

  // Basis polynomial i: its n coefficients, highest degree first. An index
  // past the last polynomial is fatal.
  std::span<const F> basis(size_t i) const {
    if (i >= n_) panic_index_out_of_bounds(n_, i);
    return std::span<const F>(basis_).subspan(i * n_, n_);
  }

  // The coefficients, lowest degree first, of the polynomial of degree below
  // n whose values at 0, 1, ..., n - 1 are the first n evaluations: exactly
  // as many coefficients as evaluations, those from n on zero. None, before
  // anything is allocated, for fewer than n evaluations. Constant time in
  // the values.
  std::optional<SecretVec<F>> interpolate(std::span<const F> evaluations) const;

 private:
  size_t n_;
  // n basis polynomials of n coefficients each, in domain order.
  Vec<F> basis_;
};

template <PrimeField F>
Interpolator<F>::Interpolator(size_t n) : n_(n) {
  if (n == 0) panic("attempt to subtract with overflow");

  // denominators[i] = prod_{j != i} (i - j) = i! * prod_{j > i} (i - j).
  Vec<F> denominators(n);
  {
    Vec<F> right(n);  // right[i] = prod_{j = i+1}^{n-1} (i - j) = (-1)(-2)...(-(n-1-i))
    F product = F::ONE;
    F factor = -F::ONE;
    right[n - 1] = F::ONE;
    for (size_t k = 1; k < n; ++k) {
      product *= factor;
      right[n - 1 - k] = product;
      factor -= F::ONE;
    }
    F factorial = F::ONE;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) factorial *= F::from_u64(i);
      denominators[i] = factorial * right[i];
    }
  }
  // The domain is far smaller than the characteristic: no factor is zero.
  batch_invert(std::span<F>(denominators));

  // vanishing = (x - 0)(x - 1)...(x - (n-1)), highest degree first.
  Vec<F> vanishing;
  vanishing.reserve(n + 1);
  vanishing.push_back(F::ONE);
  for (size_t i = 0; i < n; ++i) {
    const F minus_i = -F::from_u64(i);
    vanishing.push_back(F::ZERO);
    for (size_t k = vanishing.size() - 1; k >= 1; --k) vanishing[k] += minus_i * vanishing[k - 1];
  }

  // Basis polynomial i = vanishing / (x - i) * weight i, by synthetic
  // division from the leading coefficient (the remainder is zero).
  basis_.resize(checked_mul(n, n));
  for (size_t i = 0; i < n; ++i) {
    const F root = F::from_u64(i);
    F* out = basis_.data() + i * n;
    F q = vanishing[0];
    out[0] = q;
    for (size_t k = 1; k < n; ++k) {
      q = vanishing[k] + root * q;
      out[k] = q;
    }
    for (size_t k = 0; k < n; ++k) out[k] *= denominators[i];
  }
}

template <PrimeField F>
std::optional<SecretVec<F>> Interpolator<F>::interpolate(std::span<const F> evaluations) const {
  const size_t c = evaluations.size();
  if (c < n_) return std::nullopt;
  SecretVec<F> coefficients(c, F::ZERO);
  for (size_t i = 0; i < n_; ++i) {
    const F* poly = basis_.data() + i * n_;
    const F value = evaluations[i];
    for (size_t k = 0; k < n_; ++k) coefficients[k] += poly[n_ - 1 - k] * value;
  }
  return coefficients;
}

}  // namespace fcmp
