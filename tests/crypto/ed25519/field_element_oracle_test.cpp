// Differential tests of FieldElement against GMP: every operation on
// thousands of random and extreme values, and the exact in-memory
// (Montgomery) form of every result, which must be the same on both limb
// widths.
#include <gmp.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "crypto/ed25519/field_element.h"
#include "gmp_oracle.h"

namespace {

using fcmp::FieldElement;
using fcmp::U256;
using namespace fcmp::test;

const Mpz& sqrt_minus_one() {
  static const Mpz s("2b8324804fc1df0b2b4d00993dfbd7a72f431806ad2fe478c4ee1b274a0ea0b0");
  return s;
}

// The element x (any integer, reduced first).
FieldElement element(const Mpz& x) { return {to_uint<256>(mod_p(mul(mod_p(x), pow2(256))))}; }

// The value an element encodes (always canonical).
Mpz encoded_value(const FieldElement& a) {
  const fcmp::Repr r = a.to_repr();
  const Mpz v = mpz_from_le(r.data(), r.size());
  EXPECT_LT(mpz_cmp(v.get(), p25519().get()), 0);
  return v;
}

// The value of an element, checked against its in-memory form.
Mpz value_of(const FieldElement& a) {
  const Mpz v = encoded_value(a);
  EXPECT_EQ(to_mpz(a.montgomery_form), mod_p(mul(v, pow2(256)))) << "form does not match value " << v;
  return v;
}

std::vector<Mpz> field_values(size_t count, uint64_t seed) {
  std::vector<Mpz> v;
  for (const Mpz& x : oracle_inputs(256, count, seed)) v.push_back(mod_p(x));
  return v;
}

// The root the square-root steps give: r = a^((p+3)/8), else r * sqrt(-1).
Mpz sqrt_oracle(const Mpz& a, bool& valid) {
  const Mpz e = [] {
    Mpz z;
    mpz_tdiv_q_ui(z.get(), add(p25519(), Mpz(3ul)).get(), 8);
    return z;
  }();
  const Mpz r = powm(a, e, p25519());
  const Mpz s = mod_p(mul(r, r)) == a ? r : mod_p(mul(r, sqrt_minus_one()));
  valid = mod_p(mul(s, s)) == a;
  EXPECT_EQ(valid, a == Mpz(0ul) || mpz_legendre(a.get(), p25519().get()) == 1) << a;
  return s;
}

TEST(FieldElementOracleTest, RingOperations) {
  const auto in = field_values(3000, 11);
  for (size_t i = 0; i < in.size(); ++i) {
    const Mpz& x = in[i];
    const Mpz& y = in[(i * 17 + 7) % in.size()];
    const FieldElement a = element(x), b = element(y);
    EXPECT_EQ(value_of(a + b), mod_p(add(x, y))) << x << " " << y;
    EXPECT_EQ(value_of(a - b), mod_p(sub(x, y))) << x << " " << y;
    EXPECT_EQ(value_of(-a), mod_p(sub(Mpz(0ul), x))) << x;
    EXPECT_EQ(value_of(a * b), mod_p(mul(x, y))) << x << " " << y;
    EXPECT_EQ(value_of(a.square()), mod_p(mul(x, x))) << x;
    EXPECT_EQ(value_of(a.double_()), mod_p(add(x, x))) << x;
    FieldElement c = a;
    c += b;
    c *= b;
    c -= a;
    EXPECT_EQ(value_of(c), mod_p(sub(mul(add(x, y), y), x)));
  }
}

TEST(FieldElementOracleTest, PowInvertSqrt) {
  const auto in = field_values(600, 12);
  for (size_t i = 0; i < in.size(); ++i) {
    const Mpz& x = in[i];
    const Mpz& e = in[(i * 5 + 2) % in.size()];
    const FieldElement a = element(x);
    EXPECT_EQ(value_of(a.pow(element(e))), powm(x, e, p25519())) << x << " ^ " << e;

    const auto inv = a.invert();
    EXPECT_EQ(inv.is_some.unwrap_u8(), x == Mpz(0ul) ? 0 : 1) << x;
    if (x == Mpz(0ul)) {
      EXPECT_EQ(value_of(inv.value), Mpz(0ul));
    } else {
      Mpz expected;
      mpz_invert(expected.get(), x.get(), p25519().get());
      EXPECT_EQ(value_of(inv.value), expected) << x;
    }

    bool valid = false;
    const Mpz root = sqrt_oracle(x, valid);
    const auto s = a.sqrt();
    EXPECT_EQ(s.is_some.unwrap_u8(), valid ? 1 : 0) << x;
    EXPECT_EQ(value_of(s.value), root) << x;
  }
}

// Squares of random values, so that half the square-root cases are not the
// rare "valid" case of random inputs, and both branches of the root rule.
TEST(FieldElementOracleTest, SqrtOfSquaresFollowsTheRootRule) {
  for (const Mpz& y : field_values(500, 13)) {
    const Mpz x = mod_p(mul(y, y));
    bool valid = false;
    const Mpz root = sqrt_oracle(x, valid);
    ASSERT_TRUE(valid);
    const auto s = element(x).sqrt();
    EXPECT_EQ(s.is_some.unwrap_u8(), 1);
    EXPECT_EQ(value_of(s.value), root) << x;
  }
}

TEST(FieldElementOracleTest, EncodingAndConversions) {
  for (const Mpz& x : oracle_inputs(256, 3000, 14)) {
    fcmp::Repr bytes;
    to_uint<256>(x).to_le_bytes(bytes.data());
    const auto decoded = FieldElement::from_repr(bytes);
    const bool canonical = mpz_cmp(x.get(), p25519().get()) < 0;
    EXPECT_EQ(decoded.is_some.unwrap_u8(), canonical ? 1 : 0) << x;
    EXPECT_EQ(value_of(decoded.value), mod_p(x)) << x;
    if (canonical) {
      EXPECT_EQ(decoded.value.to_repr(), bytes);
    }
    EXPECT_EQ(value_of(FieldElement::from_u256(to_uint<256>(x))), mod_p(x)) << x;
    const fcmp::LeBits bits = decoded.value.to_le_bits();
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(bits.bit(i), mpz_tstbit(mod_p(x).get(), i)) << x << " bit " << i;
    EXPECT_EQ(decoded.value.is_odd().unwrap_u8(), mpz_odd_p(mod_p(x).get()) ? 1 : 0) << x;
  }
  for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{38}, ~uint64_t{0}}) {
    EXPECT_EQ(value_of(FieldElement::from_u64(n)), mod_p(Mpz(static_cast<unsigned long>(n))));
  }
}

