// A host of the FCMP++ library, driving it only through its C interface as
// a wallet and a node would: it grows a curve tree over outputs, proves
// transactions that spend some of them and assembles their FCMP++ proofs.
// Ed25519 arithmetic of its own (keys, outputs) is libsodium's. Shared by
// the example program, the end-to-end tests and the verification
// benchmarks.
//
// One step is not offered by the C interface: the leaf values of an output
// (the Wei25519 coordinates of O, I and C as Selene scalars). leaf_values()
// takes them from the library's C++ code, in that one marked place.
#pragma once

#include <sodium.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp_host {

using Bytes32 = std::array<uint8_t, 32>;

// Leaf chunks hold 38 outputs (6 values each), Helios chunks 18 children,
// Selene chunks above the leaves 38.
inline constexpr size_t kLeafChunkOutputs = 38;
inline constexpr size_t kHeliosChunkWidth = 18;
inline constexpr size_t kSeleneChunkWidth = 38;

// The generator T of output keys O = x·G + y·T, as published.
inline constexpr Bytes32 kGeneratorT = {0xdc, 0x42, 0xe1, 0xd3, 0x30, 0x7b, 0x2d, 0x4b, 0x3b, 0x02, 0x72,
                                        0x9a, 0xbe, 0x57, 0x7e, 0x23, 0x1d, 0x79, 0x47, 0x81, 0x41, 0xcb,
                                        0x5b, 0x31, 0x0c, 0xa9, 0xfa, 0x6e, 0x12, 0x76, 0x16, 0xa3};

// A failed call of the library is a fault of this host program.
inline void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "host: %s failed\n", what);
    std::abort();
  }
}

// An output with the spend keys of its owner (x, y with O = x·G + y·T);
// decoys have random keys nobody knows.
struct OwnedOutput {
  fcmp_pp_output_tuple tuple;
  Bytes32 x;
  Bytes32 y;
};

inline OwnedOutput new_output() {
  require(sodium_init() >= 0, "sodium_init");
  OwnedOutput out{};
  crypto_core_ed25519_scalar_random(out.x.data());
  crypto_core_ed25519_scalar_random(out.y.data());
  Bytes32 xg, yt;
  require(crypto_scalarmult_ed25519_base_noclamp(xg.data(), out.x.data()) == 0, "x·G");
  require(crypto_scalarmult_ed25519_noclamp(yt.data(), out.y.data(), kGeneratorT.data()) == 0, "y·T");
  require(crypto_core_ed25519_add(out.tuple.bytes, xg.data(), yt.data()) == 0, "O");
  // I is a hash of O onto the curve, C any commitment.
  Bytes32 digest;
  crypto_generichash(digest.data(), digest.size(), out.tuple.bytes, 32, nullptr, 0);
  crypto_core_ed25519_from_uniform(out.tuple.bytes + 32, digest.data());
  crypto_core_ed25519_random(out.tuple.bytes + 64);
  return out;
}

// ---- The one step taken from the library's C++ code ----------------------
// The six leaf values of an output: x and y of O, I and C on Wei25519, as
// Selene scalars in their in-memory form.
inline std::array<fcmp_pp_selene_scalar, 6> leaf_values(const fcmp_pp_output_tuple& output) {
  std::array<fcmp_pp_selene_scalar, 6> values;
  for (size_t k = 0; k < 3; ++k) {
    fcmp::Repr bytes;
    std::memcpy(bytes.data(), output.bytes + 32 * k, 32);
    const fcmp::CtOption<fcmp::EdwardsPoint> point = fcmp::EdwardsPoint::from_bytes(bytes);
    require(point.is_some.unwrap_u8() == 1, "output point decoding");
    const auto xy = fcmp::DivisorCurveAdapter<fcmp::EdwardsPoint>::to_xy(point.value);
    require(xy.is_some.unwrap_u8() == 1, "output point coordinates");
    values[2 * k] = std::bit_cast<fcmp_pp_selene_scalar>(xy.value.x);
    values[2 * k + 1] = std::bit_cast<fcmp_pp_selene_scalar>(xy.value.y);
  }
  return values;
}
// ---------------------------------------------------------------------------

