// The prime field GF(p), p = 2^255 - 19: the coordinate field of Helios and
// of Ed25519's short-Weierstrass form, and the scalar field of Selene.
//
// An element x is held in Montgomery form, montgomery_form = x * 2^256 mod p,
// always below p, so equal elements have equal limbs. The struct's memory
// image is that form, 32 bytes little-endian on either limb width: it is what
// crosses the C interface for Selene scalars and inside Helios points. The
// canonical encoding (to_repr, from_repr) is the little-endian value x
// itself; the two must not be confused.
//
// Every operation is constant time in the values of its operands. A form not
// below p (which only a caller writing the memory image directly can make)
// never crashes or hangs an operation: products, powers, inversion and the
// encoding still treat it as form * 2^-256 mod p; other results are
// unspecified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/montgomery.h"
#include "crypto/ed25519/uint.h"
#include "platform/choice.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {

struct FieldElement {
  U256 montgomery_form;

  static const FieldElement ZERO;
  static const FieldElement ONE;

  // n mod p (n itself: 2^64 < p).
  static FieldElement from_u64(uint64_t n) { return from_u256(U256::from_u64(n)); }

  // x mod p for any 256-bit x: x * R^2 is below p * 2^256 because R^2 mod p
  // has only 11 bits, so one Montgomery product reduces it fully.
  static FieldElement from_u256(const U256& x) { return {field25519::montgomery_mul(x, field25519::kR2)}; }

  // x mod p for any 512-bit x. The reduction of x gives x * R^-1 (below
  // 2^256, perhaps not below p); one product by R^3 mod p (16 bits) lands
  // on x * R, fully reduced.
  static FieldElement reduce(const U512& x) {
    return {field25519::montgomery_mul(field25519::montgomery_reduction(x), field25519::kR3)};
  }

  // The 64 bytes as a little-endian 512-bit integer, reduced mod p.
  static FieldElement from_uniform_bytes(std::span<const uint8_t, 64> bytes) {
    return reduce(U512::from_le_bytes(bytes.data()));
  }

  // A uniformly distributed element from one 64-byte request to rng.
  template <RandomSource R>
  static FieldElement random(R& rng) {
    uint8_t wide[64];
    rng.fill_bytes(wide, sizeof(wide));
    const FieldElement r = from_uniform_bytes(std::span<const uint8_t, 64>(wide));
    secure_wipe(wide, sizeof(wide));
    return r;
  }

  // The element encoded by 32 little-endian bytes; valid exactly when their
  // value is below p. The value is computed (reduced) either way.
  static CtOption<FieldElement> from_repr(const Repr& repr) {
    const U256 x = U256::from_le_bytes(repr.data());
    U256 ignored;
    const Limb below_p = sub_borrow(ignored, x, field25519::kModulus);
    return {from_u256(x), Choice::from_bit(static_cast<uint8_t>(below_p))};
  }

  // The canonical encoding: x as 32 little-endian bytes.
  Repr to_repr() const {
    Repr r;
    canonical().to_le_bytes(r.data());
    return r;
  }
  LeBits to_le_bits() const { return LeBits{to_repr()}; }

  // Bit 0 of the canonical value.
  Choice is_odd() const { return Choice::from_bit(static_cast<uint8_t>(canonical().limbs[0] & 1)); }
  Choice is_zero() const { return montgomery_form.is_zero(); }
  Choice ct_eq(const FieldElement& o) const { return montgomery_form.ct_eq(o.montgomery_form); }

  // b when c is 1, a when c is 0.
  static FieldElement conditional_select(const FieldElement& a, const FieldElement& b, Choice c) {
    return {U256::conditional_select(a.montgomery_form, b.montgomery_form, c)};
  }

  friend FieldElement operator+(const FieldElement& a, const FieldElement& b) {
    return {field25519::add_mod(a.montgomery_form, b.montgomery_form)};
  }

  friend FieldElement operator-(const FieldElement& a, const FieldElement& b) {
    return {field25519::sub_mod(a.montgomery_form, b.montgomery_form)};
  }

  // p - a, and 0 for 0.
  friend FieldElement operator-(const FieldElement& a) { return ZERO - a; }

  friend FieldElement operator*(const FieldElement& a, const FieldElement& b) {
    return {field25519::montgomery_mul(a.montgomery_form, b.montgomery_form)};
  }

  FieldElement& operator+=(const FieldElement& b) { return *this = *this + b; }
  FieldElement& operator-=(const FieldElement& b) { return *this = *this - b; }
  FieldElement& operator*=(const FieldElement& b) { return *this = *this * b; }

  FieldElement square() const { return {field25519::montgomery_square(montgomery_form)}; }
  FieldElement double_() const { return *this + *this; }

  // a^e for the canonical value of e: a fixed 4-bit window over all 256 bits
  // of e with a full scan of the 16-entry table for every window, so the
  // work (252 squarings, 64 products and the table's 14) is the same for
  // every a and e. pow(a, 0) is ONE, also for a = 0.
  FieldElement pow(const FieldElement& e) const;

  // a^(p-2), valid exactly when a is not zero (the value for 0 is 0).
  CtOption<FieldElement> invert() const;

  // r = a^((p+3)/8), or r * sqrt(-1) when r^2 != a; valid exactly when that
  // squares to a. No sign is normalised: sqrt(4) is p - 2, sqrt(9) is 3. For
  // a non-square the value is returned with validity 0.
  CtOption<FieldElement> sqrt() const;

  // Constant-time equality; for tests and assertions.
  friend bool operator==(const FieldElement& a, const FieldElement& b) { return a.ct_eq(b).unwrap_u8() == 1; }

 private:
  // The canonical value x (below p, also for a form not below p).
  U256 canonical() const { return field25519::montgomery_reduction(concat(montgomery_form, U256::zero())); }
};

inline constexpr FieldElement FieldElement::ZERO{U256::from_u64(0)};
// 2^256 mod p = 38.
inline constexpr FieldElement FieldElement::ONE{U256::from_u64(38)};

static_assert(sizeof(FieldElement) == 32);
static_assert(std::is_standard_layout_v<FieldElement>);
static_assert(std::is_trivially_copyable_v<FieldElement>);
static_assert(PrimeFieldBits<FieldElement>);
static_assert(FromUniformBytes<FieldElement>);

// FieldElement(Residue { montgomery_form: Uint(0x...), phantom: ... }): the
// Montgomery limbs, not the value, in the form assertion diagnostics print.
std::string debug_string(const FieldElement& a);

}  // namespace fcmp
