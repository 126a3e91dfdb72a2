// Challenge points against Python integers: a general point, x = 0, a line
// that is the tangent (a zero slope gap), a wrong inverse of 2y, for each of
// the three field and parameter-set pairs; and how the two parameter sets
// over one field relate.
#include "crypto/fcmps/ec-gadgets/challenge_point.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/dlog_test_support.h"
#include "crypto/helioselene/field.h"

namespace fcmp::test {
namespace {

// "first second last sum" of a list, as the fixture summarises it.
template <typename F, size_t N>
std::vector<std::string> summary(const std::array<F, N>& list) {
  F sum = F::ZERO;
  for (const F& v : list) sum += v;
  return {hex_of(list[0]), hex_of(list[1]), hex_of(list[N - 1]), hex_of(sum)};
}

// Compares a challenge point with fields y two_y dy_dx gap X YX XDY of a
// fixture record, starting at field `at`.
template <typename F, typename P>
void expect_challenge_point(const ChallengePoint<F, P>& point, const std::vector<std::string>& r, size_t at) {
  EXPECT_EQ(hex_of(point.y), r[at]);
  EXPECT_EQ(hex_of(point.two_y), r[at + 1]);
  EXPECT_EQ(hex_of(point.dy_dx), r[at + 2]);
  EXPECT_EQ(hex_of(point.scaled_slope_gap), r[at + 3]);
  const std::vector<std::string> expected(r.begin() + static_cast<std::ptrdiff_t>(at) + 4, r.end());
  ASSERT_EQ(expected.size(), 12u);
  EXPECT_EQ(summary(point.x), std::vector<std::string>(expected.begin(), expected.begin() + 4));
  EXPECT_EQ(summary(point.yx), std::vector<std::string>(expected.begin() + 4, expected.begin() + 8));
  EXPECT_EQ(summary(point.x_dy_dx), std::vector<std::string>(expected.begin() + 8, expected.end()));
}

// The kinds of record of one instance, each checked against the oracle:
// a general point; x = 0, where every power of x is zero and dy_dx = a/2y;
// a slope equal to dy_dx, stored as a zero gap; and an inverse that is not
// 1/2y, which only dy_dx and x_dy_dx see.
template <typename F, typename P>
std::vector<std::string> check_fixture(const std::string& field, const std::string& params) {
  std::vector<std::string> kinds;
  for (const auto& r : records("challenge_points.txt", "cp")) {
    if (r[1] != field || r[2] != params) continue;
    SCOPED_TRACE(r[3]);
    const CurveCoefficients<F> curve{element<F>(r[4]), F::from_u64(7)};
    const auto point =
        ChallengePoint<F, P>::new_(curve, element<F>(r[5]), element<F>(r[6]), element<F>(r[7]), element<F>(r[8]));
    expect_challenge_point(point, r, 9);
    kinds.push_back(r[3]);
  }
  return kinds;
}

TEST(ChallengePointTest, MatchesTheOracleForEveryInstance) {
  const std::vector<std::string> kinds{"random", "x_zero", "tangent", "wrong_inverse"};
  EXPECT_EQ((check_fixture<FieldElement, Ed25519DlogParameters>("p", "ed")), kinds);
  EXPECT_EQ((check_fixture<FieldElement, HelioseleneDlogParameters>("p", "hs")), kinds);
  EXPECT_EQ((check_fixture<HelioseleneField, HelioseleneDlogParameters>("q", "hs")), kinds);
}

// Over one field the larger parameter set extends the smaller: the single
// fields agree and the smaller lists are prefixes of the larger ones.
TEST(ChallengePointTest, HelioseleneSizesExtendEd25519Sizes) {
  using F = FieldElement;
  const CurveCoefficients<F> curve{F::from_u64(5), F::from_u64(11)};
  const F slope = F::from_u64(3), x = F::from_u64(0x1234567), y = F::from_u64(987654321);
  const F inv_two_y = (y + y).invert().value;
  const auto small = ChallengePoint<F, Ed25519DlogParameters>::new_(curve, slope, x, y, inv_two_y);
  const auto large = ChallengePoint<F, HelioseleneDlogParameters>::new_(curve, slope, x, y, inv_two_y);
  EXPECT_TRUE(small.y == large.y);
  EXPECT_TRUE(small.dy_dx == large.dy_dx);
  EXPECT_TRUE(small.two_y == large.two_y);
  EXPECT_TRUE(small.scaled_slope_gap == large.scaled_slope_gap);
  for (size_t i = 0; i < small.x.size(); ++i) EXPECT_TRUE(small.x[i] == large.x[i]) << i;
  for (size_t i = 0; i < small.yx.size(); ++i) EXPECT_TRUE(small.yx[i] == large.yx[i]) << i;
  for (size_t i = 0; i < small.x_dy_dx.size(); ++i) EXPECT_TRUE(small.x_dy_dx[i] == large.x_dy_dx[i]) << i;
  EXPECT_EQ(large.x.size(), 128u);
  EXPECT_EQ(large.yx.size(), 126u);
  EXPECT_EQ(large.x_dy_dx.size(), 126u);
  // The highest x power the larger set adds is x^128.
  F power = F::ONE;
  for (int i = 0; i < 128; ++i) power *= x;
  EXPECT_TRUE(large.x[127] == power);
}

}  // namespace
}  // namespace fcmp::test
