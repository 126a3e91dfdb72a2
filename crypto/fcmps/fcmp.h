// One membership proof for n inputs over an L-layer tree, and its geometry.
//
// Serialised, a proof is its body followed by a 64-byte trailer, with no
// length, count or tag anywhere; every element is 32 bytes:
//   A1 Selene vector commitments, A2 Helios vector commitments,
//   the Selene arithmetic-circuit proof (13 + 3·A1 + 2·log2 c1 elements),
//   the Helios arithmetic-circuit proof (13 + 3·A2 + 2·log2 c2 elements),
//   then the root-blind proof of knowledge: R (a point of the root's curve)
//   and s (a scalar of that curve).
// The body is the transcript's byte stream; the trailer is outside it.
//
// The size functions report no size, rather than stopping the process, for
// counts no proof can have: L = 0, any intermediate that overflows size_t,
// and n of 2^32 or more (the context hash holds n in four bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/reader.h"
#include "crypto/fcmps/fcmp_error.h"
#include "crypto/fcmps/tree_values.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {

class FcmpParams;
struct BranchesWithBlinds;
class BranchSource;
template <typename P>
class ClaimSource;
struct FirstLayerVariables;
template <PrimeField F>
struct FilledLayerChallenge;
namespace circuit {
template <PrimeField F>
class Circuit;
}  // namespace circuit

// The generator counts of the two circuits (powers of two, c1 >= 256,
// c2 >= 128); each is also the number of values one vector commitment of
// that curve holds.
struct IpaRows {
  size_t c1;
  size_t c2;
  friend bool operator==(const IpaRows&, const IpaRows&) = default;
};

// The error of a read that could not size the proof for its counts.
inline constexpr ReadError kNoProofSize{ReadErrorKind::Other, "no proof size for these counts"};

struct Fcmp {
  static constexpr size_t kTrailerSize = 64;

  // Exactly proof_size(n, L) - 64 bytes.
  Vec<uint8_t> proof;
  std::array<uint8_t, kTrailerSize> root_blind_pok;

  // rows1 = n·(97 + 52·k) and rows2 = n·max(32·h, 1) with k = ⌊(L - 1)/2⌋
  // (0 for L = 0) and h = ⌊L/2⌋, each rounded up to a power of two and to
  // at least 256 (c1) or 128 (c2). Defined for L = 0.
  static std::optional<IpaRows> ipa_rows(size_t n_inputs, size_t n_layers);

  // ipa_rows(n, L) when both circuits fit generator sets of
  // capacity.c1 Selene and capacity.c2 Helios g_bold entries; nothing when
  // the rows do not exist or need more. The one test of counts against the
  // generators, for proving, verifying and the checks made before them.
  static std::optional<IpaRows> ipa_rows_within(size_t n_inputs, size_t n_layers, IpaRows capacity);
  // The same against the generator sets of the parameters.
  static std::optional<IpaRows> ipa_rows_within(size_t n_inputs, size_t n_layers, const FcmpParams& params);

  // The length of a serialised proof, trailer included.
  static std::optional<size_t> proof_size(size_t n_inputs, size_t n_layers);

  // Takes exactly proof_size(n, L) bytes from the reader. Nothing is
  // decoded. When the counts have no size or the reader holds fewer bytes,
  // nothing is allocated, the reader is left empty and an error returned
  // ("failed to fill whole buffer" for a short reader). Bytes after the
  // proof stay in the reader.
  static std::variant<Fcmp, ReadError> read(ByteReader& reader, size_t n_inputs, size_t n_layers);

  // Adds one input to both membership circuits (crypto/fcmps/fcmp_input.h):
  // its first layer, the membership of its output in its leaf branch and
  // the additional layers up to the root branch, drawing the circuit
  // challenges from the transcript (T is the prover's Transcript or the
  // VerifierTranscript). The layer challenges are filled by the first input
  // that needs them. Only error: PointIsIdentity, for a blinded branch hash
  // that is the identity; every other failure is fatal.
  template <typename T>
  static std::optional<FcmpError> input(const FcmpParams& params, size_t n_layers, T& transcript,
                                        circuit::Circuit<FieldElement>& c1_circuit,
                                        std::optional<FilledLayerChallenge<FieldElement>>& c1_challenge,
                                        circuit::Circuit<HelioseleneField>& c2_circuit,
                                        std::optional<FilledLayerChallenge<HelioseleneField>>& c2_challenge,
                                        Vec<Variable> root_branch, BranchSource& selene_branches,
                                        BranchSource& helios_branches, ClaimSource<SelenePoint>& selene_unblinds,
                                        ClaimSource<HeliosPoint>& helios_unblinds, const Input& input,
                                        const FirstLayerVariables& variables);

  // One membership proof for every input of the branches (consumed, and
  // wiped on every way out), with randomness from rng
  // (crypto/fcmps/fcmp_prove.cpp). Errors: NotEnoughGenerators before
  // anything is committed, PointIsIdentity, StatementError, ProveError.
  static std::variant<Fcmp, FcmpError> prove(OsRandom& rng, const FcmpParams& params, BranchesWithBlinds branches);

  // Checks this proof for the inputs, in proof order, against the root of
  // an n_layers-layer tree (crypto/fcmps/fcmp_verify.cpp): rebuilds both
  // circuits as the prover did and queues the root-blind equation and both
  // circuits' equations into the batches under fresh random weights. It
  // decides nothing: the proof holds when this succeeds and both batches
  // verify. Errors, in the order checked: NoInputsOrLayers; ReadError
  // "claimed root is on a distinct layer than tree root" for a root not on
  // the root layer's curve; NotEnoughGenerators for counts beyond the
  // generator sets, before any circuit is built; ReadError for a commitment
  // or the trailer that does not read; PointIsIdentity; StatementError;
  // VerifyError. After an error the batches may hold some of the proof's
  // terms and must be discarded.
  std::optional<FcmpError> verify(const FcmpParams& params, GbpBatchVerifier<SelenePoint>& selene_batch,
                                  GbpBatchVerifier<HeliosPoint>& helios_batch, const TreeRoot& tree_root,
                                  size_t n_layers, std::span<const Input> inputs) const;
};

}  // namespace fcmp
