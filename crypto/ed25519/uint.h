// Fixed-width unsigned integers and the limb arithmetic beneath both fields.
//
// A Uint<BITS> is an array of limbs, least significant first. Limbs are
// 64-bit where the compiler has a 128-bit product type and 32-bit otherwise
// (or when FCMP_LIMB32 is defined). On a little-endian machine both widths
// give the same memory image: the little-endian encoding of the value. That
// image is what crosses the C interface, so it must not depend on the limb
// width.
//
// Everything here is constant time: fixed trip counts, no branch and no
// memory index depends on a value. Limb arithmetic wraps and carries.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/choice.h"

namespace fcmp {

static_assert(std::endian::native == std::endian::little,
              "in-memory forms are defined as little-endian images");

#if defined(FCMP_LIMB32) || !defined(__SIZEOF_INT128__)
using Limb = uint32_t;
using WideLimb = uint64_t;
#else
using Limb = uint64_t;
using WideLimb = unsigned __int128;
#endif
inline constexpr unsigned kLimbBits = 8 * sizeof(Limb);

// a + b + carry; carry (0 or 1) is updated.
constexpr Limb adc(Limb a, Limb b, Limb& carry) {
  const WideLimb t = static_cast<WideLimb>(a) + b + carry;
  carry = static_cast<Limb>(t >> kLimbBits);
  return static_cast<Limb>(t);
}

// a - b - borrow; borrow (0 or 1) is updated.
constexpr Limb sbb(Limb a, Limb b, Limb& borrow) {
  const WideLimb t = static_cast<WideLimb>(a) - b - borrow;
  borrow = static_cast<Limb>(t >> (2 * kLimbBits - 1));
  return static_cast<Limb>(t);
}

// a + b * c + carry; carry (a full limb) is updated.
constexpr Limb mac(Limb a, Limb b, Limb c, Limb& carry) {
  const WideLimb t = static_cast<WideLimb>(a) + static_cast<WideLimb>(b) * c + carry;
  carry = static_cast<Limb>(t >> kLimbBits);
  return static_cast<Limb>(t);
}

template <size_t BITS>
struct Uint {
  static_assert(BITS % 64 == 0);
  static constexpr size_t kLimbs = BITS / kLimbBits;
  static constexpr size_t kBytes = BITS / 8;
  static constexpr size_t kWords32 = BITS / 32;

  Limb limbs[kLimbs];

  static constexpr Uint zero() { return Uint{}; }

  // From 32-bit words, least significant first. Constants are written this
  // way so they read the same for either limb width.
  static constexpr Uint from_words32(const uint32_t (&w)[kWords32]) {
    Uint r{};
    for (size_t i = 0; i < kWords32; ++i) {
      r.limbs[i * 32 / kLimbBits] |= static_cast<Limb>(w[i]) << ((i * 32) % kLimbBits);
    }
    return r;
  }

  static constexpr Uint from_u64(uint64_t v) {
    const uint32_t w[kWords32] = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
    return from_words32(w);
  }

  // 32-bit word i of the value, least significant first.
  constexpr uint32_t word32(size_t i) const {
    return static_cast<uint32_t>(limbs[i * 32 / kLimbBits] >> ((i * 32) % kLimbBits));
  }

  // Bit i of the value (public index).
  constexpr Limb bit(size_t i) const { return (limbs[i / kLimbBits] >> (i % kLimbBits)) & 1; }

  static Uint from_le_bytes(const uint8_t* bytes) {
    Uint r;
    std::memcpy(r.limbs, bytes, kBytes);
    return r;
  }

  void to_le_bytes(uint8_t* out) const { std::memcpy(out, limbs, kBytes); }

  Choice is_zero() const {
    Limb acc = 0;
    for (size_t i = 0; i < kLimbs; ++i) acc |= limbs[i];
    return ct_is_zero_word(acc);
  }

  Choice ct_eq(const Uint& o) const {
    Limb acc = 0;
    for (size_t i = 0; i < kLimbs; ++i) acc |= limbs[i] ^ o.limbs[i];
    return ct_is_zero_word(acc);
  }

  // b when c is 1, a when c is 0.
  static Uint conditional_select(const Uint& a, const Uint& b, Choice c) {
    const Limb m = c.mask<Limb>();
    Uint r;
    for (size_t i = 0; i < kLimbs; ++i) r.limbs[i] = (a.limbs[i] & ~m) | (b.limbs[i] & m);
    return r;
  }

