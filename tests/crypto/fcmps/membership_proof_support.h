// Honest curve trees for membership proofs, their prover input, and a
// verifier that rebuilds the circuits from the proof bytes, checks the
// root-blind proof and closes both batches.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "circuit_checks.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/branches.h"
#include "crypto/fcmps/context_hash.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_input.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/first_layer_tape.h"
#include "crypto/fcmps/output_blinds.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "multiexp/multiexp.h"

namespace fcmp::test {

using F1 = FieldElement;
using F2 = HelioseleneField;

// Parameters over small generator sets (512 Selene, 256 Helios), enough for
// every proof of these tests; the hash-initialisation points are fixed
// multiples.
inline const FcmpParams& small_params() {
  static const Generators<SelenePoint> selene = small_generators<SelenePoint>(512);
  static const Generators<HeliosPoint> helios = small_generators<HeliosPoint>(256);
  static const FcmpParams instance = FcmpParams::new_(
      selene, helios, SelenePoint::generator() * F1::from_u64(1000), HeliosPoint::generator() * F2::from_u64(1000),
      EdwardsPoint::generator(), T(), FCMP_PLUS_PLUS_U(), FCMP_PLUS_PLUS_V());
  return instance;
}

// A branch hash point by point: init + sum of v_j·g_bold_j.
template <typename G>
G tree_hash(const Generators<G>& gens, const G& init, std::span<const typename G::Scalar> values) {
  G sum = init;
  for (size_t j = 0; j < values.size(); ++j) sum = sum + gens.g_bold()[j] * values[j];
  return sum;
}

template <typename P>
CoordinateField<P> x_of(const P& point) {
  return DivisorCurveAdapter<P>::to_xy(point).value.x;
}

// n inputs of an honest L-layer tree with their blinds, and the public
// values a verifier is given.
struct ProofCase {
  size_t n;
  size_t layers;
  SecretVec<Path> paths;
  SecretVec<OutputBlinds> output_blinds;
  SecretVec<BranchBlind<SelenePoint>> c1_blinds;
  SecretVec<BranchBlind<HeliosPoint>> c2_blinds;
  TreeRoot root;

