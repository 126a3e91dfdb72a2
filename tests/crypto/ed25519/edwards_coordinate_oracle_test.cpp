// The coordinate fields of Ed25519 points (radix 2^25.5 everywhere, radix
// 2^51 where limbs are 64-bit) against GMP: every operation on random and
// extreme inputs, including unreduced inputs and the sums that the point
// formulas feed into products and differences.
#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/ed25519/fe25.h"
#include "crypto/ed25519/uint.h"
#if !defined(FCMP_LIMB32) && defined(__SIZEOF_INT128__)
#include "crypto/ed25519/fe51.h"
#endif

namespace {

using fcmp::Repr;
using fcmp::U256;

// Owns one mpz_t: copy construction makes an independent GMP value, assignment overwrites the
// existing one, and the destructor clears it.
class Z {
 public:
  Z() { mpz_init(v_); }
  explicit Z(const char* hex) { mpz_init_set_str(v_, hex, 16); }
  Z(const Z& o) { mpz_init_set(v_, o.v_); }
  Z& operator=(const Z& o) {
    mpz_set(v_, o.v_);
    return *this;
  }
  ~Z() { mpz_clear(v_); }
  mpz_ptr get() { return v_; }
  mpz_srcptr get() const { return v_; }
  friend bool operator==(const Z& a, const Z& b) { return mpz_cmp(a.v_, b.v_) == 0; }
  // mpz_get_str with a null buffer allocates through GMP's allocator, so the string is freed with
  // GMP's own free function, given the length plus one for the terminator.
  std::string hex() const {
    char* s = mpz_get_str(nullptr, 16, v_);
    std::string r(s);
    void (*free_fn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &free_fn);
    free_fn(s, r.size() + 1);
    return r;
  }

