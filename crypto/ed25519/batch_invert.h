// Batch inversion (Montgomery's trick): every non-zero element of a list
// becomes its inverse for the price of one field inversion and three
// products per element; zero elements stay zero.
//
// Constant time in the values: every element costs the same products and
// selections whether it is zero or not, and the one inversion is the field's
// constant-time inversion, so the lists may hold secrets.
#pragma once

#include <cstddef>
#include <span>

#include "crypto/ed25519/ff.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// Inverts the non-zero elements in place, with a caller-supplied scratch list
// of the same length (its prior contents are ignored; afterwards entry i is
// the product of the non-zero elements before position i). Lists of
// different lengths are a fatal equality assertion. Returns the inverse of
// the product of all non-zero elements (ONE when there is none). Allocates
// nothing.
template <Field F>
F invert_with_external_scratch(std::span<F> elements, std::span<F> scratch) {
  if (elements.size() != scratch.size()) panic_assert_eq(elements.size(), scratch.size());
  const size_t n = elements.size();

  // Forward: scratch[i] = product of the non-zero elements before i.
  F acc = F::ONE;
  for (size_t i = 0; i < n; ++i) {
    scratch[i] = acc;
    acc = F::conditional_select(acc * elements[i], acc, elements[i].is_zero());
  }

  // acc is a product of non-zero elements (or ONE), so it is invertible.
  acc = acc.invert().value;
  const F inverse_of_product = acc;

  // Backward: acc is the inverse of the product of the non-zero elements up
  // to i, so acc * scratch[i] is the inverse of element i, and acc * x_i
  // takes x_i out of acc for the next position.
  for (size_t i = n; i-- > 0;) {
    const Choice skip = elements[i].is_zero();
    const F inverse = acc * scratch[i];
    const F next_acc = acc * elements[i];
    elements[i] = F::conditional_select(inverse, elements[i], skip);
    acc = F::conditional_select(next_acc, acc, skip);
  }
  return inverse_of_product;
}

// The same with its own scratch list: one allocation (none for an empty
// list), wiped and released before returning.
template <Field F>
F batch_invert(std::span<F> elements) {
  if (elements.empty()) return F::ONE;
  SecretVec<F> scratch(elements.size());
  return invert_with_external_scratch(elements, std::span<F>(scratch));
}

}  // namespace fcmp
