// Ed25519 scalars: the canonical-encoding rule, wide reduction, and the
// wiring of each operation to its libsodium counterpart. Expected constants
// were computed with Python integers (l = 2^252 + 27742317777372353535851937790883648493).
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <string>

#include "crypto/ed25519/scalar.h"
#include "support/test_support.h"

namespace {

using fcmp::Repr;
using fcmp::Scalar;
using fcmp::test::from_hex;
using fcmp::test::to_hex;

// These are the little-endian encodings of l - 1 and l, lowest byte first. They differ only in
// their first byte (0xec against 0xed), and that byte is exactly the boundary from_repr has to
// draw.
constexpr const char* kLMinus1 = "ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";
constexpr const char* kL = "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";

// Decodes hex into a Repr by copying r.size() bytes, so the text must decode to at least a full
// Repr. Every caller passes 64 digits.
Repr repr(const std::string& hex) {
  Repr r{};
  const auto bytes = from_hex(hex);
  std::memcpy(r.data(), bytes.data(), r.size());
  return r;
}

// Compares scalars through their canonical encoding, so expected values can be written as hex
// literals in the same byte order as kL.
std::string hex(const Scalar& s) {
  const Repr r = s.to_repr();
  return to_hex(r.data(), r.size());
}

// A refused encoding only records a failure; the returned value is still used, so the test carries
// on instead of stopping.
Scalar scalar(const std::string& hex) {
  const auto decoded = Scalar::from_repr(repr(hex));
  EXPECT_EQ(decoded.is_some.unwrap_u8(), 1) << hex;
  return decoded.value;
}

// The cases straddle l from both sides and also cover values with bits above 2^252 set. The last
// case shows that a set top bit is refused rather than masked off before the comparison.
TEST(ScalarTest, FromReprAcceptsExactlyValuesBelowL) {
  struct Case {
    const char* hex;
    bool valid;
  };
  const Case cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000", true},
      {"0100000000000000000000000000000000000000000000000000000000000000", true},
      {kLMinus1, true},
      {kL, false},
      {"eed3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010", false},  // l + 1
      {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0f", true},   // 2^252 - 1
      {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff1f", false},  // 2^253 - 1
      {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},  // 2^255 - 1
      {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", false},  // 2^256 - 1
      {"0500000000000000000000000000000000000000000000000000000000000080", false},  // 5 + 2^255
  };
  for (const Case& c : cases) {
    const auto decoded = Scalar::from_repr(repr(c.hex));
    EXPECT_EQ(decoded.is_some.unwrap_u8(), c.valid ? 1 : 0) << c.hex;
    // The value is the bytes themselves, valid or not.
    EXPECT_EQ(hex(decoded.value), c.hex);
  }
}

// The 64 bytes are read as one little-endian number and reduced mod l. For example, l followed by
// 32 zero bytes gives 0, l - 1 comes back unchanged, and a single 01 at byte 32 is 2^256.
TEST(ScalarTest, FromUniformBytesReducesModL) {
  struct Case {
    std::string wide;
    const char* reduced;
  };
  // Sixty-four hex zeros, that is 32 zero bytes, used as the upper half of a 64-byte input.
  const std::string zeros32(64, '0');
  const Case cases[] = {
      {std::string(kL) + zeros32, "0000000000000000000000000000000000000000000000000000000000000000"},
      {std::string(kLMinus1) + zeros32, kLMinus1},
      {zeros32 + "01" + std::string(62, '0'),  // 2^256
       "1d95988d7431ecd670cf7d73f45befc6feffffffffffffffffffffffffffff0f"},
      {std::string(128, 'f'),  // 2^512 - 1
       "000f9c44e31106a447938568a71b0ed065bef517d273ecce3d9a307c1b419903"},
  };
  for (const Case& c : cases) {
    const auto bytes = from_hex(c.wide);
    EXPECT_EQ(hex(Scalar::from_uniform_bytes(std::span<const uint8_t, 64>(bytes.data(), 64))), c.reduced);
  }
}

// Since -1 is l - 1, squaring it gives l^2 - 2l + 1, which is 1 mod l.
TEST(ScalarTest, ArithmeticAtTheEdges) {
  const Scalar minus_one = scalar(kLMinus1);
  EXPECT_EQ(-Scalar::ONE, minus_one);
  EXPECT_EQ(minus_one + Scalar::ONE, Scalar::ZERO);
  EXPECT_EQ(Scalar::ZERO - Scalar::ONE, minus_one);
  EXPECT_EQ(minus_one * minus_one, Scalar::ONE);
  EXPECT_EQ(-Scalar::ZERO, Scalar::ZERO);

  // One half is the inverse of two, which is (l + 1) / 2 since l is odd; invert returns it with
  // is_some set.
  const auto half = (Scalar::ONE + Scalar::ONE).invert();
  EXPECT_EQ(half.is_some.unwrap_u8(), 1);
  EXPECT_EQ(hex(half.value), "f7e97a2e8d31092c6bce7b51ef7c6f0a00000000000000000000000000000008");

  // Zero has no inverse: is_some is 0 and the value is zero, not some leftover.
  const auto inv_zero = Scalar::ZERO.invert();
  EXPECT_EQ(inv_zero.is_some.unwrap_u8(), 0);
  EXPECT_EQ(inv_zero.value, Scalar::ZERO);

  EXPECT_EQ(Scalar::ZERO.is_zero().unwrap_u8(), 1);
  EXPECT_EQ(minus_one.is_zero().unwrap_u8(), 0);
}

// Operand order and the operation behind each operator, against libsodium
// called directly on random canonical scalars.
TEST(ScalarTest, OperatorsMatchLibsodium) {
  // libsodium must be initialised before the crypto_core calls; a negative result means it is not
  // usable.
  ASSERT_GE(sodium_init(), 0);
  fcmp::test::DeterministicRandom rng(7);
  for (int i = 0; i < 200; ++i) {
    const Scalar a = Scalar::random(rng), b = Scalar::random(rng);
    const Repr ra = a.to_repr(), rb = b.to_repr();
    // The same buffer is overwritten by each libsodium call before it is compared.
    Repr expect;
    crypto_core_ed25519_scalar_add(expect.data(), ra.data(), rb.data());
    EXPECT_EQ((a + b).to_repr(), expect);
    crypto_core_ed25519_scalar_sub(expect.data(), ra.data(), rb.data());
    EXPECT_EQ((a - b).to_repr(), expect);
    crypto_core_ed25519_scalar_mul(expect.data(), ra.data(), rb.data());
    EXPECT_EQ((a * b).to_repr(), expect);
    crypto_core_ed25519_scalar_negate(expect.data(), ra.data());
    EXPECT_EQ((-a).to_repr(), expect);
    // ASSERT stops the loop if libsodium reports failure, since expect would then not hold an
    // inverse to compare.
    ASSERT_EQ(crypto_core_ed25519_scalar_invert(expect.data(), ra.data()), 0);
    EXPECT_EQ(a.invert().value.to_repr(), expect);
    EXPECT_EQ(a * a.invert().value, Scalar::ONE);

    // The compound operators must agree with the binary ones step by step: acc becomes a + b, then
    // (a + b)·b, then that minus a.
    Scalar acc = a;
    acc += b;
    acc *= b;
    acc -= a;
    EXPECT_EQ(acc, (a + b) * b - a);
  }
}

// Scalar::random must make exactly one 64-byte request and reduce those bytes in the same way as
// from_uniform_bytes.
TEST(ScalarTest, RandomIsOneWideRequestReduced) {
  fcmp::test::DeterministicRandom rng(11);
  const Scalar s = Scalar::random(rng);
  ASSERT_EQ(rng.requests(), std::vector<size_t>{64});
  EXPECT_EQ(s, Scalar::from_uniform_bytes(std::span<const uint8_t, 64>(rng.drawn.data(), 64)));
}

TEST(ScalarTest, SelectionEqualityAndBits) {
  const Scalar a = scalar(kLMinus1), b = Scalar::ONE;
  EXPECT_EQ(Scalar::conditional_select(a, b, fcmp::Choice::from_bit(0)), a);
  EXPECT_EQ(Scalar::conditional_select(a, b, fcmp::Choice::from_bit(1)), b);
  EXPECT_EQ(a.ct_eq(a).unwrap_u8(), 1);
  EXPECT_EQ(a.ct_eq(b).unwrap_u8(), 0);

  // l - 1 starts with byte 0xec, so bit 0 is clear and bit 2 set. Bit 252 is l's top bit, and bits
  // 253 and 255 lie above every canonical scalar.
  const fcmp::LeBits bits = a.to_le_bits();
  EXPECT_EQ(bits.bit(0), 0);  // 0xec
  EXPECT_EQ(bits.bit(2), 1);
  EXPECT_EQ(bits.bit(252), 1);
  EXPECT_EQ(bits.bit(253), 0);
  EXPECT_EQ(bits.bit(255), 0);
}

}  // namespace
