// Both membership tapes as the verifier lays them, without values, in the
// order the prover fills them: per input its branches below the root (the
// leaf branch, then layers 1 to L - 2), the root branch, every input's
// first layer, then one claimed point per branch below the root on the
// tape of the circuit that un-blinds it.
#pragma once

#include <cstddef>

#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/first_layer_tape.h"
#include "crypto/fcmps/membership_circuit.h"
#include "platform/memory.h"

namespace fcmp {

struct VerifierTapes {
  // The number of commitments on each tape.
  size_t selene_commitments;
  size_t helios_commitments;
  Vec<Vec<Variable>> selene_branches;
  Vec<Vec<Variable>> helios_branches;
  Vec<Variable> root_branch;
  Vec<FirstLayerVariables> first_layers;
  // On the Selene tape, one per Helios branch; on the Helios tape, one per
  // Selene branch.
  Vec<ClaimedPoint<HelioseleneDlogParameters>> selene_claims;
  Vec<ClaimedPoint<HelioseleneDlogParameters>> helios_claims;
};

// The tapes of n inputs (n >= 1) of an n_layers-layer tree (n_layers >= 1),
// with commitments of rows.c1 Selene and rows.c2 Helios values.
VerifierTapes lay_verifier_tapes(const IpaRows& rows, size_t n, size_t n_layers);

}  // namespace fcmp
