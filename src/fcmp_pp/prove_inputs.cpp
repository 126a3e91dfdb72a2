// Paths and prove inputs: the host's description of one input, copied into
// the library's records.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "crypto/ed25519/edwards_point.h"
#include "platform/declassify.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/c_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/generator_capacity.hpp"
#include "src/fcmp_pp/prove_input.hpp"

namespace fcmp::c_interface {
namespace {

// One output's point: decompression and the subgroup, not canonical form.
std::optional<EdwardsPoint> decode_point(const uint8_t* bytes) {
  CtOption<EdwardsPoint> point = EdwardsPoint::from_bytes(bytes_32(bytes));
  if (!declassify(point.is_some)) return std::nullopt;
  return point.value;
}

// The layers of one curve, copied byte for byte; a count of 0 does not
// read the values.
template <typename F>
SecretVec<SecretVec<F>> copy_layers(const fcmp_pp_scalar_slice* layers, size_t count) {
  static_assert(sizeof(F) == 32);
  SecretVec<SecretVec<F>> out;
  out.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    SecretVec<F>& layer = out.emplace_back();
    layer.reserve(layers[k].count);
    for (size_t j = 0; j < layers[k].count; ++j) {
      layer.push_back(std::bit_cast<F>(bytes_32(layers[k].values + 32 * j)));
    }
  }
  return out;
}

// Whether some tree has inputs with these branch-blind counts: floor(L/2)
// Selene and floor((L-1)/2) Helios blinds for an L whose one-input proof
// fits the generators. Checked before anything is copied, so no count of
// handles, repeated or not, copies more blinds than a proof can use.
bool blind_counts_fit_a_tree(size_t n_selene, size_t n_helios) {
  if (n_selene < n_helios || n_selene - n_helios > 1) return false;
  // n_selene <= n_helios + 1, so the sum overflows only for counts far
  // beyond any the generators fit.
  if (n_helios > SIZE_MAX / 2 - 1) return false;
  return rows_within_generators(1, n_selene + n_helios + 1).has_value();
}

// Copies of the blinds an array of handles points to.
template <typename Handle, typename Blind>
SecretVec<Blind> copy_blinds(const Handle* const* handles, size_t count) {
  SecretVec<Blind> out;
  out.reserve(count);
  for (size_t k = 0; k < count; ++k) out.push_back(handles[k]->blind);
  return out;
}

}  // namespace
}  // namespace fcmp::c_interface

using fcmp::c_interface::delete_object;
using fcmp::c_interface::new_object;

extern "C" {

int path_new(const fcmp_pp_output_tuple* leaves, size_t n_leaves, size_t output_index,
             const fcmp_pp_scalar_slice* helios_layers, size_t n_helios_layers,
             const fcmp_pp_scalar_slice* selene_layers, size_t n_selene_layers, fcmp_pp_path** path_out) noexcept {
  using namespace fcmp;
  return c_interface::boundary([&] {
    if (path_out == nullptr) return -1;
    if (output_index >= n_leaves) return -2;
    SecretVec<Output> outputs;
    outputs.reserve(n_leaves);
    for (size_t k = 0; k < n_leaves; ++k) {
      const uint8_t* bytes = leaves[k].bytes;
      const std::optional<EdwardsPoint> o = c_interface::decode_point(bytes);
      if (!o) return -3;
      const std::optional<EdwardsPoint> i = c_interface::decode_point(bytes + 32);
      if (!i) return -4;
      const std::optional<EdwardsPoint> c = c_interface::decode_point(bytes + 64);
      if (!c) return -5;
      if (declassify(o->is_identity() | i->is_identity() | c->is_identity())) return -6;
      outputs.push_back({*o, *i, *c});
    }
    Output chosen = outputs[output_index];
    *path_out = new_object<fcmp_pp_path>(Path(std::move(outputs),
                                              c_interface::copy_layers<HelioseleneField>(helios_layers, n_helios_layers),
                                              c_interface::copy_layers<FieldElement>(selene_layers, n_selene_layers),
                                              chosen));
    wipe_value(chosen);
    return 0;
  });
}

void destroy_path(fcmp_pp_path* path) noexcept { delete_object(path); }

void destroy_selene_branch_blind(fcmp_pp_selene_branch_blind* blind) noexcept { delete_object(blind); }

void destroy_helios_branch_blind(fcmp_pp_helios_branch_blind* blind) noexcept { delete_object(blind); }

int fcmp_pp_prove_input_new(const fcmp_pp_path* path, const fcmp_pp_output_blinds* output_blinds,
                            fcmp_pp_selene_branch_blind* const* selene_branch_blinds, size_t n_selene,
                            fcmp_pp_helios_branch_blind* const* helios_branch_blinds, size_t n_helios,
                            fcmp_pp_prove_input** prove_input_out) noexcept {
  using namespace fcmp;
  return c_interface::boundary([&] {
    if (prove_input_out == nullptr) return -1;
    if (!c_interface::blind_counts_fit_a_tree(n_selene, n_helios)) return -2;
    *prove_input_out = new_object<fcmp_pp_prove_input>(
        path->path, output_blinds->blinds,
        c_interface::copy_blinds<fcmp_pp_selene_branch_blind, BranchBlind<SelenePoint>>(selene_branch_blinds, n_selene),
        c_interface::copy_blinds<fcmp_pp_helios_branch_blind, BranchBlind<HeliosPoint>>(helios_branch_blinds, n_helios));
    return 0;
  });
}

void destroy_fcmp_pp_prove_input(fcmp_pp_prove_input* prove_input) noexcept { delete_object(prove_input); }

}  // extern "C"
