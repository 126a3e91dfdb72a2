/*
 * Builds the membership-proof parameters once, on the first call of FCMP_PARAMS. It combines both
 * generator sets, both hash-initialisation points, the Ed25519 base point, T, U and V.
 */
#include "input-proofs/fcmp_params.h"

#include "input-proofs/fcmp_generators.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/generators/hash_init.h"
#include "platform/once.h"

namespace fcmp {
namespace {

FcmpParams build_fcmp_params() {
  // Each force is a statement of its own, so the order is fixed.
  const Generators<SelenePoint>& selene_generators = SELENE_FCMP_GENERATORS();
  const Generators<HeliosPoint>& helios_generators = HELIOS_FCMP_GENERATORS();
  const SelenePoint& selene_hash_init = SELENE_HASH_INIT();
  const HeliosPoint& helios_hash_init = HELIOS_HASH_INIT();
  const EdwardsPoint& t = T();
  const EdwardsPoint& u = FCMP_PLUS_PLUS_U();
  const EdwardsPoint& v = FCMP_PLUS_PLUS_V();
  // The base point is passed as its own argument, ahead of T, U and V.
  return FcmpParams::new_(selene_generators, helios_generators, selene_hash_init, helios_hash_init,
                          EdwardsPoint::generator(), t, u, v);
}

}  // namespace

const FcmpParams& FCMP_PARAMS() {
  static const NoDestroy<FcmpParams> kParams(build_fcmp_params());
  return kParams.get();
}

}  // namespace fcmp
