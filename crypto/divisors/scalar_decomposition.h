// Digit decomposition of a non-zero scalar for divisor-based scalar
// multiplication.
//
// A scalar s of a field of odd modulus m and bit length D is written as D
// digits d[0..D-1] (digit k weighs 2^k) with
//   sum(d[k]) = D  and  sum(d[k] * 2^k) = s, or s + m when s < D.
// s·G is then the sum of exactly D points (d[k] copies of 2^k·G), so every
// divisor proving such a multiplication has the same size whatever s is.
//
// Built in constant time: after the single decision whether s has a
// decomposition at all, every comparison is a Choice, every update a masked
// one, and every loop runs its fixed count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/group.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/field.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/memory.h"

namespace fcmp {

// DIGITS = D, the bit length of the scalar field's modulus.
template <typename S>
struct ScalarDecompositionTraits;

template <>
struct ScalarDecompositionTraits<Scalar> {  // Ed25519, mod l
  static constexpr size_t DIGITS = 253;
};

template <>
struct ScalarDecompositionTraits<HelioseleneField> {  // Helios, mod q
  static constexpr size_t DIGITS = 255;
};

template <>
struct ScalarDecompositionTraits<FieldElement> {  // Selene, mod p
  static constexpr size_t DIGITS = 255;
};

// The constant-time core, apart so that it can be checked on secret inputs.
namespace scalar_decomposition_detail {

inline Choice words_equal(uint64_t a, uint64_t b) { return ct_is_zero_word<uint64_t>(a ^ b); }
inline Choice at_least_two(uint64_t digit) { return !ct_is_zero_word<uint64_t>(digit >> 1); }
inline Choice nonzero(uint64_t digit) { return !ct_is_zero_word<uint64_t>(digit); }

// 1 when s has a decomposition: it is not zero and its encoding is
// canonical. The second test matters where a scalar can hold bytes that are
// not its canonical encoding (an Ed25519 Scalar taken from raw bytes, a
// HelioseleneField memory image written directly): such bytes, including
// the ones that reduce to zero, are refused rather than decomposed as a
// different number.
template <GroupScalar S>
Choice decomposable(const S& s) {
  Repr repr = s.to_repr();
  const Repr zero{};
  const Choice is_zero = ct_eq_bytes(repr.data(), zero.data(), zero.size());
  const Choice canonical = S::from_repr(repr).is_some;
  wipe_value(repr);
  return !is_zero & canonical;
}

// Writes the D digits of a decomposable s. Constant time in s.
template <GroupScalar S, size_t D>
void write_digits(const S& s, std::span<uint64_t, D> digits) {
  static_assert(D < 256, "the small scalars 0..D-1 are compared as one byte");
  Repr repr = s.to_repr();
  LeBits bits{repr};

  // The bits 0..D-1 of s.
  for (size_t k = 0; k < D; ++k) digits[k] = bits.bit(k);

  // s < D: its decomposition is that of s + m instead (D digits summing to
  // D have a weighted sum of at least D).
  Choice small;
  for (size_t i = 0; i < D; ++i) {
    Repr candidate{};
    candidate[0] = static_cast<uint8_t>(i);
    small |= ct_eq_bytes(repr.data(), candidate.data(), candidate.size());
  }

  // Add the bits of m (those of m - 1 = -1, then 1 at position 0, m being
  // odd) position by position without carrying: s + m may reach 2^D.
  const LeBits modulus_minus_one = (-S::ONE).to_le_bits();
  const uint64_t small_mask = small.mask<uint64_t>();
  for (size_t k = 0; k < D; ++k) {
    const uint64_t modulus_digit = modulus_minus_one.bit(k) + (k == 0 ? 1 : 0);
    digits[k] += modulus_digit & small_mask;
  }

  uint64_t total = 0;
  for (size_t k = 0; k < D; ++k) total += digits[k];

  // Carry passes: unless the total is already D, the lowest digit of 2 or
  // more moves 2 into the next position as 1 (weighted sum kept, total one
  // lower). Eight passes cover the largest excess, that of s + m for s < D.
  for (size_t pass = 0; pass < 8; ++pass) {
    Choice done = words_equal(total, D);
    for (size_t k = 0; k + 1 < D; ++k) {
      const Choice act = !done & at_least_two(digits[k]);
      const uint64_t mask = act.mask<uint64_t>();
      digits[k] -= 2 & mask;
      digits[k + 1] += 1 & mask;
      total -= 1 & mask;
      done |= act;
    }
  }

  // Split passes: unless the total is D, the highest non-zero digit above
  // position 0 moves 1 into the position below as 2 (weighted sum kept,
  // total one higher). D passes cover the smallest total, 1.
  for (size_t pass = 0; pass < D; ++pass) {
    Choice done = words_equal(total, D);
    for (size_t k = D - 1; k >= 1; --k) {
      const Choice act = !done & nonzero(digits[k]);
      const uint64_t mask = act.mask<uint64_t>();
      digits[k] -= 1 & mask;
      digits[k - 1] += 2 & mask;
      total += 1 & mask;
      done |= act;
    }
  }

  wipe_value(repr);
  wipe_value(bits);
  wipe_value(total);
}

}  // namespace scalar_decomposition_detail

// The digits of a non-zero scalar of type S (Scalar, HelioseleneField or
// FieldElement) together with a copy of the scalar. Copies are deep; release
// wipes the scalar and the digits.
template <GroupScalar S>
class ScalarDecomposition {
 public:
  static constexpr size_t DIGITS = ScalarDecompositionTraits<S>::DIGITS;

  // The decomposition of s; none when s is zero or not held as its
  // canonical encoding. Constant time in s apart from that outcome.
  static std::optional<ScalarDecomposition> new_(const S& s);

  // d[0..D-1], position 0 (weight 2^0) first.
  std::span<const uint64_t, DIGITS> digits() const { return std::span<const uint64_t, DIGITS>(digits_.data(), DIGITS); }

  // The decomposed scalar.
  const S& scalar() const { return scalar_; }

  ScalarDecomposition(const ScalarDecomposition&) = default;
  ScalarDecomposition(ScalarDecomposition&&) noexcept = default;
  ScalarDecomposition& operator=(const ScalarDecomposition&) = default;
  ScalarDecomposition& operator=(ScalarDecomposition&&) noexcept = default;

  // Zeroes the scalar and every digit; the digit storage is zero-filled
  // as a whole when it is freed.
  ~ScalarDecomposition() {
    wipe_value(scalar_);
    secure_wipe(digits_.data(), digits_.size() * sizeof(uint64_t));
  }

 private:
  ScalarDecomposition(SecretVec<uint64_t> digits, const S& s) : digits_(std::move(digits)), scalar_(s) {}

  SecretVec<uint64_t> digits_;
  S scalar_;
};

template <GroupScalar S>
std::optional<ScalarDecomposition<S>> ScalarDecomposition<S>::new_(const S& s) {
  // The only decision that depends on s; its outcome is public.
  if (!declassify(scalar_decomposition_detail::decomposable(s))) return std::nullopt;
  SecretVec<uint64_t> digits(DIGITS, 0);
  scalar_decomposition_detail::write_digits(s, std::span<uint64_t, DIGITS>(digits.data(), DIGITS));
  return ScalarDecomposition(std::move(digits), s);
}

extern template class ScalarDecomposition<Scalar>;
extern template class ScalarDecomposition<HelioseleneField>;
extern template class ScalarDecomposition<FieldElement>;

}  // namespace fcmp
