// The proof-stream readers of the three suites over arbitrary bytes. The
// first byte picks the suite and whether scalars or points are read; the
// rest is read value by value to its end. Every read consumes exactly 32
// bytes (all that remain on a short read), and every accepted value
// re-encodes to the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "crypto/ed25519/ed25519_suite.h"
#include "crypto/helioselene/ciphersuite.h"

namespace {

using fuzz::require;

template <typename Suite, bool kPoints>
void read_all(const uint8_t* data, size_t size) {
  fcmp::ByteReader reader{data, size};
  while (reader.remaining > 0) {
    const uint8_t* at = reader.data;
    const size_t before = reader.remaining;
    if constexpr (kPoints) {
      const auto result = Suite::read_G(reader);
      if (result.is_ok()) require(std::memcmp(result.value().to_bytes().data(), at, 32) == 0);
    } else {
      const auto result = Suite::read_F(reader);
      if (result.is_ok()) require(std::memcmp(result.value().to_repr().data(), at, 32) == 0);
    }
    const size_t taken = before < 32 ? before : 32;
    require(reader.remaining == before - taken && reader.data == at + taken);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 6) {
    case 0: read_all<fcmp::Ed25519, false>(rest, n); break;
    case 1: read_all<fcmp::Ed25519, true>(rest, n); break;
    case 2: read_all<fcmp::Helios, false>(rest, n); break;
    case 3: read_all<fcmp::Helios, true>(rest, n); break;
    case 4: read_all<fcmp::Selene, false>(rest, n); break;
    default: read_all<fcmp::Selene, true>(rest, n); break;
  }
  return 0;
}
