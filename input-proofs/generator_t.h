// The Ed25519 generator T, a fixed point besides the base point G.
#pragma once

#include "crypto/ed25519/edwards_point.h"

namespace fcmp {

// T, decompressed from CompressedPoint::T on first use (concurrent first
// callers wait for the one construction) and shared read-only afterwards.
const EdwardsPoint& T();

}  // namespace fcmp
