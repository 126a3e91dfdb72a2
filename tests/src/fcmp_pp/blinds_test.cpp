// Blind preparation through the C interface: the codes of every function,
// what the prepared objects hold, and copies that outlive their sources.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "src/fcmp_pp/blind_objects.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Scalar;
using Bytes32 = std::array<uint8_t, 32>;

Bytes32 bytes_of_hex(const std::string& hex) {
  const std::vector<uint8_t> v = fcmp::test::from_hex(hex);
  Bytes32 out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}

Bytes32 random_scalar_bytes(uint64_t seed) {
  fcmp::test::DeterministicRandom rng(seed);
  const fcmp::Repr r = Scalar::random(rng).to_repr();
  Bytes32 out;
  std::copy(r.begin(), r.end(), out.begin());
  return out;
}

Scalar scalar_of(const Bytes32& b) {
  fcmp::Repr r;
  std::copy(b.begin(), b.end(), r.begin());
  return Scalar::from_repr(r).value;
}

// Bytes that are no blind: zero, the group order l and 2l (both reduce to
// zero), l + 1 (reduces to one), 2^253 and all ones.
const char* const kRefused[] = {
    "0000000000000000000000000000000000000000000000000000000000000000",
    "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010",
    "daa7ebb934c624b0ac39ef45bdf3bd2900000000000000000000000000000020",
    "eed3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010",
    "0000000000000000000000000000000000000000000000000000000000000020",
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
};

