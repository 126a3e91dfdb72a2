/*
 * Holds the one instantiation of the Selene point arithmetic.
 */
#include "crypto/helioselene/selene.h"

namespace fcmp {

// Other users skip instantiating it because selene.h declares it extern.
template struct WeierstrassPoint<SeleneCurve>;

}  // namespace fcmp
