/*
 * Lays both membership tapes from one sequence of appends, so prover and verifier get the same
 * Variables and commitment counts; a null `values` gives the verifier's shape. The appends run as
 * branches, each input's first layer on the Selene tape, then the claimed points. Each claimed
 * point goes on the tape of the circuit that un-blinds the other curve's branch, and this order is
 * part of the proof format.
 */
#include "crypto/fcmps/membership_tapes.h"

#include <optional>

#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/output_blinds.h"
#include "platform/fatal.h"

namespace fcmp {
namespace {

using Hs = HelioseleneDlogParameters;

// The digits come from the decomposition and the divisor is copied out of the const `mul`, because
// the tape later consumes its own copy.
Ed25519ScalarMulValues mul_values(const ScalarDecomposition<Scalar>& decomposition,
                                  const ScalarMulAndDivisor<EdwardsPoint>& mul) {
  return {decomposition.digits(), mul.divisor, AffinePair<FieldElement>{mul.x, mul.y}};
}

// i·V gets only its divisor and product: its digits are those of i·U, which `append_first_layer`
// reuses.
FirstLayerValues first_layer_values(const BranchesWithBlinds::PerInput& record) {
  const OutputBlinds& blinds = record.output_blinds;
  return {output_xy(record.output.o),
          output_xy(record.output.i),
          output_xy(record.output.c),
          mul_values(blinds.o.decomposition, blinds.o.scalar_mul_and_divisor),
          mul_values(blinds.i.decomposition, blinds.i.scalar_mul_and_divisor_u),
          blinds.i.scalar_mul_and_divisor_v.divisor,
          AffinePair<FieldElement>{blinds.i.scalar_mul_and_divisor_v.x, blinds.i.scalar_mul_and_divisor_v.y},
          mul_values(blinds.i_blind_blind.decomposition, blinds.i_blind_blind.scalar_mul_and_divisor),
          mul_values(blinds.c.decomposition, blinds.c.scalar_mul_and_divisor)};
}

// One claimed point per branch commitment of curve P, in order, on the tape
// of P's coordinates; the prover's values are its branch blinds, of which it
// must give exactly `count`.
template <typename P, typename F = CoordinateField<P>>
Vec<ClaimedPoint<Hs>> append_claimed_points(VectorCommitmentTape<F>& tape, size_t count,
                                            const SecretVec<BranchBlind<P>>* blinds) {
  // A wrong blind count is fatal before any claimed point is appended, so a tape is never half
  // laid.
  if (blinds && blinds->size() != count) panic_assert_eq(blinds->size(), count);
  Vec<ClaimedPoint<Hs>> out;
  out.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    std::optional<ClaimedPointValues<F>> values;
    if (blinds) {
      const BranchBlind<P>& blind = (*blinds)[k];
      const ScalarMulAndDivisor<P>& mul = blind.scalar_mul_and_divisor;
      values.emplace(ClaimedPointValues<F>{blind.decomposition.digits(), mul.divisor, mul.x, mul.y});
    }
    out.push_back(tape.append_claimed_point(std::move(values)));
  }
  return out;
}

}  // namespace

MembershipTapes lay_membership_tapes(const IpaRows& rows, size_t n, size_t n_layers,
                                     const BranchesWithBlinds* values) {
  const size_t reserve = checked_mul(n, n_layers);
  MembershipTapes out{VectorCommitmentTape<FieldElement>(rows.c1, reserve, reserve / 2),
                      VectorCommitmentTape<HelioseleneField>(rows.c2, reserve, reserve / 2),
                      {},
                      {},
                      {},
                      {}};
  // Branches are laid first, so their positions come before every first-layer block on both tapes.
  out.branches = lay_branches(out.selene_tape, out.helios_tape, n, n_layers, values);

  out.first_layers.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    std::optional<FirstLayerValues> first_layer;
    if (values) first_layer.emplace(first_layer_values(values->per_input[k]));
    out.first_layers.push_back(append_first_layer(out.selene_tape, std::move(first_layer)));
  }

  // Helios branch commitments are un-blinded in the Selene circuit, so their claims go on the
  // Selene tape, one per Helios branch below the root. The Selene claims then mirror this on the
  // Helios tape.
  out.helios_point_claims = append_claimed_points<HeliosPoint>(out.selene_tape, out.branches.helios.size(),
                                                               values ? &values->c2_branch_blinds : nullptr);
  out.selene_point_claims = append_claimed_points<SelenePoint>(out.helios_tape, out.branches.selene.size(),
                                                               values ? &values->c1_branch_blinds : nullptr);
  return out;
}

}  // namespace fcmp
