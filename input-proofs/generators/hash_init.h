// The hash-initialisation points of Helios and Selene: the hash of an empty
// chunk of the curve tree on each curve. Each is derived from a fixed label
// by hashing until the hash is a point encoding, so nobody knows its
// discrete logarithm.
#pragma once

#include <cstdint>
#include <span>

#include "crypto/ed25519/ff.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "input-proofs/generators/keccak256.h"
#include "platform/choice.h"

namespace fcmp {

// The points, derived on first use from "Varnok Helios Hash Initializer"
// and "Varnok Selene Hash Initializer" (concurrent first callers wait for
// the one derivation) and shared read-only afterwards. Forcing one does not
// force the other.
const HeliosPoint& HELIOS_HASH_INIT();
const SelenePoint& SELENE_HASH_INIT();

// The point a candidate hash names, when it is accepted: the curve's strict
// decoder gives a point, that point encodes back to the same bytes, and it
// is not the identity (which 32 zero bytes decode to). Constant time.
template <typename Point>
CtOption<Point> hash_init_candidate(const Repr& candidate) {
  const CtOption<Point> decoded = Point::from_bytes(candidate);
  const Repr encoded = decoded.value.to_bytes();
  const Choice round_trip = ct_eq_bytes(encoded.data(), candidate.data(), candidate.size());
  return {decoded.value, decoded.is_some & round_trip & !decoded.value.is_identity()};
}

// h = Keccak-256(label), then h = Keccak-256(h) until hash_init_candidate
// accepts h; the point as the decoder returns it. The number of rounds
// depends on the (public) label.
template <typename Point>
Point derive_hash_init_vartime(std::span<const uint8_t> label) {
  Repr h = keccak256(label);
  for (;;) {
    const CtOption<Point> point = hash_init_candidate<Point>(h);
    if (point.is_some.unwrap_u8() == 1) return point.value;
    h = keccak256(h);
  }
}

}  // namespace fcmp