// A curve tree of n_layers layers over a list of outputs: layer 0 the leaf
// chunks, then Helios and Selene layers in turn, whose children are the x
// coordinates of the chunk hashes below. The top layer is one chunk, the
// root.
class CurveTree {
 public:
  // Fails when the outputs need more layers than n_layers.
  CurveTree(std::vector<fcmp_pp_output_tuple> outputs, size_t n_layers)
      : outputs_(std::move(outputs)), n_layers_(n_layers) {
    require(!outputs_.empty() && n_layers_ >= 1, "tree shape");
    leaf_values_.reserve(outputs_.size() * 6);
    for (const fcmp_pp_output_tuple& output : outputs_) {
      for (const fcmp_pp_selene_scalar& v : leaf_values(output)) leaf_values_.push_back(v);
    }
    // Chunk hashes layer by layer: each chunk's children appended to the
    // empty chunk's hash in one grow call.
    std::vector<fcmp_pp_selene_point> selene_hashes = hash_chunks_selene(leaf_values_, kLeafChunkOutputs * 6);
    std::vector<fcmp_pp_helios_point> helios_hashes;
    for (size_t layer = 1; layer < n_layers_; ++layer) {
      if (layer % 2 == 1) {
        std::vector<fcmp_pp_helios_scalar> children;
        for (const fcmp_pp_selene_point& hash : selene_hashes) {
          fcmp_pp_helios_scalar child;
          require(selene_point_to_helios_scalar(hash, &child) == 0, "selene_point_to_helios_scalar");
          children.push_back(child);
        }
        helios_hashes = hash_chunks_helios(children, kHeliosChunkWidth);
        helios_layers_.push_back(std::move(children));
      } else {
        std::vector<fcmp_pp_selene_scalar> children;
        for (const fcmp_pp_helios_point& hash : helios_hashes) {
          fcmp_pp_selene_scalar child;
          require(helios_point_to_selene_scalar(hash, &child) == 0, "helios_point_to_selene_scalar");
          children.push_back(child);
        }
        selene_hashes = hash_chunks_selene(children, kSeleneChunkWidth);
        selene_layers_.push_back(std::move(children));
      }
    }
    if (n_layers_ % 2 == 1) {
      require(selene_hashes.size() == 1, "a single Selene root chunk");
      require(selene_tree_root(selene_hashes[0], &root_) == 0, "selene_tree_root");
      selene_point_to_bytes(&selene_hashes[0], root_bytes_.data());
    } else {
      require(helios_hashes.size() == 1, "a single Helios root chunk");
      require(helios_tree_root(helios_hashes[0], &root_) == 0, "helios_tree_root");
      helios_point_to_bytes(&helios_hashes[0], root_bytes_.data());
    }
  }
  ~CurveTree() { destroy_tree_root(root_); }
  CurveTree(const CurveTree&) = delete;
  CurveTree& operator=(const CurveTree&) = delete;

  const fcmp_pp_tree_root* root() const { return root_; }
  // The root's canonical encoding, as a node stores and sends it.
  const Bytes32& root_bytes() const { return root_bytes_; }
  size_t n_layers() const { return n_layers_; }
  size_t output_count() const { return outputs_.size(); }
  const fcmp_pp_output_tuple& output(size_t k) const { return outputs_[k]; }

  // The path of output k: its leaf chunk and, per layer above, the chunk
  // on its way to the root.
  fcmp_pp_path* path(size_t k) const {
    size_t chunk = k / kLeafChunkOutputs;
    const size_t first = chunk * kLeafChunkOutputs;
    const size_t count = std::min(kLeafChunkOutputs, outputs_.size() - first);
    std::vector<fcmp_pp_scalar_slice> helios, selene;
    for (size_t layer = 1; layer < n_layers_; ++layer) {
      if (layer % 2 == 1) {
        chunk /= kHeliosChunkWidth;
        helios.push_back(slice(helios_layers_[layer / 2], chunk, kHeliosChunkWidth));
      } else {
        chunk /= kSeleneChunkWidth;
        selene.push_back(slice(selene_layers_[layer / 2 - 1], chunk, kSeleneChunkWidth));
      }
    }
    fcmp_pp_path* out = nullptr;
    require(path_new(outputs_.data() + first, count, k - first, helios.data(), helios.size(), selene.data(),
                     selene.size(), &out) == 0,
            "path_new");
    return out;
  }

