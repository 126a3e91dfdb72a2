// The OS generator must fill every byte of every request, whatever its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace {

// True when some byte of the last 32 of buf is non-zero; false for an
// untouched zeroed tail, with probability 2^-256 for a filled one.
bool tail_written(const std::vector<uint8_t>& buf) {
  return std::any_of(buf.end() - 32, buf.end(), [](uint8_t b) { return b != 0; });
}

TEST(OsRandomTest, FillsWholeRequestsOfAnySize) {
  fcmp::OsRandom rng;
  for (size_t len : {size_t{32}, size_t{33}, size_t{64}, size_t{4097}, size_t{1} << 20}) {
    std::vector<uint8_t> a(len, 0), b(len, 0);
    rng.fill_bytes(a.data(), a.size());
    rng.fill_bytes(b.data(), b.size());
    EXPECT_TRUE(tail_written(a)) << len;
    EXPECT_NE(a, b) << len;
  }
}

TEST(OsRandomTest, EmptyRequestWritesNothing) {
  fcmp::OsRandom rng;
  uint8_t guard = 0xa5;
  rng.fill_bytes(&guard, 0);
  EXPECT_EQ(guard, 0xa5);
}

}  // namespace
