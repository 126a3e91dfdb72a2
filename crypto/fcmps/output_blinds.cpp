/*
 * Prepares the i blind: the scalar is decomposed once, and that one decomposition is multiplied
 * against both U and V, so the two claims share digits.
 */
#include "crypto/fcmps/output_blinds.h"

#include "input-proofs/generators/ed25519_generators.h"

namespace fcmp {

std::optional<IBlind> IBlind::new_(const Scalar& s) {
  std::optional<ScalarDecomposition<Scalar>> decomposition = ScalarDecomposition<Scalar>::new_(s);
  // If decomposition fails, nothing is multiplied.
  if (!decomposition) return std::nullopt;
  ScalarMulAndDivisor<EdwardsPoint> u = ScalarMulAndDivisor<EdwardsPoint>::new_(FCMP_PLUS_PLUS_U(), *decomposition);
  ScalarMulAndDivisor<EdwardsPoint> v = ScalarMulAndDivisor<EdwardsPoint>::new_(FCMP_PLUS_PLUS_V(), *decomposition);
  return IBlind{std::move(*decomposition), std::move(u), std::move(v)};
}

}  // namespace fcmp
