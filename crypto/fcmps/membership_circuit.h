// The membership circuit of one curve: the circuit builder plus the layers
// a membership proof is made of. The first layer opens a re-randomised
// input to an output, tuple membership puts that output in its leaf branch,
// and each additional layer un-blinds a branch commitment of the other
// curve and puts its x coordinate in the next branch up.
//
// Prover and verifier run the very same calls; witness values are computed
// only when the wrapped circuit is a prover circuit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/fcmps/ec-gadgets/dlog.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "crypto/fcmps/tree_values.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// Two Variables naming a point's affine coordinates before any constraint.
struct VariablePair {
  Variable x;
  Variable y;
};

// One input's first-layer Variables on the Selene tape: the output's O, I
// and C, and the claimed points o·T, i·U, i·V, r·T and c·G (r being the
// input's i_blind_blind). The i·U and i·V claims share their digits.
struct FirstLayerVariables {
  VariablePair o;
  VariablePair i;
  VariablePair c;
  ClaimedPoint<Ed25519DlogParameters> o_claim;
  ClaimedPoint<Ed25519DlogParameters> i_u_claim;
  ClaimedPoint<Ed25519DlogParameters> i_v_claim;
  ClaimedPoint<Ed25519DlogParameters> r_claim;
  ClaimedPoint<Ed25519DlogParameters> c_claim;
};

// The discrete-log challenge of a circuit's additional layers with the
// challenged rows of the other curve's h table; drawn once per proof.
template <PrimeField F>
struct FilledLayerChallenge {
  DlogChallenge<F, HelioseleneDlogParameters> challenge;
  ChallengedGenerators<F, HelioseleneDlogParameters> generators;
};

// Empty until the first input that needs it fills it.
template <PrimeField F>
using LayerChallenge = std::optional<FilledLayerChallenge<F>>;

// The challenged rows of the Ed25519 tables of T, U, V and G, in this order.
using Ed25519ChallengedTables = std::array<ChallengedGenerators<FieldElement, Ed25519DlogParameters>, 4>;

namespace circuit {

template <PrimeField F>
class Circuit {
 public:
  explicit Circuit(fcmp::Circuit<F> inner) : inner_(std::move(inner)) {}

  fcmp::Circuit<F>& inner() { return inner_; }
  const fcmp::Circuit<F>& inner() const { return inner_; }
  // The wrapped builder, for its statement; this circuit is spent.
  fcmp::Circuit<F> into_inner() && { return std::move(inner_); }

  // Opens an input's output in the Selene circuit: O = O~ + o·T,
  // I = I~ + i·U, r·T = R + i·V and C = C~ + c·G for the input's constant
  // points, in that gate order (60
  // gates, 141 constraints). Fatal when the i·U and i·V claims do not name
  // the same digit Variables (checked after the O steps). Returns O, I, C
  // as constrained to Wei25519.
  std::array<OnCurvePoint, 3> first_layer(const CurveCoefficients<F>& curve,
                                          const DlogChallenge<F, Ed25519DlogParameters>& challenge,
                                          const Ed25519ChallengedTables& tables, const Input& input,
                                          const FirstLayerVariables& variables)
    requires std::same_as<F, FieldElement>
  {
    const ChallengedGenerators<F, Ed25519DlogParameters>& t_table = tables[0];
    const ChallengedGenerators<F, Ed25519DlogParameters>& u_table = tables[1];
    const ChallengedGenerators<F, Ed25519DlogParameters>& v_table = tables[2];
    const ChallengedGenerators<F, Ed25519DlogParameters>& g_table = tables[3];

    const OnCurvePoint o = on_curve(inner_, curve, variables.o.x, variables.o.y);
    const OnCurvePoint o_blind = discrete_log(inner_, curve, variables.o_claim, challenge, t_table);
    incomplete_add_fixed(inner_, input.o_tilde.x, input.o_tilde.y, o_blind, o);

    if (variables.i_u_claim.dlog != variables.i_v_claim.dlog) {
      panic("first layer passed differing variables for the dlog");
    }
    const OnCurvePoint i = on_curve(inner_, curve, variables.i.x, variables.i.y);
    const OnCurvePoint i_u = discrete_log(inner_, curve, variables.i_u_claim, challenge, u_table);
    incomplete_add_fixed(inner_, input.i_tilde.x, input.i_tilde.y, i_u, i);
    const OnCurvePoint i_v = discrete_log(inner_, curve, variables.i_v_claim, challenge, v_table);
    const OnCurvePoint r = discrete_log(inner_, curve, variables.r_claim, challenge, t_table);
    incomplete_add_fixed(inner_, input.r.x, input.r.y, i_v, r);

    const OnCurvePoint c = on_curve(inner_, curve, variables.c.x, variables.c.y);
    const OnCurvePoint c_blind = discrete_log(inner_, curve, variables.c_claim, challenge, g_table);
    incomplete_add_fixed(inner_, input.c_tilde.x, input.c_tilde.y, c_blind, c);
    return {o, i, c};
  }

