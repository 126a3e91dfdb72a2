#include "crypto/ed25519/edwards_point.h"

#include <array>
#include <bit>
#include <cstdint>

#include "crypto/ed25519/curve25519_chains.h"
#include "crypto/ed25519/uint.h"
#include "platform/memory.h"
#include "platform/once.h"

namespace fcmp {
namespace {

using Fe = EdwardsCoordinate;

// d = -121665/121666, 2d, sqrt(-1) = 2^((p-1)/4), the base point's affine
// coordinates and the subgroup test's constants, as 32-bit words, least
// significant first.
struct Constants {
  Fe d = from_words({0x135978a3, 0x75eb4dca, 0x4141d8ab, 0x00700a4d, 0x7779e898, 0x8cc74079,
                     0x2b6ffe73, 0x52036cee});
  Fe d2 = from_words({0x26b2f159, 0xebd69b94, 0x8283b156, 0x00e0149a, 0xeef3d130, 0x198e80f2,
                      0x56dffce7, 0x2406d9dc});
  Fe sqrt_m1 = from_words({0x4a0ea0b0, 0xc4ee1b27, 0xad2fe478, 0x2f431806, 0x3dfbd7a7, 0x2b4d0099,
                           0x4fc1df0b, 0x2b832480});
  Fe base_x = from_words({0x8f25d51a, 0xc9562d60, 0x9525a7b2, 0x692cc760, 0xfdd6dc5c, 0xc0a4e231,
                          0xcd6e53fe, 0x216936d3});
  Fe base_y = from_words({0x66666658, 0x66666666, 0x66666666, 0x66666666, 0x66666666, 0x66666666,
                          0x66666666, 0x66666666});
  // The subgroup test's constants (see in_prime_order_subgroup): A/2 and
  // (A + 2)/2 for the Montgomery coefficient A = 486662, the even c with
  // c^2 = -(A + 2), and half the slope of the tangent at T'.
  Fe half_a = Fe::from_u256(U256::from_u64(243331));
  Fe half_a_plus_2 = Fe::from_u256(U256::from_u64(243332));
  Fe c = from_words({0xff457e06, 0xcc6e04aa, 0x4b7d1a82, 0xc5a1d3d1, 0x03fc4f7e, 0xd27b08dc,
                     0x60a006bb, 0x0f26edf4});
  Fe half_tangent_slope = from_words({0xce442200, 0xf4d12477, 0x942549b1, 0xb1ad08e3, 0x6bfa5377,
                                      0xe10fd3bd, 0xfcd4e157, 0x75f27a4b});

  static Fe from_words(const uint32_t (&w)[8]) { return Fe::from_u256(U256::from_words32(w)); }
};

const Constants& constants() {
  static const NoDestroy<Constants> kConstants;
  return kConstants.get();
}

// Signed radix-16 digits e[0..63] in [-8, 8] with k = sum e[i] * 16^i, for
// any k below 2^255 (the top digit takes the final carry). Branch free.
constexpr std::array<int8_t, 64> signed_radix16(const Repr& k) {
  std::array<int8_t, 64> e{};
  for (size_t i = 0; i < 32; ++i) {
    e[2 * i] = static_cast<int8_t>(k[i] & 15);
    e[2 * i + 1] = static_cast<int8_t>(k[i] >> 4);
  }
  int8_t carry = 0;
  for (size_t i = 0; i < 63; ++i) {
    e[i] = static_cast<int8_t>(e[i] + carry);
    carry = static_cast<int8_t>((e[i] + 8) >> 4);
    e[i] = static_cast<int8_t>(e[i] - carry * 16);
  }
  e[63] = static_cast<int8_t>(e[63] + carry);
  return e;
}

}  // namespace

// The intermediate forms of the formulas. Doubling and addition first give
// a completed point ((E : G), (H : F)), x = E/G, y = H/F; turning it into
// projective (X : Y : Z) costs 3 multiplications and into extended 4, so a
// run of doublings only pays for T at its end.
struct EdwardsInternals {
  struct Completed {
    Fe E, F, G, H;
  };
  struct Projective {
    Fe X, Y, Z;
  };
  // A point prepared as the right operand of additions:
  // (Y + X, Y - X, 2Z, 2dT).
  struct Cached {
    Fe y_plus_x, y_minus_x, z2, t2d;

