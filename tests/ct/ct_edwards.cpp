// Ed25519 points and scalars run without secret-dependent branches or
// memory indices.
#include <cstring>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "ct_harness.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Repr;
using fcmp::Scalar;
using fcmp::ct::fixed_scalar;
using fcmp::ct::public_;
using fcmp::ct::secret;

}  // namespace

// The operands are built from fixed values before being marked, so only the multiplication p·k
// runs on secrets.
CT_CASE(edwards_mul) {
  EdwardsPoint p = EdwardsPoint::generator() * fixed_scalar<Scalar>(1);
  Scalar k = fixed_scalar<Scalar>(2);
  secret(p);
  secret(k);
  EdwardsPoint r = p * k;
  public_(r);
  public_(p);
  public_(k);
}

CT_CASE(edwards_add_double_neg) {
  EdwardsPoint p = EdwardsPoint::generator() * fixed_scalar<Scalar>(3);
  EdwardsPoint q = EdwardsPoint::generator() * fixed_scalar<Scalar>(4);
  secret(p);
  secret(q);
  // The result is 2(p+q) + q, then + p - q, so r = 3p + 2q. With p = 3G and q = 4G that is 17G.
  // Neither comparison below holds, and both are read only after public_.
  EdwardsPoint r = (p + q).double_() - (-q);
  r += p;
  r -= q;
  fcmp::Choice same = r.ct_eq(p);
  fcmp::Choice identity = r.is_identity();
  public_(r);
  public_(same);
  public_(identity);
}

CT_CASE(edwards_select_and_zeroize) {
  EdwardsPoint p = EdwardsPoint::generator();
  EdwardsPoint q = p.double_();
  fcmp::Choice c = fcmp::Choice::from_bit(1);
  secret(c);
  EdwardsPoint r = EdwardsPoint::conditional_select(p, q, c);
  // r is marked again after the select so that zeroize also runs on a secret value.
  secret(r);
  r.zeroize();
  public_(r);
}

CT_CASE(edwards_encode_decode) {
  Repr bytes = (EdwardsPoint::generator() * fixed_scalar<Scalar>(5)).to_bytes();
  // The bytes of 5·G are secret. The decoded value is re-encoded whatever is_some says, so success
  // and failure take the same path.
  secret(bytes);
  fcmp::CtOption<EdwardsPoint> decoded = EdwardsPoint::from_bytes(bytes);
  Repr again = decoded.value.to_bytes();
  public_(decoded);
  public_(again);
}

CT_CASE(ed25519_scalar_ops) {
  Scalar a = fixed_scalar<Scalar>(6), b = fixed_scalar<Scalar>(7);
  Repr encoded = a.to_repr();
  uint8_t wide[64];
  // The 64 bytes of 0x5a are input for the wide reduction.
  std::memset(wide, 0x5a, sizeof wide);
  fcmp::Choice c = fcmp::Choice::from_bit(1);
  secret(a);
  secret(b);
  secret(encoded);
  secret(wide);
  secret(c);
  Scalar r = (a + b) * (a - b);
  r = -r;
  fcmp::CtOption<Scalar> inv = r.invert();
  fcmp::CtOption<Scalar> decoded = Scalar::from_repr(encoded);
  Scalar reduced = Scalar::from_uniform_bytes(std::span<const uint8_t, 64>(wide));
  Scalar chosen = Scalar::conditional_select(a, b, c);
  // Two Choices are combined with | rather than a branch.
  fcmp::Choice eq = a.ct_eq(b) | a.is_zero();
  public_(r);
  public_(inv);
  public_(decoded);
  public_(reduced);
  public_(chosen);
  public_(eq);
}
