// The C interface's blind objects: the opaque structs of the header around
// the library's prepared blinds.
#pragma once

#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/output_blinds.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "src/fcmp_pp/fcmp_pp.h"

struct fcmp_pp_prepared_blind {
  fcmp::PreparedBlind blind;
};

struct fcmp_pp_i_blind {
  fcmp::IBlind blind;
};

struct fcmp_pp_output_blinds {
  fcmp::OutputBlinds blinds;
};

struct fcmp_pp_selene_branch_blind {
  fcmp::BranchBlind<fcmp::SelenePoint> blind;
};

struct fcmp_pp_helios_branch_blind {
  fcmp::BranchBlind<fcmp::HeliosPoint> blind;
};
