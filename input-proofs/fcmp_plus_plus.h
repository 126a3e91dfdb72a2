// The layout and size of an FCMP++ proof: for each of the n inputs, in
// input order, one record (O~, I~ and R as compressed Ed25519 points, then
// the SA+L proof), then the membership proof for all inputs. No header,
// count or length: n and L come from the caller. The host assembles the
// proof; the library sizes and parses it.
#pragma once

#include <cstddef>
#include <optional>

#include "input-proofs/sal/spend_auth_and_linkability.h"

namespace fcmp {

struct FcmpPlusPlus {
  // O~, I~ and R: the input tuple without C~, the pseudo-output, which
  // travels beside the proof.
  static constexpr size_t kRecordPointsSize = 3 * 32;
  // One input's record: its points, then its SA+L proof (480 bytes).
  static constexpr size_t kInputRecordSize = kRecordPointsSize + SpendAuthAndLinkability::kSize;

  // kInputRecordSize·n + the membership proof's size; no size where that
  // has none or the sum overflows.
  static std::optional<size_t> proof_size(size_t n_inputs, size_t n_layers);
};

}  // namespace fcmp
