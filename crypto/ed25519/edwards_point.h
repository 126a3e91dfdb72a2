// Points of Ed25519, the twisted Edwards curve -x^2 + y^2 = 1 + d x^2 y^2
// over GF(2^255 - 19), d = -121665/121666.
//
// Points are held in extended coordinates (X : Y : Z : T) with x = X/Z,
// y = Y/Z and x*y = T/Z. The addition and doubling formulas are complete on
// this curve (a = -1 is a square and d is not), so no operation branches on
// a point. Everything here is constant time.
#pragma once

#include "crypto/ed25519/group.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/ed25519/uint.h"
#include "platform/choice.h"

// The coordinates are held in radix 2^51 where limbs are 64-bit (the same
// choice as uint.h's), and in radix 2^25.5 otherwise.
#if defined(FCMP_LIMB32) || !defined(__SIZEOF_INT128__)
#include "crypto/ed25519/fe25.h"
namespace fcmp {
using EdwardsCoordinate = Fe25;
}
#else
#include "crypto/ed25519/fe51.h"
namespace fcmp {
using EdwardsCoordinate = Fe51;
}
#endif

namespace fcmp {

class EdwardsPoint {
 public:
  using Scalar = fcmp::Scalar;

  // The identity (0 : 1 : 1 : 0).
  EdwardsPoint() = default;
  static EdwardsPoint identity() { return EdwardsPoint(); }
  // The Ed25519 base point: y = 4/5, x even.
  static EdwardsPoint generator();

  // Decompresses the RFC 8032 encoding (y in bits 0-254, the parity of x in
  // bit 255). Valid exactly when the bytes decompress to a point of the
  // prime-order subgroup; a y of 2^255 - 19 or more is taken modulo
  // 2^255 - 19, and bit 255 set on a point with x = 0 is accepted, so
  // canonical form is left to the caller. When not valid the value is the
  // identity.
  static CtOption<EdwardsPoint> from_bytes(const Repr& bytes);
  // As from_bytes without the subgroup test: valid exactly when the bytes
  // decompress to a point of the curve, points of small order included.
  static CtOption<EdwardsPoint> from_bytes_any_order(const Repr& bytes);
  // The canonical encoding.
  Repr to_bytes() const;

  EdwardsPoint operator+(const EdwardsPoint& q) const;
  EdwardsPoint operator-(const EdwardsPoint& q) const;
  EdwardsPoint operator-() const;
  EdwardsPoint& operator+=(const EdwardsPoint& q) { return *this = *this + q; }
  EdwardsPoint& operator-=(const EdwardsPoint& q) { return *this = *this - q; }
  EdwardsPoint double_() const;

  // k * P for a secret k and any P: signed 4-bit fixed window, every table
  // entry read for every digit.
  EdwardsPoint operator*(const Scalar& k) const;

  Choice is_identity() const;
  // Equality of the projective points (cross-multiplied coordinates).
  Choice ct_eq(const EdwardsPoint& q) const;
  // b when c is 1, a when c is 0.
  static EdwardsPoint conditional_select(const EdwardsPoint& a, const EdwardsPoint& b, Choice c);

  // Overwrites the coordinates with the identity's.
  void zeroize();

  // Equality for tests and containers; constant time.
  friend bool operator==(const EdwardsPoint& a, const EdwardsPoint& b) {
    return a.ct_eq(b).unwrap_u8() == 1;
  }

 private:
  friend struct EdwardsInternals;
  using Fe = EdwardsCoordinate;
  EdwardsPoint(const Fe& x, const Fe& y, const Fe& z, const Fe& t) : X(x), Y(y), Z(z), T(t) {}

  Fe X = Fe::ZERO;
  Fe Y = Fe::ONE;
  Fe Z = Fe::ONE;
  Fe T = Fe::ZERO;
};

static_assert(Group<EdwardsPoint>);

}  // namespace fcmp
