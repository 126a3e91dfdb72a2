// Interpolation on 0..n-1 over both coordinate fields, against polynomials
// interpolated independently in Python (tests/vectors/gen_interpolation.py)
// and against the defining property of the Lagrange basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/divisors/barycentric.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/field.h"
#include "support/test_support.h"

namespace {

using fcmp::FieldElement;
using fcmp::HelioseleneField;
using fcmp::Interpolator;
using fcmp::SecretVec;
using fcmp::test::decode_hex;
using fcmp::test::encode_hex;

// A polynomial given highest degree first, evaluated at x.
template <typename F>
F evaluate_highest_first(std::span<const F> coefficients, uint64_t x) {
  F r = F::ZERO;
  for (const F& c : coefficients) r = r * F::from_u64(x) + c;
  return r;
}

// Deterministic field values (not secret, not special).
template <typename F>
std::vector<F> sample_values(size_t count, uint64_t seed) {
  fcmp::test::DeterministicRandom rng(seed);
  std::vector<F> out;
  for (size_t i = 0; i < count; ++i) {
    std::array<uint8_t, 64> wide{};
    rng.fill_bytes(wide.data(), wide.size());
    out.push_back(F::from_uniform_bytes(wide));
  }
  return out;
}

// Hex of every element, for comparisons that print the differing entries.
template <typename Range>
std::vector<std::string> hexes(const Range& v) {
  std::vector<std::string> out;
  for (const auto& a : v) out.push_back(encode_hex(a));
  return out;
}

template <typename F>
struct FieldName;
template <>
struct FieldName<FieldElement> {
  static constexpr const char* kFixture = "p";
};
template <>
struct FieldName<HelioseleneField> {
  static constexpr const char* kFixture = "q";
};

template <typename F>
class InterpolatorTest : public ::testing::Test {};
using Fields = ::testing::Types<FieldElement, HelioseleneField>;
TYPED_TEST_SUITE(InterpolatorTest, Fields);

// Random evaluations at n = 1, 2, 129 and 131 give the coefficients that
// Newton interpolation in Python gives.
TYPED_TEST(InterpolatorTest, MatchesIndependentInterpolation) {
  using F = TypeParam;
  size_t cases = 0;
  for (const auto& rec : fcmp::test::read_fixture("interpolation.txt")) {
    if (rec[1] != FieldName<F>::kFixture) continue;
    const size_t n = std::stoul(rec[2]);
    SCOPED_TRACE("n = " + rec[2]);
    ASSERT_EQ(rec.size(), 3 + 2 * n);
    std::vector<F> evaluations;
    std::vector<std::string> expected;
    for (size_t i = 0; i < n; ++i) evaluations.push_back(decode_hex<F>(rec[3 + i]));
    for (size_t i = 0; i < n; ++i) expected.push_back(encode_hex(decode_hex<F>(rec[3 + n + i])));

    const Interpolator<F> interpolator(n);
    ASSERT_EQ(interpolator.size(), n);
    const std::optional<SecretVec<F>> coefficients = interpolator.interpolate(evaluations);
    ASSERT_TRUE(coefficients.has_value());
    EXPECT_EQ(hexes(*coefficients), expected);
    ++cases;
  }
  EXPECT_EQ(cases, 4u);
}

// Basis polynomial i is 1 at i and 0 at every other domain point, with n
// coefficients: exhaustively for small domains, at chosen points for the
// sizes the curves use.
TYPED_TEST(InterpolatorTest, BasisIsOneAtItsPointAndZeroElsewhere) {
  using F = TypeParam;
  for (size_t n : {1, 2, 3, 4, 7, 16}) {
    const Interpolator<F> interpolator(n);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(interpolator.basis(i).size(), n);
      for (size_t j = 0; j < n; ++j) {
        EXPECT_EQ(evaluate_highest_first(interpolator.basis(i), j), i == j ? F::ONE : F::ZERO)
            << "n = " << n << ", basis " << i << " at " << j;
      }
    }
  }
  for (size_t n : {129, 131}) {
    const Interpolator<F> interpolator(n);
    for (size_t i : {size_t{0}, size_t{1}, n / 2, n - 2, n - 1}) {
      ASSERT_EQ(interpolator.basis(i).size(), n);
      for (size_t j : {size_t{0}, size_t{1}, i, n / 2 + 1, n - 1}) {
        EXPECT_EQ(evaluate_highest_first(interpolator.basis(i), j), i == j ? F::ONE : F::ZERO)
            << "n = " << n << ", basis " << i << " at " << j;
      }
      // Degree n - 1 exactly: the leading coefficient is the weight
      // 1 / prod_{j != i} (i - j), never zero.
      EXPECT_EQ(interpolator.basis(i)[0].is_zero().unwrap_u8(), 0);
    }
  }
}