TEST(FieldElementOracleTest, WideReduction) {
  for (const Mpz& x : oracle_inputs(512, 3000, 15)) {
    const fcmp::U512 wide = to_uint<512>(x);
    EXPECT_EQ(value_of(FieldElement::reduce(wide)), mod_p(x)) << x;
    std::array<uint8_t, 64> bytes;
    wide.to_le_bytes(bytes.data());
    EXPECT_EQ(value_of(FieldElement::from_uniform_bytes(bytes)), mod_p(x)) << x;
  }
}

// In-memory forms not below p (only a caller writing the image directly can
// make them) still stand for x = form * R^-1 mod p in products, powers,
// inversion and encodings.
TEST(FieldElementOracleTest, OutOfRangeFormsReduceInProductsAndEncodings) {
  Mpz r_inv;
  mpz_invert(r_inv.get(), pow2(256).get(), p25519().get());
  std::vector<Mpz> forms = {p25519(), add(p25519(), Mpz(1ul)), sub(pow2(256), Mpz(1ul)), pow2(255)};
  for (const Mpz& x : oracle_inputs(256, 300, 16)) {
    if (mpz_cmp(x.get(), p25519().get()) >= 0) forms.push_back(x);
  }
  for (size_t i = 0; i < forms.size(); ++i) {
    const FieldElement a{to_uint<256>(forms[i])}, b{to_uint<256>(forms[(i * 3 + 1) % forms.size()])};
    const Mpz x = mod_p(mul(forms[i], r_inv)), y = mod_p(mul(forms[(i * 3 + 1) % forms.size()], r_inv));
    EXPECT_EQ(encoded_value(a), x) << forms[i];
    EXPECT_EQ(encoded_value(a * b), mod_p(mul(x, y))) << forms[i];
    EXPECT_EQ(encoded_value(a.square()), mod_p(mul(x, x))) << forms[i];
    EXPECT_EQ(encoded_value(a.pow(b)), powm(x, y, p25519())) << forms[i];
    EXPECT_EQ(encoded_value(a.invert().value), powm(x, sub(p25519(), Mpz(2ul)), p25519())) << forms[i];
  }
}

}  // namespace