    static Cached identity() { return {Fe::ONE, Fe::ONE, Fe::ONE.double_(), Fe::ZERO}; }
    Cached negated() const { return {y_minus_x, y_plus_x, z2, -t2d}; }
    // b when c is 1, a when c is 0: one mask over all the words, so a
    // table scan costs a few vector instructions per entry.
    static Cached select(const Cached& a, const Cached& b, Choice c) {
      using Words = std::array<uint64_t, sizeof(Cached) / 8>;
      const uint64_t m = c.mask<uint64_t>();
      const Words wa = std::bit_cast<Words>(a), wb = std::bit_cast<Words>(b);
      Words r;
      for (size_t i = 0; i < r.size(); ++i) r[i] = (wa[i] & ~m) | (wb[i] & m);
      return std::bit_cast<Cached>(r);
    }
  };
  // P, 2P, ..., 8P.
  using Table = std::array<Cached, 8>;

  static Projective to_projective(const EdwardsPoint& p) { return {p.X, p.Y, p.Z}; }
  static Projective to_projective(const Completed& c) { return {c.E * c.F, c.G * c.H, c.F * c.G}; }
  static EdwardsPoint to_extended(const Completed& c) {
    return EdwardsPoint(c.E * c.F, c.G * c.H, c.F * c.G, c.E * c.H);
  }
  static Cached to_cached(const EdwardsPoint& p, const Constants& k) {
    return {p.Y + p.X, p.Y - p.X, p.Z.double_(), p.T * k.d2};
  }

  // Unified addition, complete on Ed25519 (extended coordinates, a = -1).
  static Completed add(const EdwardsPoint& p, const Cached& q) {
    const Fe a = (p.Y - p.X) * q.y_minus_x;
    const Fe b = (p.Y + p.X) * q.y_plus_x;
    const Fe c = p.T * q.t2d;
    const Fe d = p.Z * q.z2;
    return {b - a, d - c, d + c, b + a};
  }

  // Doubling from projective coordinates (a = -1); complete.
  static Completed dbl(const Projective& p) {
    const Fe a = p.X.square();
    const Fe b = p.Y.square();
    const Fe c = p.Z.square().double_();
    const Fe sum = a + b;
    const Fe e = (p.X + p.Y).square() - sum;
    const Fe g = b - a;
    return {e, g - c, g, -sum};
  }

  // 16 * P; only the last of the four doublings pays for T.
  static EdwardsPoint times16(Projective r) {
    for (int i = 0; i < 3; ++i) r = to_projective(dbl(r));
    return to_extended(dbl(r));
  }

  static Table multiples(const EdwardsPoint& p, const Constants& k) {
    Table t;
    t[0] = to_cached(p, k);
    EdwardsPoint m = to_extended(dbl(to_projective(p)));
    t[1] = to_cached(m, k);
    for (size_t i = 2; i < t.size(); ++i) {
      m = to_extended(add(m, t[0]));
      t[i] = to_cached(m, k);
    }
    return t;
  }

  // digit * P from the table, for a secret digit in [-8, 8]: every entry is
  // read, the sign is applied by a masked negation.
  static Cached select(const Table& t, int8_t digit) {
    const uint8_t negative = static_cast<uint8_t>(static_cast<uint8_t>(digit) >> 7);
    const uint8_t sign_mask = static_cast<uint8_t>(0 - negative);
    const uint8_t magnitude = static_cast<uint8_t>((static_cast<uint8_t>(digit) ^ sign_mask) - sign_mask);
    Cached r = Cached::identity();
    for (size_t j = 0; j < t.size(); ++j) {
      r = Cached::select(r, t[j], ct_is_zero_word<uint8_t>(static_cast<uint8_t>(magnitude ^ (j + 1))));
    }
    return Cached::select(r, r.negated(), Choice::from_bit(negative));
  }

