/*
 * Explicit instantiations for all three point types, matching the header's extern declarations.
 */
#include "multiexp/multiexp_curves.h"

namespace fcmp {

FCMP_MULTIEXP_INSTANCE(, HeliosPoint);
FCMP_MULTIEXP_INSTANCE(, SelenePoint);
FCMP_MULTIEXP_INSTANCE(, EdwardsPoint);

}  // namespace fcmp
