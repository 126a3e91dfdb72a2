// The prime field GF(q), q = 2^255 - d, d = 0x08cab7e2e6960ce8067af49720ee20ad:
// the coordinate field of Selene and the scalar field of Helios.
//
// An element is its canonical integer in [0, q) held in a U256, so its memory
// image is the 32-byte little-endian value on either limb width; encoding,
// decoding, parity and bit access are copies. Products are reduced with the
// special form of q (2^256 = 2d mod q, 2d a 125-bit number) instead of a
// Montgomery step.
//
// Every operation is constant time in the values of its operands. Values not
// below q (which only a caller writing the memory image directly can make)
// never crash or hang an operation; products and wide reductions still
// reduce them correctly, sums and differences wrap mod 2^256 before their
// one conditional correction by q, and the other results are unspecified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/uint.h"
#include "crypto/ed25519/uint_text.h"
#include "platform/choice.h"
#include "platform/memory.h"
#include "platform/random.h"

// The x86-64 kernels need an optimizing build: without optimization the
// compiler cannot fit their operands into the registers.
#if defined(__x86_64__) && !defined(FCMP_LIMB32) && (defined(__GNUC__) || defined(__clang__)) && \
    defined(__OPTIMIZE__)
#define FCMP_HELIOSELENE_X86_64 1
#include "crypto/helioselene/field_x86_64.h"
#endif

namespace fcmp {

namespace helioselene_field {

inline constexpr size_t kN = U256::kLimbs;
// 2d fits in 128 bits: half the limbs of a field value.
inline constexpr size_t kHalf = kN / 2;

inline constexpr U256 kModulus = U256::from_words32(
    {0xdf11df53, 0xf9850b68, 0x1969f317, 0xf735481d, 0xffffffff, 0xffffffff, 0xffffffff, 0x7fffffff});
// d = 2^255 - q.
inline constexpr U256 kD = U256::from_words32({0x20ee20ad, 0x067af497, 0xe6960ce8, 0x08cab7e2, 0, 0, 0, 0});
// 2d = 2^256 mod q.
inline constexpr U256 kTwoD = U256::from_words32({0x41dc415a, 0x0cf5e92e, 0xcd2c19d0, 0x11956fc5, 0, 0, 0, 0});

// All ones when bit is 1, zero when 0; the bit passes the optimisation
// barrier first so the compiler cannot branch on it.
inline Limb mask_of_bit(Limb bit) { return Limb{0} - black_box(bit); }

// x when keep_x is all ones, y when zero, limb by limb.
inline U256 select_by_mask(const U256& x, const U256& y, Limb keep_x) {
  U256 r;
#pragma GCC unroll 8
  for (size_t i = 0; i < kN; ++i) r.limbs[i] = (x.limbs[i] & keep_x) | (y.limbs[i] & ~keep_x);
  return r;
}

// Column accumulator for product scanning: a running sum of limb products and
// limbs, from which one limb at a time is taken off the bottom. With
// kMayOverflow it keeps a third limb for sums that can pass two limbs;
// without it the caller guarantees that they cannot.
template <bool kMayOverflow>
struct ColumnSum {
  WideLimb low = 0;
  Limb top = 0;

  void add_product(Limb a, Limb b) { add_wide(static_cast<WideLimb>(a) * b); }
  void add(Limb x) { add_wide(x); }
  // Returns the lowest limb and shifts the rest down.
  Limb take_limb() {
    const Limb r = static_cast<Limb>(low);
    low >>= kLimbBits;
    if constexpr (kMayOverflow) {
      low |= static_cast<WideLimb>(top) << kLimbBits;
      top = 0;
    }
    return r;
  }

