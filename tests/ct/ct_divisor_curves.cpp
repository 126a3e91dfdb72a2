// Projective divisor arithmetic and the divisor-curve maps on secret points:
// memcheck flags any branch or index that depends on them. The fatal checks
// of batch_to_xy and of the Wei25519 map test values that no valid input can
// fail; the library declassifies them.
#include <span>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/projective.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/divisor_curves.h"
#include "ct_harness.h"

namespace {

using namespace fcmp;

// A finite point held with z != 1, computed before anything is marked.
template <typename P>
Projective<P> fixed_point(uint8_t seed) {
  using F = CoordinateField<P>;
  const Projective<P> affine = Projective<P>::from_point(P::generator() * ct::fixed_scalar<typename P::Scalar>(seed));
  const F k = F::from_u64(seed + 2u);
  return {affine.x * k, affine.y * k, affine.z * k};
}

template <typename P>
void check_projective() {
  using Proj = Projective<P>;
  Proj a = fixed_point<P>(1), b = fixed_point<P>(2), id = Proj::identity();
  Proj a_again = fixed_point<P>(1), a_negated{a.x, -a.y, a.z};
  Choice c = Choice::from_bit(1);
  ct::secret(a);
  ct::secret(b);
  ct::secret(id);
  ct::secret(a_again);
  ct::secret(a_negated);
  ct::secret(c);

  // General, equal, opposite and identity operands take the same path.
  Proj sums[] = {Proj::add(a, b), Proj::add(a, a_again), Proj::add(a, a_negated), Proj::add(id, b),
                 Proj::add(a, id)};
  Proj doubles[] = {a.double_(), id.double_()};
  Choice eq[] = {a.ct_eq(b), a.ct_eq(id)};
  Proj chosen = Proj::conditional_select(a, b, c);
  const Proj finite[] = {a, b, a_again};
  auto affine = Proj::batch_to_xy(std::span<const Proj>(finite));

  ct::public_(sums);
  ct::public_(doubles);
  ct::public_(eq);
  ct::public_(chosen);
  ct::public_(affine.data(), affine.size() * sizeof(affine[0]));
}

// to_xy of a point and of the identity; whether the result is present is
// only read after declassification.
template <typename P>
void check_to_xy() {
  P point = P::generator() * ct::fixed_scalar<typename P::Scalar>(3);
  P identity = P::identity();
  ct::secret(point);
  ct::secret(identity);
  auto image = DivisorCurveAdapter<P>::to_xy(point);
  auto none = DivisorCurveAdapter<P>::to_xy(identity);
  Projective<P> from_point = Projective<P>::from_point(point);
  ct::public_(image);
  ct::public_(none);
  ct::public_(from_point);
}

CT_CASE(projective_wei25519) { check_projective<EdwardsPoint>(); }
CT_CASE(projective_helios) { check_projective<HeliosPoint>(); }
CT_CASE(projective_selene) { check_projective<SelenePoint>(); }
CT_CASE(to_xy_ed25519) { check_to_xy<EdwardsPoint>(); }
CT_CASE(to_xy_helios) { check_to_xy<HeliosPoint>(); }
CT_CASE(to_xy_selene) { check_to_xy<SelenePoint>(); }

}  // namespace
