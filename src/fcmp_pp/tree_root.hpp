// The tree-root object of the C interface: a TreeRoot on the heap, created
// by helios_tree_root / selene_tree_root and released by destroy_tree_root.
#pragma once

#include "crypto/fcmps/tree_values.h"
#include "src/fcmp_pp/fcmp_pp.h"

struct fcmp_pp_tree_root {
  fcmp::TreeRoot root;
};

// A 32-bit tag then the 96-byte point: 100 bytes, 4-byte aligned.
static_assert(sizeof(fcmp_pp_tree_root) == 100 && alignof(fcmp_pp_tree_root) == 4);
