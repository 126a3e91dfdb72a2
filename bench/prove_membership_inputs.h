// Prove inputs for membership-proving benchmarks, made through the C
// interface with prepared blinds and branch blinds: n inputs of an L-layer tree whose
// branches are random but share one root branch.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/field.h"
#include "platform/random.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp::bench {

// Builds n prove-input handles through the C interface, each over its own chunk of 38 random
// outputs and random layer scalars, with one curve's last layer list, Helios for an even layer
// count and Selene for an odd one, replaced by a shared set so all n paths meet in one root
// branch. For each input it makes a path, rerandomizes the chosen output, derives and prepares its
// four blinds, generates branch blinds and passes all of it to fcmp_pp_prove_input_new. Every
// status goes through require, which aborts the process. ProveInputs owns the resulting handles
// and destroys them in its destructor.
inline void require(bool ok) {
  if (!ok) std::abort();
}

class ProveInputs {
 public:
  ProveInputs() = default;
  // Moving empties the source, so only the new owner destroys the handles.
  ProveInputs(ProveInputs&& other) noexcept : handles_(std::move(other.handles_)) { other.handles_.clear(); }
  ProveInputs(const ProveInputs&) = delete;
  ~ProveInputs() {
    for (fcmp_pp_prove_input* input : handles_) destroy_fcmp_pp_prove_input(input);
  }
  // The pointer stays valid only while handles_ is unchanged.
  fcmp_pp_prove_input* const* handles() const { return handles_.data(); }

  std::vector<fcmp_pp_prove_input*> handles_;
};

inline ProveInputs prove_inputs(size_t n, size_t layers) {
  OsRandom rng;
  // For 7 layers: 3 Helios and 3 Selene layer lists.
  const size_t helios_layers = layers / 2;
  const size_t selene_layers = (layers - 1) / 2;
  // Every branch full: 38 outputs, 18 Helios and 38 Selene children.
  std::vector<fcmp_pp_helios_scalar> root_helios(18);
  std::vector<fcmp_pp_selene_scalar> root_selene(38);
  for (auto& v : root_helios) v = std::bit_cast<fcmp_pp_helios_scalar>(HelioseleneField::random(rng));
  for (auto& v : root_selene) v = std::bit_cast<fcmp_pp_selene_scalar>(FieldElement::random(rng));

  ProveInputs out;
  for (size_t k = 0; k < n; ++k) {
    std::vector<fcmp_pp_output_tuple> chunk(38);
    for (fcmp_pp_output_tuple& tuple : chunk) {
      for (size_t f = 0; f < 3; ++f) {
        const Repr r = (EdwardsPoint::generator() * Scalar::random(rng)).to_bytes();
        std::memcpy(tuple.bytes + 32 * f, r.data(), 32);
      }
    }
    std::vector<std::vector<fcmp_pp_helios_scalar>> helios(helios_layers, std::vector<fcmp_pp_helios_scalar>(18));
    std::vector<std::vector<fcmp_pp_selene_scalar>> selene(selene_layers, std::vector<fcmp_pp_selene_scalar>(38));
    for (auto& layer : helios) {
      for (auto& v : layer) v = std::bit_cast<fcmp_pp_helios_scalar>(HelioseleneField::random(rng));
    }
    for (auto& layer : selene) {
      for (auto& v : layer) v = std::bit_cast<fcmp_pp_selene_scalar>(FieldElement::random(rng));
    }
    // For 7 layers (odd) the last Selene list becomes root_selene, shared by every input; the
    // other lists stay per input.
    if (layers % 2 == 0 && layers > 1) helios.back() = root_helios;
    if (layers % 2 == 1 && layers > 1) selene.back() = root_selene;
    std::vector<fcmp_pp_scalar_slice> helios_slices;
    std::vector<fcmp_pp_scalar_slice> selene_slices;
    // The slices point into the layer vectors, which must still exist when path_new reads them.
    for (const auto& l : helios) helios_slices.push_back({reinterpret_cast<const uint8_t*>(l.data()), l.size()});
    for (const auto& l : selene) selene_slices.push_back({reinterpret_cast<const uint8_t*>(l.data()), l.size()});
    fcmp_pp_path* path = nullptr;
    // k % 38 picks the spent output within the chunk: input 0 spends output 0, input 39 spends
    // output 1.
    require(path_new(chunk.data(), chunk.size(), k % 38, helios_slices.data(), helios_slices.size(),
                     selene_slices.data(), selene_slices.size(), &path) == 0);

    std::array<uint8_t, 256> rerandomized;
    // The blinds come from the rerandomized form of the same chunk entry the path points at.
    require(rerandomize_output(chunk[k % 38], rerandomized.data()) == 0);
    std::array<std::array<uint8_t, 32>, 4> blinds;
    require(o_blind(rerandomized.data(), blinds[0].data()) == 0);
    require(i_blind(rerandomized.data(), blinds[1].data()) == 0);
    require(i_blind_blind(rerandomized.data(), blinds[2].data()) == 0);
    require(c_blind(rerandomized.data(), blinds[3].data()) == 0);
    fcmp_pp_prepared_blind *o = nullptr, *r = nullptr, *c = nullptr;
    fcmp_pp_i_blind* i = nullptr;
    // The raw 32-byte blinds become prepared objects, which output_blinds_new then combines.
    require(blind_o_blind(blinds[0].data(), &o) == 0 && blind_i_blind(blinds[1].data(), &i) == 0 &&
            blind_i_blind_blind(blinds[2].data(), &r) == 0 && blind_c_blind(blinds[3].data(), &c) == 0);
    fcmp_pp_output_blinds* output_blinds = nullptr;
    require(output_blinds_new(o, i, r, c, &output_blinds) == 0);

    std::vector<fcmp_pp_selene_branch_blind*> selene_blinds;
    std::vector<fcmp_pp_helios_branch_blind*> helios_blinds;
    for (size_t t = 0; t < layers / 2; ++t) {
      // A null slot is pushed first, then filled in place through back().
      selene_blinds.push_back(nullptr);
        require(generate_selene_branch_blind(&selene_blinds.back()) == 0);
    }
    for (size_t t = 0; t < (layers - 1) / 2; ++t) {
      helios_blinds.push_back(nullptr);
        require(generate_helios_branch_blind(&helios_blinds.back()) == 0);
    }
    fcmp_pp_prove_input* input = nullptr;
    require(fcmp_pp_prove_input_new(path, output_blinds, selene_blinds.data(), selene_blinds.size(),
                                    helios_blinds.data(), helios_blinds.size(), &input) == 0);
    // From here out owns the handle; the intermediates below are destroyed on every pass.
    out.handles_.push_back(input);
    destroy_path(path);
    destroy_output_blinds(output_blinds);
    destroy_blinded_o_blind(o);
    destroy_blinded_i_blind(i);
    destroy_blinded_i_blind_blind(r);
    destroy_blinded_c_blind(c);
    for (auto* b : selene_blinds) destroy_selene_branch_blind(b);
    for (auto* b : helios_blinds) destroy_helios_branch_blind(b);
  }
  // Returned by move; out's destructor later destroys every handle it holds.
  return out;
}

}  // namespace fcmp::bench
