// Honest curve trees made through the C interface, and the prove inputs of
// their inputs: outputs re-randomised by rerandomize_output, blinds
// extracted and prepared, branches hashed with hash_grow_selene and
// hash_grow_helios, paths made by path_new, branch blinds generated. Keeps
// what a verifier is given: the tree root and each input's re-randomised
// points.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/tree_values.h"
#include "input-proofs/fcmp_params.h"
#include "input-proofs/generator_t.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "support/c_blinds.h"

namespace fcmp::test {

inline fcmp_pp_output_tuple random_output_tuple(OsRandom& rng) {
  fcmp_pp_output_tuple tuple;
  for (size_t f = 0; f < 3; ++f) {
    const Repr r = (EdwardsPoint::generator() * Scalar::random(rng)).to_bytes();
    std::memcpy(tuple.bytes + 32 * f, r.data(), 32);
  }
  return tuple;
}

inline EdwardsPoint decode(const uint8_t* bytes) {
  Repr r;
  std::memcpy(r.data(), bytes, 32);
  return EdwardsPoint::from_bytes(r).value;
}

inline fcmp_pp_selene_scalar coordinate(const FieldElement& v) { return std::bit_cast<fcmp_pp_selene_scalar>(v); }

// The leaf chunk as Selene children: O.x, O.y, I.x, I.y, C.x, C.y per output.
inline std::vector<fcmp_pp_selene_scalar> leaf_children(const std::vector<fcmp_pp_output_tuple>& chunk) {
  std::vector<fcmp_pp_selene_scalar> out;
  for (const fcmp_pp_output_tuple& t : chunk) {
    for (size_t f = 0; f < 3; ++f) {
      const auto xy = DivisorCurveAdapter<EdwardsPoint>::to_xy(decode(t.bytes + 32 * f)).value;
      out.push_back(coordinate(xy.x));
      out.push_back(coordinate(xy.y));
    }
  }
  return out;
}

inline fcmp_pp_selene_point selene_hash(const std::vector<fcmp_pp_selene_scalar>& children) {
  fcmp_pp_selene_point out;
  EXPECT_EQ(hash_grow_selene(selene_hash_init_point(), 0, selene_zero_scalar(), children.data(), children.size(),
                             &out), 0);
  return out;
}

inline fcmp_pp_helios_point helios_hash(const std::vector<fcmp_pp_helios_scalar>& children) {
  fcmp_pp_helios_point out;
  EXPECT_EQ(hash_grow_helios(helios_hash_init_point(), 0, helios_zero_scalar(), children.data(), children.size(),
                             &out), 0);
  return out;
}

// What a tree may do differently from an honest one, for the refusals.
struct TreeOptions {
  // Outputs of a leaf chunk (0: three, or n + 2 for a one-layer tree).
  size_t chunk_outputs = 0;
  // Random children added to the root branch beside the inputs' own.
  size_t root_extra = 1;
  // Input 0 gets one Selene, or one Helios, branch blind less.
  bool short_selene = false;
  bool short_helios = false;
  // Input 0's output O is o·T (O~ the identity) or 2·o·T (O~ = o·T), o
  // its own o blind; its blinds are then random scalars rather than those
  // of a re-randomisation.
  enum class Crafted { None, Identity, SameX } crafted = Crafted::None;
};

// One prove input per transaction input and the public statement.
class CTree {
 public:
  // n inputs of an L-layer tree: each input in its own chunk of three
  // outputs (one shared chunk of n + 2 for L = 1), each branch three
  // children around the input's own, one root branch with every input's.
  CTree(size_t n, size_t layers, const TreeOptions& options = {}) : layers_(layers) {
    OsRandom rng;
    std::vector<std::vector<fcmp_pp_output_tuple>> chunks(n);
    std::vector<std::vector<std::vector<fcmp_pp_helios_scalar>>> helios_layers(n);
    std::vector<std::vector<std::vector<fcmp_pp_selene_scalar>>> selene_layers(n);
    std::vector<fcmp_pp_selene_scalar> root_selene;
    std::vector<fcmp_pp_helios_scalar> root_helios;
    // Input 0's own o blind, and its output's O when crafted.
    const Scalar crafted_o = Scalar::random(rng);
    const auto craft = [&](fcmp_pp_output_tuple& tuple) {
      if (options.crafted == TreeOptions::Crafted::None) return;
      const Scalar times = options.crafted == TreeOptions::Crafted::Identity ? Scalar::ONE : Scalar::ONE + Scalar::ONE;
      const Repr r = (T() * (crafted_o * times)).to_bytes();
      std::memcpy(tuple.bytes, r.data(), 32);
    };
    std::vector<fcmp_pp_output_tuple> shared;
    const size_t shared_outputs = options.chunk_outputs != 0 ? options.chunk_outputs : n + 2;
    for (size_t k = 0; layers == 1 && k < shared_outputs; ++k) shared.push_back(random_output_tuple(rng));
    if (layers == 1) craft(shared[0]);
    for (size_t k = 0; k < n; ++k) {
      if (layers == 1) {
        chunks[k] = shared;
        continue;
      }
      const size_t outputs = options.chunk_outputs != 0 ? options.chunk_outputs : 3;
      for (size_t j = 0; j < outputs; ++j) chunks[k].push_back(random_output_tuple(rng));
      if (k == 0) craft(chunks[k][0]);
      fcmp_pp_selene_point s = selene_hash(leaf_children(chunks[k]));
      fcmp_pp_helios_point h{};
      for (size_t t = 1; t < layers; ++t) {
        if (t % 2 == 1) {
          fcmp_pp_helios_scalar child;
          EXPECT_EQ(selene_point_to_helios_scalar(s, &child), 0);
          if (t == layers - 1) {
            root_helios.push_back(child);
            break;
          }
          std::vector<fcmp_pp_helios_scalar> branch = {random_helios(rng), child, random_helios(rng)};
          h = helios_hash(branch);
          helios_layers[k].push_back(branch);
        } else {
          fcmp_pp_selene_scalar child;
          EXPECT_EQ(helios_point_to_selene_scalar(h, &child), 0);
          if (t == layers - 1) {
            root_selene.push_back(child);
            break;
          }
          std::vector<fcmp_pp_selene_scalar> branch = {coordinate(FieldElement::random(rng)), child};
          s = selene_hash(branch);
          selene_layers[k].push_back(branch);
        }
      }
    }
    OsRandom extra;
    for (size_t j = 0; j < options.root_extra; ++j) {
      root_selene.push_back(coordinate(FieldElement::random(extra)));
      root_helios.push_back(random_helios(extra));
    }
    if (layers == 1) {
      root_ = TreeRoot::selene(std::bit_cast<SelenePoint>(selene_hash(leaf_children(shared))));
    } else if (layers % 2 == 1) {
      for (size_t k = 0; k < n; ++k) selene_layers[k].push_back(root_selene);
      root_ = TreeRoot::selene(std::bit_cast<SelenePoint>(selene_hash(root_selene)));
    } else {
      for (size_t k = 0; k < n; ++k) helios_layers[k].push_back(root_helios);
      root_ = TreeRoot::helios(std::bit_cast<HeliosPoint>(helios_hash(root_helios)));
    }

    for (size_t k = 0; k < n; ++k) {
      const size_t index = layers == 1 ? k : k % 3;
      chunks_.push_back(chunks[k]);
      std::array<uint8_t, 256> rerandomized;
      EXPECT_EQ(rerandomize_output(chunks[k][index], rerandomized.data()), 0);
      Input input;
      AffinePoint<FieldElement>* points[] = {&input.o_tilde, &input.i_tilde, &input.r, &input.c_tilde};
      for (size_t f = 0; f < 4; ++f) {
        *points[f] = DivisorCurveAdapter<EdwardsPoint>::to_xy(decode(rerandomized.data() + 32 * f)).value;
      }
      inputs_.push_back(input);

      std::array<Bytes32, 4> blinds;
      EXPECT_EQ(o_blind(rerandomized.data(), blinds[0].data()), 0);
      EXPECT_EQ(i_blind(rerandomized.data(), blinds[1].data()), 0);
      EXPECT_EQ(i_blind_blind(rerandomized.data(), blinds[2].data()), 0);
      EXPECT_EQ(c_blind(rerandomized.data(), blinds[3].data()), 0);
      if (k == 0 && options.crafted != TreeOptions::Crafted::None) {
        const Repr o = crafted_o.to_repr();
        std::memcpy(blinds[0].data(), o.data(), 32);
      }
      fcmp_pp_output_blinds* output_blinds = make_output_blinds(blinds);

      std::vector<fcmp_pp_scalar_slice> helios_slices;
      for (const auto& layer : helios_layers[k]) helios_slices.push_back({reinterpret_cast<const uint8_t*>(layer.data()), layer.size()});
      std::vector<fcmp_pp_scalar_slice> selene_slices;
      for (const auto& layer : selene_layers[k]) selene_slices.push_back({reinterpret_cast<const uint8_t*>(layer.data()), layer.size()});
      fcmp_pp_path* path = nullptr;
      EXPECT_EQ(path_new(chunks[k].data(), chunks[k].size(), index, helios_slices.data(), helios_slices.size(),
                         selene_slices.data(), selene_slices.size(), &path),
                0);

      std::vector<fcmp_pp_selene_branch_blind*> selene_blinds;
      std::vector<fcmp_pp_helios_branch_blind*> helios_blinds;
      const size_t selene_count = layers / 2 - (k == 0 && options.short_selene ? 1 : 0);
      const size_t helios_count = (layers - 1) / 2 - (k == 0 && options.short_helios ? 1 : 0);
      for (size_t t = 0; t < selene_count; ++t) {
        selene_blinds.push_back(nullptr);
        EXPECT_EQ(generate_selene_branch_blind(&selene_blinds.back()), 0);
      }
      for (size_t t = 0; t < helios_count; ++t) {
        helios_blinds.push_back(nullptr);
        EXPECT_EQ(generate_helios_branch_blind(&helios_blinds.back()), 0);
      }
      fcmp_pp_prove_input* prove_input = nullptr;
      EXPECT_EQ(fcmp_pp_prove_input_new(path, output_blinds, selene_blinds.data(), selene_blinds.size(),
                                        helios_blinds.data(), helios_blinds.size(), &prove_input),
                0);
      prove_inputs_.push_back(prove_input);
      destroy_path(path);
      destroy_output_blinds(output_blinds);
      for (auto* b : selene_blinds) destroy_selene_branch_blind(b);
      for (auto* b : helios_blinds) destroy_helios_branch_blind(b);
    }
  }

