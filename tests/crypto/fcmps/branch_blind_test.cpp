// Branch blinds on Helios and Selene: the multiplication's properties on the
// curve's generator, and the blinds that cannot exist.
#include <gtest/gtest.h>

#include <optional>

#include "crypto/fcmps/branch_blind.h"
#include "crypto/helioselene/divisor_curves.h"
#include "crypto/fcmps/blind_checks.h"
#include "support/test_support.h"

namespace {

using fcmp::BranchBlind;
using fcmp::HeliosPoint;
using fcmp::SelenePoint;

template <typename P>
class BranchBlindTest : public ::testing::Test {};
using Curves = ::testing::Types<HeliosPoint, SelenePoint>;
TYPED_TEST_SUITE(BranchBlindTest, Curves);

TYPED_TEST(BranchBlindTest, BlindOfARandomScalarHasItsDivisor) {
  using P = TypeParam;
  using S = typename P::Scalar;
  fcmp::test::DeterministicRandom rng(17);
  const P h = P::generator() * S::random(rng);
  const S b = S::random(rng);
  const std::optional<BranchBlind<P>> blind = BranchBlind<P>::new_(h, b);
  ASSERT_TRUE(blind.has_value());
  EXPECT_TRUE(blind->decomposition.scalar() == b);
  EXPECT_EQ(blind->decomposition.digits().size(), 255u);
  fcmp::test::expect_scalar_mul(blind->scalar_mul_and_divisor, h, blind->decomposition);

  EXPECT_FALSE(BranchBlind<P>::new_(h, S::ZERO).has_value());
}

}  // namespace