 private:
  template <typename Scalar>
  static fcmp_pp_scalar_slice slice(const std::vector<Scalar>& layer, size_t chunk, size_t width) {
    const size_t first = chunk * width;
    return {reinterpret_cast<const uint8_t*>(layer.data() + first), std::min(width, layer.size() - first)};
  }

  static std::vector<fcmp_pp_selene_point> hash_chunks_selene(const std::vector<fcmp_pp_selene_scalar>& children,
                                                              size_t width) {
    std::vector<fcmp_pp_selene_point> hashes;
    for (size_t first = 0; first < children.size(); first += width) {
      fcmp_pp_selene_point hash;
      require(hash_grow_selene(selene_hash_init_point(), 0, selene_zero_scalar(), children.data() + first,
                               std::min(width, children.size() - first), &hash) == 0,
              "hash_grow_selene");
      hashes.push_back(hash);
    }
    return hashes;
  }

  static std::vector<fcmp_pp_helios_point> hash_chunks_helios(const std::vector<fcmp_pp_helios_scalar>& children,
                                                              size_t width) {
    std::vector<fcmp_pp_helios_point> hashes;
    for (size_t first = 0; first < children.size(); first += width) {
      fcmp_pp_helios_point hash;
      require(hash_grow_helios(helios_hash_init_point(), 0, helios_zero_scalar(), children.data() + first,
                               std::min(width, children.size() - first), &hash) == 0,
              "hash_grow_helios");
      hashes.push_back(hash);
    }
    return hashes;
  }

  std::vector<fcmp_pp_output_tuple> outputs_;
  size_t n_layers_;
  std::vector<fcmp_pp_selene_scalar> leaf_values_;
  std::vector<std::vector<fcmp_pp_helios_scalar>> helios_layers_;  // layers 1, 3, 5, ...
  std::vector<std::vector<fcmp_pp_selene_scalar>> selene_layers_;  // layers 2, 4, ...
  fcmp_pp_tree_root* root_ = nullptr;
  Bytes32 root_bytes_{};
};

// One transaction as it travels: the FCMP++ proof, and beside it the signed
// message, each input's pseudo-output (C~) and key image.
struct Transaction {
  Bytes32 message;
  std::vector<uint8_t> proof;
  std::vector<Bytes32> pseudo_outs;
  std::vector<Bytes32> key_images;
};

