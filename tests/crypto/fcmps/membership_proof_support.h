// Honest curve trees for membership proofs, their prover input, and the
// check of a proof by Fcmp::verify with both batches closed.
#pragma once

#include <gtest/gtest.h>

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
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/output_blinds.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"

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
    const auto prepared = [&](auto generator) { return *PreparedBlind::new_(generator, Scalar::random(rng)); };
    out.output_blinds.push_back(OutputBlinds{prepared(T), *IBlind::new_(Scalar::random(rng)), prepared(T),
                                             prepared(EdwardsPoint::generator)});
    for (size_t t = 0; t < layers / 2; ++t) {
      out.c1_blinds.push_back(*BranchBlind<SelenePoint>::new_([&]() -> const SelenePoint& { return sg.h(); }, F1::random(rng)));
    }
    for (size_t t = 0; t < (layers - 1) / 2; ++t) {
      out.c2_blinds.push_back(*BranchBlind<HeliosPoint>::new_([&]() -> const HeliosPoint& { return hg.h(); }, F2::random(rng)));
    }
  }
  return out;
}

// The (n, L) shapes of honest trees the membership proofs are tested at:
// each root curve, one to three inputs, one to seven layers.
struct ProofShape {
  size_t n;
  size_t layers;
};
inline constexpr ProofShape kProofShapes[] = {{1, 2}, {1, 3}, {1, 4}, {1, 7}, {2, 7}, {3, 3}, {2, 1}};

// The proof, of exactly its size, verified by Fcmp::verify and both
// batches closed.
inline bool verifies(const FcmpParams& params, const Fcmp& proof, const TreeRoot& root, size_t layers,
                     std::span<const Input> inputs) {
  const std::optional<size_t> size = Fcmp::proof_size(inputs.size(), layers);
  if (!size || proof.proof.size() + Fcmp::kTrailerSize != *size) return false;
  GbpBatchVerifier<SelenePoint> selene_batch;
  GbpBatchVerifier<HeliosPoint> helios_batch;
  if (proof.verify(params, selene_batch, helios_batch, root, layers, inputs)) return false;
  const bool selene_ok = params.selene_generators().verify(std::move(selene_batch));
  const bool helios_ok = params.helios_generators().verify(std::move(helios_batch));
  return selene_ok && helios_ok;
}

}  // namespace fcmp::test
