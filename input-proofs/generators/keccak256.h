// Keccak-256: the Keccak sponge over Keccak-f[1600] with a rate of 136
// bytes and the original Keccak padding (0x01 ... 0x80), as Ethereum uses
// it. It differs from SHA3-256 only in the padding, whose first byte there
// is 0x06, and so gives different digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fcmp {

using Keccak256Digest = std::array<uint8_t, 32>;

// The digest of the message. The work depends only on the message length.
Keccak256Digest keccak256(std::span<const uint8_t> message);

}  // namespace fcmp
