// The Ed25519 generators T, U and V with the strict decompression behind
// them, Keccak-256, and the Helios and Selene hash-initialisation points.
// Expected values come from tests/vectors/gen_input_generators.py (Python
// integers and a Keccak-f[1600] checked against hashlib's SHA3-256 and the
// published Keccak-256 digests) and from libsodium.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "input-proofs/compressed_point.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/generators/hash_init.h"
#include "input-proofs/generators/keccak256.h"
#include "support/test_support.h"

namespace {

using fcmp::CompressedPoint;
using fcmp::EdwardsPoint;
using fcmp::HeliosPoint;
using fcmp::Repr;
using fcmp::SelenePoint;
using fcmp::test::from_hex;
using fcmp::test::read_fixture;
using fcmp::test::to_hex;
using Record = std::vector<std::string>;

constexpr const char* kFixture = "input_generators.txt";

std::vector<Record> records(const std::string& kind) {
  std::vector<Record> out;
  for (const Record& r : read_fixture(kFixture)) {
    if (r.at(0) == kind) out.push_back(r);
  }
  EXPECT_FALSE(out.empty()) << kind;
  return out;
}

Repr repr(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  Repr r{};
  EXPECT_EQ(bytes.size(), r.size()) << hex;
  std::memcpy(r.data(), bytes.data(), std::min(bytes.size(), r.size()));
  return r;
}

std::string hex(const Repr& r) { return to_hex(r.data(), r.size()); }

TEST(Keccak256, PublishedDigestsAndPaddingAtBlockEdges) {
  // Messages of 0, 3, 43, 30 (a label), 32, 135 (both padding marks in one
  // byte), 136 (padding in a block of its own), 137, 272 and 300 bytes.
  for (const Record& r : records("keccak256")) {
    const std::vector<uint8_t> message = r.at(1) == "-" ? std::vector<uint8_t>{} : from_hex(r.at(1));
    EXPECT_EQ(hex(fcmp::keccak256(message)), r.at(2)) << message.size() << " bytes";
  }
}

TEST(CompressedPoint, DecompressAcceptsExactlyCanonicalCurvePoints) {
  // Generators, the identity with and without the parity bit, y at and
  // above p, y without x, all points of order 8, a point with a torsion
  // component.
  for (const Record& r : records("decompress")) {
    const Repr bytes = repr(r.at(2));
    const fcmp::CtOption<EdwardsPoint> point = CompressedPoint{bytes}.decompress();
    ASSERT_EQ(point.is_some.unwrap_u8(), r.at(3) == "1" ? 1 : 0) << r.at(1);
    if (point.is_some.unwrap_u8() == 1) {
      EXPECT_EQ(hex(point.value.to_bytes()), r.at(2)) << r.at(1);
    } else {
      EXPECT_TRUE(point.value == EdwardsPoint::identity()) << r.at(1);
    }
  }
}

TEST(CompressedPoint, SmallOrderPointsDecompressWithoutSubgroupCheck) {
  int small_order = 0;
  for (const Record& r : records("decompress")) {
    if (r.at(1).rfind("order8_times_", 0) != 0) continue;
    ++small_order;
    const Repr bytes = repr(r.at(2));
    const fcmp::CtOption<EdwardsPoint> point = CompressedPoint{bytes}.decompress();
    ASSERT_EQ(point.is_some.unwrap_u8(), 1) << r.at(1);
    EXPECT_FALSE(point.value == EdwardsPoint::identity()) << r.at(1);
    EXPECT_TRUE(point.value.double_().double_().double_() == EdwardsPoint::identity()) << r.at(1);
    // The subgroup-checking decoder refuses what decompress accepts.
    EXPECT_EQ(EdwardsPoint::from_bytes(bytes).is_some.unwrap_u8(), 0) << r.at(1);
  }
  EXPECT_EQ(small_order, 7);
}

TEST(Generators, TUVAreTheFixedPointsOfThePrimeOrderSubgroup) {
  ASSERT_GE(sodium_init(), 0);
  const std::vector<Record> generators = records("generator");
  ASSERT_EQ(generators.size(), 3u);
  const EdwardsPoint* forced[] = {&fcmp::T(), &fcmp::FCMP_PLUS_PLUS_U(), &fcmp::FCMP_PLUS_PLUS_V()};
  EXPECT_EQ(hex(CompressedPoint::T.bytes), generators[0].at(2));

  const Repr base = EdwardsPoint::generator().to_bytes();
  for (size_t i = 0; i < 3; ++i) {
    const Repr bytes = repr(generators[i].at(2));
    const EdwardsPoint& point = *forced[i];
    EXPECT_EQ(hex(point.to_bytes()), generators[i].at(2)) << generators[i].at(1);
    EXPECT_EQ(crypto_core_ed25519_is_valid_point(bytes.data()), 1) << generators[i].at(1);
    // The same point in libsodium's arithmetic.
    Repr sum;
    ASSERT_EQ(crypto_core_ed25519_add(sum.data(), bytes.data(), base.data()), 0);
    EXPECT_EQ(hex((point + EdwardsPoint::generator()).to_bytes()), hex(sum)) << generators[i].at(1);
  }
  // Built once: every force hands out the same object.
  EXPECT_EQ(&fcmp::T(), forced[0]);
  EXPECT_EQ(&fcmp::FCMP_PLUS_PLUS_U(), forced[1]);
  EXPECT_EQ(&fcmp::FCMP_PLUS_PLUS_V(), forced[2]);
}

template <typename Point>
void expect_candidates(const std::string& curve) {
  // Crafted candidates: zero bytes (the identity), x at or above the
  // modulus, x without y with and without the parity bit, a point of either
  // parity.
  for (const Record& r : records("candidate")) {
    if (r.at(1) != curve) continue;
    const fcmp::CtOption<Point> point = fcmp::hash_init_candidate<Point>(repr(r.at(3)));
    EXPECT_EQ(point.is_some.unwrap_u8(), r.at(4) == "1" ? 1 : 0) << curve << " " << r.at(2);
  }
  // The derivation's own chain: every hash before the last is refused.
  std::vector<Record> chain;
  for (const Record& r : records("hash_init")) {
    if (r.at(1) == curve) chain.push_back(r);
  }
  ASSERT_FALSE(chain.empty());
  for (size_t i = 0; i < chain.size(); ++i) {
    const bool last = i + 1 == chain.size();
    EXPECT_EQ(fcmp::hash_init_candidate<Point>(repr(chain[i].at(4))).is_some.unwrap_u8(), last ? 1 : 0)
        << curve << " step " << chain[i].at(3);
  }
}

TEST(HashInit, CandidatesAreAcceptedOnlyAsCanonicalNonIdentityPoints) {
  expect_candidates<HeliosPoint>("helios");
  expect_candidates<SelenePoint>("selene");
}

template <typename Point>
void expect_hash_init(const Point& constant, const std::string& curve, const std::string& label) {
  std::vector<Record> chain;
  for (const Record& r : records("hash_init")) {
    if (r.at(1) == curve) chain.push_back(r);
  }
  ASSERT_FALSE(chain.empty());
  const std::vector<uint8_t> fixture_label = from_hex(chain.back().at(2));
  EXPECT_EQ(std::string(fixture_label.begin(), fixture_label.end()), label);
  const Repr accepted = repr(chain.back().at(4));

  EXPECT_EQ(hex(constant.to_bytes()), chain.back().at(4)) << curve;
  // Exactly the decoder's value of the accepted bytes, in memory as well.
  const fcmp::CtOption<Point> decoded = Point::from_bytes(accepted);
  ASSERT_EQ(decoded.is_some.unwrap_u8(), 1);
  EXPECT_EQ(std::memcmp(&constant, &decoded.value, sizeof(Point)), 0) << curve;

  const Point derived = fcmp::derive_hash_init_vartime<Point>(fixture_label);
  EXPECT_EQ(std::memcmp(&derived, &constant, sizeof(Point)), 0) << curve;
}

TEST(HashInit, PointsAreTheFirstAcceptedHashOfTheirLabels) {
  // Helios needs a second hash, Selene takes the first.
  expect_hash_init(fcmp::HELIOS_HASH_INIT(), "helios", "Varnok Helios Hash Initializer");
  expect_hash_init(fcmp::SELENE_HASH_INIT(), "selene", "Varnok Selene Hash Initializer");
  EXPECT_EQ(&fcmp::HELIOS_HASH_INIT(), &fcmp::HELIOS_HASH_INIT());
  EXPECT_EQ(&fcmp::SELENE_HASH_INIT(), &fcmp::SELENE_HASH_INIT());
}

}  // namespace
