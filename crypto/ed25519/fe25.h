// GF(2^255 - 19) in radix 2^25.5, the coordinate field of Ed25519 points on
// hosts with 32-bit limbs.
//
// An element is ten 32-bit limbs v[0..9], alternately 26 and 25 bits wide:
// limb i sits at bit ceil(25.5 i) and the value is sum v[i] * 2^ceil(25.5 i),
// not necessarily reduced. Every product is one 32x32->64 multiplication.
// Products and differences leave every limb within a few units of its width
// ("tight"); a sum of two tight elements may be fed to any operation, which
// is all the point formulas need. Only the canonical encoding reduces
// fully. The values are those of FieldElement; this form exists because its
// products and additions are much cheaper than Montgomery arithmetic on
// 32-bit words.
//
// Everything here is constant time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/ed25519/curve25519_chains.h"
#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/uint.h"
#include "platform/choice.h"

namespace fcmp {

class Fe25 {
 public:
  static const Fe25 ZERO;
  static const Fe25 ONE;

  constexpr Fe25() = default;

  // x mod p for any 256-bit x.
  static Fe25 from_u256(const U256& x) {
    Fe25 r;
    for (size_t i = 0; i < 10; ++i) r.v[i] = bits(x, kPos[i], width(i));
    r.v[0] += 19 * static_cast<uint32_t>(x.word32(7) >> 31);  // 2^255 = 19 mod p
    return r;
  }

  friend Fe25 operator+(const Fe25& a, const Fe25& b) {
    Fe25 r;
    for (size_t i = 0; i < 10; ++i) r.v[i] = a.v[i] + b.v[i];
    return r;
  }

  // a + 4p - b, then one carry pass.
  friend Fe25 operator-(const Fe25& a, const Fe25& b) {
    Fe25 r;
    r.v[0] = a.v[0] + 4 * (kMask26 - 18) - b.v[0];
    for (size_t i = 1; i < 10; ++i) r.v[i] = a.v[i] + 4 * mask(i) - b.v[i];
    r.carry();
    return r;
  }

  friend Fe25 operator-(const Fe25& a) { return ZERO - a; }

  // Column k collects f_i g_j with i + j = k, and 19 f_i g_j with
  // i + j = k + 10 (2^255 = 19); a product of two odd limbs is doubled,
  // since ceil(25.5 i) + ceil(25.5 j) is then one more than the column's
  // position.
  [[gnu::always_inline]] friend inline Fe25 operator*(const Fe25& a, const Fe25& b) {
    uint32_t g19[10], f2[10];
#pragma GCC unroll 10
    for (size_t i = 0; i < 10; ++i) {
      g19[i] = 19 * b.v[i];
      f2[i] = (i & 1) ? 2 * a.v[i] : a.v[i];
    }
    uint64_t r[10];
#pragma GCC unroll 10
    for (size_t k = 0; k < 10; ++k) {
      uint64_t acc = 0;
#pragma GCC unroll 10
      for (size_t i = 0; i < 10; ++i) {
        const size_t j = (k + 10 - i) % 10;
        const uint32_t f = (j & 1) ? f2[i] : a.v[i];
        const uint32_t g = (i + j >= 10) ? g19[j] : b.v[j];
        acc += static_cast<uint64_t>(f) * g;
      }
      r[k] = acc;
    }
    return carry_wide(r);
  }

  Fe25& operator+=(const Fe25& b) { return *this = *this + b; }
  Fe25& operator-=(const Fe25& b) { return *this = *this - b; }
  Fe25& operator*=(const Fe25& b) { return *this = *this * b; }

  // As the product, with each cross product f_i f_j (i < j) taken once and
  // doubled.
  [[gnu::always_inline]] Fe25 square() const {
    uint32_t f19[10], f2[10], f4[10];
#pragma GCC unroll 10
    for (size_t i = 0; i < 10; ++i) {
      f19[i] = 19 * v[i];
      f2[i] = 2 * v[i];
      f4[i] = (i & 1) ? 4 * v[i] : 2 * v[i];
    }
    uint64_t r[10];
#pragma GCC unroll 10
    for (size_t k = 0; k < 10; ++k) {
      uint64_t acc = 0;
#pragma GCC unroll 10
      for (size_t i = 0; i < 10; ++i) {
        const size_t j = (k + 10 - i) % 10;
        if (i > j) continue;  // index arithmetic only; unrolled away
        const bool odd_pair = (i & 1) && (j & 1);
        const bool wraps = i + j >= 10;
        uint32_t f, g;
        if (i == j) {
          f = odd_pair ? f2[i] : v[i];
        } else {
          f = odd_pair ? f4[i] : f2[i];
        }
        g = wraps ? f19[j] : v[j];
        acc += static_cast<uint64_t>(f) * g;
      }
      r[k] = acc;
    }
    return carry_wide(r);
  }

