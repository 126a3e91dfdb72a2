// The Ed25519 generators U and V of the key-image generator's blind.
#pragma once

#include "crypto/ed25519/edwards_point.h"

namespace fcmp {

// U and V, each decompressed from its fixed encoding on first use
// (concurrent first callers wait for the one construction) and shared
// read-only afterwards. Forcing one does not force the other.
const EdwardsPoint& FCMP_PLUS_PLUS_U();
const EdwardsPoint& FCMP_PLUS_PLUS_V();

}  // namespace fcmp
