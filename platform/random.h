// Randomness. Callers take any RandomSource, so tests can substitute a
// deterministic one; the library itself always passes OsRandom.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace fcmp {

// A source that fills a buffer in one request.
template <typename R>
concept RandomSource = requires(R& r, uint8_t* out, size_t len) {
  { r.fill_bytes(out, len) } -> std::same_as<void>;
};

// The operating system's generator. Each fill_bytes is one request; failure
// is fatal ("Error: OS Error: <status>").
struct OsRandom {
  void fill_bytes(uint8_t* out, size_t len);
};

}  // namespace fcmp
