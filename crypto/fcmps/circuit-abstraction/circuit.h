// Arithmetic circuits described once for prover and verifier.
//
// A circuit counts multiplication gates (gate n has the wires aL(n), aR(n)
// and aO(n) = aL(n) * aR(n)) and collects linear constraints, each a
// combination that must equal zero. A prover circuit also records the two
// inputs of every gate and holds the openings of the vector and Pedersen
// commitments its constraints refer to; a verifier circuit holds no values
// at all. Callers run the same sequence of calls in both modes and pass
// witness values only to a prover circuit, so both build the same gates and
// the same constraints in the same order, and therefore the same statement.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/helioselene/field.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// What only a prover circuit knows: entry n of the two gate lists is the
// left, respectively right, input of gate n; opening c is that of vector
// commitment c (CG(c, i) names its values[i]) and Pedersen opening i that of
// V(i). Gate outputs are never stored. Every list zeroes its whole storage,
// values and masks included, when it is released.
template <Field F>
struct ProverData {
  SecretVec<F> al_values;
  SecretVec<F> ar_values;
  SecretVec<PedersenVectorCommitment<F>> commitment_openings;
  SecretVec<PedersenCommitment<F>> pedersen_openings;
};

// The three wires of the gate Circuit::mul opened.
struct Gate {
  Variable left;
  Variable right;
  Variable output;
};

// What a finished circuit becomes: its statement and, for a prover circuit,
// the witness that satisfies it when the prover's values do.
template <typename Suite>
struct CircuitStatement {
  ArithmeticCircuitStatement<Suite> statement;
  std::optional<ArithmeticCircuitWitness<typename Suite::F>> witness;
};

template <typename Suite>
using CircuitStatementResult = std::variant<CircuitStatement<Suite>, StatementError>;

// A circuit over the scalar field F of the curve its proof is made on
// (FieldElement for Selene proofs, HelioseleneField for Helios proofs).
// Move-only: a prover circuit holds secrets that must not be duplicated by
// accident. Released without reaching statement(), it wipes its prover data.
template <Field F>
class Circuit {
 public:
  // The left and right input of one gate.
  using GateWitness = std::pair<F, F>;

  // A prover circuit without gates or constraints that takes over the
  // openings of the statement's vector and Pedersen commitments, in the
  // order of the commitments.
  static Circuit new_prover(SecretVec<PedersenVectorCommitment<F>> commitment_openings,
                            SecretVec<PedersenCommitment<F>> pedersen_openings) {
    Circuit circuit;
    circuit.prover_data_.emplace();
    circuit.prover_data_->commitment_openings = std::move(commitment_openings);
    circuit.prover_data_->pedersen_openings = std::move(pedersen_openings);
    return circuit;
  }

  // A verifier circuit without gates or constraints.
  static Circuit new_verifier() { return Circuit(); }

  Circuit(Circuit&&) = default;
  Circuit& operator=(Circuit&&) = default;
  Circuit(const Circuit&) = delete;
  Circuit& operator=(const Circuit&) = delete;

  // True for a prover circuit: only then do callers compute witness values.
  bool is_prover() const { return prover_data_.has_value(); }

  // The number of gates opened so far; the next gate gets this number.
  size_t gate_count() const { return gate_count_; }

  // The constraints in the order they were added.
  std::span<const LinComb<F>> constraints() const { return constraints_; }

  // Adds the constraint that the combination equals zero.
  void add_constraint(LinComb<F> constraint) { constraints_.push_back(std::move(constraint)); }

  // Opens gate n = gate_count() and returns its wires. A prover circuit
  // records the witness (left, right) as the gate's inputs; a prover
  // circuit's gate without one is fatal (every later gate's values would
  // shift by one), and so is a witness given to a verifier circuit. Then,
  // when given, a is constrained to equal aL(n) (a - aL(n) is added) and
  // after it b to equal aR(n), so that a * b = aO(n). Fatal when the gate
  // count would overflow.
  Gate mul(std::optional<LinComb<F>> a, std::optional<LinComb<F>> b, const std::optional<GateWitness>& witness) {
    const size_t n = gate_count_;
    if (n == SIZE_MAX) panic("attempt to add with overflow");
    if (witness.has_value() != prover_data_.has_value()) {
      panic(witness ? "a witness was given to a verifier circuit" : "a prover circuit's gate was given no witness");
    }
    gate_count_ = n + 1;
    if (witness) {
      prover_data_->al_values.push_back(witness->first);
      prover_data_->ar_values.push_back(witness->second);
    }
    const Gate gate{Variable::aL(n), Variable::aR(n), Variable::aO(n)};
    if (a) add_constraint(std::move(*a).term(-F::ONE, gate.left));
    if (b) add_constraint(std::move(*b).term(-F::ONE, gate.right));
    return gate;
  }