  ~CTree() {
    for (fcmp_pp_prove_input* input : prove_inputs_) destroy_fcmp_pp_prove_input(input);
  }
  CTree(const CTree&) = delete;
  CTree& operator=(const CTree&) = delete;

  fcmp_pp_prove_input* const* handles() const { return prove_inputs_.data(); }
  size_t n() const { return prove_inputs_.size(); }
  size_t layers() const { return layers_; }
  const TreeRoot& root() const { return root_; }
  const std::vector<Input>& inputs() const { return inputs_; }
  // Input k's leaf chunk.
  const std::vector<fcmp_pp_output_tuple>& chunk(size_t k) const { return chunks_[k]; }

  // Prepared output blinds of the four blind scalars, as the C interface
  // makes them.
  static fcmp_pp_output_blinds* make_output_blinds(const std::array<Bytes32, 4>& blinds) {
    CPreparedBlinds prepared;
    if (!prepared.prepare(blinds)) return nullptr;
    return prepared.bundle();
  }

 private:
  static fcmp_pp_helios_scalar random_helios(OsRandom& rng) {
    return std::bit_cast<fcmp_pp_helios_scalar>(HelioseleneField::random(rng));
  }

  size_t layers_;
  TreeRoot root_{};
  std::vector<std::vector<fcmp_pp_output_tuple>> chunks_;
  std::vector<Input> inputs_;
  std::vector<fcmp_pp_prove_input*> prove_inputs_;
};

}  // namespace fcmp::test
