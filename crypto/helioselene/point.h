// Points of a short-Weierstrass curve y^2 = x^3 - 3x + b in homogeneous
// projective coordinates: the one implementation behind HeliosPoint and
// SelenePoint.
//
// A point is (X : Y : Z), each coordinate a fully reduced element in its
// field's in-memory form, laid out as X || Y || Z (96 bytes); that image
// crosses the C interface unchanged. (X : Y : Z) with Z != 0 is the affine
// point (X/Z, Y/Z); any (0 : Y : 0) with Y != 0 is the identity, and every
// identity test looks at X alone. Operations build the identity as
// (0 : 1 : 0).
//
// Everything here is straight-line arithmetic: no branch and no memory index
// depends on coordinates, scalars or encoded bytes, so secret points and
// scalars are fine. Nothing fails or stops the process: a 96-byte value off
// the curve or with unreduced coordinates gives a meaningless result, never
// a crash.
//
// The curve parameter supplies the constants only:
//   using Base   = the coordinate field;
//   using Scalar = the scalar field (its modulus is the group order);
//   static constexpr Base B;            // b, in its in-memory form
//   static constexpr Base GENERATOR_Y;  // y of the generator, whose x is 1
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/uint.h"
#include "platform/choice.h"
#include "platform/memory.h"

namespace fcmp {

template <typename Curve>
struct WeierstrassPoint {
  using Base = typename Curve::Base;
  using Scalar = typename Curve::Scalar;
  static_assert(PrimeField<Base> && sizeof(Base) == 32 && std::is_trivially_copyable_v<Base>);

  Base x;
  Base y;
  Base z;

  // (0 : 1 : 0).
  static constexpr WeierstrassPoint identity() { return {Base::ZERO, Base::ONE, Base::ZERO}; }

  // The point with affine x = 1 and even y, held with Z = 1.
  static constexpr WeierstrassPoint generator() { return {Base::ONE, Curve::GENERATOR_Y, Base::ONE}; }

  // x^3 - 3x + b, the right-hand side of the curve equation.
  static Base curve_equation(const Base& x) {
    const Base x3 = x.square() * x;
    const Base t = x + x;
    const Base u = x3 - t;
    const Base v = u - x;
    return v + Curve::B;
  }

  // 1 exactly when X is zero (all limbs of its in-memory form).
  Choice is_identity() const { return in_memory(x).is_zero(); }

  // The sum by the complete formula for a = -3 (Renes, Costello, Batina
  // 2016, algorithm 4): correct for every pair of points, equal, opposite
  // and the identity in any of its forms included. Kept out of line (as is
  // double_): inlined into mul's loop, the unrolled field code outgrows the
  // instruction cache and the multiplication slows down by a third.
  [[gnu::noinline]] WeierstrassPoint add(const WeierstrassPoint& o) const {
    const Base t0 = x * o.x;
    const Base t1 = y * o.y;
    const Base t2 = z * o.z;
    const Base t3 = (x + y) * (o.x + o.y) - (t0 + t1);
    const Base t4 = (y + z) * (o.y + o.z) - (t1 + t2);
    const Base e = (x + z) * (o.x + o.z) - (t0 + t2);
    const Base f = e - Curve::B * t2;
    const Base g = (f + f) + f;
    const Base zz = t1 - g;
    const Base xx = t1 + g;
    const Base three_t2 = (t2 + t2) + t2;
    const Base u = Curve::B * e - three_t2 - t0;
    const Base v = (u + u) + u;
    const Base w = ((t0 + t0) + t0) - three_t2;
    return {xx * t3 - t4 * v, xx * zz + w * v, t4 * zz + t3 * w};
  }

