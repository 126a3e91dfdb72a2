// The SA+L proof of one input: for the input tuple (O~, I~, R, C~), the key
// image L and a message, knowledge of x, y', r_i, r_r_i with
//
//   O~ = x G + y' T,   R = r_i V + r_r_i T,   L = x (I~ - r_i U),
//
// bound to the message, the whole tuple and L through one challenge.
// Verification decides nothing alone: it queues four weighted equations into
// the caller's batch, which the caller checks once for all its proofs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/reader.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/sal/input_tuple.h"
#include "multiexp/batch.h"

namespace fcmp {

struct SpendAuthAndLinkability {
  // P0 .. P5 as stored, then s0 .. s5 as canonical scalars.
  static constexpr size_t kSize = 384;

  // Commitments, kept as the bytes received; verify decodes them.
  std::array<Repr, 6> P{};
  // Responses.
  std::array<Scalar, 6> s{};

  // Six 32-byte commitments taken as they are, then six canonical scalars:
  // "failed to fill whole buffer" or "non-canonical scalar". Consumes
  // exactly kSize bytes on success.
  static ReadResult<SpendAuthAndLinkability> read(ByteReader& reader);

  void write(std::span<uint8_t, kSize> out) const;

  // The challenge: the message, O~, I~, C~, R (C~ before R), L compressed
  // and P0 .. P5, hashed with Blake2bVarnok and reduced modulo l. The tuple
  // and the commitments are hashed as given. Zero is not rejected.
  static Scalar challenge(const Repr& message, const InputTuple& input, const EdwardsPoint& L,
                          const std::array<Repr, 6>& P);

  // Decodes O~, I~, R and then P0 .. P5 with the strict reader and returns
  // the first error with nothing queued; otherwise queues the four groups
  // (7, 4, 4 and 4 pairs) into batch and returns nothing. C~ is only hashed.
  std::optional<ReadError> verify(BatchVerifier& batch, const Repr& message,
                                  const InputTuple& input, const EdwardsPoint& L) const;

  // verify for a caller that has already decoded O~, I~ and R from input
  // with the strict reader.
  std::optional<ReadError> verify_decoded(BatchVerifier& batch, const Repr& message,
                                          const InputTuple& input, const EdwardsPoint& O_tilde,
                                          const EdwardsPoint& I_tilde, const EdwardsPoint& R,
                                          const EdwardsPoint& L) const;
};

}  // namespace fcmp
