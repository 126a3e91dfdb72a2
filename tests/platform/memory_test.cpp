#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <new>
#include <utility>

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

// A Wiped value is zero as soon as it is moved from, and its storage is
// zero once it is dropped; a self-move keeps it.
TEST(WipeTest, WipedValueIsZeroOnceMovedFromOrDropped) {
  using Pair = std::array<uint64_t, 2>;
  const Pair secret = {0x0123456789abcdefull, 0xfedcba9876543210ull};
  fcmp::Wiped<Pair> a(secret);
  fcmp::Wiped<Pair> b(std::move(a));
  EXPECT_EQ(b.value, secret);
  EXPECT_EQ(a.value, Pair{});
  fcmp::Wiped<Pair> c(Pair{});
  c = std::move(b);
  EXPECT_EQ(c.value, secret);
  EXPECT_EQ(b.value, Pair{});
  fcmp::Wiped<Pair>& same = c;
  c = std::move(same);
  EXPECT_EQ(c.value, secret);

  alignas(fcmp::Wiped<Pair>) unsigned char storage[sizeof(fcmp::Wiped<Pair>)];
  fcmp::Wiped<Pair>* held = new (storage) fcmp::Wiped<Pair>(secret);
  held->~Wiped();
  for (const unsigned char byte : storage) EXPECT_EQ(byte, 0);
}

}  // namespace
