// Prepared blinds of an output: the multiplications against T, U, V and G
// checked by their properties and against an independent solver
// (tests/vectors/gen_prepared_blinds.py), the i blind's shared digits, the
// scalars that have no blind, and deep copies.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/output_blinds.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "crypto/fcmps/blind_checks.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::FieldElement;
using fcmp::IBlind;
using fcmp::OutputBlinds;
using fcmp::PreparedBlind;
using fcmp::Scalar;
using fcmp::ScalarMulAndDivisor;
using fcmp::test::decode_hex;
using fcmp::test::encode_hex;

struct OracleBlind {
  std::string scalar, product, x, y, zero, y_coefficient;
  std::vector<std::string> digits;
  std::map<size_t, std::string> xs, yxs;
};

std::map<std::string, OracleBlind> oracle_blinds() {
  std::map<std::string, OracleBlind> blinds;
  for (const std::vector<std::string>& r : fcmp::test::read_fixture("prepared_blinds.txt")) {
    OracleBlind& b = blinds[r.at(1)];
    const std::string& kind = r.at(0);
    if (kind == "scalar") b.scalar = r.at(3);
    if (kind == "product") {
      b.product = r.at(3);
      b.x = r.at(4);
      b.y = r.at(5);
    }
    if (kind == "digits") b.digits.assign(r.begin() + 3, r.end());
    if (kind == "zero") b.zero = r.at(3);
    if (kind == "y") b.y_coefficient = r.at(3);
    if (kind == "x") b.xs[std::stoul(r.at(3))] = r.at(4);
    if (kind == "yx") b.yxs[std::stoul(r.at(3))] = r.at(4);
  }
  return blinds;
}

const EdwardsPoint& generator_named(const std::string& name) {
  static const EdwardsPoint g = EdwardsPoint::generator();
  if (name == "T") return fcmp::T();
  if (name == "U") return fcmp::FCMP_PLUS_PLUS_U();
  if (name == "V") return fcmp::FCMP_PLUS_PLUS_V();
  return g;
}

void expect_oracle_divisor(const ScalarMulAndDivisor<EdwardsPoint>& m, const OracleBlind& b) {
  EXPECT_EQ(fcmp::test::to_hex(m.product.to_bytes().data(), 32), b.product);
  EXPECT_EQ(encode_hex(m.x), b.x);
  EXPECT_EQ(encode_hex(m.y), b.y);
  EXPECT_EQ(encode_hex(m.divisor.zero_coefficient), b.zero);
  EXPECT_EQ(encode_hex(m.divisor.y_coefficients.at(0)), b.y_coefficient);
  ASSERT_EQ(m.divisor.x_coefficients.size(), b.xs.size());
  ASSERT_EQ(m.divisor.yx_coefficients.at(0).size(), b.yxs.size());
  for (size_t i = 1; i <= b.xs.size(); ++i) EXPECT_EQ(encode_hex(m.divisor.x_coefficients[i - 1]), b.xs.at(i)) << i;
  for (size_t i = 1; i <= b.yxs.size(); ++i)
    EXPECT_EQ(encode_hex(m.divisor.yx_coefficients[0][i - 1]), b.yxs.at(i)) << i;
}

// Every generator of an output's blinds, against the oracle byte for byte
// and by the divisor's defining properties; U and V through one IBlind, as
// the i blind is made.
TEST(PreparedBlindTest, MultiplicationsOnEachGeneratorMatchTheOracle) {
  const std::map<std::string, OracleBlind> blinds = oracle_blinds();
  ASSERT_EQ(blinds.size(), 6u);  // T, U, V, G and the two h of the branch-blind tests
  for (const std::string name : {"T", "G"}) {
    SCOPED_TRACE(name);
    const OracleBlind& b = blinds.at(name);
    const std::optional<PreparedBlind> blind = PreparedBlind::new_([&] { return generator_named(name); }, decode_hex<Scalar>(b.scalar));
    ASSERT_TRUE(blind.has_value());
    std::vector<std::string> digits;
    for (const uint64_t d : blind->decomposition.digits()) digits.push_back(std::to_string(d));
    EXPECT_EQ(digits, b.digits);
    expect_oracle_divisor(blind->scalar_mul_and_divisor, b);
    fcmp::test::expect_scalar_mul(blind->scalar_mul_and_divisor, generator_named(name), blind->decomposition);
  }

  // The fixture's U and V cases have different scalars; each goes through
  // its own IBlind and is checked on its own generator.
  for (const std::string name : {"U", "V"}) {
    SCOPED_TRACE(name);
    const OracleBlind& b = blinds.at(name);
    const std::optional<IBlind> blind = IBlind::new_(decode_hex<Scalar>(b.scalar));
    ASSERT_TRUE(blind.has_value());
    const ScalarMulAndDivisor<EdwardsPoint>& m =
        name == "U" ? blind->scalar_mul_and_divisor_u : blind->scalar_mul_and_divisor_v;
    expect_oracle_divisor(m, b);
    fcmp::test::expect_scalar_mul(m, generator_named(name), blind->decomposition);
  }
}

