/*
 * Compiles IpStatement once for Helios and Selene; the header's extern template declarations refer
 * to these.
 */
#include "crypto/generalized-bulletproofs/inner_product.h"

namespace fcmp {

template class IpStatement<Helios>;
template class IpStatement<Selene>;

}  // namespace fcmp
