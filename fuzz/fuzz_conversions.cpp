// The C interface's point and scalar conversions over arbitrary bytes. The
// first byte picks the conversion, the next 32 (or 96) bytes are its input.
// Accepted encodings re-encode to the same bytes, a point's scalar is its
// encoding without the parity bit, and a Selene scalar in any memory form
// encodes below 2^255 - 19.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fuzz::require;

bool all_zero(const uint8_t* bytes, size_t n) {
  uint8_t acc = 0;
  for (size_t i = 0; i < n; ++i) acc |= bytes[i];
  return acc == 0;
}

// Little-endian a < b over 32 bytes.
bool less_than(const uint8_t* a, const uint8_t* b) {
  for (size_t i = 32; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

constexpr uint8_t kP25519[32] = {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};

// A point decoded from its encoding: it re-encodes to the same bytes, and
// its affine x, a scalar of the other curve, is the encoding without bit
// 255; the identity (32 zero bytes) has none.
template <typename Point, typename Scalar>
void point_round_trip(const uint8_t* in, int (*from_bytes)(const uint8_t*, Point*),
                      void (*to_bytes)(const Point*, uint8_t*), int (*to_scalar)(Point, Scalar*),
                      void (*scalar_to_bytes)(const Scalar*, uint8_t*)) {
  require(from_bytes(in, nullptr) == -1);
  Point point;
  const int code = from_bytes(in, &point);
  require(code == 0 || code == -2);
  if (code != 0) return;
  uint8_t out[32];
  to_bytes(&point, out);
  require(std::memcmp(out, in, 32) == 0);
  Scalar x;
  const int x_code = to_scalar(point, &x);
  require(to_scalar(point, nullptr) == -1);
  if (all_zero(in, 32)) {
    require(x_code == -2);
    return;
  }
  require(x_code == 0);
  scalar_to_bytes(&x, out);
  uint8_t expected[32];
  std::memcpy(expected, in, 32);
  expected[31] &= 0x7f;
  require(std::memcmp(out, expected, 32) == 0);
}

template <typename Scalar>
void scalar_round_trip(const uint8_t* in, int (*from_bytes)(const uint8_t*, Scalar*),
                       void (*to_bytes)(const Scalar*, uint8_t*)) {
  require(from_bytes(in, nullptr) == -1);
  Scalar scalar;
  const int code = from_bytes(in, &scalar);
  require(code == 0 || code == -2);
  if (code != 0) return;
  uint8_t out[32];
  to_bytes(&scalar, out);
  require(std::memcmp(out, in, 32) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 33) return 0;
  const uint8_t* in = data + 1;
  switch (data[0] % 6) {
    case 0:
      point_round_trip(in, helios_point_from_bytes, helios_point_to_bytes, helios_point_to_selene_scalar,
                       selene_scalar_to_bytes);
      break;
    case 1:
      point_round_trip(in, selene_point_from_bytes, selene_point_to_bytes, selene_point_to_helios_scalar,
                       helios_scalar_to_bytes);
      break;
    case 2:
      scalar_round_trip(in, helios_scalar_from_bytes, helios_scalar_to_bytes);
      break;
    case 3:
      scalar_round_trip(in, selene_scalar_from_bytes, selene_scalar_to_bytes);
      break;
    case 4: {
      // Any 32 bytes as a Selene scalar's memory form.
      fcmp_pp_selene_scalar scalar;
      std::memcpy(scalar.bytes, in, 32);
      uint8_t out[32];
      selene_scalar_to_bytes(&scalar, out);
      require(less_than(out, kP25519));
      break;
    }
    default: {
      // Any 32 bytes as a Helios scalar's memory form are copied out as they are.
      fcmp_pp_helios_scalar scalar;
      std::memcpy(scalar.bytes, in, 32);
      uint8_t out[32];
      helios_scalar_to_bytes(&scalar, out);
      require(std::memcmp(out, in, 32) == 0);
      break;
    }
  }
  return 0;
}