  static EdwardsPoint mul(const EdwardsPoint& p, const Scalar& k) {
    const Constants& consts = constants();
    Table table = multiples(p, consts);
    Repr bytes = k.to_repr();
    std::array<int8_t, 64> digits = signed_radix16(bytes);
    Completed acc = add(EdwardsPoint(), select(table, digits[63]));
    for (size_t i = 63; i-- > 0;) {
      acc = add(times16(to_projective(acc)), select(table, digits[i]));
    }
    const EdwardsPoint r = to_extended(acc);
    secure_wipe(digits.data(), sizeof digits);
    secure_wipe(bytes.data(), sizeof bytes);
    secure_wipe(table.data(), sizeof table);
    return r;
  }

  // A root r of n / m: n m^3 (n m^7)^((p - 5) / 8), times sqrt(-1) when
  // m r^2 = -n; valid exactly when m r^2 = n. So 0 / m is valid with r = 0,
  // and n / 0 for n != 0 is not valid.
  static CtOption<Fe> sqrt_ratio(const Fe& n, const Fe& m) {
    const Fe m3 = m.square() * m;
    const Fe m7 = m3.square() * m;
    Fe r = n * m3 * curve25519::pow_p_minus_5_over_8(n * m7);
    const Fe mrr = m * r.square();
    const Choice is_root = mrr.ct_eq(n);
    const Choice is_root_of_negation = mrr.ct_eq(-n);
    r = Fe::conditional_select(r, r * constants().sqrt_m1, is_root_of_negation);
    return {r, is_root | is_root_of_negation};
  }

  // Whether the curve point (x, y) lies in the prime-order subgroup, by two
  // exponentiations instead of a multiplication by l.
  //
  // The group is Z/l x Z/8, so the subgroup is 8E. Map to the Montgomery
  // form M: v^2 = u^3 + A u^2 + u by u = (1 + y)/(1 - y), v = c u / x, and
  // take the 2-isogenous M': Y^2 = X^3 - 2A X^2 + (A^2 - 4) X with its
  // isogeny psi(X, Y) = (Y^2 / 4X^2, ...) onto M. P = psi(R) for a rational
  // R exactly when P is in 2E, i.e. when u has a root r; then
  // R = (X, -2Xr), X = A + 2u + 2cr/x, and -r gives R + (0, 0). Writing
  // P = 2Q, R is phi(Q) or phi(Q) + (0, 0) for the isogeny phi dual to psi,
  // and the 4-Tate pairing of a T' with psi(T') = (1, v_T) of order 4 with
  // phi(Q) is that of (1, v_T) with Q, which is 1 exactly when Q is in 4E,
  // i.e. P in 8E (the rational 2-torsion point lies in 4E). The pairing is
  // f(R)^((p - 1)/4) for f = (Y - lambda (X - A - 2))^2 / (X - A - 2), the
  // tangent at T' squared over the vertical line through 2T' = (A + 2, 0),
  // monic at infinity. T' = (A + 2 + 2v_T, -2(A + 2 + 2v_T)) with the even
  // v_T pairs to 1 with (0, 0), so either root r serves. With X' = xX/2 and
  // D' = x(X - A - 2)/2 the denominators clear by fourth powers:
  //   f(R) = (r X' + lambda/2 D')^2 (2 x D')^3 times a fourth power.
  // The identity (y = 1, where u has no value) is accepted by name; at the
  // other points of small order r is missing (order 8), x is 0 (order 2) or
  // the value is not a fourth power (order 4).
  static Choice in_prime_order_subgroup(const Fe& x, const Fe& y) {
    const Constants& k = constants();
    const CtOption<Fe> root = sqrt_ratio(Fe::ONE + y, Fe::ONE - y);
    const Fe& r = root.value;
    const Fe x_half = (r.square() + k.half_a) * x + k.c * r;
    const Fe d_half = x_half - k.half_a_plus_2 * x;
    const Fe tangent = r * x_half + k.half_tangent_slope * d_half;
    const Fe vertical = (x * d_half).double_();
    const Fe value = tangent.square() * vertical.square() * vertical;
    const Choice paired_to_one = curve25519::pow_p_minus_1_over_4(value).ct_eq(Fe::ONE);
    return y.ct_eq(Fe::ONE) | (root.is_some & paired_to_one);
  }

