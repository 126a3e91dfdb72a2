// The term of a multi-scalar multiplication: a (scalar, point) pair, scalar
// first, over any prime-order group.
#pragma once

#include <type_traits>
#include <utility>

#include "crypto/ed25519/group.h"
#include "platform/memory.h"

namespace fcmp {

template <Group G>
using MultiexpPair = std::pair<typename G::Scalar, G>;

// Overwrites a point's memory with zero, then makes it the identity.
template <Group G>
void wipe_point(G& point) {
  static_assert(std::is_trivially_copyable_v<G>);
  wipe_value(point);
  point = G::identity();
}

}  // namespace fcmp
