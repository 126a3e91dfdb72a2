#include "input-proofs/generators/keccak256.h"

#include <nettle/sha3.h>

namespace fcmp {
namespace {

constexpr size_t kRate = 136;

// XORs a full block into the first kRate / 8 lanes, each read little-endian.
void absorb_block(sha3_state& state, const uint8_t* block) {
  for (size_t lane = 0; lane < kRate / 8; ++lane) {
    uint64_t word = 0;
    for (size_t j = 0; j < 8; ++j) word |= uint64_t{block[8 * lane + j]} << (8 * j);
    state.a[lane] ^= word;
  }
  sha3_permute(&state);
}

}  // namespace

Keccak256Digest keccak256(std::span<const uint8_t> message) {
  sha3_state state{};
  size_t offset = 0;
  for (; message.size() - offset >= kRate; offset += kRate) absorb_block(state, message.data() + offset);

  // The tail, then 0x01, zeros, and 0x80 in the block's last byte; a tail
  // of kRate - 1 bytes puts both marks into one byte (0x81).
  uint8_t last[kRate] = {};
  const size_t tail = message.size() - offset;
  for (size_t i = 0; i < tail; ++i) last[i] = message[offset + i];
  last[tail] ^= 0x01;
  last[kRate - 1] ^= 0x80;
  absorb_block(state, last);

  Keccak256Digest digest;
  for (size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<uint8_t>(state.a[i / 8] >> (8 * (i % 8)));
  }
  return digest;
}

}  // namespace fcmp
