// One input's part of both membership circuits, built by the same code in
// the prover and the verifier: the first layer, the leaf-tuple membership
// and the additional layers up to the root branch.
//
// The transcript is used, per input, in this order: the Ed25519
// discrete-log challenge, the six tuple challenges, then (in the first
// input only, which fills them) the Helios-point and the Selene-point
// layer challenges.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_error.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/tree_values.h"
#include "crypto/helioselene/divisor_curves.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// A sequence of branches' Variable lists, taken front to back.
class BranchSource {
 public:
  explicit BranchSource(std::span<const Vec<Variable>> lists) : lists_(lists) {}

  // The next list; fatal when there is none.
  const Vec<Variable>& take() {
    if (next_ >= lists_.size()) panic_index_out_of_bounds(lists_.size(), next_);
    return lists_[next_++];
  }

 private:
  std::span<const Vec<Variable>> lists_;
  size_t next_ = 0;
};

// Branch commitments of curve P to un-blind, paired by position with the
// claimed points laid for them on the other curve's tape and, in the
// prover, with their masks. Ends with the shorter of commitments and
// claims.
template <typename P>
class ClaimSource {
 public:
  using Mask = typename P::Scalar;

  struct Claim {
    const P& commitment;
    // Absent in the verifier.
    const Mask* mask;
    const ClaimedPoint<HelioseleneDlogParameters>& claimed;
  };

  ClaimSource(std::span<const P> commitments, std::span<const Mask> masks,
              std::span<const ClaimedPoint<HelioseleneDlogParameters>> claims)
      : commitments_(commitments), masks_(masks), claims_(claims) {}

  std::optional<Claim> next() {
    if (next_ >= claims_.size() || next_ >= commitments_.size()) return std::nullopt;
    const size_t k = next_++;
    return Claim{commitments_[k], masks_.empty() ? nullptr : &masks_[k], claims_[k]};
  }

 private:
  std::span<const P> commitments_;
  std::span<const Mask> masks_;
  std::span<const ClaimedPoint<HelioseleneDlogParameters>> claims_;
  size_t next_ = 0;
};

namespace fcmp_input_detail {

template <typename P>
CurveCoefficients<CoordinateField<P>> curve_of() {
  return {DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b()};
}

// One pass of additional layers in the circuit over P's coordinates: pairs
// each next branch with the next claim, the branch first, and stops when
// either runs out, so no claim of a later input is taken.
template <typename P, typename F = CoordinateField<P>>
std::optional<FcmpError> layer_pass(circuit::Circuit<F>& circuit, const LayerChallenge<F>& challenge,
                                    std::span<const Vec<Variable>* const> branches, ClaimSource<P>& claims,
                                    const P& hash_init, const P& h) {
  const CurveCoefficients<F> curve = curve_of<P>();
  for (const Vec<Variable>* branch : branches) {
    const std::optional<typename ClaimSource<P>::Claim> claim = claims.next();
    if (!claim) break;
    const P blinded = claim->commitment + hash_init;

    std::optional<typename fcmp::Circuit<F>::GateWitness> coordinates;
    if (claim->mask) {
      P unblinded = blinded - h * *claim->mask;
      const CtOption<AffinePoint<F>> xy = DivisorCurveAdapter<P>::to_xy(unblinded);
      // The tree hash of a branch is never the identity.
      if (!declassify(xy.is_some)) panic("un-blinded branch hash is the identity");
      coordinates.emplace(xy.value.x, xy.value.y);
      unblinded = P::identity();
    }
    const Gate gate = circuit.inner().mul(std::nullopt, std::nullopt, coordinates);
    if (coordinates) {
      wipe_value(coordinates->first);
      wipe_value(coordinates->second);
    }

    if (!challenge) panic("layer challenge missing for an additional layer");
    const CtOption<AffinePoint<F>> blinded_xy = DivisorCurveAdapter<P>::to_xy(blinded);
    if (blinded_xy.is_some.unwrap_u8() != 1) return FcmpError::point_is_identity();
    circuit.additional_layer(curve, *challenge, {blinded_xy.value.x, blinded_xy.value.y}, claim->claimed,
                             {gate.left, gate.right}, *branch);
  }
  return std::nullopt;
}

}  // namespace fcmp_input_detail

