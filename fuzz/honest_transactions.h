// The honest FCMP++ transactions of the test fixtures
// (tests/vectors/transactions.txt), and what the verification targets share:
// count codes, tree roots from fuzzed bytes, and failing with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/hex.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp::fuzz {

// A failed property is a found fault: it ends the process, which libFuzzer
// reports with the input that did it.
inline void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

struct HonestTransaction {
  size_t n_inputs, n_layers;
  std::vector<uint8_t> root, message, pseudo_outs, key_images, proof;

  // Roots of an even layer count are Helios points.
  bool helios_root() const { return n_layers % 2 == 0; }
  const uint8_t* pseudo_out(size_t k) const { return pseudo_outs.data() + 32 * k; }
  const uint8_t* key_image(size_t k) const { return key_images.data() + 32 * k; }
  // The membership proof, after the inputs' records.
  size_t records_len() const { return FcmpPlusPlus::kInputRecordSize * n_inputs; }
  const uint8_t* membership() const { return proof.data() + records_len(); }
  size_t membership_len() const { return proof.size() - records_len(); }
};

// Every "transaction" record; the process ends when the file cannot be
// read, since a fuzzer without them checks less than it claims.
inline std::vector<HonestTransaction> load_honest_transactions() {
  std::ifstream in(FCMP_VECTORS_DIR "/transactions.txt");
  std::vector<HonestTransaction> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, root, message, pseudo_outs, key_images, proof;
    HonestTransaction tx{};
    if (!(fields >> kind) || kind != "transaction") continue;
    fields >> tx.n_inputs >> tx.n_layers >> root >> message >> pseudo_outs >> key_images >> proof;
    tx.root = from_hex(root);
    tx.message = from_hex(message);
    tx.pseudo_outs = from_hex(pseudo_outs);
    tx.key_images = from_hex(key_images);
    tx.proof = from_hex(proof);
    require(tx.proof.size() == fcmp_pp_proof_size(tx.n_inputs, tx.n_layers), "a fixture transaction of wrong length");
    out.push_back(std::move(tx));
  }
  require(!out.empty(), "no transactions in " FCMP_VECTORS_DIR "/transactions.txt");
  return out;
}

// A count or layer number from one byte: below 0xf8 the value itself, above
// counts no proof can have, up to ones whose proof lengths overflow.
inline size_t count_from_code(uint8_t code) {
  static constexpr size_t kLarge[8] = {676, 65536, size_t{1} << 24, SIZE_MAX / FcmpPlusPlus::kInputRecordSize + 1,
                                       SIZE_MAX / 128 + 1, SIZE_MAX / 2, SIZE_MAX - 1, SIZE_MAX};
  return code < 0xf8 ? code : kLarge[code - 0xf8];
}

struct RootDeleter {
  void operator()(fcmp_pp_tree_root* root) const { destroy_tree_root(root); }
};
using RootPtr = std::unique_ptr<fcmp_pp_tree_root, RootDeleter>;

// The root of the curve asked for at the encoded point, or at that curve's
// hash-initialisation point when the bytes do not decode.
inline RootPtr root_from_bytes(const uint8_t bytes[32], bool helios) {
  fcmp_pp_tree_root* root = nullptr;
  if (helios) {
    fcmp_pp_helios_point point;
    if (helios_point_from_bytes(bytes, &point) != 0) point = helios_hash_init_point();
    require(helios_tree_root(point, &root) == 0, "helios_tree_root");
  } else {
    fcmp_pp_selene_point point;
    if (selene_point_from_bytes(bytes, &point) != 0) point = selene_hash_init_point();
    require(selene_tree_root(point, &root) == 0, "selene_tree_root");
  }
  return RootPtr(root);
}

}  // namespace fcmp::fuzz
