// Membership proving: the tree root, both tapes, their commitments, the
// root-blind proof of knowledge, the context and transcript, both circuits
// and their arithmetic-circuit proofs. Every order here is part of the
// proof format the verifier repeats.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "crypto/divisors/ed25519.h"
#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/context_hash.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_input.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/first_layer_tape.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "multiexp/multiexp.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {
namespace {

using F1 = FieldElement;
using F2 = HelioseleneField;
using Hs = HelioseleneDlogParameters;

// The affine coordinates of an output's point, as secret as the output;
// the identity is fatal.
Wiped<AffinePair<F1>> output_xy(const EdwardsPoint& point) {
  CtOption<AffinePoint<F1>> xy = DivisorCurveAdapter<EdwardsPoint>::to_xy(point);
  if (!declassify(xy.is_some)) panic("output point is the identity");
  Wiped<AffinePair<F1>> out(AffinePair<F1>{xy.value.x, xy.value.y});
  wipe_value(xy);
  return out;
}

// hash_init + sum of values[j]·g_bold[j], j below the shorter of both.
template <typename G>
G branch_hash(const Generators<G>& generators, const G& hash_init, std::span<const typename G::Scalar> values) {
  const std::span<const G> g_bold = generators.g_bold();
  SecretVec<MultiexpPair<G>> pairs;
  const size_t count = std::min(values.size(), g_bold.size());
  pairs.reserve(count);
  for (size_t j = 0; j < count; ++j) pairs.emplace_back(values[j], g_bold[j]);
  const G sum = multiexp<G>(pairs);
  for (MultiexpPair<G>& pair : pairs) pair.first = G::Scalar::ZERO;
  return hash_init + sum;
}

// The root point: a Selene point for a leaf-chunk or Selene root branch, a
// Helios point for a Helios one.
std::variant<SelenePoint, HeliosPoint> tree_root(const FcmpParams& params, const RootBranch& root) {
  switch (root.tag) {
    case RootBranch::Tag::Leaves: {
      SecretVec<F1> values;
      values.reserve(checked_mul(root.leaves.size(), 6));
      for (const Output& output : root.leaves) {
        for (const EdwardsPoint* point : {&output.o, &output.i, &output.c}) {
          const Wiped<AffinePair<F1>> xy = output_xy(*point);
          values.push_back(xy.value.x);
          values.push_back(xy.value.y);
        }
      }
      return branch_hash<SelenePoint>(params.selene_generators(), params.selene_hash_init(), values);
    }
    case RootBranch::Tag::C1:
      return branch_hash<SelenePoint>(params.selene_generators(), params.selene_hash_init(), root.c1);
    case RootBranch::Tag::C2:
      break;
  }
  return branch_hash<HeliosPoint>(params.helios_generators(), params.helios_hash_init(), root.c2);
}

Ed25519ScalarMulValues mul_values(const ScalarDecomposition<Scalar>& decomposition,
                                  const ScalarMulAndDivisor<EdwardsPoint>& mul) {
  return {decomposition.digits(), mul.divisor, AffinePair<F1>{mul.x, mul.y}};
}

FirstLayerValues first_layer_values(const BranchesWithBlinds::PerInput& record) {
  const OutputBlinds& blinds = record.output_blinds;
  return {output_xy(record.output.o),
          output_xy(record.output.i),
          output_xy(record.output.c),
          mul_values(blinds.o.decomposition, blinds.o.scalar_mul_and_divisor),
          mul_values(blinds.i.decomposition, blinds.i.scalar_mul_and_divisor_u),
          blinds.i.scalar_mul_and_divisor_v.divisor,
          AffinePair<F1>{blinds.i.scalar_mul_and_divisor_v.x, blinds.i.scalar_mul_and_divisor_v.y},
          mul_values(blinds.i_blind_blind.decomposition, blinds.i_blind_blind.scalar_mul_and_divisor),
          mul_values(blinds.c.decomposition, blinds.c.scalar_mul_and_divisor)};
}

// One claimed point per branch blind, in order, on the tape of the other
// curve.
template <typename P, typename F = CoordinateField<P>>
Vec<ClaimedPoint<Hs>> append_claimed_points(VectorCommitmentTape<F>& tape,
                                            const SecretVec<BranchBlind<P>>& blinds) {
  Vec<ClaimedPoint<Hs>> out;
  out.reserve(blinds.size());
  for (const BranchBlind<P>& blind : blinds) {
    const ScalarMulAndDivisor<P>& mul = blind.scalar_mul_and_divisor;
    out.push_back(tape.append_claimed_point(
        ClaimedPointValues<F>{blind.decomposition.digits(), mul.divisor, mul.x, mul.y}));
  }
  return out;
}

// -b for each branch blind, then fresh random masks up to `count`.
template <typename P, typename R>
SecretVec<typename P::Scalar> masks(const SecretVec<BranchBlind<P>>& blinds, size_t count, R& rng) {
  using S = typename P::Scalar;
  SecretVec<S> out;
  out.reserve(std::max(count, blinds.size()));
  for (const BranchBlind<P>& blind : blinds) out.push_back(-blind.decomposition.scalar());
  while (out.size() < count) out.push_back(S::random(rng));
  return out;
}

// The statement and proof of one circuit into the transcript.
template <typename Suite>
std::optional<FcmpError> prove_circuit(OsRandom& rng, Transcript& transcript, const Generators<typename Suite::G>& gens,
                                       size_t rows, fcmp::Circuit<typename Suite::F> circuit,
                                       Vec<typename Suite::G> commitments) {
  const std::optional<ProofGenerators<typename Suite::G>> reduced = gens.reduce(rows);
  if (!reduced) return FcmpError::not_enough_generators();
  CircuitStatementResult<Suite> built =
      std::move(circuit).template statement<Suite>(*reduced, std::move(commitments), {});
  if (const StatementError* error = std::get_if<StatementError>(&built)) return FcmpError::statement(*error);
  CircuitStatement<Suite>& statement = std::get<CircuitStatement<Suite>>(built);
  if (const std::optional<AcError> error =
          std::move(statement.statement).prove(rng, transcript, std::move(*statement.witness))) {
    return FcmpError::prove(*error);
  }
  return std::nullopt;
}

}  // namespace

