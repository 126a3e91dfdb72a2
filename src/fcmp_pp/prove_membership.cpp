// fcmp_pp_prove_membership: one membership proof over copies of the host's
// prove inputs. Counts are checked on the handles before anything is
// copied, and every check that can reject the inputs runs before the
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
#include "src/fcmp_pp/generator_capacity.hpp"
#include "src/fcmp_pp/prove_input.hpp"
#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_params.h"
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
bool branches_fit(const Path& path) {
  if (path.leaves.size() > layers::kOutputsPerLeafBranch) return false;
  for (const C1Branch& layer : path.c1_layers) {
    if (layer.size() > layers::kSeleneBranchWidth) return false;
  }
  for (const C2Branch& layer : path.c2_layers) {
    if (layer.size() > layers::kHeliosBranchWidth) return false;
  }
  return true;
}

// Whether the handles can make one proof over n_layers layers, from their
// counts and widths alone: rows within the generators, every path of
// n_layers layers (as many Helios layers as Selene ones, or one more) with
// branches that fit, and n times the per-input branch blinds of each
// curve. Runs before anything is copied, so what the copies take is
// bounded by the generators, whatever the host repeats. Paths that pass
// still have to agree on their root branch.
bool handles_fit(const fcmp_pp_prove_input* const* inputs, size_t n, size_t n_layers) {
  if (n == 0 || n_layers == 0 || !rows_within_generators(n, n_layers)) return false;
  const size_t selene_per_input = layers::selene_branches_per_input(n_layers);
  const size_t helios_per_input = layers::helios_branches_per_input(n_layers);
  // Rows within the generators keep n times either per-input count below
  // 2^16, and each running total stays at most that product.
  size_t selene_blinds = 0;
  size_t helios_blinds = 0;
  for (size_t k = 0; k < n; ++k) {
    const fcmp_pp_prove_input& input = *inputs[k];
    const size_t helios_layers = input.path.c2_layers.size();
    const size_t selene_layers = input.path.c1_layers.size();
    if (helios_layers != n_layers / 2 || selene_layers != (n_layers - 1) / 2) return false;
    if (!branches_fit(input.path)) return false;
    if (input.selene_branch_blinds.size() > selene_per_input * n - selene_blinds) return false;
    if (input.helios_branch_blinds.size() > helios_per_input * n - helios_blinds) return false;
    selene_blinds += input.selene_branch_blinds.size();
    helios_blinds += input.helios_branch_blinds.size();
  }
  return selene_blinds == selene_per_input * n && helios_blinds == helios_per_input * n;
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

// The proof bytes, then as much of the trailer as fits. A buffer of length
// 0 may be null and is not touched.
int write_proof(const Fcmp& proof, size_t buffer_len, uint8_t* buffer) {
  if (buffer_len == 0) return -2;
  const size_t body = proof.proof.size();
  std::memcpy(buffer, proof.proof.data(), std::min(buffer_len, body));
  if (buffer_len < body) return -2;
  const size_t trailer = std::min(buffer_len - body, proof.root_blind_pok.size());
  std::memcpy(buffer + body, proof.root_blind_pok.data(), trailer);
  return trailer < proof.root_blind_pok.size() ? -2 : 0;
}

// Proves from copies of inputs that handles_fit accepted, once their paths
// agree on the root branch, and writes min(buffer_len, proof size) bytes of
// the proof. The copies are wiped on every way out.
int prove_membership(ProveMembershipCopies copies, size_t buffer_len, uint8_t* buffer) {
  ProveMembershipCopies owned = std::move(copies);
  std::optional<Branches> branches = Branches::new_(std::move(owned.paths));
  if (!branches) return -1;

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
    if (!c_interface::handles_fit(inputs, n_inputs, n_layers)) return -1;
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
    return c_interface::prove_membership(std::move(copies), proof_len, proof_out);
  });
}

}  // extern "C"
