// Points of a divisor curve's short-Weierstrass form y^2 = x^3 + a·x + b in
// homogeneous projective coordinates, the point type of the divisor code.
//
// Apart from HeliosPoint and SelenePoint, whose formulas are fixed to
// a = -3: doubling here uses the a of the curve's adapter, which for
// Ed25519's Wei25519 form is not -3.
//
// (x : y : z) with z != 0 is the affine point (x/z, y/z); every value with
// z = 0 is the identity, and operations build it as (0 : 1 : 0). Each
// coordinate is a fully reduced element in its field's in-memory form.
// Every operation is straight-line arithmetic on the coordinates; the one
// exception is batch_to_xy's fatal check of z.
#pragma once

#include <cstddef>
#include <span>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/ed25519/batch_invert.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

template <DivisorCurve P>
struct Projective {
  using F = CoordinateField<P>;

  F x;
  F y;
  F z;

  // (0 : 1 : 0).
  static Projective identity() { return {F::ZERO, F::ONE, F::ZERO}; }

  // (x : y : 1).
  static Projective from_affine(const AffinePoint<F>& p) { return {p.x, p.y, F::ONE}; }

  // The curve point through its adapter's to_xy: (x : y : 1), or (0 : 1 : 0)
  // for the identity, chosen by mask.
  static Projective from_point(const P& point) {
    const CtOption<AffinePoint<F>> xy = DivisorCurveAdapter<P>::to_xy(point);
    return conditional_select(identity(), from_affine(xy.value), xy.is_some);
  }

  // 2·P with the curve's a, fetched from the adapter on every call. Any
  // value with z = 0 doubles to exactly (0 : 1 : 0); a finite point with
  // y = 0 gives a value with z = 0. The full formula always runs.
  Projective double_() const {
    const F a = DivisorCurveAdapter<P>::a();
    const F xx = x.square();
    const F zz = z.square();
    const F w = a * zz + (xx.double_() + xx);
    const F s = y * z;
    const F ss = s.square();
    const F sss = s * ss;
    const F r = y * s;
    const F b = x * r;
    const F b4 = b.double_().double_();
    const F h = w.square() - b4.double_();
    const F x3 = (h * s).double_();
    const F y3 = w * (b4 - h) - r.square().double_().double_().double_();
    const F z3 = sss.double_().double_().double_();
    return conditional_select(Projective{x3, y3, z3}, identity(), z.is_zero());
  }

  // P1 + P2 for every pair of values: the chord formula, made complete by
  // masked selections applied in this order, each overriding the ones
  // before: (0 : 1 : 0) for opposite points, 2·P1 for equal points, P2
  // unchanged when z1 = 0, P1 unchanged when z2 = 0. The formula, both
  // equality tests and the doubling run for every input.
  static Projective add(Projective p1, Projective p2) {
    const F y1z2 = p1.y * p2.z;
    const F x1z2 = p1.x * p2.z;
    const F z1z2 = p1.z * p2.z;
    const F y2z1 = p2.y * p1.z;
    const F x2z1 = p2.x * p1.z;
    const F u = y2z1 - y1z2;
    const F uu = u.square();
    const F v = x2z1 - x1z2;
    const F vv = v.square();
    const F vvv = v * vv;
    const F r = vv * x1z2;
    const F a = uu * z1z2 - vvv - r.double_();
    const Projective chord{v * a, u * (r - a) - vvv * y1z2, vvv * z1z2};

    const Choice same_x = x1z2.ct_eq(x2z1);
    const Choice same_y = y1z2.ct_eq(y2z1);
    const Projective doubled = p1.double_();

    Projective sum = conditional_select(chord, identity(), same_x & !same_y);
    sum = conditional_select(sum, doubled, same_x & same_y);
    sum = conditional_select(sum, p2, p1.z.is_zero());
    sum = conditional_select(sum, p1, p2.z.is_zero());
    return sum;
  }

  Projective add(const Projective& other) const { return add(*this, other); }
  friend Projective operator+(const Projective& p1, const Projective& p2) { return add(p1, p2); }

  // Projective equality: x1·z2 = x2·z1 and y1·z2 = y2·z1. Every value with
  // z = 0 equals every other such value and no value with z != 0.
  Choice ct_eq(const Projective& other) const {
    return (x * other.z).ct_eq(other.x * z) & (y * other.z).ct_eq(other.y * z);
  }

  // b when c is 1, a when c is 0, every coordinate by mask.
  static Projective conditional_select(const Projective& a, const Projective& b, Choice c) {
    return {F::conditional_select(a.x, b.x, c), F::conditional_select(a.y, b.y, c),
            F::conditional_select(a.z, b.z, c)};
  }

  // The affine pairs of the points, in input order, with one batch
  // inversion of all z; the result has capacity exactly points.size(). A
  // point with z = 0 is fatal ("assertion failed: bool::from(!p.z.is_zero())"):
  // every z is tested before anything is inverted. An empty list gives an
  // empty result without reserving memory.
  static SecretVec<AffinePoint<F>> batch_to_xy(std::span<const Projective> points) {
    SecretVec<AffinePoint<F>> out;
    const size_t n = points.size();
    if (n == 0) return out;

    SecretVec<F> z_inverses;
    z_inverses.reserve(n);
    for (const Projective& p : points) {
      if (declassify(p.z.is_zero())) panic("assertion failed: bool::from(!p.z.is_zero())");
      z_inverses.push_back(p.z);
    }
    batch_invert(std::span<F>(z_inverses));

    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      out.push_back({points[i].x * z_inverses[i], points[i].y * z_inverses[i]});
    }
    return out;
  }
};

}  // namespace fcmp
