// A prover circuit on secret values: two on-curve checks and the addition
// of a constant point over a secret vector-commitment opening, evaluations
// of the recorded gates, and the witness the statement derives. Only the
// circuit's shape and the constant point are public.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "ct_harness.h"

namespace {

// The point's coordinates in the circuit field of the other curve.
template <typename P>
fcmp::AffinePoint<typename fcmp::DivisorCurveAdapter<P>::FieldElement> xy(uint8_t k) {
  const P point = P::generator() * fcmp::ct::fixed_scalar<typename P::Scalar>(k);
  return fcmp::DivisorCurveAdapter<P>::to_xy(point).value;
}

// Suite is the proof's curve, P the curve whose points the circuit adds.
template <typename Suite, typename P>
void check_circuit() {
  using F = typename Suite::F;
  using G = typename Suite::G;
  using Adapter = fcmp::DivisorCurveAdapter<P>;
  const auto a = xy<P>(3);
  const auto b = xy<P>(4);
  const P sum_point = P::generator() * (fcmp::ct::fixed_scalar<typename P::Scalar>(3) +
                                        fcmp::ct::fixed_scalar<typename P::Scalar>(4));
  const auto c = Adapter::to_xy(sum_point).value;

  fcmp::SecretVec<F> values;
  for (const F& v : {b.x, b.y, c.x, c.y}) values.push_back(v);
  fcmp::ct::secret(values.data(), values.size() * sizeof(F));
  F mask = fcmp::ct::fixed_scalar<F>(9);
  fcmp::ct::secret(mask);
  fcmp::SecretVec<fcmp::PedersenVectorCommitment<F>> openings;
  openings.emplace_back(fcmp::ScalarVector<F>(std::move(values)), mask);

  fcmp::Circuit<F> circuit = fcmp::Circuit<F>::new_prover(std::move(openings), {});
  const fcmp::CurveCoefficients<F> curve{Adapter::a(), Adapter::b()};
  const fcmp::OnCurvePoint on_b = fcmp::on_curve(circuit, curve, fcmp::Variable::CG(0, 0), fcmp::Variable::CG(0, 1));
  const fcmp::OnCurvePoint on_c = fcmp::on_curve(circuit, curve, fcmp::Variable::CG(0, 2), fcmp::Variable::CG(0, 3));
  fcmp::incomplete_add_fixed(circuit, a.x, a.y, on_b, on_c);

  for (const fcmp::LinComb<F>& constraint : circuit.constraints()) {
    F value = *circuit.eval(constraint);
    fcmp::ct::public_(value);
  }

  fcmp::Vec<G> generators;
  for (uint8_t i = 0; i < 32; ++i) generators.push_back(G::generator() * fcmp::ct::fixed_scalar<F>(i + 20));
  fcmp::Vec<G> g_bold(generators.begin(), generators.begin() + 16);
  fcmp::Vec<G> h_bold(generators.begin() + 16, generators.end());
  const auto set = std::get<fcmp::Generators<G>>(
      fcmp::Generators<G>::new_(G::generator(), G::generator().double_(), std::move(g_bold), std::move(h_bold)));
  auto result = std::move(circuit).template statement<Suite>(*set.reduce(16), fcmp::Vec<G>{G::generator()}, {});
  auto& witness = *std::get<fcmp::CircuitStatement<Suite>>(result).witness;
  for (const fcmp::ScalarVector<F>* list : {&witness.aL, &witness.aR, &witness.aO}) {
    fcmp::ct::public_(list->elements().data(), list->size() * sizeof(F));
  }
  for (auto& opening : witness.commitment_openings) {
    fcmp::ct::public_(opening.values.elements().data(), opening.values.size() * sizeof(F));
    fcmp::ct::public_(opening.mask);
  }
}

CT_CASE(circuit_gadgets_selene) { check_circuit<fcmp::Selene, fcmp::HeliosPoint>(); }
CT_CASE(circuit_gadgets_helios) { check_circuit<fcmp::Helios, fcmp::SelenePoint>(); }

}  // namespace
