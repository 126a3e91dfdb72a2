/*
 * Explicitly instantiates the accumulator, proof view and generator set for both Helios and Selene
 * points, compiling their code here once.
 */
#include "crypto/generalized-bulletproofs/generators.h"

namespace fcmp {

template struct GbpBatchVerifier<HeliosPoint>;
template struct GbpBatchVerifier<SelenePoint>;
template class ProofGenerators<HeliosPoint>;
template class ProofGenerators<SelenePoint>;
// The header declares these two extern, so other translation units link to them instead of
// instantiating their own.
template class Generators<HeliosPoint>;
template class Generators<SelenePoint>;

}  // namespace fcmp
