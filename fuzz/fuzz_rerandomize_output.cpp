// Re-randomisation of arbitrary output tuples. Any 96 bytes give one of the
// documented codes; on success the re-randomised output holds canonical
// points and scalars with O~ = O + r_o T, I~ = I + r_i U, R = r_i V + r_r_i T
// and C~ = C + r_c G.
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

// The canonical point at bytes, which must decode.
fcmp::EdwardsPoint point_at(const uint8_t* bytes) {
  const auto point = fcmp::EdwardsPoint::from_bytes(repr_at(bytes));
  require(point.is_some.unwrap_u8() == 1 && point.value.to_bytes() == repr_at(bytes));
  return point.value;
}

fcmp::Scalar scalar_at(const uint8_t* bytes) {
  const auto scalar = fcmp::Scalar::from_repr(repr_at(bytes));
  require(scalar.is_some.unwrap_u8() == 1);
  return scalar.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 96) return 0;
  fcmp_pp_output_tuple output;
  std::memcpy(output.bytes, data, 96);
  uint8_t rerandomized[256];
  const int code = rerandomize_output(output, rerandomized);
  require(code >= -4 && code <= 0);
  if (code != 0) return 0;

  const fcmp::EdwardsPoint o = fcmp::EdwardsPoint::from_bytes(repr_at(data)).value;
  const fcmp::EdwardsPoint i = fcmp::EdwardsPoint::from_bytes(repr_at(data + 32)).value;
  const fcmp::EdwardsPoint c = fcmp::EdwardsPoint::from_bytes(repr_at(data + 64)).value;
  const fcmp::Scalar r_o = scalar_at(rerandomized + 128), r_i = scalar_at(rerandomized + 160);
  const fcmp::Scalar r_r_i = scalar_at(rerandomized + 192), r_c = scalar_at(rerandomized + 224);
  require(point_at(rerandomized) == o + fcmp::T() * r_o);
  require(point_at(rerandomized + 32) == i + fcmp::FCMP_PLUS_PLUS_U() * r_i);
  require(point_at(rerandomized + 64) == fcmp::FCMP_PLUS_PLUS_V() * r_i + fcmp::T() * r_r_i);
  require(point_at(rerandomized + 96) == c + fcmp::EdwardsPoint::generator() * r_c);
  return 0;
}
