// The sizes of a divisor-based discrete-logarithm proof.
//
// A parameter set fixes, when the program is built, how many digits a
// discrete logarithm has and how many coefficients of each kind its divisor
// holds. Every discrete-log type is generic over one of the two sets below.
#pragma once

#include <concepts>
#include <cstddef>

namespace fcmp {

// ScalarBits: digits of a logarithm, rows of a generator table and circuit
//   variables of one divisor.
// XCoefficients: powers x^1 .. x^XCoefficients of a challenge point, the
//   most x coefficients a divisor may have.
// XCoefficientsMinusOne: the x coefficients a divisor holds as variables
//   (from x^2; the coefficient of x is fixed to 1).
// YxCoefficients: the y·x^i coefficient slots of a divisor.
// A divisor (one y coefficient, the y·x and x coefficients, one constant)
// occupies exactly as many variables as the logarithm has digits.
template <typename P>
concept DlogParameterSet = requires {
  { P::ScalarBits } -> std::convertible_to<size_t>;
  { P::XCoefficients } -> std::convertible_to<size_t>;
  { P::XCoefficientsMinusOne } -> std::convertible_to<size_t>;
  { P::YxCoefficients } -> std::convertible_to<size_t>;
} && P::XCoefficientsMinusOne + 1 == P::XCoefficients &&
    P::ScalarBits == 1 + P::YxCoefficients + P::XCoefficientsMinusOne + 1;

// Ed25519 points (on its short-Weierstrass form) in the Selene circuit.
struct Ed25519DlogParameters {
  static constexpr size_t ScalarBits = 253;
  static constexpr size_t XCoefficients = 127;
  static constexpr size_t XCoefficientsMinusOne = 126;
  static constexpr size_t YxCoefficients = 125;
};

// Helios points in the Selene circuit and Selene points in the Helios
// circuit.
struct HelioseleneDlogParameters {
  static constexpr size_t ScalarBits = 255;
  static constexpr size_t XCoefficients = 128;
  static constexpr size_t XCoefficientsMinusOne = 127;
  static constexpr size_t YxCoefficients = 126;
};

static_assert(DlogParameterSet<Ed25519DlogParameters>);
static_assert(DlogParameterSet<HelioseleneDlogParameters>);

}  // namespace fcmp
