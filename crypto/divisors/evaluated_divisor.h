// Divisors a(x) + y·b(x) of a short-Weierstrass curve y^2 = x^3 + A·x + B,
// held in evaluation form while they are built.
//
// a and b are kept as their values at the domain points x = 0, 1, ..., n - 1
// with an upper bound on their degrees, so a product of divisors is a
// pointwise product, y^2 is replaced pointwise by the curve polynomial, and
// a division by a vertical line is a pointwise product by an inverse. The
// degree bounds are bookkeeping only: never recomputed from the values, they
// tell the caller whether the values still determine the polynomials.
//
// All values derive from secret points, so every array wipes itself on
// release, and the sequence of field operations depends only on the lengths.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/ff.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// One polynomial in x: its values at the domain points and a bound on its
// degree.
template <PrimeField F>
struct EvaluatedPoly {
  // Entry i is the value at x = i.
  SecretVec<F> evaluations;
  uint32_t degree = 0;
};

// The line y_coefficient·y + x_coefficient·x + zero_coefficient. Its a-part
// counts as degree 1 and its b-part as degree 0, whatever the values.
template <PrimeField F>
struct SmallDivisor {
  F x_coefficient;
  F zero_coefficient;
  F y_coefficient;
};

// The vertical line x - x when present, the constant 1 when absent (x is
// then ignored).
template <PrimeField F>
struct Denominator {
  F x;
  Choice present;
};

// The two vertical lines a merge divides by.
template <PrimeField F>
struct Denominators {
  std::array<Denominator<F>, 2> entries;
};

namespace divisor_detail {

// a + b for degree bounds; an overflow is fatal.
inline uint32_t add_degrees(uint32_t a, uint32_t b,
                            SourceLocation where = SourceLocation::current()) {
  uint32_t sum;
  if (__builtin_add_overflow(a, b, &sum)) panic("attempt to add with overflow", where);
  return sum;
}

// a - b for degree bounds; an underflow is fatal.
inline uint32_t sub_degrees(uint32_t a, uint32_t b,
                            SourceLocation where = SourceLocation::current()) {
  uint32_t difference;
  if (__builtin_sub_overflow(a, b, &difference)) panic("attempt to subtract with overflow", where);
  return difference;
}

// A walk over the indices 0..used-1 that reads every list of `lengths` at
// each index: fatal at the first index one of them lacks.
inline void require_lengths(std::initializer_list<size_t> lengths, size_t used,
                            SourceLocation where = SourceLocation::current()) {
  const size_t shortest = std::min(lengths);
  if (shortest < used) panic_index_out_of_bounds(shortest, shortest, where);
}

// The values at x = 0, 1, 2, ... of the product of the present vertical
// lines of a Denominators (absent ones count as 1). Each factor is linear in
// x, so the product is a quadratic walked by second differences: two
// additions per point, and no branch on the presence flags.
template <PrimeField F>
class VerticalFactors {
 public:
  explicit VerticalFactors(const Denominators<F>& denominators) {
    // Factor k at x is slope_k·x + offset_k: slope 1, offset -x_k when
    // present; slope 0, offset 1 when absent.
    std::array<F, 2> slope;
    std::array<F, 2> offset;
    for (size_t k = 0; k < 2; ++k) {
      const Denominator<F>& d = denominators.entries[k];
      slope[k] = F::conditional_select(F::ZERO, F::ONE, d.present);
      offset[k] = F::conditional_select(F::ONE, -d.x, d.present);
    }
    value_ = offset[0] * offset[1];
    step_ = (slope[0] + offset[0]) * (slope[1] + offset[1]) - value_;
    step_change_ = F::conditional_select(F::ZERO, F::ONE.double_(),
                                         denominators.entries[0].present & denominators.entries[1].present);
  }

  // The value at the next domain point, starting from x = 0.
  F next() {
    const F value = value_;
    value_ += step_;
    step_ += step_change_;
    return value;
  }

 private:
  F value_;
  F step_;
  F step_change_;
};

}  // namespace divisor_detail

// a(x) + y·b(x) in evaluation form. A Divisor owns its arrays; the
// operations that combine two consume both and reuse the first one's
// storage.
template <PrimeField F>
struct Divisor {
  EvaluatedPoly<F> a;
  EvaluatedPoly<F> b;

  // The line in evaluation form on `count` domain points: a-values
  // zero_coefficient + i·x_coefficient (by repeated addition), b-values all
  // y_coefficient; degrees 1 and 0, also for count 0.
  static Divisor from_small(const SmallDivisor<F>& line, size_t count);

  // The curve polynomial x^3 + A·x + B on `count` domain points, degree 3.
  // A count whose storage would reach 2^31 bytes (count >= 2^26) is fatal
  // ("capacity overflow").
  static EvaluatedPoly<F> compute_modulus(const F& curve_a, const F& curve_b, size_t count);

