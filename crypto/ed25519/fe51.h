// GF(2^255 - 19) in radix 2^51, the coordinate field of Ed25519 points on
// hosts with 64-bit limbs.
//
// An element is five 64-bit limbs v[0..4] with value sum v[i] * 2^(51 i),
// not necessarily reduced. Products and differences leave every limb below
// 2^52 ("tight"); a sum of two tight elements is below 2^53, and every
// operation accepts limbs up to 2^54, so sums feed products and differences
// without a carry pass. Only the canonical encoding reduces fully. The
// values are those of FieldElement; this form exists because its additions
// are plain limb additions, which the point formulas use as often as
// multiplications.
//
// Everything here is constant time.
#pragma once

#include <cstdint>

#include "crypto/ed25519/curve25519_chains.h"
#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/uint.h"
#include "platform/choice.h"

namespace fcmp {

static_assert(kLimbBits == 64, "radix 2^51 needs 64-bit limbs and 128-bit products");

class Fe51 {
 public:
  static const Fe51 ZERO;
  static const Fe51 ONE;

  constexpr Fe51() = default;

  // x mod p for any 256-bit x.
  static Fe51 from_u256(const U256& x) {
    const uint64_t w0 = x.limbs[0], w1 = x.limbs[1], w2 = x.limbs[2], w3 = x.limbs[3];
    Fe51 r{{w0 & kMask, ((w0 >> 51) | (w1 << 13)) & kMask, ((w1 >> 38) | (w2 << 26)) & kMask,
            ((w2 >> 25) | (w3 << 39)) & kMask, (w3 >> 12) & kMask}};
    r.v[0] += 19 * (w3 >> 63);  // 2^255 = 19 mod p
    return r;
  }

