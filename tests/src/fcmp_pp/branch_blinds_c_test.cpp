// Branch blinds through the C interface: codes, fresh randomness per call,
// and the blind's multiplication against h of its curve's generator set.
#include <gtest/gtest.h>

#include "crypto/fcmps/blind_checks.h"
#include "input-proofs/fcmp_generators.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

// Generate writes a new object through its out slot, Destroy releases one, and Generators returns
// the curve's generator set by reference. Both curves share this one body.
template <typename Object, typename Generate, typename Destroy, typename Generators>
void check_branch_blinds(Generate generate, Destroy destroy, Generators generators) {
  // A null out slot is refused with -1.
  EXPECT_EQ(generate(nullptr), -1);
  Object* first = nullptr;
  Object* second = nullptr;
  ASSERT_EQ(generate(&first), 0);
  ASSERT_EQ(generate(&second), 0);
  const auto& h = generators().h();
  // Checks the blind's product and divisor against h, using the blind's own decomposition as the
  // scalar.
  fcmp::test::expect_scalar_mul(first->blind.scalar_mul_and_divisor, h, first->blind.decomposition);
  // Each digit decomposition holds 255 digits.
  EXPECT_EQ(first->blind.decomposition.digits().size(), 255u);
  // Two calls draw independent blinds.
  EXPECT_EQ(first->blind.scalar_mul_and_divisor.product.ct_eq(second->blind.scalar_mul_and_divisor.product).unwrap_u8(),
            0);
  destroy(first);
  destroy(second);
  // Releasing null is accepted.
  destroy(nullptr);
}

TEST(BranchBlindCTest, SeleneBlindsOnSelenesH) {
  // The explicit const auto& return type keeps the lambda from returning a copy of the generator
  // set.
  check_branch_blinds<fcmp_pp_selene_branch_blind>(generate_selene_branch_blind, destroy_selene_branch_blind,
                                                   []() -> const auto& { return fcmp::SELENE_FCMP_GENERATORS(); });
}

TEST(BranchBlindCTest, HeliosBlindsOnHeliosH) {
  check_branch_blinds<fcmp_pp_helios_branch_blind>(generate_helios_branch_blind, destroy_helios_branch_blind,
                                                   []() -> const auto& { return fcmp::HELIOS_FCMP_GENERATORS(); });
}

}  // namespace