 private:
  void add_wide(WideLimb x) {
    low += x;
    if constexpr (kMayOverflow) top += static_cast<Limb>(low < x);
  }
};

// Whether a column of K products by limbs of c, plus one limb and the carry
// of the previous column, can pass two limbs: it cannot when
// (K * max limb of c + 2) < 2^kLimbBits.
constexpr bool columns_may_overflow(const U256& c) {
  WideLimb max_limb = 0;
  for (size_t i = 0; i < kHalf; ++i) max_limb = c.limbs[i] > max_limb ? c.limbs[i] : max_limb;
  return kHalf * max_limb + 2 >= (static_cast<WideLimb>(1) << kLimbBits);
}

// The residue mod q of any 512-bit value v = lo + hi * 2^256.
//
// Two folds by the form of q, then one fold of bit 255 merged with the final
// conditional subtraction:
//   t = lo + hi * 2d                     (< 2^382; 2^256 = 2d)
//   u = (t mod 2^255) + (t >> 255) * d   (< 2^255 + 2^251; 2^255 = d)
//   r = (u mod 2^255) + b * d, b = bit 255 of u   (< q + d)
// When b is 1, u mod 2^255 is below 2^251 and r is below q. When b is 0, r is
// at least q exactly when r + d reaches 2^255, and then r - q is r + d with
// bit 255 cleared. Both r and (u mod 2^255) + d are formed; a mask chooses.
inline U256 reduce_wide_generic(const U512& v) {
  constexpr size_t N = kN, K = kHalf;
  constexpr Limb kTopBit = Limb{1} << (kLimbBits - 1);

  Limb t[N + K];
  ColumnSum<columns_may_overflow(kTwoD)> acc;
#pragma GCC unroll 8
  for (size_t k = 0; k < N + K; ++k) {
    if (k < N) acc.add(v.limbs[k]);
#pragma GCC unroll 8
    for (size_t i = 0; i < N; ++i) {
      if (k >= i && k - i < K) acc.add_product(v.limbs[N + i], kTwoD.limbs[k - i]);
    }
    t[k] = acc.take_limb();
  }

  Limb h[K];
#pragma GCC unroll 4
  for (size_t i = 0; i < K; ++i) h[i] = (t[N - 1 + i] >> (kLimbBits - 1)) | (t[N + i] << 1);
  t[N - 1] &= ~kTopBit;

  U256 u;
  ColumnSum<columns_may_overflow(kD)> acc2;
#pragma GCC unroll 8
  for (size_t k = 0; k < N; ++k) {
    acc2.add(t[k]);
#pragma GCC unroll 4
    for (size_t i = 0; i < K; ++i) {
      if (k >= i && k - i < K) acc2.add_product(h[i], kD.limbs[k - i]);
    }
    u.limbs[k] = acc2.take_limb();
  }

  const Limb b = mask_of_bit(u.limbs[N - 1] >> (kLimbBits - 1));
  u.limbs[N - 1] &= ~kTopBit;
  U256 r, r_plus_d;
  Limb c = 0, c_plus_d = 0;
#pragma GCC unroll 8
  for (size_t i = 0; i < N; ++i) {
    const Limb d = i < K ? kD.limbs[i] : 0;
    r.limbs[i] = adc(u.limbs[i], d & b, c);
    r_plus_d.limbs[i] = adc(u.limbs[i], d, c_plus_d);
  }
  const Limb at_least_q = mask_of_bit(r_plus_d.limbs[N - 1] >> (kLimbBits - 1));
  r_plus_d.limbs[N - 1] &= ~kTopBit;
  return select_by_mask(r_plus_d, r, at_least_q);
}

// The portable additive operations. For a, b below q they return the
// canonical result; for other values they do exactly what is written (sums
// and differences wrap mod 2^256), which the x86-64 kernels match.

// s = a + b mod 2^256, then s - q unless that borrows.
inline U256 add_generic(const U256& a, const U256& b) {
  U256 s, r;
  add_carry(s, a, b);
  const Limb borrow = sub_borrow(r, s, kModulus);
  return select_by_mask(s, r, mask_of_bit(borrow));
}

// a - b mod 2^256, plus q mod 2^256 when that borrows.
inline U256 sub_generic(const U256& a, const U256& b) {
  U256 t, r;
  const Limb borrow = sub_borrow(t, a, b);
  add_masked(r, t, kModulus, mask_of_bit(borrow));
  return r;
}

// q - a mod 2^256, and 0 (not q) for 0.
inline U256 negate_generic(const U256& a) {
  U256 n;
  sub_borrow(n, kModulus, a);
  const Limb nonzero = a.is_zero().unwrap_u8() ^ 1;
  const Limb m = mask_of_bit(nonzero);
  for (size_t i = 0; i < kN; ++i) n.limbs[i] &= m;
  return n;
}

// add, sub, negate and double_ (= add(a, a)): the x86-64 kernels where they
// exist, elsewhere the portable code.
#ifdef FCMP_HELIOSELENE_X86_64
static_assert(x86_64::kQ0 == kModulus.limbs[0] && x86_64::kQ1 == kModulus.limbs[1] &&
              ~Limb{0} == kModulus.limbs[2] && x86_64::kQ3 == kModulus.limbs[3]);

[[gnu::always_inline]] inline U256 add(const U256& a, const U256& b) { return x86_64::add(a, b); }
[[gnu::always_inline]] inline U256 sub(const U256& a, const U256& b) { return x86_64::sub(a, b); }
[[gnu::always_inline]] inline U256 negate(const U256& a) { return x86_64::negate(a); }
[[gnu::always_inline]] inline U256 double_(const U256& a) { return x86_64::double_(a); }
#else
inline U256 add(const U256& a, const U256& b) { return add_generic(a, b); }
inline U256 sub(const U256& a, const U256& b) { return sub_generic(a, b); }
inline U256 negate(const U256& a) { return negate_generic(a); }
inline U256 double_(const U256& a) { return add_generic(a, a); }
#endif

// reduce_wide: the residue mod q of any 512-bit value; mul and square:
// a * b mod q and a^2 mod q for any 256-bit a, b, the same as reduce_wide of
// the 512-bit product. On x86-64 with 64-bit limbs these are the assembly
// kernels (inlined throughout, so that a value chained through products stays
// in registers), elsewhere the portable code.
#ifdef FCMP_HELIOSELENE_X86_64
static_assert(x86_64::kD0 == kD.limbs[0] && x86_64::kD1 == kD.limbs[1]);
static_assert(x86_64::kTwoD0 == kTwoD.limbs[0] && x86_64::kTwoD1 == kTwoD.limbs[1]);

inline U256 reduce_wide(const U512& v) { return x86_64::reduce_wide(v); }
[[gnu::always_inline]] inline U256 mul(const U256& a, const U256& b) { return x86_64::mul(a, b); }
[[gnu::always_inline]] inline U256 square(const U256& a) { return x86_64::square(a); }
#else
inline U256 reduce_wide(const U512& v) { return reduce_wide_generic(v); }
inline U256 mul(const U256& a, const U256& b) { return reduce_wide_generic(mul_wide(a, b)); }
inline U256 square(const U256& a) { return reduce_wide_generic(square_wide(a)); }
#endif

}  // namespace helioselene_field

struct HelioseleneField {
  U256 value;

