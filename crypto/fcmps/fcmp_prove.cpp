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

#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/context_hash.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_input.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/membership_tapes.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "multiexp/multiexp.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {
namespace {

using F1 = FieldElement;
using F2 = HelioseleneField;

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
      // The chunk's own values: its zero padding adds nothing to the hash.
      const SecretVec<F1> values = flatten_leaves(root.leaves);
      return branch_hash<SelenePoint>(params.selene_generators(), params.selene_hash_init(),
                                      std::span<const F1>(values).first(checked_mul(root.leaves.size(), 6)));
    }
    case RootBranch::Tag::C1:
      return branch_hash<SelenePoint>(params.selene_generators(), params.selene_hash_init(), root.c1);
    case RootBranch::Tag::C2:
      break;
  }
  return branch_hash<HeliosPoint>(params.helios_generators(), params.helios_hash_init(), root.c2);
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

// The prover's half of the root blind's proof of knowledge on the root's
// curve G: the root blind b (the mask of the root branch's commitment, the
// first after the k branch commitments below the root on its tape), a nonce
// r and its point R = r·h. Both scalars are wiped on release.
template <typename G>
class RootBlindProof {
 public:
  using S = typename G::Scalar;

  // Draws r; fatal when the masks end before the root's.
  RootBlindProof(OsRandom& rng, const Generators<G>& generators, std::span<const S> masks, size_t k) {
    if (k >= masks.size()) panic_index_out_of_bounds(masks.size(), k);
    blind_ = masks[k];
    nonce_ = S::random(rng);
    nonce_point_ = (generators.h() * nonce_).to_bytes();
  }
  RootBlindProof(const RootBlindProof&) = delete;
  RootBlindProof& operator=(const RootBlindProof&) = delete;
  ~RootBlindProof() {
    wipe_value(blind_);
    wipe_value(nonce_);
  }

  const Repr& nonce_point() const { return nonce_point_; }

  // s = r + c·b for the transcript's challenge c, as its 32 bytes.
  Repr response(Transcript& transcript) const {
    const S c = transcript.challenge<S>();
    S s = nonce_ + c * blind_;
    const Repr out = s.to_repr();
    wipe_value(s);
    return out;
  }

 private:
  S blind_ = S::ZERO;
  S nonce_ = S::ZERO;
  Repr nonce_point_;
};

using RootBlind = std::variant<RootBlindProof<SelenePoint>, RootBlindProof<HeliosPoint>>;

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
  // Too few generators is found before anything is committed.
  const std::optional<IpaRows> rows = Fcmp::ipa_rows_within(n, layers, params);
  if (!rows) return FcmpError::not_enough_generators();

  // The tapes: branches, first layers, claimed points.
  MembershipTapes tapes = lay_membership_tapes(*rows, n, layers, &owned);

  // Masks and commitments.
  SecretVec<F1> selene_masks = masks(owned.c1_branch_blinds, tapes.selene_tape.commitment_count(), rng);
  SecretVec<F2> helios_masks = masks(owned.c2_branch_blinds, tapes.helios_tape.commitment_count(), rng);
  Vec<SelenePoint> selene_commitments = tapes.selene_tape.commit(params.selene_generators(), selene_masks);
  Vec<HeliosPoint> helios_commitments = tapes.helios_tape.commit(params.helios_generators(), helios_masks);

  // The root blind and the nonce of its proof of knowledge.
  const RootBlind root_blind =
      helios_root ? RootBlind(std::in_place_type<RootBlindProof<HeliosPoint>>, rng, params.helios_generators(),
                              helios_masks, owned.c2_branch_blinds.size())
                  : RootBlind(std::in_place_type<RootBlindProof<SelenePoint>>, rng, params.selene_generators(),
                              selene_masks, owned.c1_branch_blinds.size());
  const Repr nonce_point = std::visit([](const auto& pok) { return pok.nonce_point(); }, root_blind);
  const Repr root_bytes = std::visit([](const auto& point) { return point.to_bytes(); }, root);

  ContextHasher context(helios_root, root_bytes, n);
  for (const BranchesWithBlinds::PerInput& record : owned.per_input) context.add_input(record.input);
  Transcript transcript(std::move(context).finish(nonce_point));
  transcript.push_commitment_lists<SelenePoint>(selene_commitments, {});
  transcript.push_commitment_lists<HeliosPoint>(helios_commitments, {});

  Fcmp proof;
  std::copy(nonce_point.begin(), nonce_point.end(), proof.root_blind_pok.begin());
  const Repr response = std::visit([&](const auto& pok) { return pok.response(transcript); }, root_blind);
  std::copy(response.begin(), response.end(), proof.root_blind_pok.begin() + 32);

  // Both circuits, input by input. Each circuit un-blinds the branch
  // commitments of the other curve with the claims laid on its own tape.
  circuit::Circuit<F1> c1(
      fcmp::Circuit<F1>::new_prover(std::move(tapes.selene_tape).into_openings(selene_masks), {}));
  circuit::Circuit<F2> c2(
      fcmp::Circuit<F2>::new_prover(std::move(tapes.helios_tape).into_openings(helios_masks), {}));
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  BranchSource selene_branches(tapes.branches.selene);
  BranchSource helios_branches(tapes.branches.helios);
  ClaimSource<SelenePoint> selene_unblinds(selene_commitments, selene_masks, tapes.selene_point_claims);
  ClaimSource<HeliosPoint> helios_unblinds(helios_commitments, helios_masks, tapes.helios_point_claims);
  for (size_t k = 0; k < n; ++k) {
    if (std::optional<FcmpError> error = Fcmp::input(
            params, layers, transcript, c1, c1_challenge, c2, c2_challenge, tapes.branches.root, selene_branches,
            helios_branches, selene_unblinds, helios_unblinds, owned.per_input[k].input, tapes.first_layers[k])) {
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
