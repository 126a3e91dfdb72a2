// SA+L proving from arbitrary inputs: message (32 bytes), x and y (32 each)
// and a re-randomised output (256). Any bytes give one of the documented
// codes. An output whose R is not r_i V + r_r_i T stops at -2, and every
// proof written verifies for the output's input tuple and the key image
// written with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fuzz::repr_at;
using fuzz::require;

// Whether R = r_i V + r_r_i T in an output the prover read (its points and
// scalars then decode).
bool r_is_opened(const uint8_t* output) {
  const fcmp::EdwardsPoint r = fcmp::EdwardsPoint::from_bytes(repr_at(output + 64)).value;
  const fcmp::Scalar r_i = fcmp::Scalar::from_repr(repr_at(output + 160)).value;
  const fcmp::Scalar r_r_i = fcmp::Scalar::from_repr(repr_at(output + 192)).value;
  return r == fcmp::FCMP_PLUS_PLUS_V() * r_i + fcmp::T() * r_r_i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 352) return 0;
  const uint8_t* message = data;
  const uint8_t* rerandomized_output = data + 96;
  uint8_t proof[384], key_image[32];
  const int code = fcmp_pp_prove_sal(message, data + 32, data + 64, rerandomized_output, proof, key_image);
  require(code == 0 || (code <= -2 && code >= -5));
  // The later codes come only after the output decoded with R opened.
  if (code != -2) require(r_is_opened(rerandomized_output));
  if (code == 0) require(fcmp_pp_verify_sal(message, rerandomized_output, key_image, proof));
  return 0;
}
