/*
 * Holds the one explicit instantiation of WeierstrassPoint<HeliosCurve>, which the header's extern
 * template declaration leaves to this file.
 */
#include "crypto/helioselene/helios.h"

namespace fcmp {

template struct WeierstrassPoint<HeliosCurve>;

}  // namespace fcmp
