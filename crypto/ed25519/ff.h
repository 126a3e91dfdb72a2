// The operation sets through which generic code reaches a prime field.
//
// Both fields of the cycle (FieldElement, HelioseleneField) model
// PrimeFieldBits and FromUniformBytes; generic algorithms (batch inversion,
// multi-scalar multiplication, divisors) are written once against these.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/choice.h"

namespace fcmp {

using Repr = std::array<uint8_t, 32>;

// The 256 bits of a canonical value, least significant first: bit i is bit
// i % 8 of byte i / 8 of the representation.
struct LeBits {
  Repr bytes;
  // Bit i (a public index) as 0 or 1.
  uint8_t bit(size_t i) const { return static_cast<uint8_t>((bytes[i / 8] >> (i % 8)) & 1); }
};

template <typename F>
concept Field = std::copyable<F> && requires(F a, const F& b, Choice c) {
  { F::ZERO } -> std::convertible_to<F>;
  { F::ONE } -> std::convertible_to<F>;
  { a + b } -> std::same_as<F>;
  { a - b } -> std::same_as<F>;
  { a * b } -> std::same_as<F>;
  { -a } -> std::same_as<F>;
  { a += b } -> std::same_as<F&>;
  { a -= b } -> std::same_as<F&>;
  { a *= b } -> std::same_as<F&>;
  { a.square() } -> std::same_as<F>;
  { a.double_() } -> std::same_as<F>;
  { a.invert() } -> std::same_as<CtOption<F>>;
  { a.sqrt() } -> std::same_as<CtOption<F>>;
  { a.is_zero() } -> std::same_as<Choice>;
  { a.ct_eq(b) } -> std::same_as<Choice>;
  { F::conditional_select(a, b, c) } -> std::same_as<F>;
};

template <typename F>
concept PrimeField = Field<F> && requires(const F& a, const Repr& r, uint64_t n) {
  { a.to_repr() } -> std::same_as<Repr>;
  { F::from_repr(r) } -> std::same_as<CtOption<F>>;
  { a.is_odd() } -> std::same_as<Choice>;
  { F::from_u64(n) } -> std::same_as<F>;
};

template <typename F>
concept PrimeFieldBits = PrimeField<F> && requires(const F& a) {
  { a.to_le_bits() } -> std::same_as<LeBits>;
};

template <typename F>
concept FromUniformBytes = requires(std::span<const uint8_t, 64> wide) {
  { F::from_uniform_bytes(wide) } -> std::same_as<F>;
};

}  // namespace fcmp
