// Membership verification: the verifier lays both tapes exactly as the
// prover did, without values, reads the commitments, queues the root-blind
// equation and both arithmetic-circuit verifications into the caller's
// batches, and decides nothing itself. Every order here is part of the
// proof format the prover writes (crypto/fcmps/fcmp_prove.cpp).
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/context_hash.h"
#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_input.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/membership_tapes.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {
namespace {

using F1 = FieldElement;
using F2 = HelioseleneField;

inline constexpr ReadError kRootOnOtherLayer{ReadErrorKind::Other,
                                             "claimed root is on a distinct layer than tree root"};

// The equation s·h = R + c·(B - P) of the root blind's proof of knowledge,
// weighted by a fresh random w: w·R + w·c·(B - P) - w·s·h, queued into the
// batch of the root's curve. B is the blinded root commitment, P the
// public root.
template <typename Suite>
std::optional<FcmpError> queue_root_blind(OsRandom& rng, const Fcmp& proof, VerifierTranscript& transcript,
                                          GbpBatchVerifier<typename Suite::G>& batch,
                                          const typename Suite::G& blinded_root, const typename Suite::G& root) {
  using G = typename Suite::G;
  using S = typename Suite::F;
  ByteReader trailer{proof.root_blind_pok.data(), proof.root_blind_pok.size()};
  const ReadResult<G> nonce = Suite::read_G(trailer);
  if (!nonce.is_ok()) return FcmpError::read(nonce.error());
  const ReadResult<S> response = Suite::read_F(trailer);
  if (!response.is_ok()) return FcmpError::read(response.error());

  const S c = transcript.challenge<S>();
  const S w = S::random(rng);
  batch.additional.emplace_back(w, nonce.value());
  batch.additional.emplace_back(w * c, blinded_root - root);
  batch.h -= w * response.value();
  return std::nullopt;
}

// The statement of one finished circuit over its commitments, and the
// verification of its proof from the transcript into the batch.
template <typename Suite>
std::optional<FcmpError> verify_circuit(const Generators<typename Suite::G>& generators, size_t rows,
                                        fcmp::Circuit<typename Suite::F> circuit,
                                        Vec<typename Suite::G> commitments,
                                        GbpBatchVerifier<typename Suite::G>& batch, VerifierTranscript& transcript) {
  const std::optional<ProofGenerators<typename Suite::G>> reduced = generators.reduce(rows);
  if (!reduced) return FcmpError::not_enough_generators();
  CircuitStatementResult<Suite> built =
      std::move(circuit).template statement<Suite>(*reduced, std::move(commitments), {});
  if (const StatementError* error = std::get_if<StatementError>(&built)) return FcmpError::statement(*error);
  CircuitStatement<Suite>& statement = std::get<CircuitStatement<Suite>>(built);
  if (const std::optional<AcError> error = std::move(statement.statement).verify(batch, transcript)) {
    return FcmpError::verify(*error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FcmpError> Fcmp::verify(const FcmpParams& params, GbpBatchVerifier<SelenePoint>& selene_batch,
                                      GbpBatchVerifier<HeliosPoint>& helios_batch, const TreeRoot& tree_root,
                                      size_t n_layers, std::span<const Input> inputs) const {
  const size_t n = inputs.size();
  if (n == 0 || n_layers == 0) return FcmpError::no_inputs_or_layers();
  // A root of the other curve could never verify; refused before anything
  // is read, so no count below depends on it.
  const bool selene_root = layers::root_on_selene(n_layers);
  if (tree_root.is_selene() != selene_root) return FcmpError::read(kRootOnOtherLayer);

  // Counts beyond the generator sets are refused before any tape or
  // circuit is built: they bound every allocation below.
  const std::optional<IpaRows> rows = Fcmp::ipa_rows_within(n, n_layers, params);
  if (!rows) return FcmpError::not_enough_generators();
  const MembershipTapes tapes = lay_membership_tapes(*rows, n, n_layers, nullptr);

  const Repr root_bytes =
      selene_root ? tree_root.selene_point().to_bytes() : tree_root.helios_point().to_bytes();
  ContextHasher context(!selene_root, root_bytes, n);
  for (const Input& input : inputs) context.add_input(input);
  const ContextDigest digest =
      std::move(context).finish(std::span<const uint8_t, 32>(root_blind_pok.data(), 32));
  VerifierTranscript transcript(digest, proof);

  ReadResult<CommitmentLists<SelenePoint>> selene_read =
      transcript.read_commitment_lists<Selene>(tapes.selene_tape.commitment_count(), 0);
  if (!selene_read.is_ok()) return FcmpError::read(selene_read.error());
  ReadResult<CommitmentLists<HeliosPoint>> helios_read =
      transcript.read_commitment_lists<Helios>(tapes.helios_tape.commitment_count(), 0);
  if (!helios_read.is_ok()) return FcmpError::read(helios_read.error());
  const Vec<SelenePoint>& selene_commitments = selene_read.value().vector_commitments;
  const Vec<HeliosPoint>& helios_commitments = helios_read.value().vector_commitments;

  // The root branch opened its own commitment; adding the hash
  // initialisation to it gives the blinded root.
  const Vec<Variable>& root_branch = tapes.branches.root;
  if (root_branch.empty() || root_branch[0].kind != Variable::Kind::CG) {
    panic("branch wasn't present in a vector commitment");
  }
  const size_t root_commitment = root_branch[0].commitment;
  OsRandom rng;
  const std::optional<FcmpError> root_error =
      selene_root ? queue_root_blind<Selene>(rng, *this, transcript, selene_batch,
                                             selene_commitments[root_commitment] + params.selene_hash_init(),
                                             tree_root.selene_point())
                  : queue_root_blind<Helios>(rng, *this, transcript, helios_batch,
                                             helios_commitments[root_commitment] + params.helios_hash_init(),
                                             tree_root.helios_point());
  if (root_error) return root_error;

  circuit::Circuit<F1> c1(fcmp::Circuit<F1>::new_verifier());
  circuit::Circuit<F2> c2(fcmp::Circuit<F2>::new_verifier());
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  // Shared by all inputs: each call takes its own branches and claims. Each
  // circuit un-blinds the branch commitments of the other curve with the
  // claims laid on its own tape.
  BranchSource selene_branches(tapes.branches.selene);
  BranchSource helios_branches(tapes.branches.helios);
  ClaimSource<SelenePoint> selene_unblinds(selene_commitments, {}, tapes.selene_point_claims);
  ClaimSource<HeliosPoint> helios_unblinds(helios_commitments, {}, tapes.helios_point_claims);
  for (size_t k = 0; k < n; ++k) {
    if (std::optional<FcmpError> error =
            Fcmp::input(params, n_layers, transcript, c1, c1_challenge, c2, c2_challenge, root_branch,
                        selene_branches, helios_branches, selene_unblinds, helios_unblinds, inputs[k],
                        tapes.first_layers[k])) {
      return error;
    }
  }

  if (std::optional<FcmpError> error =
          verify_circuit<Selene>(params.selene_generators(), rows->c1, std::move(c1).into_inner(),
                                 selene_commitments, selene_batch, transcript)) {
    return error;
  }
  return verify_circuit<Helios>(params.helios_generators(), rows->c2, std::move(c2).into_inner(),
                                helios_commitments, helios_batch, transcript);
}

}  // namespace fcmp