  // self·other·line / (the two vertical lines of denominators), with y^2
  // reduced by the modulus (the curve polynomial's values): product_with_line
  // followed by divide. A denominator that vanishes at a domain point makes
  // both values there zero.
  Divisor merge(Divisor other, const SmallDivisor<F>& line, const Denominators<F>& denominators,
                std::span<const F> modulus) &&;

  // self·other·line with y^2 reduced by the modulus, in place on self's
  // arrays: product followed by times_line.
  Divisor product_with_line(Divisor other, const SmallDivisor<F>& line, std::span<const F> modulus) &&;

  // self·other with y^2 reduced by the modulus, in place on self's arrays;
  // other is released. Degree bounds Da = max(A1 + A2, B1 + B2 + 3) and
  // Db = max(A1 + B2, B1 + A2), each sum fatal on 32-bit overflow ("attempt
  // to add with overflow") in this order. The modulus, self.b, other.a and
  // other.b must hold at least as many values as self.a (else a fatal index
  // error at the first index one of them lacks).
  Divisor product(Divisor other, std::span<const F> modulus) &&;

  // self·line with y^2 reduced by the modulus, in place; degree bounds
  // Ea = max(Da + 1, Db + 3) and Eb = max(Da, Db + 1), fatal on overflow.
  // The modulus and self.b must hold at least as many values as self.a.
  // Three products per point when the line's y coefficient is 0 or 1 (every
  // line of a divisor construction), four otherwise.
  Divisor times_line(const SmallDivisor<F>& line, std::span<const F> modulus) &&;

  // from_small(first)·from_small(second) on as many points as the modulus
  // holds, with the degree bounds the product gives them (3 and 1). One
  // product per point when both y coefficients are 0 or 1, four otherwise.
  static Divisor from_line_product(const SmallDivisor<F>& first, const SmallDivisor<F>& second,
                                   std::span<const F> modulus);

  // self / (the two vertical lines of denominators): both degree bounds
  // lowered by 2, whether the lines are present or not (a bound below 2 is
  // fatal, "attempt to subtract with overflow").
  Divisor divide(const Denominators<F>& denominators) &&;

  // The deferred form of divide for a tree of merges: multiplies the
  // vertical factors into the running products `pending` (one per domain
  // point) instead of dividing now, and lowers both degree bounds by 2. Once
  // every merge of a tree has done so, divide_pointwise(pending) on the last
  // divisor gives exactly the values that dividing at each merge would have
  // given. pending must hold as many entries as self.a.
  Divisor defer_division(const Denominators<F>& denominators, std::span<F> pending) &&;

  // Divides a and b pointwise by the denominators, for every index below the
  // shortest of the three lists, with one batch inversion that replaces the
  // denominators by their inverses; a zero denominator stays zero and zeroes
  // the values it divides. Degree bounds are unchanged.
  void divide_pointwise(std::span<F> denominators);
};

template <PrimeField F>
Divisor<F> Divisor<F>::from_small(const SmallDivisor<F>& line, size_t count) {
  Divisor d;
  d.a.evaluations.reserve(count);
  F value = line.zero_coefficient;
  for (size_t i = 0; i < count; ++i) {
    d.a.evaluations.push_back(value);
    value += line.x_coefficient;
  }
  d.b.evaluations.assign(count, line.y_coefficient);
  d.a.degree = 1;
  d.b.degree = 0;
  return d;
}

template <PrimeField F>
EvaluatedPoly<F> Divisor<F>::compute_modulus(const F& curve_a, const F& curve_b, size_t count) {
  if (count >= (size_t{1} << 26)) panic("capacity overflow");
  EvaluatedPoly<F> modulus;
  modulus.evaluations.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const F x = F::from_u64(i);
    const F cube = x.square() * x;
    modulus.evaluations.push_back((cube + curve_a * x) + curve_b);
  }
  modulus.degree = 3;
  return modulus;
}

template <PrimeField F>
Divisor<F> Divisor<F>::merge(Divisor other, const SmallDivisor<F>& line, const Denominators<F>& denominators,
                             std::span<const F> modulus) && {
  return std::move(*this).product_with_line(std::move(other), line, modulus).divide(denominators);
}

template <PrimeField F>
Divisor<F> Divisor<F>::product_with_line(Divisor other, const SmallDivisor<F>& line,
                                         std::span<const F> modulus) && {
  return std::move(*this).product(std::move(other), modulus).times_line(line, modulus);
}

