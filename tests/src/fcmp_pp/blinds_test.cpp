// Blind preparation through the C interface: the codes of every function,
// what the prepared objects hold, and copies that outlive their sources.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/fcmps/branches.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "support/c_blinds.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Scalar;
using fcmp::test::Bytes32;
using fcmp::test::CPreparedBlinds;
using fcmp::test::random_scalar_bytes;

// The Bytes32 is zero-filled before the copy, so a string shorter than 64 hex digits leaves its
// tail bytes zero; every caller here passes exactly 64.
Bytes32 bytes_of_hex(const std::string& hex) {
  const std::vector<uint8_t> v = fcmp::test::from_hex(hex);
  Bytes32 out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}

// Takes .value without checking whether from_repr accepted the bytes, so callers pass only
// encodings they expect to be canonical.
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
  // The scalar here is valid, so a -1 can only come from the null slot.
  EXPECT_EQ(blind_i_blind_blind(good.data(), nullptr), -1);
  EXPECT_EQ(blind_i_blind(nullptr, nullptr), -1);
  EXPECT_EQ(blind_c_blind(nullptr, nullptr), -1);

  // These are non-null pointer values that are never dereferenced; if a refused preparation wrote
  // to its slot, the equality checks after the calls would see the change.
  fcmp_pp_prepared_blind* const sentinel = reinterpret_cast<fcmp_pp_prepared_blind*>(uintptr_t{0x1234});
  fcmp_pp_i_blind* const i_sentinel = reinterpret_cast<fcmp_pp_i_blind*>(uintptr_t{0x1234});
  for (const char* hex : kRefused) {
    SCOPED_TRACE(hex);
    const Bytes32 bytes = bytes_of_hex(hex);
    fcmp_pp_prepared_blind* slot = sentinel;
    EXPECT_EQ(blind_o_blind(bytes.data(), &slot), -2);
    EXPECT_EQ(blind_c_blind(bytes.data(), &slot), -2);
    EXPECT_EQ(blind_i_blind_blind(bytes.data(), &slot), -2);
    // One slot passes through three functions, so this single check shows that none of the three
    // refusals wrote through it.
    EXPECT_EQ(slot, sentinel);
    fcmp_pp_i_blind* i_slot = i_sentinel;
    EXPECT_EQ(blind_i_blind(bytes.data(), &i_slot), -2);
    EXPECT_EQ(i_slot, i_sentinel);
  }
  fcmp_pp_output_blinds* blinds = nullptr;
  // With every argument null, including the out slot, the call returns -1.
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
  // One scalar serves all four roles, so each product can be compared with its generator times the
  // same value.
  const Bytes32 s = random_scalar_bytes(21);
  const Scalar scalar = scalar_of(s);
  CPreparedBlinds p;
  ASSERT_TRUE(p.prepare({s, s, s, s}));
  // o and i_blind_blind both multiply T, so with equal scalars their divisors must match as well.
  EXPECT_TRUE(p.o->blind.scalar_mul_and_divisor.product == fcmp::T() * scalar);
  EXPECT_TRUE(p.i_blind_blind->blind.scalar_mul_and_divisor.product == fcmp::T() * scalar);
  EXPECT_TRUE(p.o->blind.scalar_mul_and_divisor.divisor.x_coefficients ==
              p.i_blind_blind->blind.scalar_mul_and_divisor.divisor.x_coefficients);
  // The i blind carries two multiplications, one on U and one on V, each with the same scalar.
  EXPECT_TRUE(p.i->blind.scalar_mul_and_divisor_u.product == fcmp::FCMP_PLUS_PLUS_U() * scalar);
  EXPECT_TRUE(p.i->blind.scalar_mul_and_divisor_v.product == fcmp::FCMP_PLUS_PLUS_V() * scalar);
  EXPECT_TRUE(p.c->blind.scalar_mul_and_divisor.product == EdwardsPoint::generator() * scalar);
  // The c blind's decomposition must rebuild exactly the scalar it was prepared from.
  EXPECT_TRUE(p.c->blind.decomposition.scalar() == scalar);
  p.release();

  const Bytes32 largest = bytes_of_hex("ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  fcmp_pp_prepared_blind* c = nullptr;
  ASSERT_EQ(blind_c_blind(largest.data(), &c), 0);
  // l - 1 is congruent to -1 mod l, so the product is the negated generator.
  EXPECT_TRUE(c->blind.scalar_mul_and_divisor.product == -EdwardsPoint::generator());
  destroy_blinded_c_blind(c);
}

