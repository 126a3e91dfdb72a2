// Digit decompositions of Ed25519, Helios and Selene scalars against an
// independent Python implementation (tests/vectors/gen_scalar_decomposition.py),
// the hand-worked small cases, and the scalars that have no decomposition.
#include "crypto/divisors/scalar_decomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

using fcmp::FieldElement;
using fcmp::HelioseleneField;
using fcmp::Scalar;
using fcmp::ScalarDecomposition;

// Little-endian hex of the three moduli.
const char* const kL = "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";
const char* const kQ = "53df11df680b85f917f369191d4835f7ffffffffffffffffffffffffffffff7f";
const char* const kP = "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";

fcmp::Repr repr_from_hex(const std::string& le_hex) {
  const std::vector<uint8_t> bytes = fcmp::test::from_hex(le_hex);
  fcmp::Repr r{};
  EXPECT_EQ(bytes.size(), r.size());
  std::memcpy(r.data(), bytes.data(), std::min(bytes.size(), r.size()));
  return r;
}

// The scalar whose canonical encoding is the hex.
template <typename S>
S canonical(const std::string& le_hex) {
  const fcmp::CtOption<S> s = S::from_repr(repr_from_hex(le_hex));
  EXPECT_EQ(s.is_some.unwrap_u8(), 1) << le_hex;
  return s.value;
}

// The scalar whose 32-byte memory image is the hex, whatever it holds: an
// Ed25519 scalar's bytes, a HelioseleneField value, a FieldElement's
// Montgomery form.
template <typename S>
S held_as(const std::string& le_hex) {
  static_assert(sizeof(S) == 32);
  const fcmp::Repr r = repr_from_hex(le_hex);
  S s;
  std::memcpy(static_cast<void*>(&s), r.data(), r.size());
  return s;
}

template <typename S>
S small(uint64_t n) {
  fcmp::Repr r{};
  for (size_t i = 0; i < 8; ++i) r[i] = static_cast<uint8_t>(n >> (8 * i));
  return canonical<S>(fcmp::test::to_hex(r.data(), r.size()));
}

template <typename S>
std::vector<uint64_t> digits_of(const ScalarDecomposition<S>& d) {
  return std::vector<uint64_t>(d.digits().begin(), d.digits().end());
}

// Runs f.template operator()<S>() for the scalar type a curve name stands
// for.
template <typename Fn>
void for_curve(const std::string& curve, Fn&& f) {
  if (curve == "ed25519") {
    f.template operator()<Scalar>();
  } else if (curve == "helios") {
    f.template operator()<HelioseleneField>();
  } else if (curve == "selene") {
    f.template operator()<FieldElement>();
  } else {
    FAIL() << "unknown curve " << curve;
  }
}

TEST(ScalarDecompositionTest, DigitCounts) {
  EXPECT_EQ(ScalarDecomposition<Scalar>::DIGITS, 253u);
  EXPECT_EQ(ScalarDecomposition<HelioseleneField>::DIGITS, 255u);
  EXPECT_EQ(ScalarDecomposition<FieldElement>::DIGITS, 255u);
}

// Small scalars, D - 2 .. D + 2, 254 .. 256, 299, 300, m - 1, m - 2, 2^(D-1)
// and its neighbours and random scalars of every curve: the exact digits.
TEST(ScalarDecompositionTest, MatchesIndependentDecompositions) {
  std::map<std::string, size_t> seen;
  for (const auto& rec : fcmp::test::read_fixture("scalar_decomposition.txt")) {
    ASSERT_EQ(rec[0], "decompose");
    ++seen[rec[1]];
    SCOPED_TRACE(rec[1] + " " + rec[2]);
    for_curve(rec[1], [&]<typename S>() {
      constexpr size_t D = ScalarDecomposition<S>::DIGITS;
      ASSERT_EQ(rec.size(), 3 + D);
      std::vector<uint64_t> expected;
      for (size_t k = 0; k < D; ++k) expected.push_back(std::stoull(rec[3 + k]));

      const S s = canonical<S>(rec[2]);
      const std::optional<ScalarDecomposition<S>> d = ScalarDecomposition<S>::new_(s);
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(digits_of(*d), expected);
      EXPECT_EQ(d->scalar(), s);
    });
  }
  for (const char* curve : {"ed25519", "helios", "selene"}) EXPECT_GT(seen[curve], 30u) << curve;
}

