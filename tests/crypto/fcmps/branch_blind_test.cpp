// Branch blinds on Helios and Selene: the multiplication on h of the curve's
// generator set against an independent solver
// (tests/vectors/gen_prepared_blinds.py), its properties on another
// generator, and the blinds that cannot exist.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crypto/fcmps/branch_blind.h"
#include "crypto/helioselene/divisor_curves.h"
#include "input-proofs/fcmp_generators.h"
#include "crypto/fcmps/blind_checks.h"
#include "support/test_support.h"

namespace {

using fcmp::BranchBlind;
using fcmp::HeliosPoint;
using fcmp::SelenePoint;

using fcmp::test::encode_hex;

// One fixture case: every record of `gen`, by kind (indexed kinds keyed by
// their index).
std::map<std::string, std::vector<std::string>> oracle_case(const std::string& gen) {
  // Keeps only the records whose second field names `gen`. Records of kind x and yx each add their
  // fifth field, in file order. Any other kind keeps its fields from the fourth on, and a later
  // record of that kind replaces an earlier one.
  std::map<std::string, std::vector<std::string>> c;
  for (const std::vector<std::string>& r : fcmp::test::read_fixture("prepared_blinds.txt")) {
    if (r.at(1) != gen) continue;
    const std::string& kind = r.at(0);
    if (kind == "x" || kind == "yx") {
      c[kind].push_back(r.at(4));
    } else {
      c[kind].assign(r.begin() + 3, r.end());
    }
  }
  return c;
}

// Per curve, the fixture case name and the generator set's h, which new_ is given as a callable.
template <typename P>
struct Curve;
template <>
struct Curve<HeliosPoint> {
  static constexpr const char* kCase = "helios_h";
  static const HeliosPoint& h() { return fcmp::HELIOS_FCMP_GENERATORS().h(); }
};
template <>
struct Curve<SelenePoint> {
  static constexpr const char* kCase = "selene_h";
  static const SelenePoint& h() { return fcmp::SELENE_FCMP_GENERATORS().h(); }
};

template <typename P>
class BranchBlindTest : public ::testing::Test {};
using Curves = ::testing::Types<HeliosPoint, SelenePoint>;
TYPED_TEST_SUITE(BranchBlindTest, Curves);

// Fixture values are compared as hex text: 255 decimal digits, the product's coordinates, and each
// divisor coefficient in order. After that, the shared property checks run on h.
TYPED_TEST(BranchBlindTest, BlindOnHMatchesTheOracle) {
  using P = TypeParam;
  using S = typename P::Scalar;
  const auto c = oracle_case(Curve<P>::kCase);
  ASSERT_EQ(c.at("digits").size(), 255u);
  // Curve<P>::h is passed uncalled, so new_ decides whether to fetch the point at all.
  const std::optional<BranchBlind<P>> blind = BranchBlind<P>::new_(Curve<P>::h, fcmp::test::decode_hex<S>(c.at("scalar").at(0)));
  ASSERT_TRUE(blind.has_value());
  std::vector<std::string> digits;
  for (const uint64_t d : blind->decomposition.digits()) digits.push_back(std::to_string(d));
  EXPECT_EQ(digits, c.at("digits"));
  const auto& m = blind->scalar_mul_and_divisor;
  // The product record holds x and y after its first field.
  EXPECT_EQ(encode_hex(m.x), c.at("product").at(1));
  EXPECT_EQ(encode_hex(m.y), c.at("product").at(2));
  EXPECT_EQ(encode_hex(m.divisor.zero_coefficient), c.at("zero").at(0));
  EXPECT_EQ(encode_hex(m.divisor.y_coefficients.at(0)), c.at("y").at(0));
  std::vector<std::string> xs, yxs;
  for (const auto& v : m.divisor.x_coefficients) xs.push_back(encode_hex(v));
  for (const auto& v : m.divisor.yx_coefficients.at(0)) yxs.push_back(encode_hex(v));
  EXPECT_EQ(xs, c.at("x"));
  EXPECT_EQ(yxs, c.at("yx"));
  fcmp::test::expect_scalar_mul(m, Curve<P>::h(), blind->decomposition);
}

TYPED_TEST(BranchBlindTest, BlindOfARandomScalarHasItsDivisor) {
  using P = TypeParam;
  using S = typename P::Scalar;
  fcmp::test::DeterministicRandom rng(17);
  // Using a random multiple of the generator as h shows that the divisor properties do not depend
  // on the fixed generator sets.
  const P h = P::generator() * S::random(rng);
  const S b = S::random(rng);
  size_t calls = 0;
  // Counts how many times new_ asks for h.
  const auto counted_h = [&] {
    ++calls;
    return h;
  };
  const std::optional<BranchBlind<P>> blind = BranchBlind<P>::new_(counted_h, b);
  ASSERT_TRUE(blind.has_value());
  // For a non-zero scalar, new_ fetches h exactly once.
  EXPECT_EQ(calls, 1u);
  EXPECT_TRUE(blind->decomposition.scalar() == b);
  EXPECT_EQ(blind->decomposition.digits().size(), 255u);
  fcmp::test::expect_scalar_mul(blind->scalar_mul_and_divisor, h, blind->decomposition);

  // Zero has no blind and never asks for h, which the C functions force
  // from a lazily built generator set.
  EXPECT_FALSE(BranchBlind<P>::new_(counted_h, S::ZERO).has_value());
  EXPECT_EQ(calls, 1u);
}

}  // namespace