  // 2P. Any form of the identity doubles to exactly (0 : 1 : 0); without the
  // final selection the formula would give (0 : 0 : 0), which is no point.
  [[gnu::noinline]] WeierstrassPoint double_() const {
    const Base m = (x - z) * (x + z);
    const Base w = (m + m) + m;
    const Base yz = y * z;
    const Base s = yz + yz;
    const Base z3 = s * s.square();
    const Base r = y * s;
    const Base rr = r.square();
    const Base xr = x * r;
    const Base b = xr + xr;
    const Base h = w.square() - (b + b);
    const WeierstrassPoint doubled{h * s, w * (b - h) - (rr + rr), z3};
    return conditional_select(doubled, identity(), is_identity());
  }

  // (X : -Y : Z); a zero Y stays zero.
  WeierstrassPoint neg() const { return {x, -y, z}; }

  WeierstrassPoint sub(const WeierstrassPoint& o) const { return add(o.neg()); }

  // k * P with a fixed 4-bit window: the same 259 doublings, 71 additions
  // and 960 full-table selections for every scalar. The caller's scalar is
  // left unchanged; the local bit copy is cleared as it is consumed.
  WeierstrassPoint mul(const Scalar& k) const {
    LeBits bits = k.to_le_bits();
    const WeierstrassPoint r = mul_bits(bits);
    wipe_value(bits);  // already zero; this keeps the clearing from being elided
    return r;
  }

  // As mul, for a scalar the caller gives up: k is wiped before returning.
  WeierstrassPoint mul(Scalar&& k) const {
    const WeierstrassPoint r = mul(static_cast<const Scalar&>(k));
    wipe_value(k);
    return r;
  }

  // B when c is 1, A when c is 0, over all 96 bytes by masks.
  static WeierstrassPoint conditional_select(const WeierstrassPoint& a, const WeierstrassPoint& b,
                                             Choice c) {
    return {Base::conditional_select(a.x, b.x, c), Base::conditional_select(a.y, b.y, c),
            Base::conditional_select(a.z, b.z, c)};
  }

  // Projective equality: X1 Z2 = X2 Z1 and Y1 Z2 = Y2 Z1. Every form of the
  // identity equals every other and no affine point.
  Choice ct_eq(const WeierstrassPoint& o) const {
    return in_memory(x * o.z).ct_eq(in_memory(o.x * z)) &
           in_memory(y * o.z).ct_eq(in_memory(o.y * z));
  }

  // The 32-byte encoding: affine x (canonical, little-endian) with the
  // parity of affine y in bit 255. Any value with Z = 0 encodes as 32 zero
  // bytes, since its Z^-1 is taken as zero.
  Repr to_bytes() const {
    const CtOption<Base> inv = z.invert();
    const Base z_inv = Base::conditional_select(Base::ZERO, inv.value, inv.is_some);
    const Base ax = x * z_inv;
    const Base ay = y * z_inv;
    Repr out = ax.to_repr();
    out[31] |= static_cast<uint8_t>(ay.is_odd().unwrap_u8() << 7);
    return out;
  }

  // to_bytes for a public point: the same bytes, with no inversion when Z
  // is already one. Variable time in whether Z is one.
  Repr to_bytes_vartime() const {
    if (in_memory(z).ct_eq(in_memory(Base::ONE)).unwrap_u8() == 0) return to_bytes();
    Repr out = x.to_repr();
    out[31] |= static_cast<uint8_t>(y.is_odd().unwrap_u8() << 7);
    return out;
  }

