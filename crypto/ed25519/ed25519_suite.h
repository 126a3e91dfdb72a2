// The Ed25519 curve suite: its scalars, its points and their byte readers.
#pragma once

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/reader.h"
#include "crypto/ed25519/scalar.h"

namespace fcmp {

struct Ed25519 {
  using F = Scalar;
  using G = EdwardsPoint;

  // One canonical scalar (below l); otherwise "non-canonical scalar".
  static ReadResult<F> read_F(ByteReader& reader) { return read_scalar<F>(reader); }

  // One point of the prime-order subgroup in its canonical encoding:
  // "invalid point" when the bytes do not decode to such a point,
  // "non-canonical point" when they do but are not its canonical encoding.
  static ReadResult<G> read_G(ByteReader& reader) {
    Repr buf{};
    if (!take_32(reader, buf)) return ReadResult<G>::err(kUnexpectedEof);
    const CtOption<G> decoded = G::from_bytes(buf);
    if (decoded.is_some.unwrap_u8() != 1) return ReadResult<G>::err(kInvalidPoint);
    if (!is_canonical_encoding(buf)) return ReadResult<G>::err(kNonCanonicalPoint);
    return ReadResult<G>::ok(decoded.value);
  }

  // Whether bytes that decompress are the canonical encoding of their point,
  // decided without re-encoding it (which costs an inversion): decompression
  // takes y modulo p and gives x the parity of bit 255, which x = 0 cannot
  // have. So the encoding is canonical unless y >= p, or bit 255 is set on
  // y = 1 or y = p - 1, the two points with x = 0.
  static bool is_canonical_encoding(const Repr& bytes) {
    const uint8_t top = static_cast<uint8_t>(bytes[31] & 0x7f);
    bool middle_ones = true, middle_zeros = true;
    for (size_t i = 1; i < 31; ++i) {
      middle_ones = middle_ones && bytes[i] == 0xff;
      middle_zeros = middle_zeros && bytes[i] == 0;
    }
    const bool at_least_p = middle_ones && top == 0x7f && bytes[0] >= 0xed;
    const bool x_zero = (middle_zeros && top == 0 && bytes[0] == 0x01) ||
                        (middle_ones && top == 0x7f && bytes[0] == 0xec);
    return !at_least_p && !(x_zero && (bytes[31] & 0x80) != 0);
  }
};

}  // namespace fcmp
