// The three decompositions, built once here rather than in every user.
#include "crypto/divisors/scalar_decomposition.h"

namespace fcmp {

template class ScalarDecomposition<Scalar>;
template class ScalarDecomposition<HelioseleneField>;
template class ScalarDecomposition<FieldElement>;

}  // namespace fcmp