  // Strict decoding: valid exactly for the encodings to_bytes produces, so
  // each point has one. Rejected: x not below the modulus, x with no y, and
  // bit 255 set where x or y is zero. When invalid the value is
  // (0 : 1 : 0), or (x : 0 : 1) when only the root was missing.
  static CtOption<WeierstrassPoint> from_bytes(const Repr& bytes) {
    const Choice sign = Choice::from_bit(static_cast<uint8_t>(bytes[31] >> 7));
    Repr x_bytes = bytes;
    x_bytes[31] &= 0x7f;
    const CtOption<Base> x_repr = Base::from_repr(x_bytes);
    const Choice canonical = x_repr.is_some;
    const Base x = Base::conditional_select(Base::ZERO, x_repr.value, canonical);
    const Choice x_is_zero = in_memory(x).is_zero();

    const CtOption<Base> root = curve_equation(x).sqrt();
    const Choice has_root = root.is_some;
    Base y = Base::conditional_select(Base::ZERO, root.value, has_root);
    const Choice flip = !((!sign) ^ y.is_odd());
    y = Base::conditional_select(y, -y, flip);

    const Choice zero_coordinate = x_is_zero | (has_root & in_memory(y).is_zero());
    const Choice sign_ok = !(sign & zero_coordinate);
    const WeierstrassPoint affine{x, y, Base::ONE};
    const WeierstrassPoint point = conditional_select(identity(), affine, sign_ok & !x_is_zero);
    return {point, canonical & sign_ok & (x_is_zero | has_root)};
  }

  // (x : y : 1), valid exactly when (x, y) is on the curve. Never the
  // identity: no point has x = 0.
  static CtOption<WeierstrassPoint> from_xy(const Base& x, const Base& y) {
    const Choice on_curve = in_memory(y.square()).ct_eq(in_memory(curve_equation(x)));
    return {{x, y, Base::ONE}, on_curve};
  }

  // Overwrites the coordinates with zero, then leaves the identity.
  void wipe() {
    secure_wipe(this, sizeof(*this));
    *this = identity();
  }

  WeierstrassPoint& add_assign(const WeierstrassPoint& o) { return *this = add(o); }
  WeierstrassPoint& mul_assign(Scalar&& k) { return *this = mul(static_cast<Scalar&&>(k)); }

  friend WeierstrassPoint operator+(const WeierstrassPoint& a, const WeierstrassPoint& b) {
    return a.add(b);
  }
  friend WeierstrassPoint operator-(const WeierstrassPoint& a, const WeierstrassPoint& b) {
    return a.sub(b);
  }
  friend WeierstrassPoint operator-(const WeierstrassPoint& a) { return a.neg(); }
  friend WeierstrassPoint operator*(const WeierstrassPoint& a, const Scalar& k) { return a.mul(k); }
  WeierstrassPoint& operator+=(const WeierstrassPoint& o) { return add_assign(o); }
  WeierstrassPoint& operator-=(const WeierstrassPoint& o) { return *this = sub(o); }
  WeierstrassPoint& operator*=(const Scalar& k) { return *this = mul(k); }

 private:
  // The coordinate's stored limbs (Montgomery or canonical, as held).
  static U256 in_memory(const Base& v) { return std::bit_cast<U256>(v); }

  // Walks bits 255 .. 0 of the working copy, clearing each as it is read.
  WeierstrassPoint mul_bits(LeBits& bits) const {
    WeierstrassPoint table[16];
    table[0] = identity();
    table[1] = *this;
    for (size_t i = 2; i < 16; ++i) {
      table[i] = (i % 2 == 0) ? table[i / 2].double_() : table[i - 1].add(*this);
    }

    WeierstrassPoint acc = identity();
    uint32_t d = 0;
    for (size_t i = 0; i < 256; ++i) {
      const size_t bit_index = 255 - i;
      uint8_t& byte = bits.bytes[bit_index / 8];
      const uint8_t shift = static_cast<uint8_t>(bit_index % 8);
      d = 2 * d + ((byte >> shift) & 1u);
      byte = static_cast<uint8_t>(byte & ~(1u << shift));
      if (i % 4 == 3) {
        if (i != 3) acc = acc.double_().double_().double_().double_();
        WeierstrassPoint selected = table[0];
        for (uint32_t j = 1; j < 16; ++j) {
          // (d ^ j) - 1 wraps to the top bit exactly when d == j.
          const Choice hit = Choice::from_bit(static_cast<uint8_t>(((d ^ j) - 1) >> 31));
          selected = conditional_select(selected, table[j], hit);
        }
        acc = acc.add(selected);
        d = 0;
      }
    }
    return acc;
  }
};

}  // namespace fcmp
