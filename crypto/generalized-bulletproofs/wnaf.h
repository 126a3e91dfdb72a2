// Variable-time sums of a few scalar multiples of public points, for the
// inner-product prover's generator folds: every scalar is public (a
// challenge, a product of challenges or such a product times a public
// weight), so digits are recoded once, zero digits skipped and table entries
// indexed directly.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "platform/fatal.h"

namespace fcmp {

// The width-5 non-adjacent form of a scalar below 2^255: digits that are
// zero or odd in [-15, 15], at most one non-zero among any five consecutive
// positions, with sum digits[i] * 2^i equal to the scalar. length is one past
// the highest non-zero digit (0 for the scalar zero).
struct Wnaf {
  static constexpr unsigned kWidth = 5;
  // Odd multiples 1P, 3P, ..., 15P that the digits index.
  static constexpr size_t kTableSize = size_t{1} << (kWidth - 2);

  std::array<int8_t, 256> digits{};
  size_t length = 0;
};

// The recoding of a public scalar. The scalar's canonical value must be
// below 2^255, as it is in both fields of the cycle; a carry left past the
// top digit is fatal.
template <GroupScalar S>
Wnaf wnaf_vartime(const S& scalar) {
  const LeBits bits = scalar.to_le_bits();
  std::array<uint64_t, 5> limbs{};
  for (size_t i = 0; i < bits.bytes.size(); ++i) limbs[i / 8] |= uint64_t{bits.bytes[i]} << (8 * (i % 8));

  constexpr uint64_t width = uint64_t{1} << Wnaf::kWidth;
  Wnaf out;
  uint64_t carry = 0;
  size_t pos = 0;
  while (pos < out.digits.size()) {
    const size_t limb = pos / 64;
    const size_t bit = pos % 64;
    uint64_t window_bits = limbs[limb] >> bit;
    if (bit + Wnaf::kWidth > 64) window_bits |= limbs[limb + 1] << (64 - bit);
    const uint64_t window = carry + (window_bits & (width - 1));
    // An even window leaves the carry as it is: either both are zero or
    // the carry met a set bit and moves on.
    if ((window & 1) == 0) {
      ++pos;
      continue;
    }
    if (window < width / 2) {
      carry = 0;
      out.digits[pos] = static_cast<int8_t>(window);
    } else {
      carry = 1;
      out.digits[pos] = static_cast<int8_t>(static_cast<int64_t>(window) - static_cast<int64_t>(width));
    }
    out.length = pos + 1;
    pos += Wnaf::kWidth;
  }
  check(carry == 0, "scalar too wide for its non-adjacent form");
  return out;
}

// At most this many points per sum.
inline constexpr size_t kMaxWnafPoints = 16;

// sum of scalar_k * points[k], the scalars given by their recodings
// (nafs[k] for points[k]); doublings are shared across the points. Variable
// time: for public points and scalars only. More than kMaxWnafPoints points,
// or lists of different lengths, are fatal.
template <Group G>
G wnaf_sum_vartime(std::span<const G> points, std::span<const Wnaf* const> nafs) {
  check(points.size() == nafs.size() && points.size() <= kMaxWnafPoints, "wnaf sum of mismatched lists");
  std::array<std::array<G, Wnaf::kTableSize>, kMaxWnafPoints> tables;
  size_t length = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    if (nafs[k]->length == 0) continue;
    length = std::max(length, nafs[k]->length);
    const G twice = points[k].double_();
    tables[k][0] = points[k];
    for (size_t t = 1; t < Wnaf::kTableSize; ++t) tables[k][t] = tables[k][t - 1] + twice;
  }

  G sum = G::identity();
  bool started = false;
  for (size_t pos = length; pos-- > 0;) {
    if (started) sum = sum.double_();
    for (size_t k = 0; k < points.size(); ++k) {
      const int8_t digit = pos < nafs[k]->length ? nafs[k]->digits[pos] : int8_t{0};
      if (digit == 0) continue;
      const G& entry = tables[k][static_cast<size_t>(digit > 0 ? digit : -digit) / 2];
      if (!started) {
        sum = digit > 0 ? entry : -entry;
        started = true;
      } else if (digit > 0) {
        sum += entry;
      } else {
        sum -= entry;
      }
    }
  }
  return sum;
}

}  // namespace fcmp
