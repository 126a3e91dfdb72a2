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

// d = -121665/121666, 2d, sqrt(-1) = 2^((p-1)/4) and the base point's
// affine coordinates, as 32-bit words, least significant first.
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

// The group order l, unreduced, as public digits.
constexpr std::array<int8_t, 64> kOrderDigits = signed_radix16(
    Repr{0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
         0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10});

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

  // l * P with the unreduced group order l. The digits are public, so zero
  // digits are skipped and entries are indexed directly; nothing depends on
  // the point.
  static EdwardsPoint mul_by_order(const EdwardsPoint& p) {
    const Constants& consts = constants();
    const Table table = multiples(p, consts);
    EdwardsPoint acc;
    for (size_t i = 64; i-- > 0;) {
      if (i != 63) acc = times16(to_projective(acc));
      const int8_t digit = kOrderDigits[i];
      if (digit > 0) acc = to_extended(add(acc, table[digit - 1]));
      if (digit < 0) acc = to_extended(add(acc, table[-digit - 1].negated()));
    }
    return acc;
  }

  // The candidate point of an encoding: the decompressed point and whether
  // the bytes decompress at all (the identity when they do not).
  static CtOption<EdwardsPoint> decompress(const Repr& bytes) {
    const Constants& k = constants();
    Repr y_bytes = bytes;
    const uint8_t x_sign = static_cast<uint8_t>(y_bytes[31] >> 7);
    y_bytes[31] &= 0x7f;
    const Fe y = Fe::from_u256(U256::from_le_bytes(y_bytes.data()));

    // x^2 = u / v with u = y^2 - 1, v = d y^2 + 1 (v is never 0: -1/d is
    // not a square). Candidate root x = u v^3 (u v^7)^((p - 5) / 8).
    const Fe yy = y.square();
    const Fe u = yy - Fe::ONE;
    const Fe v = k.d * yy + Fe::ONE;
    const Fe v3 = v.square() * v;
    const Fe v7 = v3.square() * v;
    Fe x = u * v3 * curve25519::pow_p_minus_5_over_8(u * v7);
    const Fe vxx = v * x.square();
    const Choice is_root = vxx.ct_eq(u);
    const Choice is_root_of_negation = vxx.ct_eq(-u);
    x = Fe::conditional_select(x, x * k.sqrt_m1, is_root_of_negation);
    const Choice decompressed = is_root | is_root_of_negation;

    const Choice flip = x.is_odd() ^ Choice::from_bit(x_sign);
    x = Fe::conditional_select(x, -x, flip);

    const EdwardsPoint candidate(x, y, Fe::ONE, x * y);
    return {EdwardsPoint::conditional_select(EdwardsPoint(), candidate, decompressed), decompressed};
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
  const Choice torsion_free = EdwardsInternals::mul_by_order(candidate.value).is_identity();
  const Choice valid = candidate.is_some & torsion_free;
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