// The bundle is a deep copy: it outlives the four objects it was made from.
TEST(BlindPreparationTest, OutputBlindsOutliveTheirSources) {
  const Bytes32 so = random_scalar_bytes(22), si = random_scalar_bytes(23), sr = random_scalar_bytes(24),
                sc = random_scalar_bytes(25);
  CPreparedBlinds p;
  // The order is o, i, i_blind_blind, c: the check on sr below reads it back from i_blind_blind.
  ASSERT_TRUE(p.prepare({so, si, sr, sc}));
  // expected is built before release, so the comparisons after release set the bundle against what
  // the sources held.
  const fcmp::OutputBlinds expected{p.o->blind, p.i->blind, p.i_blind_blind->blind, p.c->blind};
  fcmp_pp_output_blinds* blinds = p.bundle();
  ASSERT_NE(blinds, nullptr);
  // The sources are released before got is read, so every comparison below depends only on what
  // the bundle holds itself.
  p.release();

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

namespace {

using Rerandomized = std::array<uint8_t, 256>;

// Writes three points, each the ed25519 generator times a scalar from seeds seed, seed+1 and
// seed+2, at offsets 0, 32 and 64. For example, seed 50 uses seeds 50 to 52, so the callers' seeds
// 50, 60, 70 and 80 never share a scalar.
fcmp_pp_output_tuple output_tuple(uint64_t seed) {
  fcmp_pp_output_tuple tuple;
  const EdwardsPoint points[3] = {EdwardsPoint::generator() * scalar_of(random_scalar_bytes(seed)),
                                  EdwardsPoint::generator() * scalar_of(random_scalar_bytes(seed + 1)),
                                  EdwardsPoint::generator() * scalar_of(random_scalar_bytes(seed + 2))};
  for (size_t k = 0; k < 3; ++k) {
    const fcmp::Repr r = points[k].to_bytes();
    std::copy(r.begin(), r.end(), tuple.bytes + 32 * k);
  }
  return tuple;
}

// Takes .value without checking the decode, so it is only used on encodings this file produced.
EdwardsPoint point_at(const uint8_t* bytes) {
  fcmp::Repr r;
  std::copy_n(bytes, 32, r.begin());
  return EdwardsPoint::from_bytes(r).value;
}

// A re-randomised output holds four point encodings at offsets 0, 32, 64 and 96, then the scalars
// r_o, r_i, r_r_i and r_c at 128, 160, 192 and 224. EXPECT_EQ is used here because ASSERT_EQ needs
// a void-returning function.
Rerandomized rerandomized(uint64_t seed) {
  const fcmp_pp_output_tuple tuple = output_tuple(seed);
  Rerandomized out;
  EXPECT_EQ(rerandomize_output(tuple, out.data()), 0);
  return out;
}

Scalar scalar_at(const Rerandomized& r, size_t offset) {
  Bytes32 b;
  std::copy_n(r.begin() + offset, 32, b.begin());
  return scalar_of(b);
}

using Extractor = int (*)(const uint8_t*, uint8_t*);

// o, i and c are the negations of r_o, r_i and r_c; i_blind_blind is r_r_i
// as stored.
TEST(BlindExtractionTest, BlindsOfARerandomisedOutput) {
  const Rerandomized r = rerandomized(50);
  struct Case {
    const char* name;
    Extractor extract;
    size_t offset;
    bool negated;
  };
  // Each case pairs an extractor with the offset of the stored scalar it reads.
  for (const Case& c : {Case{"o", o_blind, 128, true}, Case{"i", i_blind, 160, true},
                        Case{"i_blind_blind", i_blind_blind, 192, false}, Case{"c", c_blind, 224, true}}) {
    SCOPED_TRACE(c.name);
    Bytes32 out{};
    ASSERT_EQ(c.extract(r.data(), out.data()), 0);
    const Scalar stored = scalar_at(r, c.offset);
    // For o, the extracted scalar must equal minus the scalar at offset 128; for i_blind_blind it
    // equals the stored scalar itself.
    EXPECT_TRUE(scalar_of(out) == (c.negated ? -stored : stored));
  }
}

// Bytes that are no re-randomised output give -1 from all four and leave
// the output untouched: a point encoded non-canonically (y + p for the
// identity's y = 1) or not on the curve, a scalar of l.
TEST(BlindExtractionTest, UnreadableOutputsGiveMinusOne) {
  const Rerandomized valid = rerandomized(60);
  // Each copy breaks one field: broken[0] the point at 32, broken[1] the point at 96, broken[2]
  // the scalar at 192. Only broken[2] touches a scalar any extractor returns, and only
  // i_blind_blind's. So -1 from the other extractors shows they check the whole output, not just
  // their own field.
  std::vector<Rerandomized> broken(3, valid);
  const Bytes32 identity_plus_p = bytes_of_hex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
  std::copy(identity_plus_p.begin(), identity_plus_p.end(), broken[0].begin() + 32);
  const Bytes32 off_curve = bytes_of_hex("0200000000000000000000000000000000000000000000000000000000000000");
  std::copy(off_curve.begin(), off_curve.end(), broken[1].begin() + 96);
  const Bytes32 l = bytes_of_hex(kRefused[1]);
  std::copy(l.begin(), l.end(), broken[2].begin() + 192);
  for (const Rerandomized& bytes : broken) {
    for (const Extractor extract : {o_blind, i_blind, i_blind_blind, c_blind}) {
      Bytes32 out;
      // The 0xa5 fill exposes any write made on failure.
      out.fill(0xa5);
      EXPECT_EQ(extract(bytes.data(), out.data()), -1);
      for (const uint8_t b : out) ASSERT_EQ(b, 0xa5);
    }
  }
}

// A zero r_o extracts as zero, which is no blind.
TEST(BlindExtractionTest, ZeroBlindIsExtractedButNotPrepared) {
  Rerandomized r = rerandomized(70);
  // Zeroes the r_o field, bytes 128 to 159.
  std::fill(r.begin() + 128, r.begin() + 160, 0);
  Bytes32 out;
  out.fill(0xa5);
  ASSERT_EQ(o_blind(r.data(), out.data()), 0);
  // Minus zero is zero, so o_blind writes all-zero bytes and still returns 0.
  for (const uint8_t b : out) EXPECT_EQ(b, 0);
  fcmp_pp_prepared_blind* prepared = nullptr;
  // The all-zero result is refused like kRefused[0], and the slot stays null.
  EXPECT_EQ(blind_o_blind(out.data(), &prepared), -2);
  EXPECT_EQ(prepared, nullptr);
}

}  // namespace

namespace {

// The host's road: re-randomise, extract and prepare the four blinds; the
// prover's tuple from those blinds is the one the re-randomisation wrote.
TEST(BlindExtractionTest, PreparedBlindsRebuildTheRerandomisedTuple) {
  const fcmp_pp_output_tuple tuple = output_tuple(80);
  Rerandomized r;
  ASSERT_EQ(rerandomize_output(tuple, r.data()), 0);
  Bytes32 o{}, i{}, rr{}, c{};
  ASSERT_EQ(o_blind(r.data(), o.data()), 0);
  ASSERT_EQ(i_blind(r.data(), i.data()), 0);
  ASSERT_EQ(i_blind_blind(r.data(), rr.data()), 0);
  ASSERT_EQ(c_blind(r.data(), c.data()), 0);
  CPreparedBlinds prepared;
  ASSERT_TRUE(prepared.prepare({o, i, rr, c}));
  fcmp_pp_output_blinds* blinds = prepared.bundle();
  ASSERT_NE(blinds, nullptr);

  // The path is built over the original tuple, not the re-randomised one; only the blinds carry
  // the re-randomisation.
  const fcmp::Output output{point_at(tuple.bytes), point_at(tuple.bytes + 32), point_at(tuple.bytes + 64)};
  fcmp::SecretVec<fcmp::Path> paths;
  paths.push_back(fcmp::Path(fcmp::SecretVec<fcmp::Output>{output}, {}, {}, output));
  std::optional<fcmp::Branches> branches = fcmp::Branches::new_(std::move(paths));
  ASSERT_TRUE(branches.has_value());
  // The bundle's OutputBlinds go in as the single input's blinds, with both other lists empty.
  auto result = std::move(*branches).blind(fcmp::SecretVec<fcmp::OutputBlinds>{blinds->blinds}, {}, {});
  // Any other alternative of the result means blinding failed.
  ASSERT_TRUE(std::holds_alternative<fcmp::BranchesWithBlinds>(result));
  const fcmp::Input& input = std::get<fcmp::BranchesWithBlinds>(result).per_input.at(0).input;
  // The order O~, I~, R, C~ matches the point encodings at offsets 0, 32, 64 and 96 of r.
  const fcmp::AffinePoint<fcmp::FieldElement>* got[4] = {&input.o_tilde, &input.i_tilde, &input.r, &input.c_tilde};
  for (size_t k = 0; k < 4; ++k) {
    // Converts the re-randomised point to affine x and y so it can be compared field by field with
    // the Input.
    const auto expected = fcmp::DivisorCurveAdapter<EdwardsPoint>::to_xy(point_at(r.data() + 32 * k)).value;
    EXPECT_TRUE(got[k]->x == expected.x && got[k]->y == expected.y) << k;
  }
  destroy_output_blinds(blinds);
}

}  // namespace
