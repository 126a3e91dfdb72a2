// Re-randomisation, the check of R, opening and SA+L proving run without
// branches or memory indices on the secret scalars, the drawn randomness or
// the nonces.
#include <array>
#include <cstdint>
#include <optional>

#include "crypto/ed25519/edwards_point.h"
#include "ct_harness.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/sal/prove.h"
#include "input-proofs/sal/rerandomized_output.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Scalar;
using fcmp::ct::fixed_scalar;
using fcmp::ct::public_;
using fcmp::ct::secret;

// Fixed bytes, handed out as secrets.
struct SecretRandom {
  uint8_t next = 1;
  void fill_bytes(uint8_t* out, size_t len) {
    for (size_t i = 0; i < len; ++i) out[i] = static_cast<uint8_t>(next++ * 29);
    secret(out, len);
  }
};

}  // namespace

CT_CASE(rerandomize_open_prove_sal) {
  const Scalar x = fixed_scalar<Scalar>(3), y = fixed_scalar<Scalar>(4);
  const EdwardsPoint G = EdwardsPoint::generator();
  const EdwardsPoint O = G * x + fcmp::T() * y;
  const EdwardsPoint I = G * fixed_scalar<Scalar>(5), C = G * fixed_scalar<Scalar>(6);

  SecretRandom rng;
  fcmp::RerandomizedOutput output = fcmp::RerandomizedOutput::rerandomize(rng, O, I, C);
  std::array<uint8_t, fcmp::RerandomizedOutput::kSize> encoded;
  output.write(encoded);
  public_(encoded);

  fcmp::Choice r_opened = output.r_matches_scalars();
  public_(r_opened);
  if (r_opened.unwrap_u8() != 1) __builtin_trap();

  Scalar sx = x, sy = y;
  secret(sx);
  secret(sy);
  std::optional<fcmp::OpenedInputTuple> opened = fcmp::OpenedInputTuple::open(output, sx, sy);
  if (!opened) __builtin_trap();

  const fcmp::SalNonces nonces = fcmp::SalNonces::draw(rng);
  fcmp::SalProof proof = fcmp::prove_sal(fcmp::Repr{7}, *opened, nonces);
  public_(proof);
}
