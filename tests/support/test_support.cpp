/*
 * Implements the hex helpers, fixture reading and the xorshift byte source. Bad input becomes a
 * non-fatal test failure and a value is still returned, so the test keeps running.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fcmp::test {

std::vector<uint8_t> from_hex(const std::string& hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ADD_FAILURE() << "bad hex character " << c;
    return 0;
  };
  EXPECT_EQ(hex.size() % 2, 0u) << hex;
  // With an odd length the halving drops the last character: "abc" gives the single byte 0xab,
  // besides the failure above.
  std::vector<uint8_t> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  }
  return out;
}

std::string to_hex(const uint8_t* data, size_t len) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * len);
  for (size_t i = 0; i < len; ++i) {
    s.push_back(kDigits[data[i] >> 4]);
    s.push_back(kDigits[data[i] & 15]);
  }
  return s;
}

std::vector<std::vector<std::string>> read_fixture(const std::string& name) {
  const std::string path = std::string(FCMP_VECTORS_DIR) + "/" + name;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open fixture " << path;
  std::vector<std::vector<std::string>> records;
  std::string line;
  while (std::getline(in, line)) {
    // Blank and '#' lines are skipped here; a line of only spaces yields no fields and is dropped
    // below.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> record;
    std::string f;
    while (fields >> f) record.push_back(f);
    if (!record.empty()) records.push_back(std::move(record));
  }
  EXPECT_FALSE(records.empty()) << "empty fixture " << path;
  return records;
}

void DeterministicRandom::fill_bytes(uint8_t* out, size_t len) {
  requests_.push_back(len);
  for (size_t i = 0; i < len; ++i) {
    // Xorshift with shifts 13, 7 and 17, stepped once per byte; each byte is bits 24 to 31 of the
    // new state. The constructor's seed | 1 keeps the state nonzero, where zero would repeat
    // forever.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    out[i] = static_cast<uint8_t>(state_ >> 24);
    drawn.push_back(out[i]);
  }
}

}  // namespace fcmp::test
