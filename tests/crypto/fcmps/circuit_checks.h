// Helpers for circuit tests: a constraint evaluator written against the
// witness a statement yields (not against the circuit's own evaluation),
// structural comparison of constraints, small generator sets and statements.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/helioselene/ciphersuite.h"

namespace fcmp::test {

// The field element of a signed small integer.
template <typename F>
F int_(int64_t v) {
  return v < 0 ? -F::from_u64(static_cast<uint64_t>(-v)) : F::from_u64(static_cast<uint64_t>(v));
}

template <typename F>
bool equal(const F& a, const F& b) {
  return a.ct_eq(b).unwrap_u8() == 1;
}

// The combination's value under the witness: gate wires from its lists,
// commitment positions and Pedersen values from its openings.
template <typename F>
F evaluate(const LinComb<F>& lc, const ArithmeticCircuitWitness<F>& witness) {
  F value = lc.constant();
  for (const auto& [i, w] : lc.al_terms()) value += witness.aL[i] * w;
  for (const auto& [i, w] : lc.ar_terms()) value += witness.aR[i] * w;
  for (const auto& [i, w] : lc.ao_terms()) value += witness.aO[i] * w;
  for (const auto& [c, terms] : lc.cg_terms()) {
    for (const auto& [i, w] : terms) value += witness.commitment_openings.at(c).values[i] * w;
  }
  for (const auto& [i, w] : lc.v_terms()) value += witness.pedersen_openings.at(i).value * w;
  return value;
}

template <typename F>
bool same_terms(const typename LinComb<F>::Terms& a, const typename LinComb<F>::Terms& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].first != b[i].first || !equal(a[i].second, b[i].second)) return false;
  }
  return true;
}

// Term lists in order, coefficients, constant and highest indices all equal.
template <typename F>
bool same_lincomb(const LinComb<F>& a, const LinComb<F>& b) {
  if (!same_terms<F>(a.al_terms(), b.al_terms()) || !same_terms<F>(a.ar_terms(), b.ar_terms()) ||
      !same_terms<F>(a.ao_terms(), b.ao_terms()) || !same_terms<F>(a.v_terms(), b.v_terms())) {
    return false;
  }
  if (a.cg_terms().size() != b.cg_terms().size()) return false;
  for (auto i = a.cg_terms().begin(), j = b.cg_terms().begin(); i != a.cg_terms().end(); ++i, ++j) {
    if (i->first != j->first || !same_terms<F>(i->second, j->second)) return false;
  }
  return equal(a.constant(), b.constant()) && a.highest_generator_index() == b.highest_generator_index() &&
         a.highest_commitment() == b.highest_commitment() && a.highest_v_index() == b.highest_v_index();
}

template <typename F>
void expect_same_constraints(std::span<const LinComb<F>> a, std::span<const LinComb<F>> b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same_lincomb(a[i], b[i])) << "constraint " << i;
}

// A set of n generators per list: g = 1B, h = 2B, g_bold[i] = (3 + i)B,
// h_bold[i] = (3 + n + i)B.
template <typename G>
Generators<G> small_generators(size_t n) {
  const auto multiple = [](uint64_t k) { return G::generator() * G::Scalar::from_u64(k); };
  Vec<G> g_bold;
  Vec<G> h_bold;
  for (size_t i = 0; i < n; ++i) {
    g_bold.push_back(multiple(3 + i));
    h_bold.push_back(multiple(3 + n + i));
  }
  GeneratorsResult<G> r = Generators<G>::new_(multiple(1), multiple(2), std::move(g_bold), std::move(h_bold));
  return std::get<Generators<G>>(std::move(r));
}

// `count` placeholder commitments: only their number matters to a
// statement that is not proven.
template <typename G>
Vec<G> placeholder_points(size_t count) {
  return Vec<G>(count, G::generator());
}

// The statement of a circuit whose constraints are known to fit the
// generators and commitment counts; a refusal fails the test.
template <typename Suite>
CircuitStatement<Suite> finish(Circuit<typename Suite::F> circuit, const ProofGenerators<typename Suite::G>& gens,
                               size_t vector_commitments, size_t pedersen_commitments) {
  using G = typename Suite::G;
  CircuitStatementResult<Suite> r = std::move(circuit).template statement<Suite>(
      gens, placeholder_points<G>(vector_commitments), placeholder_points<G>(pedersen_commitments));
  if (const StatementError* error = std::get_if<StatementError>(&r)) {
    ADD_FAILURE() << "statement refused: " << name(*error);
  }
  return std::get<CircuitStatement<Suite>>(std::move(r));
}

}  // namespace fcmp::test
