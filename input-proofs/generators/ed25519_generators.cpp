/*
 * Holds the fixed encodings of U and V and decompresses each once, on its own accessor's first
 * call, into a function-local static. A failed decompression is fatal.
 */
#include "input-proofs/generators/ed25519_generators.h"

#include <string_view>

#include "input-proofs/compressed_point.h"
#include "platform/fatal.h"
#include "platform/once.h"

namespace fcmp {
namespace {

// This fixed 32-byte encoding of U must decompress; otherwise the U accessor panics.
constexpr CompressedPoint kU{{0x8a, 0x94, 0x8e, 0x28, 0x54, 0x07, 0x3a, 0xa0, 0xbc, 0xb8, 0x2f,
                              0x86, 0x3c, 0x80, 0x86, 0x5b, 0x5c, 0xc9, 0xbe, 0x17, 0x97, 0x23,
                              0xfc, 0x1c, 0xbf, 0x1c, 0x25, 0xb8, 0x85, 0x59, 0x7e, 0x54}};
constexpr CompressedPoint kV{{0x1a, 0x42, 0x35, 0x09, 0xf7, 0x67, 0x5e, 0x91, 0x20, 0x11, 0xd1,
                              0x4b, 0x56, 0x10, 0xa8, 0x57, 0xdd, 0xd5, 0x88, 0x73, 0x34, 0x13,
                              0xb5, 0x15, 0xe0, 0x03, 0xbc, 0x40, 0x55, 0x85, 0x5b, 0xf1}};

// The point of a fixed encoding; failing to decompress it is fatal, reported
// at the caller's location.
EdwardsPoint decompress_or_panic(const CompressedPoint& encoding, std::string_view message,
                                 SourceLocation where = SourceLocation::current()) {
  const CtOption<EdwardsPoint> point = encoding.decompress();
  // The default SourceLocation argument is evaluated at the call site, so the panic reports the
  // accessor's line rather than this one.
  if (point.is_some.unwrap_u8() != 1) panic(message, where);
  return point.value;
}

}  // namespace

const EdwardsPoint& FCMP_PLUS_PLUS_U() {
  // The language runs this initialiser once, and concurrent first callers block until it has
  // finished.
  static const NoDestroy<EdwardsPoint> kPoint(
      decompress_or_panic(kU, "Failed to de-compress Varnok FCMP++ Generator U"));
  return kPoint.get();
}

const EdwardsPoint& FCMP_PLUS_PLUS_V() {
  static const NoDestroy<EdwardsPoint> kPoint(
      decompress_or_panic(kV, "Failed to de-compress Varnok FCMP++ Generator V"));
  return kPoint.get();
}

}  // namespace fcmp
