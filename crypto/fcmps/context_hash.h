// The 32-byte context that seeds a membership proof's transcript. It binds
// every challenge of the proof to the tree root, the number of inputs, each
// input's re-randomised coordinates and the root-blind proof's nonce point,
// so prover and verifier derive the same challenges only for the same
// statement.
//
// Unkeyed BLAKE2b with a 32-byte digest over, in order: one byte (1 for a
// Helios root, 0 for a Selene root), the root's 32-byte encoding, the input
// count as 4 little-endian bytes, the eight canonical 32-byte coordinates
// of each input, and the nonce point's 32-byte encoding.
#pragma once

#include <sodium/crypto_generichash_blake2b.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/tree_values.h"

namespace fcmp {

using ContextDigest = std::array<uint8_t, 32>;

// Absorbs the context piece by piece, in the order above: construct with
// the root and the input count, add each input's coordinates, finish with
// the nonce point.
class ContextHasher {
 public:
  // Fatal when the count does not fit 32 bits (no proof of that many
  // inputs fits in memory).
  ContextHasher(bool helios_root, const Repr& root_encoding, size_t input_count);

  // The eight affine coordinates of one input, in the input's order.
  void add_input(std::span<const FieldElement, 8> coordinates);
  // Those of O~, I~, R and C~, x before y.
  void add_input(const Input& input);

  // The digest over everything absorbed and the nonce point's encoding.
  ContextDigest finish(std::span<const uint8_t, 32> nonce_encoding) &&;

 private:
  void absorb(std::span<const uint8_t> bytes);

  crypto_generichash_blake2b_state state_;
};

}  // namespace fcmp
