// Helpers shared by the tests: hex text, fixture files, and a deterministic
// random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fcmp::test {

// Bytes from hex text (even length, no prefix); fails the test on bad input.
std::vector<uint8_t> from_hex(const std::string& hex);
std::string to_hex(const uint8_t* data, size_t len);
inline std::string to_hex(const std::vector<uint8_t>& v) { return to_hex(v.data(), v.size()); }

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