template <typename T>
std::optional<FcmpError> Fcmp::input(const FcmpParams& params, size_t n_layers, T& transcript,
                                     circuit::Circuit<FieldElement>& c1_circuit,
                                     LayerChallenge<FieldElement>& c1_challenge,
                                     circuit::Circuit<HelioseleneField>& c2_circuit,
                                     LayerChallenge<HelioseleneField>& c2_challenge, Vec<Variable> root_branch,
                                     BranchSource& selene_branches, BranchSource& helios_branches,
                                     ClaimSource<SelenePoint>& selene_unblinds,
                                     ClaimSource<HeliosPoint>& helios_unblinds, const Input& input,
                                     const FirstLayerVariables& variables) {
  using fcmp_input_detail::curve_of;
  if (n_layers == 0) panic("attempt to subtract with overflow");

  // The leaf branch, cut into tuples of six.
  const Vec<Variable>& leaf_branch = n_layers == 1 ? root_branch : selene_branches.take();
  Vec<std::array<Variable, 6>> tuples;
  tuples.reserve(leaf_branch.size() / 6 + 1);
  for (size_t k = 0; k < leaf_branch.size(); k += 6) {
    if (leaf_branch.size() - k < 6) panic_assert_eq(leaf_branch.size() - k, 6);
    std::array<Variable, 6> tuple;
    for (size_t j = 0; j < 6; ++j) tuple[j] = leaf_branch[k + j];
    tuples.push_back(tuple);
  }

  // The Ed25519 challenge belongs to this input alone.
  const CurveCoefficients<FieldElement> wei25519 = curve_of<EdwardsPoint>();
  {
    const auto [challenge, tables] = discrete_log_challenge(transcript, wei25519, params.t_table(), params.u_table(),
                                                            params.v_table(), params.g_table());
    const std::array<OnCurvePoint, 3> output =
        c1_circuit.first_layer(wei25519, challenge, tables, input, variables);
    c1_circuit.tuple_member_of_list(
        transcript, {output[0].x, output[0].y, output[1].x, output[1].y, output[2].x, output[2].y}, tuples);
  }

  // Helios points in the Selene circuit from three layers on, Selene points
  // in the Helios circuit from two.
  if (n_layers >= 3 && !c1_challenge) {
    auto [challenge, generators] = discrete_log_challenge(transcript, curve_of<HeliosPoint>(), params.helios_h_table());
    c1_challenge.emplace(FilledLayerChallenge<FieldElement>{challenge, generators[0]});
  }
  if (n_layers >= 2 && !c2_challenge) {
    auto [challenge, generators] = discrete_log_challenge(transcript, curve_of<SelenePoint>(), params.selene_h_table());
    c2_challenge.emplace(FilledLayerChallenge<HelioseleneField>{challenge, generators[0]});
  }

  // Selene circuit: the Selene branches of layers 2, 4, .. and the root
  // when it is Selene, against the Helios commitments of layers 1, 3, ...
  const size_t half = n_layers / 2;
  Vec<const Vec<Variable>*> c1_pass;
  for (size_t k = 1; k < half; ++k) c1_pass.push_back(&selene_branches.take());
  if (n_layers % 2 == 1) c1_pass.push_back(&root_branch);
  // Helios circuit: the Helios branches of layers 1, 3, .. and the root
  // when it is Helios, against the Selene commitments of layers 0, 2, ...
  Vec<const Vec<Variable>*> c2_pass;
  for (size_t k = 0; k < (n_layers - 1) / 2; ++k) c2_pass.push_back(&helios_branches.take());
  if (n_layers % 2 == 0) c2_pass.push_back(&root_branch);

  if (std::optional<FcmpError> error =
          fcmp_input_detail::layer_pass<HeliosPoint>(c1_circuit, c1_challenge, c1_pass, helios_unblinds,
                                                     params.helios_hash_init(), params.helios_generators().h())) {
    return error;
  }
  return fcmp_input_detail::layer_pass<SelenePoint>(c2_circuit, c2_challenge, c2_pass, selene_unblinds,
                                                    params.selene_hash_init(), params.selene_generators().h());
}

}  // namespace fcmp