  // Proves that the six-Variable member equals one of the tuples: six
  // transcript challenges c_j fold each tuple into sum_j c_j·T_j, and the
  // folded member must be one of the folded tuples (member_of_list). Every
  // Variable must name a vector-commitment position, so that the tuples
  // were fixed before the challenges; otherwise fatal, before any challenge
  // is drawn.
  template <typename T>
  void tuple_member_of_list(T& transcript, const std::array<Variable, 6>& member,
                            std::span<const std::array<Variable, 6>> tuples) {
    const auto committed = [](const Variable& v) { return v.kind == Variable::Kind::CG; };
    bool all_committed = std::ranges::all_of(member, committed);
    for (const std::array<Variable, 6>& tuple : tuples) all_committed = all_committed && std::ranges::all_of(tuple, committed);
    if (!all_committed) panic("tuple member of set requires all arguments belong to vector commitments");

    std::array<F, 6> challenges;
    for (F& c : challenges) c = transcript.template challenge<F>();
    const auto fold = [&](const std::array<Variable, 6>& tuple) {
      LinComb<F> folded;
      for (size_t j = 0; j < 6; ++j) folded = std::move(folded) + LinComb<F>::from_variable(tuple[j]) * challenges[j];
      return folded;
    };
    Vec<LinComb<F>> list;
    list.reserve(tuples.size());
    for (const std::array<Variable, 6>& tuple : tuples) list.push_back(fold(tuple));
    member_of_list(fold(member), std::move(list));
  }

  // Proves that the blinded hash of a branch of the other curve, plus the
  // claimed multiple of h `blind` (proven by the discrete-log gadget against
  // `challenge`), is the point `hash`, and that its x is one of `branch`:
  // 13 + |branch| gates. `hash` is the caller's gate of the un-blinded
  // hash's coordinates. In a prover circuit, a blind whose x equals the
  // blinded hash's is fatal.
  void additional_layer(const CurveCoefficients<F>& curve, const FilledLayerChallenge<F>& challenge,
                        const AffinePair<F>& blinded_hash, const ClaimedPoint<HelioseleneDlogParameters>& blind,
                        const VariablePair& hash, std::span<const Variable> branch) {
    const OnCurvePoint blind_point = discrete_log(inner_, curve, blind, challenge.challenge, challenge.generators);
    const OnCurvePoint hash_point = on_curve(inner_, curve, hash.x, hash.y);
    incomplete_add_fixed(inner_, blinded_hash.x, blinded_hash.y, blind_point, hash_point);
    Vec<LinComb<F>> list;
    list.reserve(branch.size());
    for (const Variable& value : branch) list.push_back(LinComb<F>::from_variable(value));
    member_of_list(LinComb<F>::from_variable(hash_point.x), std::move(list));
  }

  // Proves that member equals an entry of the non-empty list: the product
  // of (entry - member) over the list is zero. w entries cost w - 1 gates
  // and 2·(w - 1) + 1 constraints. An empty list is fatal.
  void member_of_list(const LinComb<F>& member, Vec<LinComb<F>> list) {
    if (list.empty()) panic_index_out_of_bounds(0, 0);
    LinComb<F> accumulator = std::move(list[0]) - member;
    for (size_t k = 1; k < list.size(); ++k) {
      LinComb<F> difference = std::move(list[k]) - member;
      std::optional<typename fcmp::Circuit<F>::GateWitness> witness;
      if (inner_.is_prover()) witness.emplace(*inner_.eval(accumulator), *inner_.eval(difference));
      const Gate gate = inner_.mul(std::move(accumulator), std::move(difference), witness);
      if (witness) {
        wipe_value(witness->first);
        wipe_value(witness->second);
      }
      accumulator = LinComb<F>::from_variable(gate.output);
    }
    inner_.add_constraint(std::move(accumulator));
  }

 private:
  fcmp::Circuit<F> inner_;
};

}  // namespace circuit
}  // namespace fcmp
