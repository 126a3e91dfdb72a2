// The Fiat-Shamir transcript of the arithmetic-circuit proofs.
//
// Every item the prover sends is written to the proof bytes and absorbed
// into one running BLAKE2b-512 state (unkeyed, no salt or personalisation);
// every challenge is derived from that state. The verifier reads the same
// bytes back and absorbs them the same way, so it derives the same
// challenges. One transcript serves a whole membership proof across both
// curves, so items and challenges of either scalar field share one state.
//
// What is absorbed: the 32 context bytes once, at construction; 0x00 and
// 32 bytes per scalar; 0x01 and 32 bytes per point; 0x02 per challenge; the
// length of a commitment list as 8 little-endian bytes. The proof bytes are
// the bare concatenation of the 32-byte encodings: tags and lengths are
// absorbed, never written.
#pragma once

#include <sodium/crypto_generichash_blake2b.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "crypto/ed25519/reader.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

inline constexpr ReadError kNotEnoughBytesForScalar{ReadErrorKind::Other,
                                                    "not enough bytes to read_scalar"};
inline constexpr ReadError kNotEnoughBytesForPoint{ReadErrorKind::Other,
                                                   "not enough bytes to read_point"};

using ChallengeBytes = std::array<uint8_t, 64>;

// The running hash state both transcripts share the absorption rules of.
class TranscriptHash {
 public:
  static constexpr uint8_t kScalarTag = 0x00;
  static constexpr uint8_t kPointTag = 0x01;
  static constexpr uint8_t kChallengeTag = 0x02;

  // A fresh BLAKE2b-512 state that has absorbed the context.
  explicit TranscriptHash(std::span<const uint8_t, 32> context);

  void absorb(std::span<const uint8_t> bytes);
  void absorb_tag(uint8_t tag) { absorb(std::span<const uint8_t>(&tag, 1)); }
  // A list length as 8 little-endian bytes.
  void absorb_length(uint64_t count);

  // Absorbs 0x02, then returns the digest of a finalised copy; the running
  // state keeps the 0x02 and goes on absorbing.
  ChallengeBytes challenge_bytes();

  // The digest of challenge_bytes read as a 512-bit little-endian integer
  // and reduced into F. A zero challenge is fatal: no protocol step can
  // proceed with it.
  template <typename F>
    requires Field<F> && FromUniformBytes<F>
  F challenge() {
    const ChallengeBytes digest = challenge_bytes();
    const F c = F::from_uniform_bytes(std::span<const uint8_t, 64>(digest));
    if (c.is_zero().unwrap_u8() == 1) panic("zero challenge");
    return c;
  }

 private:
  crypto_generichash_blake2b_state state_;
};

// The prover's transcript: absorbs and writes the proof bytes.
class Transcript {
 public:
  // A state that has absorbed the 32 context bytes (not interpreted here);
  // empty proof bytes with 1024 bytes reserved.
  explicit Transcript(std::span<const uint8_t, 32> context);

  // Absorbs 0x00 and the scalar's canonical encoding; writes the encoding.
  template <typename F>
    requires PrimeField<F>
  void push_scalar(const F& scalar) {
    push_item(TranscriptHash::kScalarTag, scalar.to_repr());
  }

  // Absorbs 0x01 and the point's encoding; writes the encoding.
  template <typename G>
    requires Group<G>
  void push_point(const G& point) {
    push_item(TranscriptHash::kPointTag, point.to_bytes());
  }

  // For each list in turn: absorbs its length, then pushes its points in
  // order. An empty list still absorbs its zero length.
  template <typename G>
    requires Group<G>
  void push_commitment_lists(std::span<const G> vector_commitments,
                             std::span<const G> pedersen_commitments) {
    for (const std::span<const G> list : {vector_commitments, pedersen_commitments}) {
      hash_.absorb_length(list.size());
      for (const G& point : list) push_point(point);
    }
  }

  template <typename F>
    requires Field<F> && FromUniformBytes<F>
  F challenge() {
    return hash_.template challenge<F>();
  }
  ChallengeBytes challenge_bytes() { return hash_.challenge_bytes(); }

  // Hands over the proof bytes; the transcript is spent.
  Vec<uint8_t> into_proof_bytes() && { return std::move(proof_); }

 private:
  void push_item(uint8_t tag, const Repr& encoding);

  TranscriptHash hash_;
  Vec<uint8_t> proof_;
};

// The two commitment lists the verifier reads back.
template <typename G>
struct CommitmentLists {
  Vec<G> vector_commitments;
  Vec<G> pedersen_commitments;
};

// The verifier's transcript over caller-owned proof bytes, which must
// outlive it. After a read has failed it is not used again.
class VerifierTranscript {
 public:
  // The same state as the prover's for the same context; the whole proof
  // is unread.
  VerifierTranscript(std::span<const uint8_t, 32> context, std::span<const uint8_t> proof);

  // One scalar of Suite::F. The tag is absorbed first. With fewer than 32
  // bytes left: "not enough bytes to read_scalar", nothing consumed.
  // Otherwise the 32 bytes are absorbed and consumed as they stand, then
  // decoded; a decoding error is the suite reader's, unchanged.
  template <typename Suite>
  ReadResult<typename Suite::F> read_scalar() {
    if (!absorb_next(TranscriptHash::kScalarTag)) {
      return ReadResult<typename Suite::F>::err(kNotEnoughBytesForScalar);
    }
    return Suite::read_F(remainder_);
  }

  // One point of Suite::G, by the same steps as read_scalar;
  // "not enough bytes to read_point" when fewer than 32 bytes are left.
  template <typename Suite>
  ReadResult<typename Suite::G> read_point() {
    if (!absorb_next(TranscriptHash::kPointTag)) {
      return ReadResult<typename Suite::G>::err(kNotEnoughBytesForPoint);
    }
    return Suite::read_G(remainder_);
  }

  // The twin of Transcript::push_commitment_lists with the counts the
  // verifier knows. The first failing read ends it with that read's error.
  template <typename Suite>
  ReadResult<CommitmentLists<typename Suite::G>> read_commitment_lists(
      size_t vector_commitment_count, size_t pedersen_commitment_count) {
    using G = typename Suite::G;
    CommitmentLists<G> lists;
    const std::pair<Vec<G>*, size_t> targets[] = {
        {&lists.vector_commitments, vector_commitment_count},
        {&lists.pedersen_commitments, pedersen_commitment_count}};
    for (const auto& [list, count] : targets) {
      hash_.absorb_length(count);
      list->reserve(count);
      for (size_t i = 0; i < count; ++i) {
        const ReadResult<G> point = read_point<Suite>();
        if (!point.is_ok()) return ReadResult<CommitmentLists<G>>::err(point.error());
        list->push_back(point.value());
      }
    }
    return ReadResult<CommitmentLists<G>>::ok(lists);
  }

  template <typename F>
    requires Field<F> && FromUniformBytes<F>
  F challenge() {
    return hash_.template challenge<F>();
  }
  ChallengeBytes challenge_bytes() { return hash_.challenge_bytes(); }

  // Bytes not yet read.
  size_t remaining() const { return remainder_.remaining; }

 private:
  // Absorbs the tag; when 32 bytes remain, absorbs them (without consuming)
  // and returns true.
  bool absorb_next(uint8_t tag);

  ByteReader remainder_;
  TranscriptHash hash_;
};

}  // namespace fcmp
