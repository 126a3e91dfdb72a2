// The divisor-based discrete-logarithm gadget: proves that a committed point
// is the sum of dlog_i·2^i·G over committed digits dlog_i, for the fixed
// generator G of a generator table, without any in-circuit scalar
// multiplication.
//
// The prover also commits a divisor D of the points of that multiplication
// (2^i·G dlog_i times each, and the negated claimed point). The circuit
// evaluates D's logarithmic derivative, weighted, at the three challenge
// points of a DlogChallenge and checks one linear equation between those
// evaluations, the digits weighted by the ChallengedGenerators and the
// inverse of the challenge line at the claimed point. Everything that
// depends on the challenge alone is precomputed outside the circuit, so the
// whole proof costs 7 gates and 16 constraints.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/circuit-abstraction/gadgets.h"
#include "crypto/fcmps/ec-gadgets/challenge_point.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/generalized-bulletproofs/lincomb.h"

namespace fcmp {

// The committed coefficients of the divisor
//   D(x, y) = y·(c_y + sum_i c_yx[i]·x^(i+1)) + x + sum_j c_x[j]·x^(j+2) + c_0,
// ScalarBits variables in this order. The coefficient of x is fixed to 1
// and has no variable.
template <DlogParameterSet Parameters>
struct DivisorVariables {
  // c_y, the coefficient of y.
  Variable y;
  // yx[i] = c_yx[i], the coefficient of y·x^(i+1).
  std::array<Variable, Parameters::YxCoefficients> yx;
  // x_from_power_of_2[j] = c_x[j], the coefficient of x^(j+2).
  std::array<Variable, Parameters::XCoefficientsMinusOne> x_from_power_of_2;
  // c_0, the constant coefficient.
  Variable zero;
};

// A point claimed to be sum_i dlog[i]·2^i·G, with the witness that proves
// it: 2 + 2·ScalarBits variables in this order.
template <DlogParameterSet Parameters>
struct ClaimedPoint {
  // The claimed point's affine coordinates.
  Variable x;
  Variable y;
  // dlog[i]: the digit that multiplies row i of the table, 2^i·G.
  std::array<Variable, Parameters::ScalarBits> dlog;
  DivisorVariables<Parameters> divisor;
};

// Evaluates the committed divisor at one challenge point (x, y) with one
// gate g and two constraints, and returns aR(g), whose value is
//   N / (D(x, y)·(dy_dx - slope)),
// N being D's derivative along the curve, dD/dx + dy_dx·dD/dy. The gate's
// left input is pinned to E' = D(x, y)·scaled_slope_gap (constraint
// E' - aL(g)) and its output to N' = N·2y (constraint N' - aO(g)), so its
// free right input carries the quotient. In a prover circuit a zero E' (the
// divisor vanishes at the point, or the challenge line is its tangent) is
// fatal.
template <PrimeField F, DlogParameterSet Parameters>
Variable divisor_challenge_eval(Circuit<F>& circuit, const DivisorVariables<Parameters>& divisor,
                                const ChallengePoint<F, Parameters>& point) {
  using L = LinComb<F>;
  constexpr size_t kYx = Parameters::YxCoefficients;
  constexpr size_t kX = Parameters::XCoefficients;

  // The dD/dy part, times the tangent slope.
  L numerator = L().term(point.dy_dx, divisor.y);
  for (size_t i = 0; i < kYx; ++i) numerator = std::move(numerator).term(point.x_dy_dx[i], divisor.yx[i]);
  // The dD/dx part: 1 from the fixed x term, then each coefficient times
  // its exponent and the next lower power.
  L slope_part = L().add_constant(F::ONE).term(point.y, divisor.yx[0]);
  for (size_t i = 1; i < kYx; ++i) {
    slope_part = std::move(slope_part).term(F::from_u64(i + 1) * point.yx[i - 1], divisor.yx[i]);
  }
  for (size_t j = 0; j + 1 < kX; ++j) {
    slope_part = std::move(slope_part).term(F::from_u64(j + 2) * point.x[j], divisor.x_from_power_of_2[j]);
  }
  const L scaled_numerator = (std::move(numerator) + slope_part) * point.two_y;

  // D(x, y), its fixed x term as the constant.
  L value = L().term(point.y, divisor.y);
  for (size_t i = 0; i < kYx; ++i) value = std::move(value).term(point.yx[i], divisor.yx[i]);
  for (size_t j = 0; j + 1 < kX; ++j) value = std::move(value).term(point.x[j + 1], divisor.x_from_power_of_2[j]);
  value = std::move(value).term(F::ONE, divisor.zero).add_constant(point.x[0]);
  L scaled_value = std::move(value) * point.scaled_slope_gap;

  std::optional<typename Circuit<F>::GateWitness> witness;
  if (circuit.is_prover()) {
    const F e = *circuit.eval(scaled_value);
    const F n = *circuit.eval(scaled_numerator);
    witness.emplace(e, n * invert_nonzero(e));
  }
  const Gate gate = circuit.mul(std::move(scaled_value), std::nullopt, witness);
  circuit.add_constraint(scaled_numerator - L::from_variable(gate.output));
  return gate.right;
}

// Proves that `claimed` is on the curve of `curve` and equals
// sum_i dlog[i]·2^i·G for the table that `generators` was challenged from:
// 7 gates (3 on-curve, 3 divisor evaluations, 1 inverse) and 16 constraints
// in that order, the last one
//   o_0 + o_1 + o_2 - sum_i generators[i]·dlog[i] - 1/(y + slope·x + intercept) = 0
// over the evaluations o_k at the challenge points. The honest divisor
// vanishes at each row 2^i·G dlog[i] times and at the negated claimed point.
// Nothing bounds the digits. In a prover circuit, a divisor vanishing at a
// challenge point or a claimed point whose negation lies on the challenge
// line is fatal. Returns the point made by on_curve.
template <PrimeField F, DlogParameterSet Parameters>
OnCurvePoint discrete_log(Circuit<F>& circuit, const CurveCoefficients<F>& curve,
                          const ClaimedPoint<Parameters>& claimed, const DlogChallenge<F, Parameters>& challenge,
                          const ChallengedGenerators<F, Parameters>& generators) {
  using L = LinComb<F>;
  const OnCurvePoint point = on_curve(circuit, curve, claimed.x, claimed.y);

  L equation;
  for (const ChallengePoint<F, Parameters>& challenge_point : challenge.challenge_points) {
    equation = std::move(equation).term(F::ONE, divisor_challenge_eval(circuit, claimed.divisor, challenge_point));
  }
  L digits;
  for (size_t i = 0; i < Parameters::ScalarBits; ++i) digits = std::move(digits).term(generators[i], claimed.dlog[i]);

  // The challenge line's value at the negated claimed point (x, -y).
  L line = L().term(F::ONE, point.y).term(challenge.slope, point.x).add_constant(challenge.intercept);
  const std::optional<F> line_value = circuit.eval(line);
  const Variable line_inverse = inverse(circuit, std::move(line), line_value).second;

  circuit.add_constraint(std::move(equation) - (std::move(digits) + L::from_variable(line_inverse)));
  return point;
}

}  // namespace fcmp
