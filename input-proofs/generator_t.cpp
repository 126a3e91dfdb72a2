/*
 * Decompresses the fixed point T once, on the first call; if its encoding does not decompress, the
 * call panics.
 */
#include "input-proofs/generator_t.h"

#include "input-proofs/compressed_point.h"
#include "platform/fatal.h"
#include "platform/once.h"

namespace fcmp {

const EdwardsPoint& T() {
  static const NoDestroy<EdwardsPoint> kT([] {
    const CtOption<EdwardsPoint> point = CompressedPoint::T.decompress();
    if (point.is_some.unwrap_u8() != 1) panic("called `Option::unwrap()` on a `None` value");
    return point.value;
  }());
  return kT.get();
}

}  // namespace fcmp