  Fe25 double_() const { return *this + *this; }

  // The canonical 32-byte little-endian encoding of the value.
  Repr to_repr() const {
    Fe25 t = *this;
    t.carry();
    t.carry();
    // Every limb is now within its width except limb 0, below 2^26 + 19, so
    // the value is below 2p; q = 1 exactly when it is at least p.
    uint32_t q = (t.v[0] + 19) >> 26;
    for (size_t i = 1; i < 10; ++i) q = (t.v[i] + q) >> width(i);
    t.v[0] += 19 * q;
    for (size_t i = 0; i < 9; ++i) {
      t.v[i + 1] += t.v[i] >> width(i);
      t.v[i] &= mask(i);
    }
    t.v[9] &= kMask25;  // drops q * 2^255
    // Pack the 255 bits, least significant first (public bit counts).
    Repr out{};
    uint64_t acc = 0;
    unsigned acc_bits = 0;
    size_t o = 0;
    for (size_t i = 0; i < 10; ++i) {
      acc |= static_cast<uint64_t>(t.v[i]) << acc_bits;
      acc_bits += width(i);
      for (; acc_bits >= 8; acc_bits -= 8, acc >>= 8) out[o++] = static_cast<uint8_t>(acc);
    }
    out[31] = static_cast<uint8_t>(acc);
    return out;
  }

  Choice is_odd() const { return Choice::from_bit(static_cast<uint8_t>(to_repr()[0] & 1)); }
  Choice is_zero() const { return ct_eq(ZERO); }
  Choice ct_eq(const Fe25& o) const {
    const Repr a = to_repr(), b = o.to_repr();
    return ct_eq_bytes(a.data(), b.data(), a.size());
  }
  // b when c is 1, a when c is 0.
  static Fe25 conditional_select(const Fe25& a, const Fe25& b, Choice c) {
    const uint32_t m = c.mask<uint32_t>();
    Fe25 r;
    for (size_t i = 0; i < 10; ++i) r.v[i] = (a.v[i] & ~m) | (b.v[i] & m);
    return r;
  }

  // a^(p-2): the inverse, and 0 (not valid) for 0.
  CtOption<Fe25> invert() const { return {curve25519::pow_p_minus_2(*this), !is_zero()}; }

 private:
  static constexpr uint32_t kMask26 = (uint32_t{1} << 26) - 1;
  static constexpr uint32_t kMask25 = (uint32_t{1} << 25) - 1;
  static constexpr size_t kPos[10] = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230};

  static constexpr unsigned width(size_t i) { return (i & 1) ? 25 : 26; }
  static constexpr uint32_t mask(size_t i) { return (i & 1) ? kMask25 : kMask26; }

  explicit constexpr Fe25(uint32_t v0) : v{v0, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}

  // Bits [pos, pos + w) of x (public positions).
  static uint32_t bits(const U256& x, size_t pos, unsigned w) {
    const size_t word = pos / 32, shift = pos % 32;
    uint64_t window = x.word32(word);
    if (word + 1 < 8) window |= static_cast<uint64_t>(x.word32(word + 1)) << 32;
    return static_cast<uint32_t>(window >> shift) & ((uint32_t{1} << w) - 1);
  }

  // One carry pass: every limb within its width except limb 0, which takes
  // 19 times the carry out of limb 9.
  void carry() {
    for (size_t i = 0; i < 9; ++i) {
      v[i + 1] += v[i] >> width(i);
      v[i] &= mask(i);
    }
    v[0] += 19 * (v[9] >> 25);
    v[9] &= kMask25;
  }

  // Columns of a product (each below 2^63) back to tight limbs.
  static Fe25 carry_wide(uint64_t (&r)[10]) {
    for (size_t i = 0; i < 9; ++i) {
      r[i + 1] += r[i] >> width(i);
      r[i] &= mask(i);
    }
    r[0] += 19 * (r[9] >> 25);
    r[9] &= kMask25;
    r[1] += r[0] >> 26;
    r[0] &= kMask26;
    Fe25 out;
    for (size_t i = 0; i < 10; ++i) out.v[i] = static_cast<uint32_t>(r[i]);
    return out;
  }

  uint32_t v[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

inline constexpr Fe25 Fe25::ZERO{};
inline constexpr Fe25 Fe25::ONE{1};

}  // namespace fcmp
