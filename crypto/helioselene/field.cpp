#include "crypto/helioselene/field.h"

namespace fcmp {

namespace {

using F = HelioseleneField;

F square_times(F s, unsigned times) {
  for (unsigned i = 0; i < times; ++i) s = s.square();
  return s;
}

// a^e for the public exponent e = (2^128 - 1) * 2^low_bits + low, low below
// 2^low_bits. Both exponents used here (q - 2 and (q + 1) / 4) have this
// shape: a run of 128 ones over a short tail.
//
// The run is built by doubling its length (4, 8, ..., 128 ones); the tail is
// read from the top in windows that start at a one bit and span up to four
// bits, each window one table multiplication. The sequence of operations and
// every table index depend on the exponent only.
F pow_ones_then_tail(const F& a, const U256& low, unsigned low_bits) {
  F table[16];
  table[0] = F::ONE;
  table[1] = a;
  for (unsigned k = 1; k < 8; ++k) {
    table[2 * k] = table[k].square();
    table[2 * k + 1] = table[2 * k] * a;
  }

  F s = table[15];
  for (unsigned run = 4; run < 128; run *= 2) s = square_times(s, run) * s;

  int i = static_cast<int>(low_bits) - 1;
  while (i >= 0) {
    if (low.bit(static_cast<size_t>(i)) == 0) {
      s = s.square();
      --i;
      continue;
    }
    const int width = i >= 3 ? 4 : i + 1;
    unsigned w = 0;
    for (int b = i; b > i - width; --b) w = (w << 1) | static_cast<unsigned>(low.bit(static_cast<size_t>(b)));
    s = square_times(s, static_cast<unsigned>(width)) * table[w];
    i -= width;
  }
  return s;
}

// q - 2 = (2^128 - 1) * 2^127 + kInvertTail.
constexpr U256 kInvertTail =
    U256::from_words32({0xdf11df51, 0xf9850b68, 0x1969f317, 0x7735481d, 0, 0, 0, 0});
constexpr unsigned kInvertTailBits = 127;

// (q + 1) / 4 = (2^128 - 1) * 2^125 + kSqrtTail.
constexpr U256 kSqrtTail =
    U256::from_words32({0x37c477d5, 0xfe6142da, 0x465a7cc5, 0x1dcd5207, 0, 0, 0, 0});
constexpr unsigned kSqrtTailBits = 125;

}  // namespace

// Fermat: a^(q-2). The power of 0 is 0, so the value needs no masking; the
// validity is read off the result, which is zero exactly when a is 0 mod q.
CtOption<HelioseleneField> HelioseleneField::invert() const {
  const F r = pow_ones_then_tail(*this, kInvertTail, kInvertTailBits);
  return {r, !r.is_zero()};
}

// q = 3 mod 4, so s = a^((q+1)/4) has s^2 = a for a square a and -a
// otherwise. The odd one of ±s is replaced by its negation.
CtOption<HelioseleneField> HelioseleneField::sqrt() const {
  const F s = pow_ones_then_tail(*this, kSqrtTail, kSqrtTailBits);
  const F r = conditional_select(s, -s, s.is_odd());
  return {r, r.square().ct_eq(*this)};
}

}  // namespace fcmp
