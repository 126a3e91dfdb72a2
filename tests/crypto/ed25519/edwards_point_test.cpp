// Ed25519 points against libsodium, RFC 8032's keys and the edge encodings
// computed with Python integers (tests/vectors/ed25519_points.py).
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/ed25519_suite.h"
#include "crypto/ed25519/edwards_point.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Repr;
using fcmp::Scalar;
using fcmp::test::from_hex;
using fcmp::test::read_fixture;
using fcmp::test::to_hex;

Repr repr(const std::string& hex) {
  Repr r{};
  const auto bytes = from_hex(hex);
  EXPECT_EQ(bytes.size(), 32u) << hex;
  std::memcpy(r.data(), bytes.data(), r.size());
  return r;
}

std::string hex(const Repr& r) { return to_hex(r.data(), r.size()); }

class EdwardsPointTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }

  // A random point of the prime-order subgroup, through libsodium.
  Repr random_point_bytes() {
    Repr r;
    crypto_core_ed25519_random(r.data());
    return r;
  }

  EdwardsPoint decode(const Repr& r) {
    const auto p = EdwardsPoint::from_bytes(r);
    EXPECT_EQ(p.is_some.unwrap_u8(), 1) << hex(r);
    return p.value;
  }

  Scalar random_scalar() { return Scalar::random(rng_); }

  fcmp::test::DeterministicRandom rng_{2024};
};

Repr sodium_add(const Repr& a, const Repr& b) {
  Repr r;
  EXPECT_EQ(crypto_core_ed25519_add(r.data(), a.data(), b.data()), 0);
  return r;
}

TEST_F(EdwardsPointTest, AddSubDoubleNegMatchLibsodium) {
  for (int i = 0; i < 100; ++i) {
    const Repr a = random_point_bytes(), b = random_point_bytes();
    const EdwardsPoint p = decode(a), q = decode(b);
    EXPECT_EQ(hex((p + q).to_bytes()), hex(sodium_add(a, b)));
    Repr diff;
    ASSERT_EQ(crypto_core_ed25519_sub(diff.data(), a.data(), b.data()), 0);
    EXPECT_EQ(hex((p - q).to_bytes()), hex(diff));
    EXPECT_EQ(hex(p.double_().to_bytes()), hex(sodium_add(a, a)));
    // Negation keeps y and flips the parity of x, hence bit 255.
    Repr negated = a;
    negated[31] ^= 0x80;
    EXPECT_EQ(hex((-p).to_bytes()), hex(negated));

    EdwardsPoint acc = p;
    acc += q;
    EXPECT_EQ(acc, p + q);
    acc -= q;
    EXPECT_EQ(acc, p);
  }
}

TEST_F(EdwardsPointTest, MulMatchesLibsodium) {
  std::vector<Scalar> scalars;
  for (int i = 0; i < 60; ++i) scalars.push_back(random_scalar());
  // Digit patterns at the edges of the signed window: all nibbles 8 (every
  // digit carries), all nibbles 15 (every digit -1), l - 1, 1, 2, 8, 9.
  Repr eights, fifteens;
  eights.fill(0x88);
  eights[31] = 0x08;
  fifteens.fill(0xff);
  fifteens[31] = 0x0f;
  for (const Repr& r : {eights, fifteens}) scalars.push_back(Scalar::from_repr(r).value);
  scalars.push_back(-Scalar::ONE);
  for (uint8_t small : {1, 2, 8, 9, 16, 17}) {
    Repr r{};
    r[0] = small;
    scalars.push_back(Scalar::from_repr(r).value);
  }

  for (const Scalar& k : scalars) {
    const Repr kb = k.to_repr();
    const Repr a = random_point_bytes();
    Repr expect;
    ASSERT_EQ(crypto_scalarmult_ed25519_noclamp(expect.data(), kb.data(), a.data()), 0);
    EXPECT_EQ(hex((decode(a) * k).to_bytes()), hex(expect)) << hex(kb);
    ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(expect.data(), kb.data()), 0);
    EXPECT_EQ(hex((EdwardsPoint::generator() * k).to_bytes()), hex(expect)) << hex(kb);
  }
}

TEST_F(EdwardsPointTest, GroupIdentities) {
  const EdwardsPoint p = decode(random_point_bytes());
  EXPECT_EQ((p - p).is_identity().unwrap_u8(), 1);
  EXPECT_EQ((p + -p).is_identity().unwrap_u8(), 1);
  EXPECT_EQ((p * Scalar::ZERO).is_identity().unwrap_u8(), 1);
  EXPECT_EQ(p * -Scalar::ONE, -p);
  EXPECT_EQ(p.is_identity().unwrap_u8(), 0);
  EXPECT_EQ(EdwardsPoint::identity().is_identity().unwrap_u8(), 1);
  EXPECT_EQ(EdwardsPoint::identity() + p, p);
  EXPECT_EQ(hex(EdwardsPoint::identity().to_bytes()),
            "0100000000000000000000000000000000000000000000000000000000000000");

  // Equality looks through the projective representation: 3P reached by
  // different routes has different Z.
  const Scalar three = Scalar::ONE + Scalar::ONE + Scalar::ONE;
  const EdwardsPoint via_double = p.double_() + p, via_mul = p * three;
  EXPECT_EQ(via_double.ct_eq(via_mul).unwrap_u8(), 1);
  EXPECT_EQ(via_double.ct_eq(p).unwrap_u8(), 0);
  EXPECT_EQ(hex(via_double.to_bytes()), hex(via_mul.to_bytes()));

  const EdwardsPoint q = p.double_();
  EXPECT_EQ(EdwardsPoint::conditional_select(p, q, fcmp::Choice::from_bit(0)), p);
  EXPECT_EQ(EdwardsPoint::conditional_select(p, q, fcmp::Choice::from_bit(1)), q);

  EdwardsPoint wiped = p;
  wiped.zeroize();
  EXPECT_EQ(wiped.is_identity().unwrap_u8(), 1);
  EXPECT_EQ(hex(wiped.to_bytes()), hex(EdwardsPoint::identity().to_bytes()));
}

