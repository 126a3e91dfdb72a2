// The process-wide membership-proof parameters.
#pragma once

#include "crypto/fcmps/fcmp_params.h"

namespace fcmp {

// Built on first use (concurrent first callers wait for the one
// construction) and shared read-only afterwards. Building it forces, in
// this order, SELENE_FCMP_GENERATORS, HELIOS_FCMP_GENERATORS,
// SELENE_HASH_INIT, HELIOS_HASH_INIT, T, FCMP_PLUS_PLUS_U and
// FCMP_PLUS_PLUS_V; the parameters share the two generator sets with those
// constants.
const FcmpParams& FCMP_PARAMS();

}  // namespace fcmp
