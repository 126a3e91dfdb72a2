// FCMP++ verification of arbitrary transactions: fcmp_pp_verify_input_new,
// then fcmp_pp_verify on the verify input alone and in a batch between two
// honest ones. The bytes are
//   [0] n_pseudo_outs, [1] n_key_images, [2] n_tree_layers (count codes)
//   [3] options: bit 0 a Helios root (else Selene), bit 1 the batch too,
//       bit 2 the fuzzed transaction first in the batch
//   the root's encoding (32), the message (32), then min(count, 16)
//   pseudo-outs and key images (32 bytes each), then the proof: every byte
//   left, so that bytes after it are the ones the format ignores.
// Properties: the codes come in their documented order; a transaction
// verifies exactly when it is a fixture transaction, whatever bytes follow
// its proof; a batch verifies exactly when its fuzzed member does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/honest_transactions.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fcmp::fuzz::HonestTransaction;
using fcmp::fuzz::require;

constexpr size_t kHeader = 4 + 32 + 32;
constexpr size_t kMaxEntries = 16;

const std::vector<HonestTransaction>* g_honest = nullptr;
// Verify inputs of the first two fixture transactions, for the batches.
std::vector<fcmp_pp_verify_input*>* g_honest_inputs = nullptr;

struct Transaction {
  size_t n_pseudo_outs, n_key_images, n_layers;
  bool helios_root;
  const uint8_t* root;
  const uint8_t* message;
  std::vector<const uint8_t*> pseudo_outs, key_images;
  const uint8_t* proof;
  size_t proof_len;
};

// The fixture transaction this one is, up to the bytes after the proof.
const HonestTransaction* honest_match(const Transaction& tx) {
  for (const HonestTransaction& h : *g_honest) {
    const size_t n = h.n_inputs;
    if (tx.n_pseudo_outs != n || tx.n_key_images != n || tx.n_layers != h.n_layers) continue;
    if (tx.helios_root != h.helios_root() || std::memcmp(tx.root, h.root.data(), 32) != 0) continue;
    if (std::memcmp(tx.message, h.message.data(), 32) != 0) continue;
    if (tx.proof_len < h.proof.size() || std::memcmp(tx.proof, h.proof.data(), h.proof.size()) != 0) continue;
    bool same = true;
    for (size_t k = 0; k < n; ++k) {
      same = same && std::memcmp(tx.pseudo_outs[k], h.pseudo_out(k), 32) == 0 &&
             std::memcmp(tx.key_images[k], h.key_image(k), 32) == 0;
    }
    if (same) return &h;
  }
  return nullptr;
}

fcmp_pp_verify_input* honest_verify_input(const HonestTransaction& h) {
  const fcmp::fuzz::RootPtr root = fcmp::fuzz::root_from_bytes(h.root.data(), h.helios_root());
  std::vector<const uint8_t*> pseudo_outs, key_images;
  for (size_t k = 0; k < h.n_inputs; ++k) {
    pseudo_outs.push_back(h.pseudo_out(k));
    key_images.push_back(h.key_image(k));
  }
  fcmp_pp_verify_input* input = nullptr;
  require(fcmp_pp_verify_input_new(h.message.data(), h.proof.data(), h.proof.size(), h.n_layers, root.get(),
                                   pseudo_outs.data(), h.n_inputs, key_images.data(), h.n_inputs, &input) == 0,
          "a fixture transaction does not parse");
  require(fcmp_pp_verify(&input, 1), "a fixture transaction does not verify");
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_honest = new std::vector<HonestTransaction>(fcmp::fuzz::load_honest_transactions());
  require(g_honest->size() >= 2, "fewer than two fixture transactions");
  g_honest_inputs = new std::vector<fcmp_pp_verify_input*>();
  for (const HonestTransaction& h : *g_honest) g_honest_inputs->push_back(honest_verify_input(h));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  Transaction tx{};
  tx.n_pseudo_outs = fcmp::fuzz::count_from_code(data[0]);
  tx.n_key_images = fcmp::fuzz::count_from_code(data[1]);
  tx.n_layers = fcmp::fuzz::count_from_code(data[2]);
  const uint8_t options = data[3];
  tx.helios_root = (options & 1) != 0;
  tx.root = data + 4;
  tx.message = data + 36;
  size_t offset = kHeader;
  const auto take = [&](std::vector<const uint8_t*>& entries, size_t count) {
    for (size_t k = 0; k < count && k < kMaxEntries && offset + 32 <= size; ++k, offset += 32) {
      entries.push_back(data + offset);
    }
    return entries.size() == count || entries.size() == kMaxEntries;
  };
  if (!take(tx.pseudo_outs, tx.n_pseudo_outs) || !take(tx.key_images, tx.n_key_images)) return 0;
  tx.proof_len = size - offset;
  // An empty proof may be null: a length of 0 does not read the pointer.
  tx.proof = tx.proof_len == 0 ? nullptr : data + offset;
  // Arrays shorter than their counts go only with counts that are refused
  // before the arrays are read: zero pseudo-outs, counts that differ, or
  // more inputs than the proof's bytes hold records of. (Hosts pass counts
  // read off the wire; the library is to refuse such counts as they are.)
  const bool short_arrays = tx.pseudo_outs.size() < tx.n_pseudo_outs || tx.key_images.size() < tx.n_key_images;
  if (short_arrays && tx.n_pseudo_outs != 0 && tx.n_pseudo_outs == tx.n_key_images &&
      tx.n_pseudo_outs <= tx.proof_len / fcmp::FcmpPlusPlus::kInputRecordSize) {
    return 0;
  }

  const fcmp::fuzz::RootPtr root = fcmp::fuzz::root_from_bytes(tx.root, tx.helios_root);
  fcmp_pp_verify_input* input = nullptr;
  const int code = fcmp_pp_verify_input_new(tx.message, tx.proof, tx.proof_len, tx.n_layers, root.get(),
                                            tx.pseudo_outs.data(), tx.n_pseudo_outs, tx.key_images.data(),
                                            tx.n_key_images, &input);
  if (tx.n_pseudo_outs == 0) {
    require(code == -2, "no pseudo-outs not refused with -2");
  } else if (tx.n_pseudo_outs != tx.n_key_images) {
    require(code == -3, "differing counts not refused with -3");
  } else {
    require(code == 0 || code == -5 || code == -6, "verify_input_new gave an undocumented code");
  }
  const HonestTransaction* honest = honest_match(tx);
  if (code != 0) {
    require(input == nullptr, "a refused verify input was written");
    require(honest == nullptr, "a fixture transaction was refused");
    return 0;
  }
  const size_t needed = fcmp_pp_proof_size(tx.n_pseudo_outs, tx.n_layers);
  require(needed != 0 && needed <= tx.proof_len, "a proof shorter than its counts need was accepted");
  require(fcmp_pp_n_inputs(input) == tx.n_pseudo_outs, "fcmp_pp_n_inputs differs from the count");

  const bool verified = fcmp_pp_verify(&input, 1);
  if (honest != nullptr) require(verified, "a fixture transaction does not verify");
  require(verified == (honest != nullptr), "a transaction other than the fixture's verifies");
  if (options & 2) {
    const std::vector<fcmp_pp_verify_input*>& h = *g_honest_inputs;
    fcmp_pp_verify_input* batch[3] = {h[0], input, h[1]};
    if (options & 4) std::swap(batch[0], batch[1]);
    require(fcmp_pp_verify(batch, 3) == verified, "a batch's verdict differs from its fuzzed member's");
  }
  destroy_fcmp_pp_verify_input(input);
  return 0;
}