TEST(BlindPreparationTest, CodesOfThePreparationFunctions) {
  const Bytes32 good = random_scalar_bytes(20);
  // -1 for a null slot comes first, whatever the scalar pointer.
  EXPECT_EQ(blind_o_blind(nullptr, nullptr), -1);
  EXPECT_EQ(blind_i_blind_blind(good.data(), nullptr), -1);
  EXPECT_EQ(blind_i_blind(nullptr, nullptr), -1);
  EXPECT_EQ(blind_c_blind(nullptr, nullptr), -1);

  fcmp_pp_prepared_blind* const sentinel = reinterpret_cast<fcmp_pp_prepared_blind*>(uintptr_t{0x1234});
  fcmp_pp_i_blind* const i_sentinel = reinterpret_cast<fcmp_pp_i_blind*>(uintptr_t{0x1234});
  for (const char* hex : kRefused) {
    SCOPED_TRACE(hex);
    const Bytes32 bytes = bytes_of_hex(hex);
    fcmp_pp_prepared_blind* slot = sentinel;
    EXPECT_EQ(blind_o_blind(bytes.data(), &slot), -2);
    EXPECT_EQ(blind_c_blind(bytes.data(), &slot), -2);
    EXPECT_EQ(blind_i_blind_blind(bytes.data(), &slot), -2);
    EXPECT_EQ(slot, sentinel);
    fcmp_pp_i_blind* i_slot = i_sentinel;
    EXPECT_EQ(blind_i_blind(bytes.data(), &i_slot), -2);
    EXPECT_EQ(i_slot, i_sentinel);
  }
  fcmp_pp_output_blinds* blinds = nullptr;
  EXPECT_EQ(output_blinds_new(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(blinds, nullptr);

  // Null objects are ignored on release.
  destroy_blinded_c_blind(nullptr);
  destroy_blinded_o_blind(nullptr);
  destroy_blinded_i_blind_blind(nullptr);
  destroy_blinded_i_blind(nullptr);
  destroy_output_blinds(nullptr);
}

// Each function multiplies its own generator; the two names of the o blind
// give the same blind, and l - 1, the largest canonical scalar, is a blind.
TEST(BlindPreparationTest, EachBlindIsOnItsGenerator) {
  const Bytes32 s = random_scalar_bytes(21);
  const Scalar scalar = scalar_of(s);
  fcmp_pp_prepared_blind *o = nullptr, *r = nullptr, *c = nullptr;
  fcmp_pp_i_blind* i = nullptr;
  ASSERT_EQ(blind_o_blind(s.data(), &o), 0);
  ASSERT_EQ(blind_i_blind_blind(s.data(), &r), 0);
  ASSERT_EQ(blind_i_blind(s.data(), &i), 0);
  ASSERT_EQ(blind_c_blind(s.data(), &c), 0);
  EXPECT_TRUE(o->blind.scalar_mul_and_divisor.product == fcmp::T() * scalar);
  EXPECT_TRUE(r->blind.scalar_mul_and_divisor.product == fcmp::T() * scalar);
  EXPECT_TRUE(o->blind.scalar_mul_and_divisor.divisor.x_coefficients ==
              r->blind.scalar_mul_and_divisor.divisor.x_coefficients);
  EXPECT_TRUE(i->blind.scalar_mul_and_divisor_u.product == fcmp::FCMP_PLUS_PLUS_U() * scalar);
  EXPECT_TRUE(i->blind.scalar_mul_and_divisor_v.product == fcmp::FCMP_PLUS_PLUS_V() * scalar);
  EXPECT_TRUE(c->blind.scalar_mul_and_divisor.product == EdwardsPoint::generator() * scalar);
  EXPECT_TRUE(c->blind.decomposition.scalar() == scalar);
  destroy_blinded_o_blind(o);
  destroy_blinded_i_blind_blind(r);
  destroy_blinded_i_blind(i);
  destroy_blinded_c_blind(c);

  const Bytes32 largest = bytes_of_hex("ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  ASSERT_EQ(blind_c_blind(largest.data(), &c), 0);
  EXPECT_TRUE(c->blind.scalar_mul_and_divisor.product == -EdwardsPoint::generator());
  destroy_blinded_c_blind(c);
}

// The bundle is a deep copy: it outlives the four objects it was made from.
TEST(BlindPreparationTest, OutputBlindsOutliveTheirSources) {
  const Bytes32 so = random_scalar_bytes(22), si = random_scalar_bytes(23), sr = random_scalar_bytes(24),
                sc = random_scalar_bytes(25);
  fcmp_pp_prepared_blind *o = nullptr, *r = nullptr, *c = nullptr;
  fcmp_pp_i_blind* i = nullptr;
  ASSERT_EQ(blind_o_blind(so.data(), &o), 0);
  ASSERT_EQ(blind_i_blind(si.data(), &i), 0);
  ASSERT_EQ(blind_i_blind_blind(sr.data(), &r), 0);
  ASSERT_EQ(blind_c_blind(sc.data(), &c), 0);
  const fcmp::OutputBlinds expected{o->blind, i->blind, r->blind, c->blind};
  fcmp_pp_output_blinds* blinds = nullptr;
  ASSERT_EQ(output_blinds_new(o, i, r, c, &blinds), 0);
  destroy_blinded_o_blind(o);
  destroy_blinded_i_blind(i);
  destroy_blinded_i_blind_blind(r);
  destroy_blinded_c_blind(c);

  const fcmp::OutputBlinds& got = blinds->blinds;
  EXPECT_TRUE(got.o.scalar_mul_and_divisor.product == expected.o.scalar_mul_and_divisor.product);
  EXPECT_TRUE(got.o.scalar_mul_and_divisor.divisor.x_coefficients ==
              expected.o.scalar_mul_and_divisor.divisor.x_coefficients);
  EXPECT_TRUE(got.i.scalar_mul_and_divisor_v.divisor.yx_coefficients ==
              expected.i.scalar_mul_and_divisor_v.divisor.yx_coefficients);
  EXPECT_TRUE(got.i_blind_blind.decomposition.scalar() == scalar_of(sr));
  EXPECT_TRUE(got.c.scalar_mul_and_divisor.x == expected.c.scalar_mul_and_divisor.x);
  EXPECT_TRUE(std::equal(got.c.decomposition.digits().begin(), got.c.decomposition.digits().end(),
                         expected.c.decomposition.digits().begin()));
  destroy_output_blinds(blinds);
}

}  // namespace
