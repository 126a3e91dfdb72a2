#include "input-proofs/compressed_point.h"

namespace fcmp {

CtOption<EdwardsPoint> CompressedPoint::decompress() const {
  // Decompression takes y modulo p and ignores a parity bit on x = 0; the
  // re-encoding is canonical, so comparing it with the input rejects both.
  const CtOption<EdwardsPoint> candidate = EdwardsPoint::from_bytes_any_order(bytes);
  const Repr encoded = candidate.value.to_bytes();
  const Choice valid = candidate.is_some & ct_eq_bytes(encoded.data(), bytes.data(), bytes.size());
  return {EdwardsPoint::conditional_select(EdwardsPoint(), candidate.value, valid), valid};
}

}  // namespace fcmp
