// Scalars of Ed25519: integers modulo the prime group order
// l = 2^252 + 27742317777372353535851937790883648493.
//
// A Scalar is held as its 32 canonical little-endian bytes; the arithmetic
// is libsodium's constant-time scalar arithmetic. Every operation here is
// constant time. Wiping a Scalar (wipe_value) leaves zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "platform/choice.h"
#include "platform/random.h"

namespace fcmp {

class Scalar {
 public:
  static const Scalar ZERO;
  static const Scalar ONE;

  // Zero.
  constexpr Scalar() = default;

  // The value of 64 bytes read little-endian, reduced modulo l.
  static Scalar from_uniform_bytes(std::span<const uint8_t, 64> wide);

  // A uniformly random scalar from one 64-byte request to rng.
  template <RandomSource R>
  static Scalar random(R& rng) {
    uint8_t wide[64];
    rng.fill_bytes(wide, sizeof wide);
    const Scalar s = from_uniform_bytes(std::span<const uint8_t, 64>(wide));
    wipe_wide(wide);
    return s;
  }

  // The scalar whose canonical encoding is r. Valid exactly when bit 255 is
  // clear and r equals its own reduction modulo l; the value is r itself
  // (meaningful only when valid).
  static CtOption<Scalar> from_repr(const Repr& r);

  // The canonical 32-byte little-endian encoding.
  Repr to_repr() const { return bytes_; }
  LeBits to_le_bits() const { return LeBits{bytes_}; }

  Scalar operator+(const Scalar& o) const;
  Scalar operator-(const Scalar& o) const;
  Scalar operator*(const Scalar& o) const;
  Scalar operator-() const;
  Scalar& operator+=(const Scalar& o) { return *this = *this + o; }
  Scalar& operator-=(const Scalar& o) { return *this = *this - o; }
  Scalar& operator*=(const Scalar& o) { return *this = *this * o; }

  // The multiplicative inverse; absent (and zero) for zero.
  CtOption<Scalar> invert() const;

  Choice is_zero() const;
  Choice ct_eq(const Scalar& o) const { return ct_eq_bytes(bytes_.data(), o.bytes_.data(), 32); }
  // b when c is 1, a when c is 0.
  static Scalar conditional_select(const Scalar& a, const Scalar& b, Choice c);

  // Equality for tests and containers; constant time.
  friend bool operator==(const Scalar& a, const Scalar& b) { return a.ct_eq(b).unwrap_u8() == 1; }

 private:
  explicit constexpr Scalar(const Repr& bytes) : bytes_(bytes) {}
  static void wipe_wide(uint8_t (&wide)[64]);

  Repr bytes_{};
};

inline constexpr Scalar Scalar::ZERO{};
inline constexpr Scalar Scalar::ONE{Repr{1}};

static_assert(GroupScalar<Scalar>);
static_assert(sizeof(Scalar) == 32);

}  // namespace fcmp
