// Multi-scalar multiplication built once for each curve of the library:
// Helios, Selene and Ed25519. Callers include this header instead of
// multiexp.h so the algorithms are compiled in one place.
#pragma once

#include <span>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "multiexp/multiexp.h"

namespace fcmp {

#define FCMP_MULTIEXP_INSTANCE(EXTERN, G)                                          \
  EXTERN template G multiexp<G>(std::span<const MultiexpPair<G>>);                 \
  EXTERN template G multiexp_vartime<G>(std::span<const MultiexpPair<G>>);         \
  EXTERN template ScalarDigits prep_bits<G>(std::span<const MultiexpPair<G>>, uint8_t); \
  EXTERN template SecretVec<G> prep_tables<G>(std::span<const MultiexpPair<G>>, uint8_t)

FCMP_MULTIEXP_INSTANCE(extern, HeliosPoint);
FCMP_MULTIEXP_INSTANCE(extern, SelenePoint);
FCMP_MULTIEXP_INSTANCE(extern, EdwardsPoint);

}  // namespace fcmp
