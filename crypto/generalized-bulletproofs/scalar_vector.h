// Vectors of field elements for the arithmetic-circuit and inner-product
// proofs: gate wires, commitment openings, powers of challenges and the
// halves folded by the inner-product argument.
//
// The elements are witness data, so they live in a SecretVec: every storage
// the vector ever held is zero-filled before it returns to the heap.
//
// Lengths are never compared. An operation over two sequences works on their
// common prefix and the left operand keeps its own length; callers that need
// equal lengths ensure them. Element-wise operations consume their left
// operand and write into its storage, so chains of them allocate nothing
// (a named left operand is copied first and left unchanged).
//
// Every operation is constant time in the element values; only the lengths,
// which are public, decide loop counts.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

template <Field F>
class ScalarVector {
 public:
  // The empty vector.
  ScalarVector() = default;
  // Takes over the given elements.
  explicit ScalarVector(SecretVec<F> elements) : elements_(std::move(elements)) {}

  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  // Element i; an index not below size() is fatal.
  const F& operator[](size_t i) const {
    if (i >= elements_.size()) panic_index_out_of_bounds(elements_.size(), i);
    return elements_[i];
  }
  F& operator[](size_t i) {
    if (i >= elements_.size()) panic_index_out_of_bounds(elements_.size(), i);
    return elements_[i];
  }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  std::span<const F> elements() const { return elements_; }
  std::span<F> elements() { return elements_; }

  // Every element multiplied by s.
  friend ScalarVector operator*(ScalarVector v, const F& s) {
    for (F& e : v.elements_) e *= s;
    return v;
  }

  // left[i] + right[i] below the shorter length; the left's further elements
  // are kept as they are.
  friend ScalarVector operator+(ScalarVector left, const ScalarVector& right) {
    const size_t n = std::min(left.size(), right.size());
    for (size_t i = 0; i < n; ++i) left.elements_[i] += right.elements_[i];
    return left;
  }

  // left[i] * right[i] below the shorter length; the left's further elements
  // are kept as they are.
  friend ScalarVector operator*(ScalarVector left, const ScalarVector& right) {
    const size_t n = std::min(left.size(), right.size());
    for (size_t i = 0; i < n; ++i) left.elements_[i] *= right.elements_[i];
    return left;
  }

  // The sum of self[i] * s[i] in index order, over every i below the shorter
  // length; zero when either side is empty. s is any sequence of values
  // convertible to F (another vector, or a projection such as the constants
  // of a list of linear combinations); it is read only as far as needed.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, F>
  F inner_product(R&& s) const {
    F sum = F::ZERO;
    auto it = std::ranges::begin(s);
    const auto last = std::ranges::end(s);
    for (size_t i = 0; i < elements_.size() && it != last; ++i, ++it) sum += elements_[i] * F(*it);
    return sum;
  }

  // The same sum as inner_product.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, F>
  F inner_product_without_length_checks(R&& s) const {
    return inner_product(std::forward<R>(s));
  }

  // [1, x, x^2, ..., x^(n-1)]: exactly n elements, each one product by x from
  // the one before, in one allocation. n = 0 gives the empty vector. A length
  // beyond what the address space can hold is fatal ("capacity overflow").
  static ScalarVector powers(const F& x, size_t n) {
    SecretVec<F> out;
    if (n > out.max_size()) panic("capacity overflow");
    out.reserve(n);
    if (n > 0) out.push_back(F::ONE);
    if (n > 1) out.push_back(x);
    while (out.size() < n) out.push_back(out.back() * x);
    return ScalarVector(std::move(out));
  }

  // Splits into (the first `at` elements, the rest in order), where `at` is
  // half the smallest power of two not below the length, or 0 for lengths
  // below 2: the exact middle for a power-of-two length, 4 and 1 for length
  // 5, and (empty, everything) for lengths 0 and 1. The first part keeps
  // this vector's storage.
  std::pair<ScalarVector, ScalarVector> split_at_power_of_two() && {
    const size_t len = elements_.size();
    const size_t at = len < 2 ? 0 : std::bit_ceil(len) / 2;
    check(at <= len, "split point beyond the length");
    SecretVec<F> rest;
    rest.reserve(len - at);
    rest.insert(rest.end(), elements_.begin() + static_cast<std::ptrdiff_t>(at), elements_.end());
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(at), elements_.end());
    return {ScalarVector(std::move(elements_)), ScalarVector(std::move(rest))};
  }

 private:
  SecretVec<F> elements_;
};

}  // namespace fcmp
