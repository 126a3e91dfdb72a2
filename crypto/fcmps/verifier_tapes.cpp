/*
 * Gives the verifier the same Variables as the prover by running two value-less tapes through the
 * prover's append sequence, commitment for commitment.
 */
#include "crypto/fcmps/verifier_tapes.h"

#include <optional>

#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/vector_commitment_tape.h"

namespace fcmp {

VerifierTapes lay_verifier_tapes(const IpaRows& rows, size_t n, size_t n_layers) {
  // Capacity hints only: n·n_layers commitments per tape, and half that many branches.
  const size_t reserve = checked_mul(n, n_layers);
  VectorCommitmentTape<FieldElement> selene_tape(rows.c1, reserve, reserve / 2);
  VectorCommitmentTape<HelioseleneField> helios_tape(rows.c2, reserve, reserve / 2);
  VerifierTapes out;

  // With one layer the root is the only branch, so no per-input branches and no claimed points are
  // laid.
  if (n_layers >= 2) {
    out.selene_branches.reserve(checked_mul(n, layers::selene_branches_per_input(n_layers)));
    out.helios_branches.reserve(checked_mul(n, layers::helios_branches_per_input(n_layers)));
    for (size_t k = 0; k < n; ++k) {
      out.selene_branches.push_back(selene_tape.append_branch(layers::kLeafBranchWidth, std::nullopt));
      // Layers strictly between the leaf and the root go to one curve or the other by
      // layers::on_helios; the root layer is laid once, below.
      for (size_t layer = 1; layer + 1 < n_layers; ++layer) {
        if (layers::on_helios(layer)) {
          out.helios_branches.push_back(helios_tape.append_branch(layers::kHeliosBranchWidth, std::nullopt));
        } else {
          out.selene_branches.push_back(selene_tape.append_branch(layers::kSeleneBranchWidth, std::nullopt));
        }
      }
    }
  }
  // The root branch must come before any first layer or claim, because a branch is fatal once
  // chunked content exists.
  const size_t root_width = layers::branch_width(n_layers - 1);
  out.root_branch = layers::root_on_selene(n_layers) ? selene_tape.append_branch(root_width, std::nullopt)
                                                     : helios_tape.append_branch(root_width, std::nullopt);

  out.first_layers.reserve(n);
  for (size_t k = 0; k < n; ++k) out.first_layers.push_back(append_first_layer(selene_tape, std::nullopt));

  out.selene_claims.reserve(out.helios_branches.size());
  out.helios_claims.reserve(out.selene_branches.size());
  // Each branch's claimed point goes on the other curve's tape, so the counts cross.
  for (size_t k = 0; k < out.helios_branches.size(); ++k) {
    out.selene_claims.push_back(selene_tape.append_claimed_point(std::nullopt));
  }
  for (size_t k = 0; k < out.selene_branches.size(); ++k) {
    out.helios_claims.push_back(helios_tape.append_claimed_point(std::nullopt));
  }
  out.selene_commitments = selene_tape.commitment_count();
  out.helios_commitments = helios_tape.commitment_count();
  return out;
}

}  // namespace fcmp