// The cases worked by hand: s = D and D + 1 need no help from m; below D
// the digits of s + m are the bits of m plus those of s, then carried and
// split. Over p: s = 3 already totals 255; s = 254 totals 260 and carries
// five times; s = 1 totals 254, carries once (at d[0] = 2) and splits twice.
TEST(ScalarDecompositionTest, WorkedExamples) {
  struct Case {
    const char* curve;
    uint64_t s;
    const char* base;  // little-endian hex whose bits start the digits, or nullptr for zeros
    std::vector<std::pair<size_t, uint64_t>> changed;
  };
  const Case cases[] = {
      {"ed25519", 253, nullptr, {{0, 253}}},
      {"ed25519", 254, nullptr, {{0, 252}, {1, 1}}},
      {"helios", 255, nullptr, {{0, 255}}},
      {"helios", 256, nullptr, {{0, 254}, {1, 1}}},
      {"selene", 255, nullptr, {{0, 255}}},
      {"selene", 256, nullptr, {{0, 254}, {1, 1}}},
      {"selene", 3, kP, {{0, 2}, {1, 1}}},
      {"selene", 254, kP, {{1, 1}, {2, 0}, {7, 3}}},
      {"selene", 1, kP, {{0, 0}, {1, 1}, {252, 3}, {253, 2}, {254, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " s = " + std::to_string(c.s));
    for_curve(c.curve, [&]<typename S>() {
      constexpr size_t D = ScalarDecomposition<S>::DIGITS;
      std::vector<uint64_t> expected(D, 0);
      if (c.base != nullptr) {
        const fcmp::Repr base = repr_from_hex(c.base);
        for (size_t k = 0; k < D; ++k) expected[k] = (base[k / 8] >> (k % 8)) & 1;
      }
      for (const auto& [k, v] : c.changed) expected[k] = v;

      const auto d = ScalarDecomposition<S>::new_(small<S>(c.s));
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(digits_of(*d), expected);
    });
  }
}

// Zero has no decomposition, and neither has a scalar held in bytes that are
// not its canonical encoding (as a host's raw blind bytes can be): at or
// above l, with bits 253..255 set, or reducing to zero.
TEST(ScalarDecompositionTest, NoneForZeroAndNonCanonicalBytes) {
  const std::string zero(64, '0');
  const std::pair<const char*, std::string> cases[] = {
      {"ed25519", zero},
      {"helios", zero},
      {"selene", zero},
      {"ed25519", kL},                                                                  // l, reduces to 0
      {"ed25519", "eed3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010"},  // l + 1
      {"ed25519", "daa7ebb934c624b0ac39ef45bdf3bd2900000000000000000000000000000020"},  // 2l, reduces to 0
      {"ed25519", "0000000000000000000000000000000000000000000000000000000000000020"},  // 2^253
      {"ed25519", "0100000000000000000000000000000000000000000000000000000000000080"},  // 2^255 + 1
      {"ed25519", std::string(64, 'f')},
      {"helios", kQ},                                                                  // q, reduces to 0
      {"helios", "54df11df680b85f917f369191d4835f7ffffffffffffffffffffffffffffff7f"},  // q + 1
      {"helios", "0000000000000000000000000000000000000000000000000000000000000080"},  // 2^255
      {"selene", kP},  // a Montgomery form of p is the element 0
  };
  for (const auto& c : cases) {
    const char* curve = c.first;
    const std::string& bytes = c.second;
    SCOPED_TRACE(std::string(curve) + " " + bytes);
    for_curve(curve, [&]<typename S>() { EXPECT_FALSE(ScalarDecomposition<S>::new_(held_as<S>(bytes)).has_value()); });
  }

  // Any Ed25519 bytes whose top byte is 0x20 or more are 2^253 or above.
  fcmp::test::DeterministicRandom rng(0xb17e5);
  for (int i = 0; i < 32; ++i) {
    fcmp::Repr r{};
    rng.fill_bytes(r.data(), r.size());
    r[31] |= static_cast<uint8_t>(0x20 << (i % 3));
    SCOPED_TRACE(fcmp::test::to_hex(r.data(), r.size()));
    EXPECT_FALSE(
        ScalarDecomposition<Scalar>::new_(held_as<Scalar>(fcmp::test::to_hex(r.data(), r.size()))).has_value());
  }
}

// A copy owns its own digits and scalar; releasing a decomposition leaves
// no copy of its scalar behind in the object's memory.
TEST(ScalarDecompositionTest, CopyIsDeepAndReleaseWipesTheScalar) {
  using Decomposition = ScalarDecomposition<HelioseleneField>;
  const HelioseleneField s =
      canonical<HelioseleneField>("0f1e2d3c4b5a69788796a5b4c3d2e1f0112233445566778899aabbccddeeff0f");
  std::optional<Decomposition> original = Decomposition::new_(s);
  ASSERT_TRUE(original.has_value());
  const std::vector<uint64_t> digits = digits_of(*original);

  const Decomposition copy = *original;
  EXPECT_NE(copy.digits().data(), original->digits().data());
  original.reset();
  EXPECT_EQ(digits_of(copy), digits);
  EXPECT_EQ(copy.scalar(), s);

  alignas(Decomposition) unsigned char storage[sizeof(Decomposition)];
  Decomposition* placed = new (storage) Decomposition(copy);
  placed->~Decomposition();
  const fcmp::Repr bytes = s.to_repr();
  for (size_t at = 0; at + bytes.size() <= sizeof(storage); ++at) {
    EXPECT_NE(std::memcmp(storage + at, bytes.data(), bytes.size()), 0) << "scalar left at offset " << at;
  }
}

}  // namespace
