// Polynomials in x and y over a curve's coordinate field, the coefficient
// form in which divisors leave the divisor code.
#pragma once

#include <utility>

#include "crypto/ed25519/ff.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// P(x, y) = zero_coefficient + sum_i x_coefficients[i-1]·x^i
//         + sum_j y_coefficients[j-1]·y^j
//         + sum_j sum_i yx_coefficients[j-1][i-1]·y^j·x^i   (i, j >= 1).
// Coefficients are divisor witnesses: every array is zeroed, spare capacity
// included, before its storage is released, and so is zero_coefficient.
// Copies are deep.
template <PrimeField F>
struct Poly {
  SecretVec<F> y_coefficients;
  SecretVec<SecretVec<F>> yx_coefficients;
  SecretVec<F> x_coefficients;
  F zero_coefficient = F::ZERO;

  Poly() = default;
  Poly(const Poly&) = default;
  Poly& operator=(const Poly&) = default;
  // A moved-from Poly is empty with a zero constant.
  Poly(Poly&& other) noexcept
      : y_coefficients(std::move(other.y_coefficients)),
        yx_coefficients(std::move(other.yx_coefficients)),
        x_coefficients(std::move(other.x_coefficients)),
        zero_coefficient(std::exchange(other.zero_coefficient, F::ZERO)) {
    other.y_coefficients.clear();
    other.yx_coefficients.clear();
    other.x_coefficients.clear();
  }
  Poly& operator=(Poly&& other) noexcept {
    if (this != &other) {
      y_coefficients = std::move(other.y_coefficients);
      yx_coefficients = std::move(other.yx_coefficients);
      x_coefficients = std::move(other.x_coefficients);
      zero_coefficient = std::exchange(other.zero_coefficient, F::ZERO);
      other.y_coefficients.clear();
      other.yx_coefficients.clear();
      other.x_coefficients.clear();
    }
    return *this;
  }
  ~Poly() { wipe_value(zero_coefficient); }

  // Every coefficient multiplied by the inverse of the coefficient of x,
  // which thereby becomes 1. No coefficient of x is fatal ("index out of
  // bounds"); a zero one is a fatal equality assertion (left 0, right 1).
  Poly normalize_x_coefficient() &&;
};

template <PrimeField F>
Poly<F> Poly<F>::normalize_x_coefficient() && {
  if (x_coefficients.empty()) panic_index_out_of_bounds(0, 0);
  const CtOption<F> inverse = x_coefficients[0].invert();
  // A divisor's coefficient of x is never zero: a zero one is a broken
  // invariant of the caller, so the branch reveals nothing.
  if (!declassify(inverse.is_some)) panic_assert_eq(0, 1);
  for (F& c : y_coefficients) c *= inverse.value;
  for (SecretVec<F>& row : yx_coefficients) {
    for (F& c : row) c *= inverse.value;
  }
  for (F& c : x_coefficients) c *= inverse.value;
  zero_coefficient *= inverse.value;
  return std::move(*this);
}

}  // namespace fcmp