  // The candidate point of an encoding: the decompressed point and whether
  // the bytes decompress at all (the identity when they do not).
  static CtOption<EdwardsPoint> decompress(const Repr& bytes) {
    const Constants& k = constants();
    Repr y_bytes = bytes;
    const uint8_t x_sign = static_cast<uint8_t>(y_bytes[31] >> 7);
    y_bytes[31] &= 0x7f;
    const Fe y = Fe::from_u256(U256::from_le_bytes(y_bytes.data()));

    // x^2 = (y^2 - 1) / (d y^2 + 1); the divisor is never 0, -1/d not being
    // a square.
    const Fe yy = y.square();
    const CtOption<Fe> root = sqrt_ratio(yy - Fe::ONE, k.d * yy + Fe::ONE);
    const Choice flip = root.value.is_odd() ^ Choice::from_bit(x_sign);
    const Fe x = Fe::conditional_select(root.value, -root.value, flip);

    const EdwardsPoint candidate(x, y, Fe::ONE, x * y);
    return {EdwardsPoint::conditional_select(EdwardsPoint(), candidate, root.is_some), root.is_some};
  }
};

EdwardsPoint EdwardsPoint::generator() {
  static const NoDestroy<EdwardsPoint> kGenerator([] {
    const Constants& k = constants();
    return EdwardsPoint(k.base_x, k.base_y, Fe::ONE, k.base_x * k.base_y);
  }());
  return kGenerator.get();
}

CtOption<EdwardsPoint> EdwardsPoint::from_bytes(const Repr& bytes) {
  const CtOption<EdwardsPoint> candidate = EdwardsInternals::decompress(bytes);
  // The candidate is affine: Z = 1.
  const Choice valid =
      candidate.is_some & EdwardsInternals::in_prime_order_subgroup(candidate.value.X, candidate.value.Y);
  return {conditional_select(EdwardsPoint(), candidate.value, valid), valid};
}

CtOption<EdwardsPoint> EdwardsPoint::from_bytes_any_order(const Repr& bytes) {
  return EdwardsInternals::decompress(bytes);
}

Repr EdwardsPoint::to_bytes() const {
  const Fe z_inv = Z.invert().value;
  const Fe x = X * z_inv;
  const Fe y = Y * z_inv;
  Repr out = y.to_repr();
  out[31] ^= static_cast<uint8_t>(black_box<uint8_t>(x.is_odd().unwrap_u8()) << 7);
  return out;
}

EdwardsPoint EdwardsPoint::operator+(const EdwardsPoint& q) const {
  using I = EdwardsInternals;
  return I::to_extended(I::add(*this, I::to_cached(q, constants())));
}

EdwardsPoint EdwardsPoint::operator-(const EdwardsPoint& q) const {
  using I = EdwardsInternals;
  return I::to_extended(I::add(*this, I::to_cached(q, constants()).negated()));
}

EdwardsPoint EdwardsPoint::operator-() const { return EdwardsPoint(-X, Y, Z, -T); }

EdwardsPoint EdwardsPoint::double_() const {
  using I = EdwardsInternals;
  return I::to_extended(I::dbl(I::to_projective(*this)));
}

EdwardsPoint EdwardsPoint::operator*(const Scalar& k) const { return EdwardsInternals::mul(*this, k); }

Choice EdwardsPoint::is_identity() const { return X.is_zero() & Y.ct_eq(Z); }

Choice EdwardsPoint::ct_eq(const EdwardsPoint& q) const {
  return (X * q.Z).ct_eq(q.X * Z) & (Y * q.Z).ct_eq(q.Y * Z);
}

EdwardsPoint EdwardsPoint::conditional_select(const EdwardsPoint& a, const EdwardsPoint& b, Choice c) {
  return EdwardsPoint(Fe::conditional_select(a.X, b.X, c), Fe::conditional_select(a.Y, b.Y, c),
                      Fe::conditional_select(a.Z, b.Z, c), Fe::conditional_select(a.T, b.T, c));
}

void EdwardsPoint::zeroize() {
  // Zero every coordinate first, so the identity's ones are the only data
  // left even if the final stores are dropped.
  secure_wipe(this, sizeof *this);
  *this = EdwardsPoint();
}

}  // namespace fcmp