  static const HelioseleneField ZERO;
  static const HelioseleneField ONE;

  // n itself: 2^64 < q, so no reduction is needed.
  static HelioseleneField from_u64(uint64_t n) { return {U256::from_u64(n)}; }

  // The 64 bytes read as a 512-bit little-endian integer, reduced mod q.
  static HelioseleneField wide_reduce(std::span<const uint8_t, 64> bytes) {
    return {helioselene_field::reduce_wide(U512::from_le_bytes(bytes.data()))};
  }
  static HelioseleneField from_uniform_bytes(std::span<const uint8_t, 64> bytes) {
    return wide_reduce(bytes);
  }

  // A uniformly distributed element from two 32-byte requests to rng (the
  // first fills the low half of the 64-byte input, the second the high half).
  template <RandomSource R>
  static HelioseleneField random(R& rng) {
    uint8_t wide[64];
    rng.fill_bytes(wide, 32);
    rng.fill_bytes(wide + 32, 32);
    const HelioseleneField r = wide_reduce(std::span<const uint8_t, 64>(wide));
    secure_wipe(wide, sizeof(wide));
    return r;
  }

  // The bytes as an integer, unchanged; valid exactly when it is below q.
  static CtOption<HelioseleneField> from_repr(const Repr& repr) {
    const U256 v = U256::from_le_bytes(repr.data());
    U256 ignored;
    const Limb below_q = sub_borrow(ignored, v, helioselene_field::kModulus);
    return {{v}, Choice::from_bit(static_cast<uint8_t>(below_q))};
  }

