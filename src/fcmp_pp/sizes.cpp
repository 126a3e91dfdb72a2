// Proof lengths for the host. Counts with no proof length give 0.
#include "crypto/fcmps/fcmp.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "src/fcmp_pp/c_interface.hpp"

extern "C" {

size_t membership_proof_size(size_t n_inputs, size_t n_layers) noexcept {
  return fcmp::Fcmp::proof_size(n_inputs, n_layers).value_or(0);
}

size_t fcmp_pp_proof_size(size_t n_inputs, size_t n_layers) noexcept {
  return fcmp::FcmpPlusPlus::proof_size(n_inputs, n_layers).value_or(0);
}

}  // extern "C"