template <PrimeField F>
Divisor<F> Divisor<F>::product(Divisor other, std::span<const F> modulus) && {
  using divisor_detail::add_degrees;
  const uint32_t a1 = a.degree, b1 = b.degree, a2 = other.a.degree, b2 = other.b.degree;
  const uint32_t product_a = std::max(add_degrees(a1, a2), add_degrees(add_degrees(b1, 3), b2));
  const uint32_t product_b = std::max(add_degrees(a1, b2), add_degrees(b1, a2));

  const size_t n = a.evaluations.size();
  divisor_detail::require_lengths(
      {modulus.size(), b.evaluations.size(), other.a.evaluations.size(), other.b.evaluations.size()}, n);

  F* self_a = a.evaluations.data();
  F* self_b = b.evaluations.data();
  const F* other_a = other.a.evaluations.data();
  const F* other_b = other.b.evaluations.data();
  for (size_t i = 0; i < n; ++i) {
    // (a1 + y·b1)(a2 + y·b2) with y^2 = m; the cross term by Karatsuba.
    const F s = self_a[i] * other_a[i];
    const F t = self_b[i] * other_b[i];
    const F cross = (self_a[i] + self_b[i]) * (other_a[i] + other_b[i]) - (s + t);
    self_a[i] = s + t * modulus[i];
    self_b[i] = cross;
  }
  a.degree = product_a;
  b.degree = product_b;
  return std::move(*this);
}

template <PrimeField F>
Divisor<F> Divisor<F>::times_line(const SmallDivisor<F>& line, std::span<const F> modulus) && {
  using divisor_detail::add_degrees;
  const uint32_t line_a = std::max(add_degrees(a.degree, 1), add_degrees(b.degree, 3));
  const uint32_t line_b = std::max(a.degree, b.degree + 1);

  const size_t n = a.evaluations.size();
  divisor_detail::require_lengths({modulus.size(), b.evaluations.size()}, n);

  F* self_a = a.evaluations.data();
  F* self_b = b.evaluations.data();
  const F& line_y = line.y_coefficient;
  F line_x = line.zero_coefficient;  // the line's a-part at the current point
  const Choice y_is_one = line_y.ct_eq(F::ONE);
  // Whether the y coefficient is 0 or 1 is the same for every line a
  // divisor construction makes, so this branch reveals nothing of them.
  if (declassify(y_is_one | line_y.is_zero())) {
    // (a + y·b)(L + y·c) with c a bit: a·L + c·b·m + y·(b·L + c·a).
    for (size_t i = 0; i < n; ++i) {
      const F al = self_a[i] * line_x;
      const F bm = self_b[i] * modulus[i];
      const F bl = self_b[i] * line_x;
      const F a_old = self_a[i];
      self_a[i] = al + F::conditional_select(F::ZERO, bm, y_is_one);
      self_b[i] = bl + F::conditional_select(F::ZERO, a_old, y_is_one);
      line_x += line.x_coefficient;
    }
  } else {
    F line_sum = line_x + line_y;  // the line's a-part plus its b-part
    for (size_t i = 0; i < n; ++i) {
      // (a + y·b)(L + y·c) with the cross term by Karatsuba.
      const F u = self_a[i] * line_x;
      const F w = self_b[i] * line_y;
      const F cross = (self_a[i] + self_b[i]) * line_sum - (u + w);
      self_a[i] = u + w * modulus[i];
      self_b[i] = cross;
      line_x += line.x_coefficient;
      line_sum += line.x_coefficient;
    }
  }
  a.degree = line_a;
  b.degree = line_b;
  return std::move(*this);
}

template <PrimeField F>
Divisor<F> Divisor<F>::from_line_product(const SmallDivisor<F>& first, const SmallDivisor<F>& second,
                                         std::span<const F> modulus) {
  const size_t n = modulus.size();
  Divisor d;
  d.a.evaluations.reserve(n);
  d.b.evaluations.reserve(n);
  // The bounds of a product of two lines: max(1 + 1, 0 + 0 + 3) and
  // max(1 + 0, 0 + 1).
  d.a.degree = 3;
  d.b.degree = 1;

  // (L1 + y·c1)(L2 + y·c2) = L1·L2 + c1·c2·m + y·(c1·L2 + c2·L1).
  const F& c1 = first.y_coefficient;
  const F& c2 = second.y_coefficient;
  F l1 = first.zero_coefficient;
  F l2 = second.zero_coefficient;
  const Choice c1_is_one = c1.ct_eq(F::ONE);
  const Choice c2_is_one = c2.ct_eq(F::ONE);
  // As in times_line: every line of a divisor construction has a y
  // coefficient of 0 or 1, so this branch reveals nothing of them.
  if (declassify((c1_is_one | c1.is_zero()) & (c2_is_one | c2.is_zero()))) {
    const Choice both = c1_is_one & c2_is_one;
    for (size_t i = 0; i < n; ++i) {
      d.a.evaluations.push_back(l1 * l2 + F::conditional_select(F::ZERO, modulus[i], both));
      d.b.evaluations.push_back(F::conditional_select(F::ZERO, l2, c1_is_one) +
                                F::conditional_select(F::ZERO, l1, c2_is_one));
      l1 += first.x_coefficient;
      l2 += second.x_coefficient;
    }
  } else {
    const F cc = c1 * c2;
    for (size_t i = 0; i < n; ++i) {
      d.a.evaluations.push_back(l1 * l2 + cc * modulus[i]);
      d.b.evaluations.push_back(c1 * l2 + c2 * l1);
      l1 += first.x_coefficient;
      l2 += second.x_coefficient;
    }
  }
  return d;
}

