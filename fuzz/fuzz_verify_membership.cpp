// Membership verification alone of arbitrary inputs: fcmp_pp_verify_membership.
// The bytes are
//   [0] n, [1] n_tree_layers (count codes)
//   [2] options: bit 0 a Helios root (else Selene)
//   the root's encoding (32), then min(n, 16) input tuples (128 bytes each),
//   then the proof: every byte left, so that bytes after it are the ones
//   the format ignores.
// Property: the proof verifies exactly when tuples, root, counts and proof
// are those of a fixture transaction, whatever bytes follow the proof.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/honest_transactions.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fcmp::fuzz::HonestTransaction;
using fcmp::fuzz::require;

constexpr size_t kHeader = 3 + 32;
constexpr size_t kMaxTuples = 16;
constexpr size_t kTupleSize = 128;

const std::vector<HonestTransaction>* g_honest = nullptr;

// A fixture transaction's input tuples: O~, I~, R from its proof, C~ beside
// it.
std::vector<uint8_t> tuples_of(const HonestTransaction& h) {
  std::vector<uint8_t> tuples;
  for (size_t k = 0; k < h.n_inputs; ++k) {
    const auto record = h.proof.begin() + fcmp::FcmpPlusPlus::kInputRecordSize * k;
    tuples.insert(tuples.end(), record, record + fcmp::FcmpPlusPlus::kRecordPointsSize);
    tuples.insert(tuples.end(), h.pseudo_out(k), h.pseudo_out(k) + 32);
  }
  return tuples;
}

bool is_honest(size_t n, size_t n_layers, bool helios_root, const uint8_t* root, const std::vector<uint8_t>& tuples,
               const uint8_t* proof, size_t proof_len) {
  for (const HonestTransaction& h : *g_honest) {
    if (n != h.n_inputs || n_layers != h.n_layers || helios_root != h.helios_root()) continue;
    if (std::memcmp(root, h.root.data(), 32) != 0 || tuples != tuples_of(h)) continue;
    if (proof_len >= h.membership_len() && std::memcmp(proof, h.membership(), h.membership_len()) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_honest = new std::vector<HonestTransaction>(fcmp::fuzz::load_honest_transactions());
  for (const HonestTransaction& h : *g_honest) {
    const fcmp::fuzz::RootPtr root = fcmp::fuzz::root_from_bytes(h.root.data(), h.helios_root());
    require(fcmp_pp_verify_membership(tuples_of(h).data(), h.n_inputs, root.get(), h.n_layers, h.membership(),
                                      h.membership_len()),
            "a fixture transaction's membership proof does not verify");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const size_t n = fcmp::fuzz::count_from_code(data[0]);
  const size_t n_layers = fcmp::fuzz::count_from_code(data[1]);
  const bool helios_root = (data[2] & 1) != 0;
  const uint8_t* root_bytes = data + 3;
  const size_t n_tuples = n < kMaxTuples ? n : kMaxTuples;
  if (size - kHeader < n_tuples * kTupleSize) return 0;
  // A copy of its own, so that a read past the tuples is a report.
  const std::vector<uint8_t> tuples(data + kHeader, data + kHeader + n_tuples * kTupleSize);
  const size_t proof_len = size - kHeader - tuples.size();
  // An empty proof may be null: a length of 0 does not read the pointer.
  const uint8_t* proof = proof_len == 0 ? nullptr : data + kHeader + tuples.size();
  // Fewer tuples than n go only with counts the proof's bytes cannot hold,
  // which are refused before the tuples are read. (Hosts pass counts read
  // off the wire; the library is to refuse such counts as they are.)
  const size_t needed = membership_proof_size(n, n_layers);
  if (n_tuples < n && needed != 0 && needed <= proof_len) return 0;

  const fcmp::fuzz::RootPtr root = fcmp::fuzz::root_from_bytes(root_bytes, helios_root);
  const bool verified = fcmp_pp_verify_membership(tuples.data(), n, root.get(), n_layers, proof, proof_len);
  const bool honest = is_honest(n, n_layers, helios_root, root_bytes, tuples, proof, proof_len);
  if (honest) require(verified, "a fixture transaction's membership proof does not verify");
  require(verified == honest, "a membership proof other than the fixture's verifies");
  if (verified) require(needed != 0 && needed <= proof_len, "a proof shorter than its counts need verifies");
  return 0;
}
