// Gadgets for points of a short-Weierstrass curve y^2 = x^3 + a·x + b whose
// coordinates live in the circuit's field: membership of the curve, and the
// addition of a constant point to an in-circuit point.
//
// In a prover circuit the gadgets take the values of their input variables
// from Circuit::eval and compute the values of the gates they open; in a
// verifier circuit the same calls open the same gates and add the same
// constraints with no values.
#pragma once

#include <optional>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/circuit-abstraction/gadgets.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "platform/fatal.h"

namespace fcmp {

// The curve y^2 = x^3 + a·x + b over the circuit's field.
template <Field F>
struct CurveCoefficients {
  F a;
  F b;
};

// A point in the circuit, constrained to a curve by on_curve.
struct OnCurvePoint {
  Variable x;
  Variable y;
};

namespace curve_gadgets_detail {

// The gate witness (left, right): present when both values are, absent when
// neither is; one without the other is fatal.
template <Field F>
std::optional<std::pair<F, F>> gate_witness(const std::optional<F>& left, const std::optional<F>& right) {
  if (left.has_value() != right.has_value()) panic("gate witness present for only one input");
  if (!left) return std::nullopt;
  return std::pair<F, F>(*left, *right);
}

}  // namespace curve_gadgets_detail

// Constrains (x, y) to the curve with three gates and seven constraints:
// gate g = x·x, gate g+1 = aO(g)·x, gate g+2 = y·y, each input tied to its
// source by mul, then aO(g+2) - aO(g+1) - a·x - b = 0. x and y may be
// variables of any kind. Returns the point (x, y).
template <Field F>
OnCurvePoint on_curve(Circuit<F>& circuit, const CurveCoefficients<F>& curve, Variable x, Variable y) {
  using curve_gadgets_detail::gate_witness;
  using L = LinComb<F>;
  const std::optional<F> xv = circuit.eval(L::from_variable(x));
  const std::optional<F> yv = circuit.eval(L::from_variable(y));
  const std::optional<F> x_squared = xv ? std::optional<F>(*xv * *xv) : std::nullopt;

  const Gate square = circuit.mul(L::from_variable(x), L::from_variable(x), gate_witness(xv, xv));
  const Gate cube = circuit.mul(L::from_variable(square.output), L::from_variable(x), gate_witness(x_squared, xv));
  const Gate y_square = circuit.mul(L::from_variable(y), L::from_variable(y), gate_witness(yv, yv));
  circuit.add_constraint(L::from_variable(y_square.output) -
                         L::from_variable(cube.output).term(curve.a, x).add_constant(curve.b));
  return {x, y};
}

// Constrains c to be (x0, y0) + b with four gates and ten constraints, for
// a constant point (x0, y0) and points b and c that on_curve has constrained
// to the same curve. Gate g proves x1 ≠ x0 (inverse); the slope S = aL(g+1)
// then meets S·(x1 - x0) = y1 - y0, S·(x2 - x0) = -y2 - y0 and
// S·S = x0 + x1 + x2, so (x2, -y2) is the third point of the line through
// (x0, y0) and b. Incomplete: b = (x0, ±y0) cannot be proven, and in a
// prover circuit is fatal. Returns c.
template <Field F>
OnCurvePoint incomplete_add_fixed(Circuit<F>& circuit, const F& x0, const F& y0, const OnCurvePoint& b,
                                  const OnCurvePoint& c) {
  using curve_gadgets_detail::gate_witness;
  using L = LinComb<F>;
  const L dx1 = L::from_variable(b.x).add_constant(-x0);
  const std::optional<F> dx1_value = circuit.eval(dx1);
  const std::optional<F> y1_value = circuit.eval(L::from_variable(b.y));

  // The inverse gate records 1 / (x1 - x0), from which the slope follows.
  const Variable dx1_inverse = inverse(circuit, dx1, dx1_value).second;
  std::optional<F> slope;
  if (dx1_value) slope = (*y1_value - y0) * *circuit.eval(L::from_variable(dx1_inverse));

  const Gate rise = circuit.mul(std::nullopt, dx1, gate_witness(slope, dx1_value));
  const Variable s = rise.left;
  circuit.add_constraint(L::from_variable(rise.output) - L::from_variable(b.y).add_constant(-y0));

  const L dx2 = L::from_variable(c.x).add_constant(-x0);
  const std::optional<F> dx2_value = circuit.eval(dx2);
  const Gate fall = circuit.mul(L::from_variable(s), dx2, gate_witness(slope, dx2_value));
  circuit.add_constraint(L::from_variable(fall.output) - L().term(-F::ONE, c.y).add_constant(-y0));

  const Gate slope_squared = circuit.mul(L::from_variable(s), L::from_variable(s), gate_witness(slope, slope));
  circuit.add_constraint(L::from_variable(slope_squared.output) -
                         L::from_variable(b.x).term(F::ONE, c.x).add_constant(x0));
  return c;
}

}  // namespace fcmp
