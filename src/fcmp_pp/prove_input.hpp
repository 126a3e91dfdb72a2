// The C interface's path and prove-input objects: an input's position in
// the tree, and everything the membership prover needs of one input.
#pragma once

#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/output_blinds.h"
#include "platform/memory.h"
#include "src/fcmp_pp/fcmp_pp.h"

struct fcmp_pp_path {
  fcmp::Path path;
};

// Deep copies of a path, an output's blinds and the input's branch blinds,
// in the order the host gave them.
struct fcmp_pp_prove_input {
  fcmp::Path path;
  fcmp::OutputBlinds output_blinds;
  fcmp::SecretVec<fcmp::BranchBlind<fcmp::SelenePoint>> selene_branch_blinds;
  fcmp::SecretVec<fcmp::BranchBlind<fcmp::HeliosPoint>> helios_branch_blinds;
};