  friend constexpr bool operator==(const Uint&, const Uint&) = default;
};

using U256 = Uint<256>;
using U512 = Uint<512>;

// r = a + b; returns the carry out (0 or 1).
template <size_t B>
inline Limb add_carry(Uint<B>& r, const Uint<B>& a, const Uint<B>& b) {
  Limb c = 0;
  for (size_t i = 0; i < Uint<B>::kLimbs; ++i) r.limbs[i] = adc(a.limbs[i], b.limbs[i], c);
  return c;
}

// r = a - b (wrapping); returns the borrow out (0 or 1).
template <size_t B>
inline Limb sub_borrow(Uint<B>& r, const Uint<B>& a, const Uint<B>& b) {
  Limb br = 0;
  for (size_t i = 0; i < Uint<B>::kLimbs; ++i) r.limbs[i] = sbb(a.limbs[i], b.limbs[i], br);
  return br;
}

// r = a + (b AND mask), wrapping; mask is all ones or zero.
template <size_t B>
inline void add_masked(Uint<B>& r, const Uint<B>& a, const Uint<B>& b, Limb mask) {
  Limb c = 0;
  for (size_t i = 0; i < Uint<B>::kLimbs; ++i) r.limbs[i] = adc(a.limbs[i], b.limbs[i] & mask, c);
}

// Low half of a wide value (limbs 0 .. n-1).
inline U256 lo_half(const U512& w) {
  U256 r;
  for (size_t i = 0; i < U256::kLimbs; ++i) r.limbs[i] = w.limbs[i];
  return r;
}

// High half of a wide value.
inline U256 hi_half(const U512& w) {
  U256 r;
  for (size_t i = 0; i < U256::kLimbs; ++i) r.limbs[i] = w.limbs[U256::kLimbs + i];
  return r;
}

// lo + hi * 2^256.
inline U512 concat(const U256& lo, const U256& hi) {
  U512 r;
  for (size_t i = 0; i < U256::kLimbs; ++i) {
    r.limbs[i] = lo.limbs[i];
    r.limbs[U256::kLimbs + i] = hi.limbs[i];
  }
  return r;
}

// The full 512-bit product a * b (schoolbook, row by row).
inline U512 mul_wide(const U256& a, const U256& b) {
  constexpr size_t n = U256::kLimbs;
  U512 w{};
#pragma GCC unroll 8
  for (size_t i = 0; i < n; ++i) {
    Limb carry = 0;
#pragma GCC unroll 8
    for (size_t j = 0; j < n; ++j) w.limbs[i + j] = mac(w.limbs[i + j], a.limbs[i], b.limbs[j], carry);
    w.limbs[i + n] = carry;
  }
  return w;
}

// a * a with the cross products computed once; equal to mul_wide(a, a).
inline U512 square_wide(const U256& a) {
  constexpr size_t n = U256::kLimbs;
  U512 w{};
  // Cross products a_i * a_j, i < j.
#pragma GCC unroll 8
  for (size_t i = 0; i < n; ++i) {
    Limb carry = 0;
#pragma GCC unroll 8
    for (size_t j = i + 1; j < n; ++j) w.limbs[i + j] = mac(w.limbs[i + j], a.limbs[i], a.limbs[j], carry);
    w.limbs[i + n] = carry;
  }
  // Double them.
  Limb top = 0;
#pragma GCC unroll 16
  for (size_t k = 0; k < 2 * n; ++k) {
    const Limb next = w.limbs[k] >> (kLimbBits - 1);
    w.limbs[k] = (w.limbs[k] << 1) | top;
    top = next;
  }
  // Add the squares a_i^2 at limb 2i.
  Limb carry = 0;
#pragma GCC unroll 8
  for (size_t i = 0; i < n; ++i) {
    const WideLimb sq = static_cast<WideLimb>(a.limbs[i]) * a.limbs[i];
    w.limbs[2 * i] = adc(w.limbs[2 * i], static_cast<Limb>(sq), carry);
    w.limbs[2 * i + 1] = adc(w.limbs[2 * i + 1], static_cast<Limb>(sq >> kLimbBits), carry);
  }
  return w;
}

}  // namespace fcmp