// Proves a transaction spending the tree's outputs at `spent` (with their
// owners' keys): re-randomises each output, prepares its blinds, path and
// branch blinds, proves membership once for all inputs and SA+L per input,
// and assembles the FCMP++ proof.
inline Transaction prove_transaction(const CurveTree& tree, std::span<const size_t> spent,
                                     std::span<const OwnedOutput> owners, const Bytes32& message) {
  const size_t n = spent.size();
  const size_t n_layers = tree.n_layers();
  std::vector<std::array<uint8_t, 256>> rerandomized(n);
  std::vector<fcmp_pp_prove_input*> prove_inputs(n);
  for (size_t k = 0; k < n; ++k) {
    require(rerandomize_output(owners[k].tuple, rerandomized[k].data()) == 0, "rerandomize_output");
    const uint8_t* rr = rerandomized[k].data();
    Bytes32 blind;
    fcmp_pp_prepared_blind *o = nullptr, *i_blind_blind_prepared = nullptr, *c = nullptr;
    fcmp_pp_i_blind* i = nullptr;
    require(o_blind(rr, blind.data()) == 0 && blind_o_blind(blind.data(), &o) == 0, "o blind");
    require(i_blind(rr, blind.data()) == 0 && blind_i_blind(blind.data(), &i) == 0, "i blind");
    require(i_blind_blind(rr, blind.data()) == 0 && blind_i_blind_blind(blind.data(), &i_blind_blind_prepared) == 0,
            "i_blind_blind blind");
    require(c_blind(rr, blind.data()) == 0 && blind_c_blind(blind.data(), &c) == 0, "c blind");
    sodium_memzero(blind.data(), blind.size());
    fcmp_pp_output_blinds* blinds = nullptr;
    require(output_blinds_new(o, i, i_blind_blind_prepared, c, &blinds) == 0, "output_blinds_new");
    destroy_blinded_o_blind(o);
    destroy_blinded_i_blind(i);
    destroy_blinded_i_blind_blind(i_blind_blind_prepared);
    destroy_blinded_c_blind(c);

    std::vector<fcmp_pp_selene_branch_blind*> selene_blinds(n_layers / 2);
    std::vector<fcmp_pp_helios_branch_blind*> helios_blinds((n_layers - 1) / 2);
    for (fcmp_pp_selene_branch_blind*& b : selene_blinds) {
      require(generate_selene_branch_blind(&b) == 0, "generate_selene_branch_blind");
    }
    for (fcmp_pp_helios_branch_blind*& b : helios_blinds) {
      require(generate_helios_branch_blind(&b) == 0, "generate_helios_branch_blind");
    }
    fcmp_pp_path* path = tree.path(spent[k]);
    require(fcmp_pp_prove_input_new(path, blinds, selene_blinds.data(), selene_blinds.size(), helios_blinds.data(),
                                    helios_blinds.size(), &prove_inputs[k]) == 0,
            "fcmp_pp_prove_input_new");
    destroy_path(path);
    destroy_output_blinds(blinds);
    for (fcmp_pp_selene_branch_blind* b : selene_blinds) destroy_selene_branch_blind(b);
    for (fcmp_pp_helios_branch_blind* b : helios_blinds) destroy_helios_branch_blind(b);
  }

  const size_t membership_size = membership_proof_size(n, n_layers);
  std::vector<uint8_t> membership(membership_size);
  require(fcmp_pp_prove_membership(prove_inputs.data(), n, n_layers, membership.size(), membership.data()) == 0,
          "fcmp_pp_prove_membership");
  for (fcmp_pp_prove_input* input : prove_inputs) destroy_fcmp_pp_prove_input(input);

  Transaction tx;
  tx.message = message;
  tx.proof.reserve(fcmp_pp_proof_size(n, n_layers));
  for (size_t k = 0; k < n; ++k) {
    uint8_t sal[fcmp::SpendAuthAndLinkability::kSize];
    Bytes32 key_image, pseudo_out;
    require(fcmp_pp_prove_sal(message.data(), owners[k].x.data(), owners[k].y.data(), rerandomized[k].data(), sal,
                              key_image.data()) == 0,
            "fcmp_pp_prove_sal");
    // The record's points are the re-randomised output's first, C~ next.
    constexpr size_t kPoints = fcmp::FcmpPlusPlus::kRecordPointsSize;
    tx.proof.insert(tx.proof.end(), rerandomized[k].begin(), rerandomized[k].begin() + kPoints);
    tx.proof.insert(tx.proof.end(), sal, sal + sizeof sal);
    std::memcpy(pseudo_out.data(), rerandomized[k].data() + kPoints, 32);
    tx.pseudo_outs.push_back(pseudo_out);
    tx.key_images.push_back(key_image);
    sodium_memzero(rerandomized[k].data(), rerandomized[k].size());
  }
  tx.proof.insert(tx.proof.end(), membership.begin(), membership.end());
  return tx;
}

// The verify input of a transaction (or the code of fcmp_pp_verify_input_new).
inline int verify_input_new(const Transaction& tx, const fcmp_pp_tree_root* root, size_t n_layers,
                            fcmp_pp_verify_input** out) {
  std::vector<const uint8_t*> pseudo_outs, key_images;
  for (const Bytes32& p : tx.pseudo_outs) pseudo_outs.push_back(p.data());
  for (const Bytes32& k : tx.key_images) key_images.push_back(k.data());
  return fcmp_pp_verify_input_new(tx.message.data(), tx.proof.data(), tx.proof.size(), n_layers, root,
                                   pseudo_outs.data(), pseudo_outs.size(), key_images.data(), key_images.size(),
                                   out);
}

}  // namespace fcmp_host
