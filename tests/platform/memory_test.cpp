#include <gtest/gtest.h>

#include <cstdint>

#include "platform/choice.h"
#include "platform/memory.h"

namespace {

TEST(ChoiceTest, MasksAndLogic) {
  const fcmp::Choice t = fcmp::Choice::from_bit(1), f = fcmp::Choice::from_bit(0);
  EXPECT_EQ(t.mask<uint32_t>(), 0xffffffffu);
  EXPECT_EQ(f.mask<uint64_t>(), 0u);
  EXPECT_EQ((t & f).unwrap_u8(), 0);
  EXPECT_EQ((t | f).unwrap_u8(), 1);
  EXPECT_EQ((t ^ t).unwrap_u8(), 0);
  EXPECT_EQ((!f).unwrap_u8(), 1);
  EXPECT_EQ(fcmp::Choice::from_mask<uint32_t>(0xffffffffu).unwrap_u8(), 1);
  EXPECT_EQ(fcmp::ct_select_word<uint32_t>(7, 9, t), 9u);
  EXPECT_EQ(fcmp::ct_select_word<uint32_t>(7, 9, f), 7u);
  for (uint64_t x : {uint64_t{0}, uint64_t{1}, uint64_t{1} << 63, ~uint64_t{0}}) {
    EXPECT_EQ(fcmp::ct_is_zero_word(x).unwrap_u8(), x == 0 ? 1 : 0) << x;
  }
  const uint8_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_EQ(fcmp::ct_eq_bytes(a, a, 3).unwrap_u8(), 1);
  EXPECT_EQ(fcmp::ct_eq_bytes(a, b, 3).unwrap_u8(), 0);
}


TEST(WipeTest, SecureWipeZeroesAndSecretVecGrows) {
  uint32_t buf[16];
  for (auto& w : buf) w = 0xdeadbeef;
  fcmp::secure_wipe(buf, sizeof(buf));
  for (uint32_t w : buf) EXPECT_EQ(w, 0u);

  // Growth reallocates several times; each old block goes through the wiping
  // deallocation, and the contents must survive the moves.
  fcmp::SecretVec<uint64_t> v;
  for (uint64_t i = 0; i < 100; ++i) v.push_back(i * 0x0101010101010101ull);
  for (uint64_t i = 0; i < 100; ++i) ASSERT_EQ(v[i], i * 0x0101010101010101ull);
}

}  // namespace
