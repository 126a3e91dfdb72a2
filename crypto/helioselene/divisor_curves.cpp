/*
 * Each curve's interpolation basis over 131 points is a function-local static: built once, on the
 * first call (thread-safe by the language), then returned to every caller.
 */
#include "crypto/helioselene/divisor_curves.h"

#include "platform/once.h"

namespace fcmp {

namespace {
constexpr size_t kBasisSize = 131;
}  // namespace

const Interpolator<FieldElement>& DivisorCurveAdapter<HeliosPoint>::interpolator_for_scalar_mul() {
  static const NoDestroy<Interpolator<FieldElement>> kBasis(kBasisSize);
  return kBasis.get();
}

// Selene's coordinates are HelioseleneField, so it needs a basis separate from Helios's.
const Interpolator<HelioseleneField>& DivisorCurveAdapter<SelenePoint>::interpolator_for_scalar_mul() {
  static const NoDestroy<Interpolator<HelioseleneField>> kBasis(kBasisSize);
  return kBasis.get();
}

}  // namespace fcmp