  // The canonical value, 32 bytes little-endian.
  Repr to_repr() const {
    Repr r;
    value.to_le_bytes(r.data());
    return r;
  }
  LeBits to_le_bits() const { return LeBits{to_repr()}; }

  Choice is_odd() const { return Choice::from_bit(static_cast<uint8_t>(value.limbs[0] & 1)); }
  Choice is_zero() const { return value.is_zero(); }
  Choice ct_eq(const HelioseleneField& o) const { return value.ct_eq(o.value); }

  // b when c is 1, a when c is 0.
  static HelioseleneField conditional_select(const HelioseleneField& a, const HelioseleneField& b,
                                             Choice c) {
    return {U256::conditional_select(a.value, b.value, c)};
  }

  friend HelioseleneField operator+(const HelioseleneField& a, const HelioseleneField& b) {
    return {helioselene_field::add(a.value, b.value)};
  }

  friend HelioseleneField operator-(const HelioseleneField& a, const HelioseleneField& b) {
    return {helioselene_field::sub(a.value, b.value)};
  }

  // q - a, and 0 (not q) for 0.
  friend HelioseleneField operator-(const HelioseleneField& a) { return {helioselene_field::negate(a.value)}; }

  friend HelioseleneField operator*(const HelioseleneField& a, const HelioseleneField& b) {
    return {helioselene_field::mul(a.value, b.value)};
  }

  HelioseleneField& operator+=(const HelioseleneField& b) { return *this = *this + b; }
  HelioseleneField& operator-=(const HelioseleneField& b) { return *this = *this - b; }
  HelioseleneField& operator*=(const HelioseleneField& b) { return *this = *this * b; }

  HelioseleneField square() const { return {helioselene_field::square(value)}; }
  HelioseleneField double_() const { return {helioselene_field::double_(value)}; }

  // a^-1, valid exactly when a is not zero; the value is 0 for 0.
  CtOption<HelioseleneField> invert() const;

  // The even one of the two values ±a^((q+1)/4); valid exactly when its
  // square is a. For a non-square a it is the even square root of -a.
  CtOption<HelioseleneField> sqrt() const;

  // Constant-time equality; for tests and assertions.
  friend bool operator==(const HelioseleneField& a, const HelioseleneField& b) {
    return a.ct_eq(b).unwrap_u8() == 1;
  }
};

inline constexpr HelioseleneField HelioseleneField::ZERO{U256::from_u64(0)};
inline constexpr HelioseleneField HelioseleneField::ONE{U256::from_u64(1)};

static_assert(sizeof(HelioseleneField) == 32);
static_assert(std::is_standard_layout_v<HelioseleneField>);
static_assert(std::is_trivially_copyable_v<HelioseleneField>);
static_assert(PrimeFieldBits<HelioseleneField>);
static_assert(FromUniformBytes<HelioseleneField>);

// "HelioseleneField(Uint(0x...))", the value in upper-case hexadecimal; for
// assertion diagnostics.
inline std::string debug_string(const HelioseleneField& a) {
  return "HelioseleneField(" + debug_string(a.value) + ")";
}

}  // namespace fcmp
