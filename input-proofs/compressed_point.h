// A compressed Ed25519 point as it is stored: y little-endian in bits 0-254
// and the parity of x in bit 255.
#pragma once

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/ff.h"
#include "platform/choice.h"

namespace fcmp {

struct CompressedPoint {
  Repr bytes;

  // The encoding of the generator T.
  static const CompressedPoint T;

  // The point these bytes are the canonical encoding of, or nothing: y must
  // be below 2^255 - 19, must have an x on the curve, and the parity bit
  // must be clear when x = 0. There is no subgroup check, so points of small
  // order decompress too. Constant time.
  CtOption<EdwardsPoint> decompress() const;
};

inline constexpr CompressedPoint CompressedPoint::T{{0xdc, 0x42, 0xe1, 0xd3, 0x30, 0x7b, 0x2d, 0x4b,
                                                     0x3b, 0x02, 0x72, 0x9a, 0xbe, 0x57, 0x7e, 0x23,
                                                     0x1d, 0x79, 0x47, 0x81, 0x41, 0xcb, 0x5b, 0x31,
                                                     0x0c, 0xa9, 0xfa, 0x6e, 0x12, 0x76, 0x16, 0xa3}};

}  // namespace fcmp
