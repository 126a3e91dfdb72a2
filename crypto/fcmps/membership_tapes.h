// Both membership tapes, laid by one function for prover and verifier: the
// prover gives its values, the verifier none, and both get the same
// Variables and commitment counts. The order, which is part of the proof
// format: per input its branches below the root (the leaf branch, then
// layers 1 to L - 2), the root branch, every input's first layer, then one
// claimed point per branch below the root on the tape of the circuit that
// un-blinds it.
#pragma once

#include <cstddef>

#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/first_layer_tape.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/helioselene/field.h"
#include "platform/memory.h"

namespace fcmp {

struct MembershipTapes {
  // The prover's values, or only the commitment count in the verifier.
  VectorCommitmentTape<FieldElement> selene_tape;
  VectorCommitmentTape<HelioseleneField> helios_tape;
  BranchVariables branches;
  Vec<FirstLayerVariables> first_layers;
  // On the Selene tape: per Helios branch below the root, in order, the
  // claimed Helios point b·h that un-blinds its commitment.
  Vec<ClaimedPoint<HelioseleneDlogParameters>> helios_point_claims;
  // On the Helios tape: per Selene branch below the root, the claimed
  // Selene point.
  Vec<ClaimedPoint<HelioseleneDlogParameters>> selene_point_claims;
};

// The tapes of n inputs (n >= 1) of an n_layers-layer tree (n_layers >= 1),
// with commitments of rows.c1 Selene and rows.c2 Helios values. The
// prover's branches give the values: each input's output and output
// blinds, its branches and the root branch (lay_branches, whose failures
// are fatal here too), and one branch blind per branch below the root, a
// different count of which is fatal.
MembershipTapes lay_membership_tapes(const IpaRows& rows, size_t n, size_t n_layers,
                                     const BranchesWithBlinds* values);

}  // namespace fcmp