// RFC 8032 public keys decode and re-encode byte for byte, and each is the
// base point times the clamped secret scalar of its seed.
TEST_F(EdwardsPointTest, Rfc8032Keys) {
  EXPECT_EQ(hex(EdwardsPoint::generator().to_bytes()),
            "5866666666666666666666666666666666666666666666666666666666666666");
  for (const auto& rec : read_fixture("ed25519_rfc8032_keys.txt")) {
    const Repr public_key = repr(rec[1]);
    const EdwardsPoint a = decode(public_key);
    EXPECT_EQ(hex(a.to_bytes()), rec[1]);

    const auto seed = from_hex(rec[0]);
    uint8_t h[64];
    crypto_hash_sha512(h, seed.data(), seed.size());
    h[0] &= 248;
    h[31] &= 127;
    h[31] |= 64;
    uint8_t wide[64] = {};
    std::memcpy(wide, h, 32);
    const Scalar s = Scalar::from_uniform_bytes(std::span<const uint8_t, 64>(wide));
    EXPECT_EQ(EdwardsPoint::generator() * s, a) << rec[0];
  }
}

// The edge encodings: whether from_bytes accepts them and what the strict
// reader says.
TEST_F(EdwardsPointTest, EdgeEncodings) {
  for (const auto& rec : read_fixture("ed25519_edge_encodings.txt")) {
    const std::string& name = rec[0];
    const Repr bytes = repr(rec[1]);
    const auto decoded = EdwardsPoint::from_bytes(bytes);
    EXPECT_EQ(decoded.is_some.unwrap_u8(), rec[2] == "1" ? 1 : 0) << name;
    if (decoded.is_some.unwrap_u8() == 0) {
      EXPECT_EQ(decoded.value.is_identity().unwrap_u8(), 1) << name;
    }

    fcmp::ByteReader reader{bytes.data(), bytes.size()};
    const auto read = fcmp::Ed25519::read_G(reader);
    EXPECT_EQ(reader.remaining, 0u) << name;
    const std::string verdict = read.is_ok() ? "ok"
                                : read.error().message == std::string("invalid point") ? "invalid"
                                : read.error().message == std::string("non-canonical point")
                                    ? "noncanonical"
                                    : read.error().message;
    EXPECT_EQ(verdict, rec[3]) << name;
    if (read.is_ok()) {
      EXPECT_EQ(hex(read.value().to_bytes()), rec[1]) << name;
    }
  }
  // The non-canonical encodings of the identity decode to the identity and
  // re-encode canonically.
  for (const char* h : {"0100000000000000000000000000000000000000000000000000000000000080",
                        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
                        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"}) {
    const auto decoded = EdwardsPoint::from_bytes(repr(h));
    EXPECT_EQ(decoded.value.is_identity().unwrap_u8(), 1) << h;
    EXPECT_EQ(hex(decoded.value.to_bytes()),
              "0100000000000000000000000000000000000000000000000000000000000000");
  }
}

// libsodium's validity test agrees with the strict reader on every input
// that is not an encoding of the identity (libsodium rejects the identity
// as a point of small order).
TEST_F(EdwardsPointTest, ReaderAgreesWithLibsodiumValidity) {
  std::vector<Repr> inputs;
  std::vector<Repr> small_order;
  for (const auto& rec : read_fixture("ed25519_small_order.txt")) small_order.push_back(repr(rec[1]));
  for (const Repr& s : small_order) {
    inputs.push_back(s);
    Repr flipped = s;
    flipped[31] ^= 0x80;
    inputs.push_back(flipped);
  }
  for (int i = 0; i < 32; ++i) {
    const Repr p = random_point_bytes();
    inputs.push_back(p);
    for (const Repr& s : small_order) inputs.push_back(sodium_add(p, s));
  }
  // Random strings: about half decompress, and of those most have a
  // component of small order.
  for (int i = 0; i < 400; ++i) {
    Repr r;
    randombytes_buf(r.data(), r.size());
    inputs.push_back(r);
  }
  // Every y of 2^255 - 19 or more, both parities.
  for (uint8_t k = 0; k < 19; ++k) {
    Repr r;
    r.fill(0xff);
    r[0] = static_cast<uint8_t>(0xed + k);
    r[31] = 0x7f;
    inputs.push_back(r);
    r[31] = 0xff;
    inputs.push_back(r);
  }

  size_t accepted = 0, compared = 0;
  for (const Repr& r : inputs) {
    const auto decoded = EdwardsPoint::from_bytes(r);
    if ((decoded.is_some & decoded.value.is_identity()).unwrap_u8() == 1) continue;
    fcmp::ByteReader reader{r.data(), r.size()};
    const bool ours = fcmp::Ed25519::read_G(reader).is_ok();
    const bool theirs = crypto_core_ed25519_is_valid_point(r.data()) == 1;
    EXPECT_EQ(ours, theirs) << hex(r);
    accepted += ours;
    ++compared;
  }
  // The mix exercises both verdicts.
  EXPECT_GT(accepted, 32u);
  EXPECT_GT(compared - accepted, 300u);
}

}  // namespace
