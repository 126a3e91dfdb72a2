// fcmp_pp_prove_membership: one membership proof over copies of the host's
// prove inputs. Every check that can reject the inputs runs before the
// parameters are first built.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <variant>

#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/output_blinds.h"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/prove_input.hpp"
#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_params.h"
#include "input-proofs/fcmp_generators.h"
#include "input-proofs/fcmp_params.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/random.h"

namespace fcmp::c_interface {
namespace {

// Working copies of every input's path, output blinds and branch blinds
// (each input's Selene, resp. Helios, blinds after the previous input's).
struct ProveMembershipCopies {
  SecretVec<Path> paths;
  SecretVec<OutputBlinds> output_blinds;
  SecretVec<BranchBlind<SelenePoint>> selene_branch_blinds;
  SecretVec<BranchBlind<HeliosPoint>> helios_branch_blinds;
};

// Leaf chunks of at most 38 outputs, Selene branches of at most 38 values,
// Helios branches of at most 18: no wider branch fits its commitment.
bool branches_fit(const SecretVec<Path>& paths) {
  for (const Path& path : paths) {
    if (path.leaves.size() > layers::kOutputsPerLeafBranch) return false;
    for (const C1Branch& layer : path.c1_layers) {
      if (layer.size() > layers::kSeleneBranchWidth) return false;
    }
    for (const C2Branch& layer : path.c2_layers) {
      if (layer.size() > layers::kHeliosBranchWidth) return false;
    }
  }
  return true;
}

// The first layer adds o·T to O~, i·U to I~, i·V to R and c·G to C~ by
// chords, which need distinct x coordinates. Blinds crafted against their
// output (O = 2·o·T gives O~ = o·T) would meet the prover's fatal zero
// inverse, so they are refused here.
bool first_layer_additions_defined(const BranchesWithBlinds& branches) {
  Choice clash;
  for (const BranchesWithBlinds::PerInput& record : branches.per_input) {
    const OutputBlinds& blinds = record.output_blinds;
    clash |= record.input.o_tilde.x.ct_eq(blinds.o.scalar_mul_and_divisor.x);
    clash |= record.input.i_tilde.x.ct_eq(blinds.i.scalar_mul_and_divisor_u.x);
    clash |= record.input.r.x.ct_eq(blinds.i.scalar_mul_and_divisor_v.x);
    clash |= record.input.c_tilde.x.ct_eq(blinds.c.scalar_mul_and_divisor.x);
  }
  return !declassify(clash);
}

// The proof bytes, then as much of the trailer as fits.
int write_proof(const Fcmp& proof, size_t buffer_len, uint8_t* buffer) {
  const size_t body = proof.proof.size();
  std::memcpy(buffer, proof.proof.data(), std::min(buffer_len, body));
  if (buffer_len < body) return -2;
  const size_t trailer = std::min(buffer_len - body, proof.root_blind_pok.size());
  std::memcpy(buffer + body, proof.root_blind_pok.data(), trailer);
  return trailer < proof.root_blind_pok.size() ? -2 : 0;
}

// Checks the copies against each other and the layer count, then proves
// and writes min(buffer_len, proof size) bytes of the proof. The copies
// are wiped on every way out.
int prove_membership(ProveMembershipCopies copies, size_t n_layers, size_t buffer_len, uint8_t* buffer) {
  ProveMembershipCopies owned = std::move(copies);
  const size_t n = owned.paths.size();
  if (!branches_fit(owned.paths)) return -1;
  std::optional<Branches> branches = Branches::new_(std::move(owned.paths));
  if (!branches) return -1;

  const size_t selene_blinds = owned.selene_branch_blinds.size();
  const size_t helios_blinds = owned.helios_branch_blinds.size();
  if (selene_blinds != branches->c1_blind_count()) return -1;
  if (helios_blinds != branches->c2_blind_count()) return -1;
  if (n_layers != checked_add(selene_blinds, helios_blinds) / n + 1) return -1;
  // Rows beyond the generator sets are refused before anything is made.
  const std::optional<IpaRows> rows = Fcmp::ipa_rows(n, n_layers);
  if (!rows || rows->c1 > kSeleneGeneratorsLength || rows->c2 > kHeliosGeneratorsLength) return -1;

  std::variant<BranchesWithBlinds, FcmpError> blinded =
      std::move(*branches).blind(std::move(owned.output_blinds), std::move(owned.selene_branch_blinds),
                                 std::move(owned.helios_branch_blinds));
  BranchesWithBlinds* with_blinds = std::get_if<BranchesWithBlinds>(&blinded);
  if (with_blinds == nullptr) return -1;
  if (!first_layer_additions_defined(*with_blinds)) return -1;

  const FcmpParams& params = FCMP_PARAMS();
  OsRandom rng;
  std::variant<Fcmp, FcmpError> proven = Fcmp::prove(rng, params, std::move(*with_blinds));
  const Fcmp* proof = std::get_if<Fcmp>(&proven);
  if (proof == nullptr) return -1;
  return write_proof(*proof, buffer_len, buffer);
}

}  // namespace
}  // namespace fcmp::c_interface

extern "C" {

int fcmp_pp_prove_membership(fcmp_pp_prove_input* const* inputs, size_t n_inputs, size_t n_layers,
                             size_t proof_len, uint8_t* proof_out) noexcept {
  using namespace fcmp;
  return c_interface::boundary([&] {
    c_interface::ProveMembershipCopies copies;
    copies.paths.reserve(n_inputs);
    copies.output_blinds.reserve(n_inputs);
    for (size_t k = 0; k < n_inputs; ++k) copies.paths.push_back(inputs[k]->path);
    for (size_t k = 0; k < n_inputs; ++k) copies.output_blinds.push_back(inputs[k]->output_blinds);
    for (size_t k = 0; k < n_inputs; ++k) {
      for (const BranchBlind<SelenePoint>& blind : inputs[k]->selene_branch_blinds) {
        copies.selene_branch_blinds.push_back(blind);
      }
    }
    for (size_t k = 0; k < n_inputs; ++k) {
      for (const BranchBlind<HeliosPoint>& blind : inputs[k]->helios_branch_blinds) {
        copies.helios_branch_blinds.push_back(blind);
      }
    }
    return c_interface::prove_membership(std::move(copies), n_layers, proof_len, proof_out);
  });
}

}  // extern "C"
