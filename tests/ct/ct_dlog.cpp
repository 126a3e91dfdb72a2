// A prover circuit running the discrete-log gadget on a secret claimed
// point, digits and divisor: the evaluations at the challenge points, their
// inversions and the inverse of the challenge line. The challenge, the table
// and the circuit's shape are public. The values need not form a valid
// witness: constant time must not depend on whether they do.
#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/dlog.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/divisor_curves.h"
#include "ct_harness.h"

namespace {

// P's points with parameter set Params, in the circuit whose field is P's
// coordinate field.
template <typename P, typename Params>
void check_dlog() {
  using F = fcmp::CoordinateField<P>;
  using Adapter = fcmp::DivisorCurveAdapter<P>;
  constexpr size_t kValues = 2 + 2 * Params::ScalarBits;
  const fcmp::CurveCoefficients<F> curve{Adapter::a(), Adapter::b()};
  const auto g = Adapter::to_xy(P::generator()).value;
  const auto table = fcmp::GeneratorTable<F, Params>::new_(curve, g.x, g.y);
  const std::array<uint8_t, 32> context{3};
  fcmp::Transcript transcript(context);
  const auto challenge = fcmp::discrete_log_challenge(transcript, curve, table);

  fcmp::SecretVec<F> values;
  for (size_t i = 0; i < kValues; ++i) values.push_back(fcmp::ct::fixed_scalar<F>(static_cast<uint8_t>(i)));
  fcmp::ct::secret(values.data(), values.size() * sizeof(F));
  F mask = fcmp::ct::fixed_scalar<F>(200);
  fcmp::ct::secret(mask);
  fcmp::SecretVec<fcmp::PedersenVectorCommitment<F>> openings;
  openings.emplace_back(fcmp::ScalarVector<F>(std::move(values)), mask);
  fcmp::Circuit<F> circuit = fcmp::Circuit<F>::new_prover(std::move(openings), {});

  size_t next = 0;
  const auto take = [&] { return fcmp::Variable::CG(0, next++); };
  fcmp::ClaimedPoint<Params> claimed;
  claimed.x = take();
  claimed.y = take();
  for (fcmp::Variable& v : claimed.dlog) v = take();
  claimed.divisor.y = take();
  for (fcmp::Variable& v : claimed.divisor.yx) v = take();
  for (fcmp::Variable& v : claimed.divisor.x_from_power_of_2) v = take();
  claimed.divisor.zero = take();
  fcmp::discrete_log(circuit, curve, claimed, challenge.first, challenge.second[0]);

  for (const fcmp::LinComb<F>& constraint : circuit.constraints()) {
    F value = *circuit.eval(constraint);
    fcmp::ct::public_(value);
  }
}

CT_CASE(dlog_gadget_helios_points) { check_dlog<fcmp::HeliosPoint, fcmp::HelioseleneDlogParameters>(); }
CT_CASE(dlog_gadget_selene_points) { check_dlog<fcmp::SelenePoint, fcmp::HelioseleneDlogParameters>(); }

}  // namespace