  // The prover's input; the inputs' tuples are those of the blinds.
  BranchesWithBlinds branches() const {
    std::optional<Branches> merged = Branches::new_(paths);
    EXPECT_TRUE(merged.has_value());
    std::variant<BranchesWithBlinds, FcmpError> blinded =
        std::move(*merged).blind(output_blinds, c1_blinds, c2_blinds);
    EXPECT_TRUE(std::holds_alternative<BranchesWithBlinds>(blinded));
    return std::get<BranchesWithBlinds>(std::move(blinded));
  }
};

inline Output random_output(OsRandom& rng) {
  const EdwardsPoint G = EdwardsPoint::generator();
  return {G * Scalar::random(rng), G * Scalar::random(rng), G * Scalar::random(rng)};
}

inline SecretVec<F1> flatten(const SecretVec<Output>& leaves) {
  SecretVec<F1> out;
  for (const Output& o : leaves) {
    for (const EdwardsPoint* p : {&o.o, &o.i, &o.c}) {
      const auto xy = DivisorCurveAdapter<EdwardsPoint>::to_xy(*p).value;
      out.push_back(xy.x);
      out.push_back(xy.y);
    }
  }
  return out;
}

// Every input in its own leaf chunk of three outputs (all in one chunk for
// L = 1), each branch a few random children around the input's own, and
// one root branch holding every input's child.
inline ProofCase honest_case(const FcmpParams& params, size_t n, size_t layers) {
  OsRandom rng;
  ProofCase out{n, layers, {}, {}, {}, {}, {}};
  const auto& sg = params.selene_generators();
  const auto& hg = params.helios_generators();

  // Per input: its leaf chunk and its own layers below the root; the
  // child each contributes to the root branch.
  std::vector<SecretVec<Output>> chunks;
  std::vector<SecretVec<C2Branch>> c2_layers(n);
  std::vector<SecretVec<C1Branch>> c1_layers(n);
  std::vector<F1> root_c1;  // Helios hashes' x, for a Selene root
  std::vector<F2> root_c2;  // Selene hashes' x, for a Helios root
  SecretVec<Output> shared_chunk;
  if (layers == 1) {
    for (size_t k = 0; k < n + 2; ++k) shared_chunk.push_back(random_output(rng));
  }
  for (size_t k = 0; k < n; ++k) {
    SecretVec<Output> chunk = shared_chunk;
    if (layers > 1) {
      for (size_t j = 0; j < 3; ++j) chunk.push_back(random_output(rng));
    }
    if (layers > 1) {
      SelenePoint selene_hash = tree_hash<SelenePoint>(sg, params.selene_hash_init(), flatten(chunk));
      HeliosPoint helios_hash;
      for (size_t t = 1; t < layers; ++t) {
        if (t % 2 == 1) {
          const F2 child = x_of(selene_hash);
          if (t == layers - 1) {
            root_c2.push_back(child);
            break;
          }
          C2Branch branch = {F2::random(rng), child, F2::random(rng)};
          helios_hash = tree_hash<HeliosPoint>(hg, params.helios_hash_init(), branch);
          c2_layers[k].push_back(std::move(branch));
        } else {
          const F1 child = x_of(helios_hash);
          if (t == layers - 1) {
            root_c1.push_back(child);
            break;
          }
          C1Branch branch = {F1::random(rng), F1::random(rng), child};
          selene_hash = tree_hash<SelenePoint>(sg, params.selene_hash_init(), branch);
          c1_layers[k].push_back(std::move(branch));
        }
      }
    }
    chunks.push_back(std::move(chunk));
  }

  if (layers == 1) {
    out.root = TreeRoot::selene(tree_hash<SelenePoint>(sg, params.selene_hash_init(), flatten(shared_chunk)));
  } else if (layers % 2 == 1) {
    root_c1.push_back(F1::random(rng));
    for (size_t k = 0; k < n; ++k) c1_layers[k].push_back(C1Branch(root_c1.begin(), root_c1.end()));
    out.root = TreeRoot::selene(tree_hash<SelenePoint>(sg, params.selene_hash_init(), c1_layers[0].back()));
  } else {
    root_c2.push_back(F2::random(rng));
    for (size_t k = 0; k < n; ++k) c2_layers[k].push_back(C2Branch(root_c2.begin(), root_c2.end()));
    out.root = TreeRoot::helios(tree_hash<HeliosPoint>(hg, params.helios_hash_init(), c2_layers[0].back()));
  }

  for (size_t k = 0; k < n; ++k) {
    const Output chosen = layers == 1 ? chunks[k][k] : chunks[k][k % 3];
    out.paths.emplace_back(chunks[k], c2_layers[k], c1_layers[k], chosen);
    const auto prepared = [&](const EdwardsPoint& g) { return *PreparedBlind::new_(g, Scalar::random(rng)); };
    out.output_blinds.push_back(OutputBlinds{prepared(T()), *IBlind::new_(Scalar::random(rng)), prepared(T()),
                                             prepared(EdwardsPoint::generator())});
    for (size_t t = 0; t < layers / 2; ++t) {
      out.c1_blinds.push_back(*BranchBlind<SelenePoint>::new_(sg.h(), F1::random(rng)));
    }
    for (size_t t = 0; t < (layers - 1) / 2; ++t) {
      out.c2_blinds.push_back(*BranchBlind<HeliosPoint>::new_(hg.h(), F2::random(rng)));
    }
  }
  return out;
}

// The verifier's side, from the proof bytes alone: both tapes laid without
// values, the commitments read, the root-blind equation and both circuits
// queued into the batches, then both batches closed. True when all holds.
inline bool verifies(const FcmpParams& params, const Fcmp& proof, const TreeRoot& root, size_t layers,
                     std::span<const Input> inputs) {
  using Hs = HelioseleneDlogParameters;
  const size_t n = inputs.size();
  const IpaRows rows = *Fcmp::ipa_rows(n, layers);
  VectorCommitmentTape<F1> t1(rows.c1, 0, 0);
  VectorCommitmentTape<F2> t2(rows.c2, 0, 0);
  Vec<Vec<Variable>> c1_branches;
  Vec<Vec<Variable>> c2_branches;
  for (size_t k = 0; k < n && layers >= 2; ++k) {
    c1_branches.push_back(t1.append_branch(228, std::nullopt));
    for (size_t t = 1; t + 1 < layers; ++t) {
      if (t % 2 == 1) {
        c2_branches.push_back(t2.append_branch(18, std::nullopt));
      } else {
        c1_branches.push_back(t1.append_branch(38, std::nullopt));
      }
    }
  }
  const bool selene_root = layers % 2 == 1;
  const Vec<Variable> root_branch = layers == 1    ? t1.append_branch(228, std::nullopt)
                                    : selene_root ? t1.append_branch(38, std::nullopt)
                                                  : t2.append_branch(18, std::nullopt);
  std::vector<FirstLayerVariables> first;
  for (size_t k = 0; k < n; ++k) first.push_back(append_first_layer(t1, std::nullopt));
  Vec<ClaimedPoint<Hs>> c1_claimed;
  Vec<ClaimedPoint<Hs>> c2_claimed;
  for (size_t k = 0; k < c2_branches.size(); ++k) c1_claimed.push_back(t1.append_claimed_point(std::nullopt));
  for (size_t k = 0; k < c1_branches.size(); ++k) c2_claimed.push_back(t2.append_claimed_point(std::nullopt));

  const Repr root_bytes = root.is_selene() ? root.selene_point().to_bytes() : root.helios_point().to_bytes();
  ContextHasher context(!root.is_selene(), root_bytes, n);
  for (const Input& input : inputs) {
    const std::array<F1, 8> coordinates = {input.o_tilde.x, input.o_tilde.y, input.i_tilde.x, input.i_tilde.y,
                                           input.r.x,       input.r.y,       input.c_tilde.x, input.c_tilde.y};
    context.add_input(coordinates);
  }
  const std::span<const uint8_t, 32> nonce(proof.root_blind_pok.data(), 32);
  VerifierTranscript transcript(std::move(context).finish(nonce), proof.proof);
  auto selene = transcript.read_commitment_lists<Selene>(t1.commitment_count(), 0);
  auto helios = transcript.read_commitment_lists<Helios>(t2.commitment_count(), 0);
  if (!selene.is_ok() || !helios.is_ok()) return false;
  const Vec<SelenePoint> selene_commitments = selene.value().vector_commitments;
  const Vec<HeliosPoint> helios_commitments = helios.value().vector_commitments;

  // s·h = R + c·(blinded root - root), on the root's curve.
  Repr r_bytes;
  Repr s_bytes;
  std::copy_n(proof.root_blind_pok.begin(), 32, r_bytes.begin());
  std::copy_n(proof.root_blind_pok.begin() + 32, 32, s_bytes.begin());
  const size_t root_commitment = root_branch[0].commitment;
  bool root_ok;
  if (selene_root) {
    const F1 c = transcript.challenge<F1>();
    const SelenePoint blinded = selene_commitments[root_commitment] + params.selene_hash_init();
    const CtOption<F1> s = F1::from_repr(s_bytes);
    const CtOption<SelenePoint> r = SelenePoint::from_bytes(r_bytes);
    root_ok = s.is_some.unwrap_u8() == 1 && r.is_some.unwrap_u8() == 1 &&
              (params.selene_generators().h() * s.value).to_bytes() ==
                  (r.value + (blinded - root.selene_point()) * c).to_bytes();
  } else {
    const F2 c = transcript.challenge<F2>();
    const HeliosPoint blinded = helios_commitments[root_commitment] + params.helios_hash_init();
    const CtOption<F2> s = F2::from_repr(s_bytes);
    const CtOption<HeliosPoint> r = HeliosPoint::from_bytes(r_bytes);
    root_ok = s.is_some.unwrap_u8() == 1 && r.is_some.unwrap_u8() == 1 &&
              (params.helios_generators().h() * s.value).to_bytes() ==
                  (r.value + (blinded - root.helios_point()) * c).to_bytes();
  }

  circuit::Circuit<F1> c1(fcmp::Circuit<F1>::new_verifier());
  circuit::Circuit<F2> c2(fcmp::Circuit<F2>::new_verifier());
  LayerChallenge<F1> c1_challenge;
  LayerChallenge<F2> c2_challenge;
  BranchSource c1_source(c1_branches);
  BranchSource c2_source(c2_branches);
  ClaimSource<SelenePoint> c2_claims(selene_commitments, {}, c2_claimed);
  ClaimSource<HeliosPoint> c1_claims(helios_commitments, {}, c1_claimed);
  for (size_t k = 0; k < n; ++k) {
    if (Fcmp::input(params, layers, transcript, c1, c1_challenge, c2, c2_challenge, root_branch, c1_source,
                    c2_source, c2_claims, c1_claims, inputs[k], first[k])) {
      return false;
    }
  }
  GbpBatchVerifier<SelenePoint> selene_batch;
  GbpBatchVerifier<HeliosPoint> helios_batch;
  auto s1 = std::move(c1).into_inner().statement<Selene>(*params.selene_generators().reduce(rows.c1),
                                                          selene_commitments, {});
  if (std::move(std::get<CircuitStatement<Selene>>(s1).statement).verify(selene_batch, transcript)) return false;
  auto s2 = std::move(c2).into_inner().statement<Helios>(*params.helios_generators().reduce(rows.c2),
                                                          helios_commitments, {});
  if (std::move(std::get<CircuitStatement<Helios>>(s2).statement).verify(helios_batch, transcript)) return false;
  const bool selene_ok = params.selene_generators().verify(std::move(selene_batch));
  const bool helios_ok = params.helios_generators().verify(std::move(helios_batch));
  return root_ok && selene_ok && helios_ok && transcript.remaining() == 0;
}

}  // namespace fcmp::test
