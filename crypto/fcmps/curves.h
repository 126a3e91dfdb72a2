// The curve tower of the membership proof and the shape of the curve tree.
//
// Leaves are Ed25519 outputs; C1 = Selene (scalars GF(2^255 - 19)) and
// C2 = Helios (scalars HelioseleneField) alternate above them. The affine
// coordinates of Ed25519 and Helios points are Selene scalars, those of
// Selene points Helios scalars, so the x of one layer's branch hash is a
// child of the next layer up.
//
// Layers are numbered from the leaves (layer 0) to the root (layer L - 1),
// L >= 1. The leaf layer and every even layer are Selene layers, every odd
// layer a Helios layer. The root branch, the single branch of layer L - 1,
// is shared by all inputs; each input has its own branches below it.
#pragma once

#include <cstddef>

#include "crypto/ed25519/ed25519_suite.h"
#include "crypto/helioselene/ciphersuite.h"

namespace fcmp {

struct Curves {
  using Leaves = Ed25519;
  using C1 = Selene;
  using C2 = Helios;
};

namespace layers {

// A leaf branch holds up to 38 outputs, each as O.x, O.y, I.x, I.y, C.x, C.y.
inline constexpr size_t kOutputsPerLeafBranch = 38;
inline constexpr size_t kValuesPerOutput = 6;
inline constexpr size_t kLeafBranchWidth = kOutputsPerLeafBranch * kValuesPerOutput;
// Branches of even layers above the leaves hold 38 Helios hashes' x; those
// of odd layers 18 Selene hashes' x.
inline constexpr size_t kSeleneBranchWidth = 38;
inline constexpr size_t kHeliosBranchWidth = 18;

constexpr bool on_helios(size_t layer) { return layer % 2 == 1; }

// The number of values in one branch of the layer, zero-padded to it.
constexpr size_t branch_width(size_t layer) {
  if (layer == 0) return kLeafBranchWidth;
  return on_helios(layer) ? kHeliosBranchWidth : kSeleneBranchWidth;
}

// The root of an L-layer tree is a Selene point for odd L, Helios for even.
constexpr bool root_on_selene(size_t n_layers) { return n_layers % 2 == 1; }

// An input's own branches (layers 0 to L - 2) per curve: the leaf branch
// and the even layers on Selene, the odd layers on Helios. Each of them is
// un-blinded in the other curve's circuit, so these are also the claimed
// points an input contributes to the Helios and the Selene circuit.
constexpr size_t selene_branches_per_input(size_t n_layers) { return n_layers / 2; }
constexpr size_t helios_branches_per_input(size_t n_layers) {
  return n_layers == 0 ? 0 : (n_layers - 1) / 2;
}

}  // namespace layers
}  // namespace fcmp
