// The membership prover's tape and circuit work on secret values: a branch,
// a claimed point's digits and divisor, the commitment masks and the
// un-blinded hash's coordinates go through the tape, its commitments, an
// additional layer and the statement's witness. The challenge, the tables,
// the blinded hash and the circuit's shape are public.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "ct_harness.h"

namespace {

using F = fcmp::FieldElement;
using G = fcmp::SelenePoint;
using Params = fcmp::HelioseleneDlogParameters;

// Every input is fixed before anything is marked, so each run takes the same path and memcheck can
// only report uses of the marked values.
CT_CASE(membership_tape_and_layer) {
  using Adapter = fcmp::DivisorCurveAdapter<fcmp::HeliosPoint>;
  const fcmp::CurveCoefficients<F> curve{Adapter::a(), Adapter::b()};
  const auto h = Adapter::to_xy(fcmp::HeliosPoint::generator()).value;
  // The generator table comes from the public Helios generator's affine coordinates before any
  // marking, so building it is not under test.
  const auto table = fcmp::GeneratorTable<F, Params>::new_(curve, h.x, h.y);

  fcmp::SecretVec<F> branch;
  for (uint8_t k = 0; k < 38; ++k) branch.push_back(fcmp::ct::fixed_scalar<F>(k));
  std::array<uint64_t, 255> digits{};
  // The digits cycle 0, 1, 2, 0, …, so each value 0, 1 and 2 appears among the 255 secret digits;
  // for example, digits[4] is 1.
  for (size_t k = 0; k < digits.size(); ++k) digits[k] = k % 3;
  fcmp::Poly<F> divisor;
  divisor.y_coefficients.push_back(fcmp::ct::fixed_scalar<F>(50));
  divisor.yx_coefficients.emplace_back();
  for (uint8_t k = 0; k < 126; ++k) divisor.yx_coefficients[0].push_back(fcmp::ct::fixed_scalar<F>(60 + k));
  divisor.x_coefficients.push_back(F::ONE);
  // With the leading ONE pushed first, x_coefficients ends up holding 128 entries, the count
  // marked below.
  for (uint8_t k = 0; k < 127; ++k) divisor.x_coefficients.push_back(fcmp::ct::fixed_scalar<F>(190 + k));
  divisor.zero_coefficient = fcmp::ct::fixed_scalar<F>(40);
  std::array<F, 4> coordinates = {fcmp::ct::fixed_scalar<F>(41), fcmp::ct::fixed_scalar<F>(42),
                                  fcmp::ct::fixed_scalar<F>(43), fcmp::ct::fixed_scalar<F>(44)};
  std::array<F, 3> masks = {fcmp::ct::fixed_scalar<F>(45), fcmp::ct::fixed_scalar<F>(46),
                            fcmp::ct::fixed_scalar<F>(47)};

  // Each mark covers exactly what was filled: 38 branch elements, one y coefficient, the 126-entry
  // yx row and all 128 x coefficients, the ONE included.
  fcmp::ct::secret(branch.data(), branch.size() * sizeof(F));
  fcmp::ct::secret(digits);
  fcmp::ct::secret(divisor.y_coefficients.data(), sizeof(F));
  fcmp::ct::secret(divisor.yx_coefficients[0].data(), 126 * sizeof(F));
  fcmp::ct::secret(divisor.x_coefficients.data(), 128 * sizeof(F));
  fcmp::ct::secret(divisor.zero_coefficient);
  fcmp::ct::secret(coordinates);
  fcmp::ct::secret(masks);

  fcmp::VectorCommitmentTape<F> tape(256, 3, 1);
  const fcmp::Vec<fcmp::Variable> branch_vars = tape.append_branch(38, std::span<const F>(branch));
  const fcmp::ClaimedPoint<Params> claimed = tape.append_claimed_point(
      fcmp::ClaimedPointValues<F>{digits, std::move(divisor), coordinates[0], coordinates[1]});

  fcmp::Vec<G> gens;
  for (uint8_t i = 0; i < 8; ++i) gens.push_back(G::generator() * fcmp::ct::fixed_scalar<F>(i + 100));
  // Each later point is the sum of the points 8 and 1 places back, so all 512 generators follow
  // from the eight seeds; the first 256 become g_bold and the rest h_bold.
  for (size_t i = 8; i < 512; ++i) gens.push_back(gens[i - 8] + gens[i - 1]);
  fcmp::Vec<G> g_bold(gens.begin(), gens.begin() + 256);
  fcmp::Vec<G> h_bold(gens.begin() + 256, gens.end());
  // std::get throws if new_ returns anything other than a Generators.
  const auto set = std::get<fcmp::Generators<G>>(
      fcmp::Generators<G>::new_(G::generator(), G::generator().double_(), std::move(g_bold), std::move(h_bold)));
  fcmp::Vec<G> commitments = tape.commit(set, masks);
  // The commitments are meant to be published, so they are declassified before being moved into
  // the statement.
  for (const G& point : commitments) fcmp::ct::public_(point);

  // into_openings consumes the tape; the masks stay marked.
  fcmp::circuit::Circuit<F> circuit(fcmp::Circuit<F>::new_prover(std::move(tape).into_openings(masks), {}));
  const std::array<uint8_t, 32> context{3};
  fcmp::Transcript transcript(context);
  // The transcript starts from a public context, so the challenge and its generators are public.
  auto [challenge, generators] = fcmp::discrete_log_challenge(transcript, curve, table);
  const fcmp::FilledLayerChallenge<F> layer{challenge, generators[0]};
  // The secret un-blinded hash coordinates enter the circuit as a product gate's witness values.
  const fcmp::Gate hash = circuit.inner().mul(std::nullopt, std::nullopt, std::pair{coordinates[2], coordinates[3]});
  const fcmp::AffinePair<F> blinded{fcmp::ct::fixed_scalar<F>(7), fcmp::ct::fixed_scalar<F>(8)};
  circuit.additional_layer(curve, layer, blinded, claimed, {hash.left, hash.right}, branch_vars);

  auto result = std::move(circuit).into_inner().statement<fcmp::Selene>(*set.reduce(256), std::move(commitments), {});
  auto& witness = *std::get<fcmp::CircuitStatement<fcmp::Selene>>(result).witness;
  // Only the witness vectors aL, aR and aO are declassified, as the statement's results.
  for (const fcmp::ScalarVector<F>* list : {&witness.aL, &witness.aR, &witness.aO}) {
    fcmp::ct::public_(list->elements().data(), list->size() * sizeof(F));
  }
}

}  // namespace
