// Fixed-window digits of the scalars of a multi-scalar multiplication.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "multiexp/pair.h"
#include "platform/choice.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// Smallest and largest window width, in bits.
inline constexpr uint8_t kMinWindow = 3;
inline constexpr uint8_t kMaxWindow = 8;

// Digits per scalar for window w: ceil(256 / w). Digits always cover all 256
// bits of a scalar's encoding, whatever the field's bit length.
constexpr size_t digits_per_scalar(uint8_t w) { return (256 + w - 1) / w; }

// The digits of n scalars, each as per_scalar() bytes, least significant
// digit first: digit k holds bits k*w .. k*w + w - 1 of the scalar's
// canonical little-endian value. Storage is wiped when released.
class ScalarDigits {
 public:
  ScalarDigits(size_t count, uint8_t w)
      : per_scalar_(digits_per_scalar(w)), digits_(checked_mul(count, per_scalar_), 0) {}

  size_t count() const { return digits_.size() / per_scalar_; }
  size_t per_scalar() const { return per_scalar_; }

  // Digit k of scalar i; both indices are public.
  uint8_t get(size_t i, size_t k) const { return digits_[i * per_scalar_ + k]; }
  void set(size_t i, size_t k, uint8_t digit) { digits_[i * per_scalar_ + k] = digit; }

 private:
  size_t per_scalar_;
  SecretVec<uint8_t> digits_;
};

// The w-bit digits of every scalar of pairs, in pair order, w in 3..8.
// Constant time in the scalars: every digit is cut from the same public bit
// offset of the encoding, with no branch on its value, and passes through an
// optimisation barrier; the working copy of each encoding is wiped.
template <Group G>
ScalarDigits prep_bits(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(w >= kMinWindow && w <= kMaxWindow, "window width out of range");
  ScalarDigits digits(pairs.size(), w);
  const unsigned mask = (1u << w) - 1;
  for (size_t p = 0; p < pairs.size(); ++p) {
    LeBits bits = pairs[p].first.to_le_bits();
    for (size_t k = 0; k < digits.per_scalar(); ++k) {
      // A digit spans at most two bytes, as w + (k * w) % 8 <= 15; the top
      // digit of some widths has no second byte.
      const size_t first = k * w / 8;
      const unsigned low = bits.bytes[first];
      const unsigned high = first + 1 < bits.bytes.size() ? bits.bytes[first + 1] : 0u;
      const unsigned window = (low | (high << 8)) >> (k * w % 8);
      digits.set(p, k, black_box<uint8_t>(static_cast<uint8_t>(window & mask)));
    }
    wipe_value(bits);
  }
  return digits;
}

// Choice 1 exactly when digit d equals table index t, without a branch: the
// top bit of ((d ^ t) - 1) as a 32-bit value.
inline Choice digit_equals(uint8_t d, size_t t) {
  const uint32_t diff = static_cast<uint32_t>(d) ^ static_cast<uint32_t>(t);
  return Choice::from_bit(static_cast<uint8_t>((diff - 1u) >> 31));
}

}  // namespace fcmp
