// Counts against the process's generator sets, from their fixed lengths:
// the checks made on host counts before anything is copied or built.
#pragma once

#include <cstddef>
#include <optional>

#include "crypto/fcmps/fcmp.h"
#include "input-proofs/fcmp_generators.h"

namespace fcmp::c_interface {

// The rows of n inputs over L layers when both circuits fit the generator
// sets; nothing when they do not.
inline std::optional<IpaRows> rows_within_generators(size_t n_inputs, size_t n_layers) {
  return Fcmp::ipa_rows_within(n_inputs, n_layers, {kSeleneGeneratorsLength, kHeliosGeneratorsLength});
}

}  // namespace fcmp::c_interface