template <PrimeField F>
Divisor<F> Divisor<F>::divide(const Denominators<F>& denominators) && {
  const size_t n = a.evaluations.size();
  SecretVec<F> values;
  values.reserve(n);
  divisor_detail::VerticalFactors<F> factors(denominators);
  for (size_t i = 0; i < n; ++i) values.push_back(factors.next());
  divide_pointwise(std::span<F>(values));
  a.degree = divisor_detail::sub_degrees(a.degree, 2);
  b.degree = divisor_detail::sub_degrees(b.degree, 2);
  return std::move(*this);
}

template <PrimeField F>
Divisor<F> Divisor<F>::defer_division(const Denominators<F>& denominators, std::span<F> pending) && {
  const size_t n = a.evaluations.size();
  divisor_detail::require_lengths({pending.size()}, n);
  divisor_detail::VerticalFactors<F> factors(denominators);
  for (size_t i = 0; i < n; ++i) pending[i] *= factors.next();
  a.degree = divisor_detail::sub_degrees(a.degree, 2);
  b.degree = divisor_detail::sub_degrees(b.degree, 2);
  return std::move(*this);
}

template <PrimeField F>
void Divisor<F>::divide_pointwise(std::span<F> denominators) {
  const size_t n = std::min({a.evaluations.size(), b.evaluations.size(), denominators.size()});
  batch_invert(denominators.first(n));
  for (size_t i = 0; i < n; ++i) {
    a.evaluations[i] *= denominators[i];
    b.evaluations[i] *= denominators[i];
  }
}

// Recovers the value of a polynomial at one domain point from its values at
// the others. On the domain 0..n-1 every polynomial of degree at most n - 2
// has a vanishing (n-1)-th finite difference:
//   sum_j w_j·f(j) = 0,  w_j = (-1)^j·C(n-1, j),
// so f(i) = -(sum_{j != i} w_j·f(j)) / w_i.
template <PrimeField F>
class MissingValueRecovery {
 public:
  // The weights of the domain 0..n-1 (n >= 1) and their inverses.
  explicit MissingValueRecovery(size_t n);

  // Replaces values[i] by its recovered value at the one index i whose flag
  // in `missing` is set; with no flag set nothing changes. The polynomial
  // must have degree at most n - 2, and values and missing hold n entries.
  // The value at the flagged index is ignored. Constant time in the flags
  // and the values.
  void restore(std::span<F> values, std::span<const Choice> missing) const;

 private:
  SecretVec<F> weights_;
  SecretVec<F> inverse_weights_;
};

template <PrimeField F>
MissingValueRecovery<F>::MissingValueRecovery(size_t n) {
  if (n == 0) panic_index_out_of_bounds(0, 0);
  // C(n-1, j) = (n-1)! / (j!·(n-1-j)!), from the factorials and their
  // inverses (one batch inversion).
  SecretVec<F> factorials(n);
  factorials[0] = F::ONE;
  for (size_t j = 1; j < n; ++j) factorials[j] = factorials[j - 1] * F::from_u64(j);
  SecretVec<F> inverse_factorials = factorials;
  batch_invert(std::span<F>(inverse_factorials));
  weights_.reserve(n);
  inverse_weights_.reserve(n);
  for (size_t j = 0; j < n; ++j) {
    const F binomial = factorials[n - 1] * inverse_factorials[j] * inverse_factorials[n - 1 - j];
    const F inverse_binomial = inverse_factorials[n - 1] * factorials[j] * factorials[n - 1 - j];
    weights_.push_back(j % 2 == 0 ? binomial : -binomial);
    inverse_weights_.push_back(j % 2 == 0 ? inverse_binomial : -inverse_binomial);
  }
}

template <PrimeField F>
void MissingValueRecovery<F>::restore(std::span<F> values, std::span<const Choice> missing) const {
  const size_t n = weights_.size();
  divisor_detail::require_lengths({values.size(), missing.size()}, n);
  F sum = F::ZERO;
  for (size_t j = 0; j < n; ++j) sum += weights_[j] * F::conditional_select(values[j], F::ZERO, missing[j]);
  const F minus_sum = -sum;
  for (size_t j = 0; j < n; ++j) {
    values[j] = F::conditional_select(values[j], minus_sum * inverse_weights_[j], missing[j]);
  }
}

}  // namespace fcmp
