// The integer layer modulo p = 2^255 - 19 on every target (the GMP tests do
// not run on cross targets): the edge cases of addition and Montgomery
// reduction, with expected values from Python integers.
#include <gtest/gtest.h>

#include "crypto/ed25519/montgomery.h"
#include "crypto/ed25519/uint_text.h"

namespace {

using fcmp::U256;
using fcmp::U512;
using fcmp::from_be_hex;
namespace f = fcmp::field25519;

const U256 kPMinus1 = from_be_hex("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffec");
const U256 kPMinus2 = from_be_hex("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeb");
const U256 kAllOnes = from_be_hex("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");

TEST(MontgomeryTest, AddAndSubModEdgeCases) {
  EXPECT_EQ(f::add_mod(kPMinus1, U256::from_u64(1)), U256::zero());
  EXPECT_EQ(f::add_mod(kPMinus1, kPMinus1), kPMinus2);
  EXPECT_EQ(f::add_mod(U256::zero(), U256::zero()), U256::zero());
  EXPECT_EQ(f::sub_mod(U256::zero(), U256::from_u64(1)), kPMinus1);
  EXPECT_EQ(f::sub_mod(U256::from_u64(1), kPMinus1), U256::from_u64(2));
  EXPECT_EQ(f::sub_mod(kPMinus1, kPMinus1), U256::zero());
}

TEST(MontgomeryTest, ReductionEdgeCases) {
  struct Case {
    U256 lo, hi, expected;
  };
  const Case cases[] = {
      {U256::from_u64(38), U256::zero(), U256::from_u64(1)},
      {U256::zero(), U256::zero(), U256::zero()},
      {f::kModulus, U256::zero(), U256::zero()},
      // 2^256 - 1, a low half alone.
      {kAllOnes, U256::zero(), from_be_hex("686bca1af286bca1af286bca1af286bca1af286bca1af286bca1af286bca1ae4")},
      // p * 2^256 - 1, the largest input callers pass: -R^-1 mod p.
      {kAllOnes, kPMinus1, from_be_hex("686bca1af286bca1af286bca1af286bca1af286bca1af286bca1af286bca1ae3")},
      // p * 2^256 itself reduces to 0.
      {U256::zero(), f::kModulus, U256::zero()},
      // 2^512 - 1 is beyond what callers pass; word-by-word reduction gives
      // V - p, not below p.
      {kAllOnes, kAllOnes, from_be_hex("e86bca1af286bca1af286bca1af286bca1af286bca1af286bca1af286bca1af6")},
  };
  for (const Case& c : cases) {
    const U512 t = fcmp::concat(c.lo, c.hi);
    EXPECT_EQ(f::montgomery_reduction(t), c.expected) << fcmp::debug_string(t);
    EXPECT_EQ(f::detail::montgomery_reduction_generic(t), c.expected) << fcmp::debug_string(t);
  }

  const U256 form = f::montgomery_mul(kPMinus1, f::kR2);
  EXPECT_EQ(form, from_be_hex("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffc7"));  // p - 38
  EXPECT_EQ(f::montgomery_reduction(fcmp::concat(form, U256::zero())), kPMinus1);
}

}  // namespace
