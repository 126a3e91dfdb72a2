/*
 * Instantiates Circuit once for each of its two scalar fields.
 */
#include "crypto/fcmps/circuit-abstraction/circuit.h"

namespace fcmp {

template class Circuit<FieldElement>;
template class Circuit<HelioseleneField>;

}  // namespace fcmp