// One decomposition, two multiplications with different divisors, and a
// small scalar whose digits are those of s + l.
TEST(PreparedBlindTest, IBlindSharesOneDecompositionBetweenUAndV) {
  fcmp::test::DeterministicRandom rng(15);
  for (const Scalar& s : {Scalar::random(rng), decode_hex<Scalar>(std::string("05") + std::string(62, '0'))}) {
    const std::optional<IBlind> blind = IBlind::new_(s);
    ASSERT_TRUE(blind.has_value());
    EXPECT_TRUE(blind->decomposition.scalar() == s);
    fcmp::test::expect_scalar_mul(blind->scalar_mul_and_divisor_u, fcmp::FCMP_PLUS_PLUS_U(), blind->decomposition);
    fcmp::test::expect_scalar_mul(blind->scalar_mul_and_divisor_v, fcmp::FCMP_PLUS_PLUS_V(), blind->decomposition);
    EXPECT_FALSE(blind->scalar_mul_and_divisor_u.divisor.zero_coefficient ==
                 blind->scalar_mul_and_divisor_v.divisor.zero_coefficient);
  }
}

// Zero has no blind, and its generator is never asked for: the C functions
// hand over getters of lazily built generators.
TEST(PreparedBlindTest, ZeroHasNoBlindAndForcesNoGenerator) {
  size_t calls = 0;
  const auto counted_t = [&] {
    ++calls;
    return fcmp::T();
  };
  EXPECT_FALSE(PreparedBlind::new_(counted_t, Scalar::ZERO).has_value());
  EXPECT_EQ(calls, 0u);
  EXPECT_TRUE(PreparedBlind::new_(counted_t, Scalar::ONE).has_value());
  EXPECT_EQ(calls, 1u);
  EXPECT_FALSE(IBlind::new_(Scalar::ZERO).has_value());
}

// A copy owns all of its lists: it survives the original's release and
// equals a blind prepared afresh.
TEST(PreparedBlindTest, OutputBlindsCopyOutlivesItsSource) {
  fcmp::test::DeterministicRandom rng(16);
  const Scalar o = Scalar::random(rng), i = Scalar::random(rng), r = Scalar::random(rng), c = Scalar::random(rng);
  auto make = [&] {
    return OutputBlinds{*PreparedBlind::new_(fcmp::T, o), *IBlind::new_(i), *PreparedBlind::new_(fcmp::T, r),
                        *PreparedBlind::new_(EdwardsPoint::generator, c)};
  };
  std::optional<OutputBlinds> source = make();
  const OutputBlinds copy = *source;
  source.reset();
  const OutputBlinds fresh = make();
  auto same = [](const ScalarMulAndDivisor<EdwardsPoint>& a, const ScalarMulAndDivisor<EdwardsPoint>& b) {
    EXPECT_TRUE(a.product == b.product);
    EXPECT_TRUE(a.x == b.x && a.y == b.y);
    EXPECT_TRUE(a.divisor.zero_coefficient == b.divisor.zero_coefficient);
    EXPECT_TRUE(a.divisor.x_coefficients == b.divisor.x_coefficients);
    EXPECT_TRUE(a.divisor.yx_coefficients == b.divisor.yx_coefficients);
    EXPECT_TRUE(a.divisor.y_coefficients == b.divisor.y_coefficients);
  };
  same(copy.o.scalar_mul_and_divisor, fresh.o.scalar_mul_and_divisor);
  same(copy.i.scalar_mul_and_divisor_u, fresh.i.scalar_mul_and_divisor_u);
  same(copy.i.scalar_mul_and_divisor_v, fresh.i.scalar_mul_and_divisor_v);
  same(copy.i_blind_blind.scalar_mul_and_divisor, fresh.i_blind_blind.scalar_mul_and_divisor);
  same(copy.c.scalar_mul_and_divisor, fresh.c.scalar_mul_and_divisor);
  EXPECT_TRUE(std::equal(copy.c.decomposition.digits().begin(), copy.c.decomposition.digits().end(),
                         fresh.c.decomposition.digits().begin()));
}

}  // namespace