// The one-point domain: the basis is the constant 1 and a value is its own
// interpolation.
TYPED_TEST(InterpolatorTest, SinglePointDomain) {
  using F = TypeParam;
  const Interpolator<F> interpolator(1);
  ASSERT_EQ(interpolator.size(), 1u);
  ASSERT_EQ(interpolator.basis(0).size(), 1u);
  EXPECT_EQ(interpolator.basis(0)[0], F::ONE);
  const F v = sample_values<F>(1, 7)[0];
  const std::vector<F> evaluations{v};
  const auto coefficients = interpolator.interpolate(evaluations);
  ASSERT_TRUE(coefficients.has_value());
  EXPECT_EQ(hexes(*coefficients), std::vector<std::string>{encode_hex(v)});
}

// Polynomials of known shape: a constant, the identity x, and a random
// polynomial of degree n - 1 evaluated by Horner.
TYPED_TEST(InterpolatorTest, RecoversKnownPolynomials) {
  using F = TypeParam;
  for (size_t n : {2, 5, 131}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const Interpolator<F> interpolator(n);

    const F v = sample_values<F>(1, 11 + n)[0];
    std::vector<std::string> expected(n, encode_hex(F::ZERO));
    expected[0] = encode_hex(v);
    EXPECT_EQ(hexes(*interpolator.interpolate(std::vector<F>(n, v))), expected);

    std::vector<F> identity;
    for (size_t x = 0; x < n; ++x) identity.push_back(F::from_u64(x));
    expected.assign(n, encode_hex(F::ZERO));
    expected[1] = encode_hex(F::ONE);
    EXPECT_EQ(hexes(*interpolator.interpolate(identity)), expected);

    // coefficients lowest degree first; Horner wants highest first.
    const std::vector<F> poly = sample_values<F>(n, 23 + n);
    const std::vector<F> reversed(poly.rbegin(), poly.rend());
    std::vector<F> values;
    for (size_t x = 0; x < n; ++x) values.push_back(evaluate_highest_first<F>(reversed, x));
    EXPECT_EQ(hexes(*interpolator.interpolate(values)), hexes(poly));
  }
}

// Too few evaluations give none; extra evaluations are ignored and their
// coefficients are zero.
TYPED_TEST(InterpolatorTest, EvaluationCountOtherThanDomainSize) {
  using F = TypeParam;
  for (size_t n : {1, 3, 131}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const Interpolator<F> interpolator(n);
    std::vector<F> values = sample_values<F>(n + 2, 31 + n);

    EXPECT_FALSE(interpolator.interpolate(std::span<const F>(values.data(), n - 1)).has_value());
    EXPECT_FALSE(interpolator.interpolate(std::span<const F>()).has_value());

    const auto exact = interpolator.interpolate(std::span<const F>(values.data(), n));
    const auto longer = interpolator.interpolate(values);
    ASSERT_TRUE(exact.has_value() && longer.has_value());
    ASSERT_EQ(longer->size(), n + 2);
    std::vector<std::string> expected = hexes(*exact);
    expected.push_back(encode_hex(F::ZERO));
    expected.push_back(encode_hex(F::ZERO));
    EXPECT_EQ(hexes(*longer), expected);

    values[n] = F::ONE;
    values[n + 1] = -F::ONE;
    EXPECT_EQ(hexes(*interpolator.interpolate(values)), expected);
  }
}

}  // namespace
