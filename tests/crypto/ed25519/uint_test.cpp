/*
 * Checks the 256-bit integer helpers: the full 512-bit product at the largest inputs, that
 * squaring agrees with multiplying a value by itself, and the little-endian byte and word layout
 * of a value.
 */
#include <gtest/gtest.h>

#include "crypto/ed25519/uint.h"

namespace {

using fcmp::U256;
using fcmp::U512;

// This is 2^256 - 1, with every limb set to all ones.
U256 all_ones() {
  U256 r;
  for (auto& l : r.limbs) l = ~fcmp::Limb{0};
  return r;
}

// (2^256 - 1)^2 = 2^512 - 2^257 + 1, so the low half is 1 and the high half is 2^256 - 2.
TEST(UintTest, MulWideOfMaxValues) {
  const U512 w = fcmp::mul_wide(all_ones(), all_ones());
  const U256 lo = fcmp::lo_half(w), hi = fcmp::hi_half(w);
  EXPECT_EQ(lo, U256::from_u64(1));
  U256 expect_hi = all_ones();
  expect_hi.limbs[0] -= 1;  // 2^256 - 2
  EXPECT_EQ(hi, expect_hi);
}

TEST(UintTest, SquareEqualsMulWide) {
  // xorshift steps from a fixed seed give the same 200 byte strings on every run, added after the
  // edge values 0, 1 and 2^256 - 1.
  uint64_t s = 0x9e3779b97f4a7c15ull;
  std::vector<U256> values = {U256::zero(), U256::from_u64(1), all_ones()};
  for (int k = 0; k < 200; ++k) {
    uint8_t bytes[32];
    for (auto& b : bytes) {
      s ^= s << 13, s ^= s >> 7, s ^= s << 17;
      b = static_cast<uint8_t>(s);
    }
    values.push_back(U256::from_le_bytes(bytes));
  }
  for (const U256& x : values) EXPECT_EQ(fcmp::square_wide(x), fcmp::mul_wide(x, x));
}

// from_words32 takes the least significant 32-bit word first, and the bytes come out least
// significant first.
TEST(UintTest, MemoryImageIsLittleEndianValue) {
  const U256 v = U256::from_words32({0x03020100, 0x07060504, 0, 0, 0, 0, 0, 0x1f1e1d1c});
  uint8_t out[32];
  v.to_le_bytes(out);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], i);
  EXPECT_EQ(out[31], 0x1f);
  EXPECT_EQ(v.word32(7), 0x1f1e1d1cu);
}

}  // namespace
