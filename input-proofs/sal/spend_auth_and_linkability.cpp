/*
 * Reads, writes and checks the SA+L proof. The six commitments travel as raw bytes, are hashed as
 * such into the challenge, and are decoded only during verification. verify decodes three tuple
 * points and hands over to verify_decoded, which derives the challenge, decodes the commitments
 * and queues four weighted groups into the caller's BatchVerifier. The proof is decided only by
 * that batch's later verify_vartime.
 */
#include "input-proofs/sal/spend_auth_and_linkability.h"

#include <algorithm>

#include "crypto/ed25519/ed25519_suite.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/sal/blake2b_varnok.h"

namespace fcmp {

ReadResult<SpendAuthAndLinkability> SpendAuthAndLinkability::read(ByteReader& reader) {
  SpendAuthAndLinkability proof;
  // Commitments are not decoded here, so an encoding that is not a valid point still reads without
  // error and is caught only by verify.
  for (Repr& commitment : proof.P) {
    if (!take_32(reader, commitment)) return ReadResult<SpendAuthAndLinkability>::err(kUnexpectedEof);
  }
  for (Scalar& response : proof.s) {
    const ReadResult<Scalar> scalar = Ed25519::read_F(reader);
    if (!scalar.is_ok()) return ReadResult<SpendAuthAndLinkability>::err(scalar.error());
    response = scalar.value();
  }
  return ReadResult<SpendAuthAndLinkability>::ok(proof);
}

// The P bytes are copied exactly as stored, then each s as its canonical 32-byte encoding: 6*32 +
// 6*32 = 384 = kSize.
void SpendAuthAndLinkability::write(std::span<uint8_t, kSize> out) const {
  auto at = out.begin();
  for (const Repr& commitment : P) at = std::copy(commitment.begin(), commitment.end(), at);
  for (const Scalar& response : s) {
    const Repr encoded = response.to_repr();
    at = std::copy(encoded.begin(), encoded.end(), at);
  }
}

Scalar SpendAuthAndLinkability::challenge(const Repr& message, const InputTuple& input,
                                          const EdwardsPoint& L, const std::array<Repr, 6>& P) {
  Blake2bVarnok hash;
  hash.update(message);
  hash.update(input.o_tilde());
  hash.update(input.i_tilde());
  hash.update(input.c_tilde());
  hash.update(input.r());
  hash.update(L.to_bytes());
  for (const Repr& commitment : P) hash.update(commitment);
  return hash.finalize_as_scalar();
}

std::optional<ReadError> SpendAuthAndLinkability::verify(BatchVerifier& batch,
                                                         const Repr& message,
                                                         const InputTuple& input,
                                                         const EdwardsPoint& L) const {
  // Only the first 96 bytes, three points, are decoded and passed on as O~, I~ and R; the fourth
  // point enters only through the challenge hash.
  ByteReader reader{input.bytes.data(), 3 * 32};
  std::array<EdwardsPoint, 3> points;
  for (EdwardsPoint& point : points) {
    const ReadResult<EdwardsPoint> read = Ed25519::read_G(reader);
    if (!read.is_ok()) return read.error();
    point = read.value();
  }
  return verify_decoded(batch, message, input, points[0], points[1], points[2], L);
}

std::optional<ReadError> SpendAuthAndLinkability::verify_decoded(
    BatchVerifier& batch, const Repr& message, const InputTuple& input,
    const EdwardsPoint& O_tilde, const EdwardsPoint& I_tilde, const EdwardsPoint& R,
    const EdwardsPoint& L) const {
  const EdwardsPoint& T = fcmp::T();
  const EdwardsPoint& U = FCMP_PLUS_PLUS_U();
  const EdwardsPoint& V = FCMP_PLUS_PLUS_V();
  const EdwardsPoint G = EdwardsPoint::generator();

  // The challenge is taken from the raw P bytes before they are decoded, so it binds exactly the
  // bytes received.
  const Scalar c = challenge(message, input, L, P);

  std::array<EdwardsPoint, 6> Pt;
  // All six commitments decode before any queue call, so a failing one returns with the batch
  // unchanged.
  for (size_t i = 0; i < 6; ++i) {
    ByteReader reader{P[i].data(), P[i].size()};
    const ReadResult<EdwardsPoint> read = Ed25519::read_G(reader);
    if (!read.is_ok()) return read.error();
    Pt[i] = read.value();
  }

  const Scalar one = Scalar::ONE;
  const Scalar c2 = c * c;
  // Each group must sum to the identity; this one says c^2 P0 + c P1 + P2 = s0 c G + s1 c V + s0
  // s1 U + s2 T. queue without an rng draws each group's weight from OsRandom.
  batch.queue<7>({{{c2, Pt[0]},
                   {c, Pt[1]},
                   {one, Pt[2]},
                   {-(s[0] * c), G},
                   {-(s[1] * c), V},
                   {-(s[0] * s[1]), U},
                   {-s[2], T}}});
  batch.queue<4>({{{one, Pt[3]}, {c, O_tilde}, {-s[0], G}, {-s[3], T}}});
  // Here c multiplies P0 - O~ - R, which ties the first commitment to the tuple's O~ and R.
  batch.queue<4>({{{one, Pt[4]}, {c, (Pt[0] - O_tilde) - R}, {-s[4], U}, {-s[5], T}}});
  batch.queue<4>({{{one, Pt[5]}, {c, L}, {-s[0], I_tilde}, {s[4], U}}});
  // nullopt means only that the four groups are queued; whether they hold is decided by the
  // batch's verify_vartime.
  return std::nullopt;
}

}  // namespace fcmp
