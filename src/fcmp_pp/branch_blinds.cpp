// Random branch blinds: one non-zero scalar of the commitment's curve drawn
// from the operating system, prepared against that curve's h.
#include <optional>
#include <utility>

#include "crypto/fcmps/branch_blind.h"
#include "input-proofs/fcmp_generators.h"
#include "platform/random.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/c_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp::c_interface {
namespace {

// Draws the blind; a zero one is not redrawn (-2). `h()`, which forces the
// generator set, is called only for a usable blind.
template <typename Object, typename P, typename H>
int generate_branch_blind(Object** out, H h) {
  if (out == nullptr) return -1;
  OsRandom rng;
  typename P::Scalar b = P::Scalar::random(rng);
  std::optional<BranchBlind<P>> blind = BranchBlind<P>::new_(h, b);
  wipe_value(b);
  if (!blind) return -2;
  *out = new_object<Object>(std::move(*blind));
  return 0;
}

}  // namespace
}  // namespace fcmp::c_interface

extern "C" {

int generate_selene_branch_blind(fcmp_pp_selene_branch_blind** branch_blind_out) noexcept {
  using namespace fcmp;
  return c_interface::boundary([&] {
    return c_interface::generate_branch_blind<fcmp_pp_selene_branch_blind, SelenePoint>(
        branch_blind_out, []() -> const SelenePoint& { return SELENE_FCMP_GENERATORS().h(); });
  });
}

int generate_helios_branch_blind(fcmp_pp_helios_branch_blind** branch_blind_out) noexcept {
  using namespace fcmp;
  return c_interface::boundary([&] {
    return c_interface::generate_branch_blind<fcmp_pp_helios_branch_blind, HeliosPoint>(
        branch_blind_out, []() -> const HeliosPoint& { return HELIOS_FCMP_GENERATORS().h(); });
  });
}

}  // extern "C"
