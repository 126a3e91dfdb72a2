/*
 * Builds the proof context digest with libsodium's BLAKE2b, absorbing the root, the input count,
 * each input's eight coordinates and finally the nonce encoding.
 */
#include "crypto/fcmps/context_hash.h"

#include "platform/fatal.h"

namespace fcmp {

ContextHasher::ContextHasher(bool helios_root, const Repr& root_encoding, size_t input_count) {
  // Unkeyed, with the digest length fixed to 32 bytes at initialisation.
  if (crypto_generichash_blake2b_init(&state_, nullptr, 0, sizeof(ContextDigest)) != 0) {
    panic("BLAKE2b initialisation failed");
  }
  const uint8_t tag = helios_root ? 1 : 0;
  absorb(std::span<const uint8_t>(&tag, 1));
  absorb(root_encoding);
  check(static_cast<uint64_t>(input_count) >> 32 == 0, "input count exceeds 32 bits");
  uint8_t count_le[4];
  // Little-endian after the check above guarantees that the upper 32 bits are zero; e.g. 3 inputs
  // give the bytes 03 00 00 00.
  for (size_t i = 0; i < 4; ++i) count_le[i] = static_cast<uint8_t>(input_count >> (8 * i));
  absorb(count_le);
}

void ContextHasher::add_input(std::span<const FieldElement, 8> coordinates) {
  // Each coordinate is absorbed as its 32-byte encoding, in the span's order.
  for (const FieldElement& coordinate : coordinates) absorb(coordinate.to_repr());
}

void ContextHasher::add_input(const Input& input) {
  const std::array<FieldElement, 8> coordinates = {input.o_tilde.x, input.o_tilde.y, input.i_tilde.x,
                                                   input.i_tilde.y, input.r.x,       input.r.y,
                                                   input.c_tilde.x, input.c_tilde.y};
  add_input(coordinates);
}

ContextDigest ContextHasher::finish(std::span<const uint8_t, 32> nonce_encoding) && {
  // The nonce encoding is absorbed last, so finish must follow every add_input.
  absorb(nonce_encoding);
  ContextDigest digest;
  if (crypto_generichash_blake2b_final(&state_, digest.data(), digest.size()) != 0) {
    panic("BLAKE2b finalisation failed");
  }
  return digest;
}

void ContextHasher::absorb(std::span<const uint8_t> bytes) {
  crypto_generichash_blake2b_update(&state_, bytes.data(), bytes.size());
}

}  // namespace fcmp
