// Blind preparation and branch blinds on secret scalars: memcheck flags any
// branch or memory index that depends on them. The public decisions inside
// are whether the scalar has a decomposition (the function's code), whether
// the product has affine coordinates and whether the points have a divisor,
// which no valid blind can fail.
#include <array>
#include <cstdint>
#include <optional>

#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/branch_blind.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "ct_harness.h"
#include "platform/fatal.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fcmp::ct::secret;

std::array<uint8_t, 32> secret_bytes(const fcmp::Repr& r) {
  std::array<uint8_t, 32> bytes;
  std::copy(r.begin(), r.end(), bytes.begin());
  secret(bytes.data(), bytes.size());
  return bytes;
}

template <typename P>
void branch_blind_on_secret_scalar() {
  const P h = P::generator() * fcmp::ct::fixed_scalar<typename P::Scalar>(9);
  typename P::Scalar b = fcmp::ct::fixed_scalar<typename P::Scalar>(10);
  secret(b);
  std::optional<fcmp::BranchBlind<P>> blind = fcmp::BranchBlind<P>::new_([&] { return h; }, b);
  if (!blind) fcmp::panic("a non-zero blind has a branch blind");
}

}  // namespace

// The three preparations on a secret scalar, then a secret zero and a
// secret non-canonical value, which are refused.
CT_CASE(blind_preparation) {
  const auto s = secret_bytes(fcmp::ct::fixed_scalar<fcmp::Scalar>(7).to_repr());
  fcmp_pp_prepared_blind* prepared = nullptr;
  fcmp_pp_i_blind* i = nullptr;
  if (blind_o_blind(s.data(), &prepared) != 0) fcmp::panic("blind_o_blind refused a blind");
  destroy_blinded_o_blind(prepared);
  if (blind_c_blind(s.data(), &prepared) != 0) fcmp::panic("blind_c_blind refused a blind");
  destroy_blinded_c_blind(prepared);
  if (blind_i_blind(s.data(), &i) != 0) fcmp::panic("blind_i_blind refused a blind");
  destroy_blinded_i_blind(i);

  fcmp::Repr high{};
  high[31] = 0x20;  // 2^253, not below the group order
  for (const fcmp::Repr& refused : {fcmp::Repr{}, high}) {
    const auto bytes = secret_bytes(refused);
    if (blind_o_blind(bytes.data(), &prepared) != -2) fcmp::panic("blind_o_blind took a refused scalar");
  }
}

CT_CASE(branch_blinds) {
  branch_blind_on_secret_scalar<fcmp::HeliosPoint>();
  branch_blind_on_secret_scalar<fcmp::SelenePoint>();
}