std::variant<Fcmp, FcmpError> Fcmp::prove(OsRandom& rng, const FcmpParams& params, BranchesWithBlinds branches) {
  const BranchesWithBlinds owned = std::move(branches);
  // The root point.
  const std::variant<SelenePoint, HeliosPoint> root = tree_root(params, owned.root);
  const bool helios_root = std::holds_alternative<HeliosPoint>(root);

  // Geometry, read from the first input.
  const size_t n = owned.per_input.size();
  if (n == 0) panic_index_out_of_bounds(0, 0);
  const BranchesWithoutRootBranch& first = owned.per_input[0].branches;
  const size_t layers = 1 + (first.leaves ? 1 : 0) + first.c1_layers.size() + first.c2_layers.size();
  const std::optional<IpaRows> rows = Fcmp::ipa_rows(n, layers);
  if (!rows) panic("attempt to multiply with overflow");
  const size_t reserve = checked_mul(n, layers);
  // Too few generators is found before anything is committed.
  if (!params.selene_generators().reduce(rows->c1) || !params.helios_generators().reduce(rows->c2)) {
    return FcmpError::not_enough_generators();
  }

  // The tapes: branches, first layers, claimed points.
  VectorCommitmentTape<F1> selene_tape(rows->c1, reserve, reserve / 2);
  VectorCommitmentTape<F2> helios_tape(rows->c2, reserve, reserve / 2);
  TranscriptedBranches transcripted = owned.transcript_branches(selene_tape, helios_tape);
  Vec<FirstLayerVariables> first_layers;
  first_layers.reserve(n);
  for (const BranchesWithBlinds::PerInput& record : owned.per_input) {
    first_layers.push_back(append_first_layer(selene_tape, first_layer_values(record)));
  }
  const Vec<ClaimedPoint<Hs>> selene_claims = append_claimed_points(selene_tape, owned.c2_branch_blinds);
  const Vec<ClaimedPoint<Hs>> helios_claims = append_claimed_points(helios_tape, owned.c1_branch_blinds);

  // Masks and commitments.
  SecretVec<F1> selene_masks = masks(owned.c1_branch_blinds, selene_tape.commitment_count(), rng);
  SecretVec<F2> helios_masks = masks(owned.c2_branch_blinds, helios_tape.commitment_count(), rng);
  Vec<SelenePoint> selene_commitments = selene_tape.commit(params.selene_generators(), selene_masks);
  Vec<HeliosPoint> helios_commitments = helios_tape.commit(params.helios_generators(), helios_masks);

  // The root blind and the nonce of its proof of knowledge.
  Repr root_bytes;
  Repr nonce_point;
  F1 selene_nonce = F1::ZERO;
  F2 helios_nonce = F2::ZERO;
  if (helios_root) {
    const size_t k = owned.c2_branch_blinds.size();
    if (k >= helios_masks.size()) panic_index_out_of_bounds(helios_masks.size(), k);
    helios_nonce = F2::random(rng);
    nonce_point = (params.helios_generators().h() * helios_nonce).to_bytes();
    root_bytes = std::get<HeliosPoint>(root).to_bytes();
  } else {
    const size_t k = owned.c1_branch_blinds.size();
    if (k >= selene_masks.size()) panic_index_out_of_bounds(selene_masks.size(), k);
    selene_nonce = F1::random(rng);
    nonce_point = (params.selene_generators().h() * selene_nonce).to_bytes();
    root_bytes = std::get<SelenePoint>(root).to_bytes();
  }

  ContextHasher context(helios_root, root_bytes, n);
  for (const BranchesWithBlinds::PerInput& record : owned.per_input) context.add_input(record.input);
  Transcript transcript(std::move(context).finish(nonce_point));
  transcript.push_commitment_lists<SelenePoint>(selene_commitments, {});
  transcript.push_commitment_lists<HeliosPoint>(helios_commitments, {});

  Fcmp proof;
  std::copy(nonce_point.begin(), nonce_point.end(), proof.root_blind_pok.begin());
  Repr response;
  if (helios_root) {
    const F2 c = transcript.challenge<F2>();
    F2 s = helios_nonce + c * helios_masks[owned.c2_branch_blinds.size()];
    response = s.to_repr();
    wipe_value(s);
  } else {
    const F1 c = transcript.challenge<F1>();
    F1 s = selene_nonce + c * selene_masks[owned.c1_branch_blinds.size()];
    response = s.to_repr();
    wipe_value(s);
  }
  wipe_value(selene_nonce);
  wipe_value(helios_nonce);
  std::copy(response.begin(), response.end(), proof.root_blind_pok.begin() + 32);

  // Both circuits, input by input.
  circuit::Circuit<F1> c1(fcmp::Circuit<F1>::new_prover(std::move(selene_tape).into_openings(selene_masks), {}));
  circuit::Circuit<F2> c2(fcmp::Circuit<F2>::new_prover(std::move(helios_tape).into_openings(helios_masks), {}));
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  ClaimSource<SelenePoint> c2_claims(selene_commitments, selene_masks, helios_claims);
  ClaimSource<HeliosPoint> c1_claims(helios_commitments, helios_masks, selene_claims);
  for (size_t k = 0; k < n; ++k) {
    const TranscriptedBranchesPerInput& own = transcripted.per_input[k];
    BranchSource c1_branches(own.c1_branches);
    BranchSource c2_branches(own.c2_branches);
    const size_t input_layers = 1 + own.c1_branches.size() + own.c2_branches.size();
    if (std::optional<FcmpError> error =
            Fcmp::input(params, input_layers, transcript, c1, c1_challenge, c2, c2_challenge, transcripted.root,
                        c1_branches, c2_branches, c2_claims, c1_claims, owned.per_input[k].input, first_layers[k])) {
      return *error;
    }
  }

  if (std::optional<FcmpError> error = prove_circuit<Selene>(rng, transcript, params.selene_generators(), rows->c1,
                                                             std::move(c1).into_inner(), std::move(selene_commitments))) {
    return *error;
  }
  if (std::optional<FcmpError> error = prove_circuit<Helios>(rng, transcript, params.helios_generators(), rows->c2,
                                                             std::move(c2).into_inner(), std::move(helios_commitments))) {
    return *error;
  }
  proof.proof = std::move(transcript).into_proof_bytes();
  return proof;
}

}  // namespace fcmp