  // The combination's value under the prover's values; absent in a verifier
  // circuit. Terms on commitments without an opening contribute nothing.
  // Any other index past the recorded gates, an opening's values or the
  // Pedersen openings is fatal. Constant time in the values.
  std::optional<F> eval(const LinComb<F>& lc) const {
    if (!prover_data_) return std::nullopt;
    const ProverData<F>& data = *prover_data_;
    F value = lc.constant();
    for (const auto& [i, w] : lc.al_terms()) value += at(data.al_values, i) * w;
    for (const auto& [i, w] : lc.ar_terms()) value += at(data.ar_values, i) * w;
    for (const auto& [i, w] : lc.ao_terms()) {
      const F& left = at(data.al_values, i);
      value += (left * at(data.ar_values, i)) * w;
    }
    // In ascending commitment order, stopping at the first without opening.
    for (const auto& [c, terms] : lc.cg_terms()) {
      if (c >= data.commitment_openings.size()) break;
      const ScalarVector<F>& values = data.commitment_openings[c].values;
      for (const auto& [i, w] : terms) value += values[i] * w;
    }
    for (const auto& [i, w] : lc.v_terms()) value += at(data.pedersen_openings, i).value * w;
    return value;
  }

  // Consumes the circuit into the statement over the generators, the
  // vector commitments (in the order of their openings) and the Pedersen
  // commitments. A statement error (ArithmeticCircuitStatement::new_) is
  // returned unchanged, the prover data wiped. A prover circuit also yields
  // its witness: the gates' inputs and outputs (one zero gate for a circuit
  // without gates) and the openings. Suite is the proof's curve, whose
  // scalars are F.
  template <typename Suite>
    requires std::same_as<typename Suite::F, F>
  CircuitStatementResult<Suite> statement(const ProofGenerators<typename Suite::G>& generators,
                                          Vec<typename Suite::G> vector_commitments,
                                          Vec<typename Suite::G> pedersen_commitments) &&;

 private:
  Circuit() = default;

  template <typename T>
  static const T& at(const SecretVec<T>& list, size_t i) {
    if (i >= list.size()) panic_index_out_of_bounds(list.size(), i);
    return list[i];
  }

  Vec<LinComb<F>> constraints_;
  std::optional<ProverData<F>> prover_data_;
  size_t gate_count_ = 0;
};

template <Field F>
template <typename Suite>
  requires std::same_as<typename Suite::F, F>
CircuitStatementResult<Suite> Circuit<F>::statement(const ProofGenerators<typename Suite::G>& generators,
                                                    Vec<typename Suite::G> vector_commitments,
                                                    Vec<typename Suite::G> pedersen_commitments) && {
  Circuit self = std::move(*this);
  StatementResult<Suite> built = ArithmeticCircuitStatement<Suite>::new_(
      generators, std::move(self.constraints_), std::move(vector_commitments), std::move(pedersen_commitments));
  if (const StatementError* error = std::get_if<StatementError>(&built)) return *error;
  ArithmeticCircuitStatement<Suite>& statement = std::get<ArithmeticCircuitStatement<Suite>>(built);
  if (!self.prover_data_) return CircuitStatement<Suite>{std::move(statement), std::nullopt};

  // mul records both inputs of a gate together, so the lists stay equal in
  // length; the proof needs at least one gate.
  ProverData<F>& data = *self.prover_data_;
  if (data.al_values.empty() && data.ar_values.empty()) {
    data.al_values.push_back(F::ZERO);
    data.ar_values.push_back(F::ZERO);
  }
  ScalarVector<F> left(std::move(data.al_values));
  ScalarVector<F> right(std::move(data.ar_values));
  ScalarVector<F> output = ScalarVector<F>(left) * right;
  return CircuitStatement<Suite>{
      std::move(statement),
      ArithmeticCircuitWitness<F>{std::move(left), std::move(right), std::move(output),
                                  std::move(data.commitment_openings), std::move(data.pedersen_openings)}};
}

extern template class Circuit<FieldElement>;
extern template class Circuit<HelioseleneField>;

}  // namespace fcmp
