// Integers modulo p = 2^255 - 19 with the Montgomery radix R = 2^256: the
// limb layer beneath FieldElement.
//
// A value x of the field is held as its Montgomery form x * R mod p. The
// product of two forms aR, bR is montgomery_reduction(mul_wide(aR, bR)) =
// abR mod p. Every function here is constant time: fixed trip counts, no
// branch and no memory index depends on a value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/ed25519/uint.h"
#include "platform/choice.h"

// The kernels need the register allocation of an optimised build; unoptimised
// builds use the portable code.
#if defined(__x86_64__) && !defined(FCMP_LIMB32) && (defined(__GNUC__) || defined(__clang__)) && \
    defined(__OPTIMIZE__)
#define FCMP_FIELD25519_X86_64 1
#include "crypto/ed25519/montgomery_x86_64.h"
#endif

namespace fcmp::field25519 {

inline constexpr size_t kN = U256::kLimbs;

inline constexpr U256 kModulus = U256::from_words32(
    {0xffffffed, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0x7fffffff});
// R^2 mod p = 38^2: multiplier into Montgomery form.
inline constexpr U256 kR2 = U256::from_u64(0x5a4);
// R^3 mod p = 38^3: takes x * R^-1 to x * R in one Montgomery product.
inline constexpr U256 kR3 = U256::from_u64(0xd658);
// -p^-1 mod 2^256. Its lowest limb is the word-by-word constant n'
// (0x286bca1b for 32-bit limbs); as p = -19 mod 2^64, n' is 19^-1.
inline constexpr U256 kNegInverse = U256::from_words32(
    {0x286bca1b, 0x86bca1af, 0x6bca1af2, 0xbca1af28, 0xca1af286, 0xa1af286b, 0x1af286bc, 0x2f286bca});

// All ones when bit is 1, zero when 0; the bit passes the optimisation
// barrier first so the compiler cannot turn its use into a branch.
inline Limb mask_from_bit(Limb bit) { return Limb{0} - black_box(bit); }

// v when keep_v is all ones, w when it is zero.
inline U256 select_by_mask(const U256& v, const U256& w, Limb keep_v) {
  U256 r;
#pragma GCC unroll 8
  for (size_t i = 0; i < kN; ++i) r.limbs[i] = (v.limbs[i] & keep_v) | (w.limbs[i] & ~keep_v);
  return r;
}

namespace detail {

inline U256 add_mod_generic(const U256& a, const U256& b) {
  U256 w, r;
  const Limb carry = add_carry(w, a, b);
  const Limb borrow = sub_borrow(r, w, kModulus);
  add_masked(r, r, kModulus, mask_from_bit(borrow & (carry ^ 1)));
  return r;
}

inline U256 sub_mod_generic(const U256& a, const U256& b) {
  U256 d;
  const Limb borrow = sub_borrow(d, a, b);
  add_masked(d, d, kModulus, mask_from_bit(borrow));
  return d;
}

// The quotient of t + m * p by 2^256, m = -t * p^-1 mod 2^256, less p when it
// is at least p. This is exactly what word-by-word Montgomery reduction
// computes for every t < 2^512 (m is the same number whatever the limb
// width), but it exploits the form of p instead of multiplying by it:
// m * p = m * 2^255 - 19 * m, and the low 256 bits of t + m * p vanish, so
//   V = t_hi + floor(m / 2) + c - h,
// where c is the carry out of t_lo + bit0(m) * 2^255 (bit0(m) = bit0(t), so
// c = bit0(t) AND bit255(t)), and h = floor(19 m / 2^256) < 19. The limbs of
// 19 m below its top limb contribute less than 19 to the top limb, so h is
// the high half of 19 * m_top plus one exactly when the top limb of
// t_lo + bit0(t) * 2^255 (the low 256 bits of 19 m) lies below the low half.
// V < 2^256 + p, one conditional subtraction follows.
inline U256 montgomery_reduction_generic(const U512& t) {
  constexpr unsigned W = kLimbBits;
  // m = t_lo * kNegInverse mod 2^256.
  Limb m[kN] = {};
#pragma GCC unroll 8
  for (size_t i = 0; i < kN; ++i) {
    Limb carry = 0;
#pragma GCC unroll 8
    for (size_t j = 0; i + j < kN; ++j) m[i + j] = mac(m[i + j], t.limbs[i], kNegInverse.limbs[j], carry);
  }

  const Limb low_bit = t.limbs[0] & 1;
  const Limb top = t.limbs[kN - 1];
  const Limb c = low_bit & (top >> (W - 1));
  Limb h = 0;
  const Limb low_of_19m_top = mac(0, m[kN - 1], 19, h);
  Limb wraps = 0;
  sbb(top + (low_bit << (W - 1)), low_of_19m_top, wraps);
  h += wraps;

  // V = t_hi + (m >> 1) + c - h, with bit 256 in v_top.
  U256 v;
  Limb carry = c;
#pragma GCC unroll 8
  for (size_t i = 0; i < kN; ++i) {
    const Limb next = i + 1 < kN ? m[i + 1] << (W - 1) : 0;
    v.limbs[i] = adc(t.limbs[kN + i], (m[i] >> 1) | next, carry);
  }
  Limb borrow = 0;
  v.limbs[0] = sbb(v.limbs[0], h, borrow);
#pragma GCC unroll 8
  for (size_t i = 1; i < kN; ++i) v.limbs[i] = sbb(v.limbs[i], 0, borrow);
  const Limb v_top = carry - borrow;

  U256 r;
  const Limb below_p = sub_borrow(r, v, kModulus) & (v_top ^ 1);
  return select_by_mask(v, r, mask_from_bit(below_p));
}

}  // namespace detail

// (a + b) mod p for a, b below p: a + b - p unless that borrows and a + b
// did not carry. The result is below p. Larger operands wrap modulo 2^256
// (unspecified result, never a fault).
inline U256 add_mod(const U256& a, const U256& b) {
#ifdef FCMP_FIELD25519_X86_64
  return x86_64::add_mod(a, b);
#else
  return detail::add_mod_generic(a, b);
#endif
}

// (a - b) mod p for a, b below p: a - b, plus p when that borrows.
inline U256 sub_mod(const U256& a, const U256& b) {
#ifdef FCMP_FIELD25519_X86_64
  return x86_64::sub_mod(a, b);
#else
  return detail::sub_mod_generic(a, b);
#endif
}

// T * R^-1 mod p for T = lo + hi * 2^256 below p * 2^256; the result is
// below p. Larger T give V or V - p of the word-by-word algorithm (below
// 2^256, possibly not below p), never a fault.
inline U256 montgomery_reduction(const U512& t) {
#ifdef FCMP_FIELD25519_X86_64
  return x86_64::montgomery_reduction(t);
#else
  return detail::montgomery_reduction_generic(t);
#endif
}

// a * b * R^-1 mod p: montgomery_reduction(mul_wide(a, b)).
inline U256 montgomery_mul(const U256& a, const U256& b) {
#ifdef FCMP_FIELD25519_X86_64
  return x86_64::montgomery_mul(a, b);
#else
  return detail::montgomery_reduction_generic(mul_wide(a, b));
#endif
}

// a * a * R^-1 mod p: montgomery_reduction(square_wide(a)).
inline U256 montgomery_square(const U256& a) {
#ifdef FCMP_FIELD25519_X86_64
  return x86_64::montgomery_square(a);
#else
  return detail::montgomery_reduction_generic(square_wide(a));
#endif
}

}  // namespace fcmp::field25519
