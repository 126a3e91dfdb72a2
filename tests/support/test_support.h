// Helpers shared by the tests: hex text, fixture files, and a deterministic
// random source.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "crypto/ed25519/ff.h"

namespace fcmp::test {

// Bytes from hex text (even length, no prefix); fails the test on bad input.
std::vector<uint8_t> from_hex(const std::string& hex);
std::string to_hex(const uint8_t* data, size_t len);
inline std::string to_hex(const std::vector<uint8_t>& v) { return to_hex(v.data(), v.size()); }

// The hex text of a field element's (or scalar's) canonical 32-byte
// encoding.
template <typename F>
std::string encode_hex(const F& value) {
  const Repr r = value.to_repr();
  return to_hex(r.data(), r.size());
}

// The field element (or scalar) whose canonical 32-byte encoding the hex
// text spells; fails the test when the text is not such an encoding.
template <typename F>
F decode_hex(const std::string& le_hex) {
  const std::vector<uint8_t> bytes = from_hex(le_hex);
  Repr r{};
  EXPECT_EQ(bytes.size(), r.size()) << le_hex;
  std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
  const CtOption<F> value = F::from_repr(r);
  EXPECT_EQ(value.is_some.unwrap_u8(), 1) << le_hex;
  return value.value;
}

// A fixture file under tests/vectors: one record per line, fields separated
// by spaces, '#' starts a comment line. Returns the records.
std::vector<std::vector<std::string>> read_fixture(const std::string& name);

// Deterministic byte source (xorshift-based) that records every request's
// size, for tests that check how randomness is drawn.
class DeterministicRandom {
 public:
  explicit DeterministicRandom(uint64_t seed) : state_(seed | 1) {}
  void fill_bytes(uint8_t* out, size_t len);
  const std::vector<size_t>& requests() const { return requests_; }
  std::vector<uint8_t> drawn;  // every byte handed out, in order

 private:
  uint64_t state_;
  std::vector<size_t> requests_;
};

}  // namespace fcmp::test
