// The blind of one branch commitment below the tree root: a random non-zero
// scalar b of the commitment's curve, prepared with its decomposition and
// the divisor of b·h, h being the blinding generator of that curve's
// generator set. The circuit of the other curve proves knowledge of b when
// it un-blinds the published commitment + b·h.
#pragma once

#include "crypto/fcmps/prepared_scalar_mul.h"
#include "crypto/helioselene/divisor_curves.h"

namespace fcmp {

// P is SelenePoint (the blind of a Selene commitment, a FieldElement) or
// HeliosPoint (a HelioseleneField); new_(h, b) takes a getter of h.
template <DivisorCurve P>
using BranchBlind = PreparedScalarMul<P>;

}  // namespace fcmp