 private:
  mpz_t v_;
};

// p = 2^255 - 19, built once on first use.
const Z& p() {
  static const Z kP("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed");
  return kP;
}

Z reduce(const Z& x) {
  Z r;
  mpz_mod(r.get(), x.get(), p().get());
  return r;
}

// Order -1 with 1-byte words reads the bytes least significant first, matching to_repr.
Z from_le(const uint8_t* bytes, size_t n) {
  Z r;
  mpz_import(r.get(), n, -1, 1, 0, 0, bytes);
  return r;
}

// The value an element encodes; the encoding must be canonical.
template <typename Fe>
Z value(const Fe& a) {
  const Repr r = a.to_repr();
  const Z v = from_le(r.data(), r.size());
  // A canonical encoding is below p; a value of p or above means to_repr left the element
  // unreduced.
  EXPECT_LT(mpz_cmp(v.get(), p().get()), 0) << v.hex();
  return v;
}

// The buffer starts zeroed, so a value with fewer than 32 significant bytes gets zero high bytes;
// inputs never exceed 256 bits.
U256 to_u256(const Z& x) {
  uint8_t bytes[32] = {};
  size_t count = 0;
  mpz_export(bytes, &count, -1, 1, 0, 0, x.get());
  return U256::from_le_bytes(bytes);
}

// mpz_mod always yields a result in [0, p), so differences such as 0 - x come out as the canonical
// field value.
Z binary(const Z& a, const Z& b, void (*op)(mpz_ptr, mpz_srcptr, mpz_srcptr)) {
  Z r;
  op(r.get(), a.get(), b.get());
  return reduce(r);
}

// Raw 256-bit inputs: the edges of the field and of the limbs, then random
// values over the whole 256-bit range (so most are not reduced).
std::vector<Z> inputs() {
  std::vector<Z> v;
  // 0, 1, 19, then 2^51 - 1 and 2^51 at the 51-bit limb boundary, p - 1, p, p + 1, 2^255 - 1,
  // 2^255, 2^256 - 1 and 2p = 2^256 - 38, which must reduce to 0.
  for (const char* h : {"0", "1", "13", "7ffffffffffff", "8000000000000",
                        "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffec",
                        "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed",
                        "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffee",
                        "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                        "8000000000000000000000000000000000000000000000000000000000000000",
                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffda"}) {
    v.emplace_back(h);
  }
  gmp_randstate_t state;
  gmp_randinit_default(state);
  // A fixed seed makes every run use the same 400 values.
  gmp_randseed_ui(state, 25519);
  for (int i = 0; i < 400; ++i) {
    Z x;
    // Uniform over [0, 2^256), so about half the values are 2^255 or above and nearly all exceed
    // p, which exercises the reduction in from_u256.
    mpz_urandomb(x.get(), state, 256);
    v.push_back(x);
  }
  gmp_randclear(state);
  return v;
}

template <typename Fe>
class EdwardsCoordinateOracleTest : public ::testing::Test {};

#if !defined(FCMP_LIMB32) && defined(__SIZEOF_INT128__)
using Coordinates = ::testing::Types<fcmp::Fe25, fcmp::Fe51>;
#else
using Coordinates = ::testing::Types<fcmp::Fe25>;
#endif
TYPED_TEST_SUITE(EdwardsCoordinateOracleTest, Coordinates);

TYPED_TEST(EdwardsCoordinateOracleTest, EncodingOfRawInputs) {
  using Fe = TypeParam;
  for (const Z& x : inputs()) {
    const Fe a = Fe::from_u256(to_u256(x));
    const Z expect = reduce(x);
    EXPECT_EQ(value(a), expect) << x.hex();
    // Parity and zero are checked against the reduced value: input p must report zero, and input p
    // + 1 must report odd.
    EXPECT_EQ(a.is_odd().unwrap_u8(), mpz_odd_p(expect.get()) ? 1 : 0) << x.hex();
    EXPECT_EQ(a.is_zero().unwrap_u8(), mpz_sgn(expect.get()) == 0 ? 1 : 0) << x.hex();
  }
  EXPECT_EQ(value(Fe::ONE), Z("1"));
  EXPECT_EQ(value(Fe::ZERO), Z("0"));
}

TYPED_TEST(EdwardsCoordinateOracleTest, ArithmeticMatchesGmp) {
  using Fe = TypeParam;
  const std::vector<Z> xs = inputs();
  for (size_t i = 0; i < xs.size(); ++i) {
    const Z& x = xs[i];
    // Pairs index i with (7i + 3) mod n; for i = 0 that pairs 0 with 2^51 - 1.
    const Z& y = xs[(i * 7 + 3) % xs.size()];
    const Fe a = Fe::from_u256(to_u256(x)), b = Fe::from_u256(to_u256(y));
    const Z rx = reduce(x), ry = reduce(y);

    EXPECT_EQ(value(a + b), binary(rx, ry, mpz_add)) << x.hex() << " " << y.hex();
    EXPECT_EQ(value(a - b), binary(rx, ry, mpz_sub)) << x.hex() << " " << y.hex();
    EXPECT_EQ(value(a * b), binary(rx, ry, mpz_mul)) << x.hex() << " " << y.hex();
    EXPECT_EQ(value(a.square()), binary(rx, rx, mpz_mul)) << x.hex();
    EXPECT_EQ(value(-a), binary(Z("0"), rx, mpz_sub)) << x.hex();
    EXPECT_EQ(value(a.double_()), binary(rx, rx, mpz_add)) << x.hex();
    EXPECT_EQ(a.ct_eq(b).unwrap_u8(), rx == ry ? 1 : 0);
    // Bit 1 selects b and bit 0 selects a, compared through their encodings.
    EXPECT_EQ(Fe::conditional_select(a, b, fcmp::Choice::from_bit(1)).to_repr(), b.to_repr());
    EXPECT_EQ(Fe::conditional_select(a, b, fcmp::Choice::from_bit(0)).to_repr(), a.to_repr());

    const auto inv = a.invert();
    EXPECT_EQ(inv.is_some.unwrap_u8(), mpz_sgn(rx.get()) == 0 ? 0 : 1) << x.hex();
    Z expect_inv;
    if (mpz_invert(expect_inv.get(), rx.get(), p().get()) == 0) expect_inv = Z("0");
    EXPECT_EQ(value(inv.value), expect_inv) << x.hex();

    // Unreduced operands: sums of two elements (the widest input the
    // formulas make) into products, squares and differences, and products
    // of differences taken from sums.
    const Fe s = a + b, t = b + a.double_().square();
    const Z zs = binary(rx, ry, mpz_add);
    // Builds b + (2a)^2 mod p one step at a time, mirroring t.
    const Z zt = binary(ry, binary(binary(rx, rx, mpz_add), binary(rx, rx, mpz_add), mpz_mul), mpz_add);
    EXPECT_EQ(value(t * s), binary(zt, zs, mpz_mul));
    EXPECT_EQ(value(s.square()), binary(zs, zs, mpz_mul));
    EXPECT_EQ(value(s - t), binary(zs, zt, mpz_sub));
    EXPECT_EQ(value(t - s), binary(zt, zs, mpz_sub));
    EXPECT_EQ(value(-s), binary(Z("0"), zs, mpz_sub));
    // A difference of a difference and a sum, then multiplied by the unreduced sum s.
    const Fe d = (a - b) - s;
    EXPECT_EQ(value(d * s), binary(binary(binary(rx, ry, mpz_sub), zs, mpz_sub), zs, mpz_mul));
  }
}

}  // namespace
