// Making an SA+L proof and the key image of an opened input tuple.
#pragma once

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "input-proofs/sal/spend_auth_and_linkability.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {

// The prover's secret nonces, in the order they are drawn; one 64-byte
// request each, a zero draw kept. Wiped when destroyed.
struct SalNonces {
  Scalar k_x, k_r, t_1, t_2, k_y, k_xr, t_0, k_t;

  template <RandomSource R>
  static SalNonces draw(R& rng) {
    SalNonces n;
    for (Scalar* s : {&n.k_x, &n.k_r, &n.t_1, &n.t_2, &n.k_y, &n.k_xr, &n.t_0, &n.k_t}) {
      *s = Scalar::random(rng);
    }
    return n;
  }

  SalNonces() = default;
  SalNonces(const SalNonces&) = default;
  SalNonces& operator=(const SalNonces&) = default;
  ~SalNonces() {
    for (Scalar* s : {&k_x, &k_r, &t_1, &t_2, &k_y, &k_xr, &t_0, &k_t}) wipe_value(*s);
  }
};

struct SalProof {
  SpendAuthAndLinkability proof;
  // L = x I: the same for every re-randomisation of one output.
  EdwardsPoint key_image;
};

// The proof for message over the opened tuple with the given nonces.
// Constant time in every secret.
SalProof prove_sal(const Repr& message, const OpenedInputTuple& opened, const SalNonces& nonces);

}  // namespace fcmp
