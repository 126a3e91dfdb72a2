#include "crypto/generalized-bulletproofs/transcript.h"

#include "platform/declassify.h"

namespace fcmp {

TranscriptHash::TranscriptHash(std::span<const uint8_t, 32> context) {
  // Unkeyed, 64-byte digest: the default parameter block of BLAKE2b-512.
  if (crypto_generichash_blake2b_init(&state_, nullptr, 0, 64) != 0) {
    panic("BLAKE2b initialisation failed");
  }
  absorb(context);
}

void TranscriptHash::absorb(std::span<const uint8_t> bytes) {
  crypto_generichash_blake2b_update(&state_, bytes.data(), bytes.size());
}

void TranscriptHash::absorb_length(uint64_t count) {
  uint8_t le[8];
  for (size_t i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(count >> (8 * i));
  absorb(le);
}

ChallengeBytes TranscriptHash::challenge_bytes() {
  absorb_tag(kChallengeTag);
  // Finalising a copy costs one compression at most, never a re-hash of
  // what came before, and leaves the running state open.
  crypto_generichash_blake2b_state copy = state_;
  ChallengeBytes digest;
  if (crypto_generichash_blake2b_final(&copy, digest.data(), digest.size()) != 0) {
    panic("BLAKE2b finalisation failed");
  }
  return digest;
}

Transcript::Transcript(std::span<const uint8_t, 32> context) : hash_(context) {
  proof_.reserve(1024);
}

void Transcript::push_item(uint8_t tag, const Repr& encoding) {
  // Proof bytes are public, and so is everything drawn from them.
  declassify_bytes(encoding.data(), encoding.size());
  hash_.absorb_tag(tag);
  hash_.absorb(encoding);
  proof_.insert(proof_.end(), encoding.begin(), encoding.end());
}

VerifierTranscript::VerifierTranscript(std::span<const uint8_t, 32> context,
                                       std::span<const uint8_t> proof)
    : remainder_{proof.data(), proof.size()}, hash_(context) {}

bool VerifierTranscript::absorb_next(uint8_t tag) {
  hash_.absorb_tag(tag);
  if (remainder_.remaining < 32) return false;
  hash_.absorb(std::span<const uint8_t>(remainder_.data, 32));
  return true;
}

}  // namespace fcmp
