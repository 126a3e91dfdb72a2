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
  static ReadResult<G> read_G(ByteReader& reader) { return read_point_reencoded<G>(reader); }
};

}  // namespace fcmp
