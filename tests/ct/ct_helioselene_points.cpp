// Helios and Selene point operations on secret points, scalars, choices and
// bytes: memcheck flags any branch or index that depends on them.
#include <span>
#include <utility>

#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "ct_harness.h"

namespace {

using namespace fcmp;

// Deterministic points and scalar, computed before anything is marked.
template <typename P>
void check_point_ops() {
  const P base = P::generator() * ct::fixed_scalar<typename P::Scalar>(1);
  const P other = P::generator() * ct::fixed_scalar<typename P::Scalar>(2);

  P a = base, b = other;
  typename P::Scalar k = ct::fixed_scalar<typename P::Scalar>(3);
  ct::secret(a);
  ct::secret(b);
  ct::secret(k);

  P sum = a + b;
  P doubled = a.double_();
  P product = a * k;
  P moved = b.mul(std::move(k));
  Choice c = Choice::from_bit(1);
  ct::secret(c);
  P chosen = P::conditional_select(a, b, c);
  Choice id = sum.is_identity();
  Choice eq = a.ct_eq(b);
  Repr encoded = product.to_bytes();

  ct::public_(sum);
  ct::public_(doubled);
  ct::public_(product);
  ct::public_(moved);
  ct::public_(chosen);
  ct::public_(id);
  ct::public_(eq);
  ct::public_(encoded);

  // Decoding secret bytes: a valid encoding and a rejected one.
  Repr good = base.to_bytes();
  Repr bad = good;
  bad[31] ^= 0x7f;
  ct::secret(good);
  ct::secret(bad);
  CtOption<P> decoded_good = P::from_bytes(good);
  CtOption<P> decoded_bad = P::from_bytes(bad);
  ct::public_(decoded_good);
  ct::public_(decoded_bad);

  typename P::Base x = base.x, y = base.y;
  ct::secret(x);
  ct::secret(y);
  CtOption<P> from_xy = P::from_xy(x, y);
  ct::public_(from_xy);
}

CT_CASE(helios_point_ops) { check_point_ops<HeliosPoint>(); }
CT_CASE(selene_point_ops) { check_point_ops<SelenePoint>(); }

}  // namespace
