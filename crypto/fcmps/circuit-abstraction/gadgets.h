// Gadgets of the circuit builder itself.
#pragma once

#include <optional>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "platform/declassify.h"
#include "platform/fatal.h"

namespace fcmp {

// value^-1; a zero value is fatal. A prover only inverts values its
// statement requires to be non-zero, so the check reveals nothing about a
// valid witness.
template <Field F>
F invert_nonzero(const F& value) {
  const CtOption<F> inverse = value.invert();
  if (!declassify(inverse.is_some)) panic_assert_eq(0, 1);
  return inverse.value;
}

// Proves that the value of `lincomb` is non-zero by exposing its inverse.
// Opens one gate g with inputs (value, value^-1) and adds two constraints:
// lincomb - aL(g), then aO(g) - 1. Returns (aL(g), aR(g)), the value and
// its inverse. `witness` is the value in a prover circuit and absent in a
// verifier circuit; a zero witness is fatal.
template <Field F>
std::pair<Variable, Variable> inverse(Circuit<F>& circuit, LinComb<F> lincomb, const std::optional<F>& witness) {
  std::optional<typename Circuit<F>::GateWitness> gate_witness;
  if (witness) gate_witness.emplace(*witness, invert_nonzero(*witness));
  const Gate gate = circuit.mul(std::move(lincomb), std::nullopt, gate_witness);
  circuit.add_constraint(LinComb<F>::from_variable(gate.output).add_constant(-F::ONE));
  return {gate.left, gate.right};
}

}  // namespace fcmp
