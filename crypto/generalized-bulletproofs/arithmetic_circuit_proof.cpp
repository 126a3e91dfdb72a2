/*
 * Both curve instantiations, compiled once here for the header's extern declarations.
 */
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"

namespace fcmp {

template class ArithmeticCircuitStatement<Helios>;
template class ArithmeticCircuitStatement<Selene>;

}  // namespace fcmp
