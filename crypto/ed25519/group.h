// The operation sets through which generic code reaches a prime-order group
// (HeliosPoint, SelenePoint, EdwardsPoint) and its scalars.
#pragma once

#include <concepts>

#include "crypto/ed25519/ff.h"
#include "platform/choice.h"

namespace fcmp {

// What generic group code needs of a scalar: arithmetic, the canonical
// encoding and the bit view. Both cycle fields and the Ed25519 Scalar
// model it.
template <typename S>
concept GroupScalar = std::copyable<S> && requires(S a, const S& b, Choice c, const Repr& r,
                                                   std::span<const uint8_t, 64> wide) {
  { S::ZERO } -> std::convertible_to<S>;
  { S::ONE } -> std::convertible_to<S>;
  { a + b } -> std::same_as<S>;
  { a - b } -> std::same_as<S>;
  { a * b } -> std::same_as<S>;
  { -a } -> std::same_as<S>;
  { a.is_zero() } -> std::same_as<Choice>;
  { a.ct_eq(b) } -> std::same_as<Choice>;
  { S::conditional_select(a, b, c) } -> std::same_as<S>;
  { a.to_repr() } -> std::same_as<Repr>;
  { S::from_repr(r) } -> std::same_as<CtOption<S>>;
  { a.to_le_bits() } -> std::same_as<LeBits>;
  { S::from_uniform_bytes(wide) } -> std::same_as<S>;
};

template <typename G>
concept Group = std::copyable<G> && GroupScalar<typename G::Scalar> &&
                requires(G a, const G& b, Choice c, const typename G::Scalar& s, const Repr& r) {
  { G::identity() } -> std::same_as<G>;
  { G::generator() } -> std::same_as<G>;
  { a + b } -> std::same_as<G>;
  { a - b } -> std::same_as<G>;
  { -a } -> std::same_as<G>;
  { a += b } -> std::same_as<G&>;
  { a -= b } -> std::same_as<G&>;
  { a.double_() } -> std::same_as<G>;
  { a * s } -> std::same_as<G>;
  { a.is_identity() } -> std::same_as<Choice>;
  { a.ct_eq(b) } -> std::same_as<Choice>;
  { G::conditional_select(a, b, c) } -> std::same_as<G>;
  { a.to_bytes() } -> std::same_as<Repr>;
  { G::from_bytes(r) } -> std::same_as<CtOption<G>>;
};

}  // namespace fcmp