  friend Fe51 operator+(const Fe51& a, const Fe51& b) {
    return Fe51{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3], a.v[4] + b.v[4]}};
  }

  // a + 16p - b, then one carry pass.
  friend Fe51 operator-(const Fe51& a, const Fe51& b) {
    Fe51 r{{a.v[0] + kSixteenP0 - b.v[0], a.v[1] + kSixteenPi - b.v[1], a.v[2] + kSixteenPi - b.v[2],
            a.v[3] + kSixteenPi - b.v[3], a.v[4] + kSixteenPi - b.v[4]}};
    r.carry();
    return r;
  }

  friend Fe51 operator-(const Fe51& a) { return ZERO - a; }

  [[gnu::always_inline]] friend inline Fe51 operator*(const Fe51& a, const Fe51& b) {
    using W = unsigned __int128;
    const uint64_t b1_19 = 19 * b.v[1], b2_19 = 19 * b.v[2], b3_19 = 19 * b.v[3], b4_19 = 19 * b.v[4];
    const W r0 = W(a.v[0]) * b.v[0] + W(a.v[1]) * b4_19 + W(a.v[2]) * b3_19 + W(a.v[3]) * b2_19 +
                 W(a.v[4]) * b1_19;
    const W r1 = W(a.v[0]) * b.v[1] + W(a.v[1]) * b.v[0] + W(a.v[2]) * b4_19 + W(a.v[3]) * b3_19 +
                 W(a.v[4]) * b2_19;
    const W r2 = W(a.v[0]) * b.v[2] + W(a.v[1]) * b.v[1] + W(a.v[2]) * b.v[0] + W(a.v[3]) * b4_19 +
                 W(a.v[4]) * b3_19;
    const W r3 = W(a.v[0]) * b.v[3] + W(a.v[1]) * b.v[2] + W(a.v[2]) * b.v[1] + W(a.v[3]) * b.v[0] +
                 W(a.v[4]) * b4_19;
    const W r4 = W(a.v[0]) * b.v[4] + W(a.v[1]) * b.v[3] + W(a.v[2]) * b.v[2] + W(a.v[3]) * b.v[1] +
                 W(a.v[4]) * b.v[0];
    return carry_wide(r0, r1, r2, r3, r4);
  }

  Fe51& operator+=(const Fe51& b) { return *this = *this + b; }
  Fe51& operator-=(const Fe51& b) { return *this = *this - b; }
  Fe51& operator*=(const Fe51& b) { return *this = *this * b; }

  [[gnu::always_inline]] Fe51 square() const {
    using W = unsigned __int128;
    const uint64_t d0 = 2 * v[0], d1 = 2 * v[1], d3_19 = 2 * 19 * v[3];
    const uint64_t v3_19 = 19 * v[3], v4_19 = 19 * v[4];
    const W r0 = W(v[0]) * v[0] + W(d1) * v4_19 + W(2 * v[2]) * v3_19;
    const W r1 = W(d0) * v[1] + W(2 * v[2]) * v4_19 + W(v[3]) * v3_19;
    const W r2 = W(d0) * v[2] + W(v[1]) * v[1] + W(d3_19) * v[4];
    const W r3 = W(d0) * v[3] + W(d1) * v[2] + W(v[4]) * v4_19;
    const W r4 = W(d0) * v[4] + W(d1) * v[3] + W(v[2]) * v[2];
    return carry_wide(r0, r1, r2, r3, r4);
  }

  Fe51 double_() const { return *this + *this; }

  // The canonical 32-byte little-endian encoding of the value.
  Repr to_repr() const {
    Fe51 t = *this;
    t.carry();
    t.carry();
    // Now every limb is below 2^51 except limb 0, below 2^51 + 19, so the
    // value is below 2p. q = 1 exactly when the value is at least p.
    uint64_t q = (t.v[0] + 19) >> 51;
    q = (t.v[1] + q) >> 51;
    q = (t.v[2] + q) >> 51;
    q = (t.v[3] + q) >> 51;
    q = (t.v[4] + q) >> 51;
    t.v[0] += 19 * q;
    t.v[1] += t.v[0] >> 51;
    t.v[0] &= kMask;
    t.v[2] += t.v[1] >> 51;
    t.v[1] &= kMask;
    t.v[3] += t.v[2] >> 51;
    t.v[2] &= kMask;
    t.v[4] += t.v[3] >> 51;
    t.v[3] &= kMask;
    t.v[4] &= kMask;  // drops q * 2^255
    const uint64_t w[4] = {t.v[0] | (t.v[1] << 51), (t.v[1] >> 13) | (t.v[2] << 38),
                           (t.v[2] >> 26) | (t.v[3] << 25), (t.v[3] >> 39) | (t.v[4] << 12)};
    Repr out;
    for (size_t i = 0; i < 4; ++i) {
      for (size_t j = 0; j < 8; ++j) out[8 * i + j] = static_cast<uint8_t>(w[i] >> (8 * j));
    }
    return out;
  }

  Choice is_odd() const { return Choice::from_bit(static_cast<uint8_t>(to_repr()[0] & 1)); }
  Choice is_zero() const { return ct_eq(ZERO); }
  Choice ct_eq(const Fe51& o) const {
    const Repr a = to_repr(), b = o.to_repr();
    return ct_eq_bytes(a.data(), b.data(), a.size());
  }
  // b when c is 1, a when c is 0.
  static Fe51 conditional_select(const Fe51& a, const Fe51& b, Choice c) {
    const uint64_t m = c.mask<uint64_t>();
    Fe51 r;
    for (size_t i = 0; i < 5; ++i) r.v[i] = (a.v[i] & ~m) | (b.v[i] & m);
    return r;
  }

  // a^(p-2): the inverse, and 0 (not valid) for 0.
  CtOption<Fe51> invert() const { return {curve25519::pow_p_minus_2(*this), !is_zero()}; }

 private:
  static constexpr uint64_t kMask = (uint64_t{1} << 51) - 1;
  static constexpr uint64_t kSixteenP0 = 16 * (kMask - 18);  // 16 * (2^51 - 19)
  static constexpr uint64_t kSixteenPi = 16 * kMask;         // 16 * (2^51 - 1)

  explicit constexpr Fe51(const uint64_t (&limbs)[5]) : v{limbs[0], limbs[1], limbs[2], limbs[3], limbs[4]} {}

  // One carry pass: every limb below 2^51 except limb 0, which takes 19
  // times the carry out of limb 4.
  void carry() {
    v[1] += v[0] >> 51;
    v[0] &= kMask;
    v[2] += v[1] >> 51;
    v[1] &= kMask;
    v[3] += v[2] >> 51;
    v[2] &= kMask;
    v[4] += v[3] >> 51;
    v[3] &= kMask;
    v[0] += 19 * (v[4] >> 51);
    v[4] &= kMask;
  }

  // Columns of a product (each below 2^115) back to tight limbs; the
  // carries stay in 128 bits.
  static Fe51 carry_wide(unsigned __int128 r0, unsigned __int128 r1, unsigned __int128 r2,
                         unsigned __int128 r3, unsigned __int128 r4) {
    r1 += r0 >> 51;
    r2 += r1 >> 51;
    r3 += r2 >> 51;
    r4 += r3 >> 51;
    const unsigned __int128 c0 = (r0 & kMask) + (r4 >> 51) * 19;
    const uint64_t v0 = static_cast<uint64_t>(c0) & kMask;
    const uint64_t v1 = (static_cast<uint64_t>(r1) & kMask) + static_cast<uint64_t>(c0 >> 51);
    return Fe51{{v0, v1, static_cast<uint64_t>(r2) & kMask, static_cast<uint64_t>(r3) & kMask,
                 static_cast<uint64_t>(r4) & kMask}};
  }

  uint64_t v[5] = {0, 0, 0, 0, 0};
};

inline constexpr Fe51 Fe51::ZERO{};
inline constexpr Fe51 Fe51::ONE{{1, 0, 0, 0, 0}};

}  // namespace fcmp
