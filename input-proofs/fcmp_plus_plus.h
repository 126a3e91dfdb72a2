// The layout and size of an FCMP++ proof: for each of the n inputs, in
// input order, a 480-byte record (O~, I~ and R as compressed Ed25519 points,
// then the 384-byte SA+L proof), then the membership proof for all inputs.
// No header, count or length: n and L come from the caller. The host
// assembles the proof; the library sizes and parses it.
#pragma once

#include <cstddef>
#include <optional>

namespace fcmp {

struct FcmpPlusPlus {
  // Offsets within one input's record.
  static constexpr size_t kOTildeOffset = 0;
  static constexpr size_t kITildeOffset = 32;
  static constexpr size_t kROffset = 64;
  static constexpr size_t kSalOffset = 96;
  static constexpr size_t kSalSize = 384;
  static constexpr size_t kInputRecordSize = kSalOffset + kSalSize;

  // 480·n + the membership proof's size; no size where that has none or
  // the sum overflows.
  static std::optional<size_t> proof_size(size_t n_inputs, size_t n_layers);
};

}  // namespace fcmp
