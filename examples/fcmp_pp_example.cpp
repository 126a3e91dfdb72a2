// The whole road of FCMP++ as a host drives it through the C interface:
// grow a curve tree of three layers over 685 outputs, spend two outputs of
// different leaf chunks in one transaction, verify it, verify three
// transactions in one batch, and see a tampered transaction fail.
// Prints what it does with sizes and timings; exits 0 when every step gave
// the expected result.
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "examples/fcmp_pp_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool verify_batch(const std::vector<fcmp_host::Transaction>& txs, const fcmp_pp_tree_root* root, size_t n_layers,
                  double* elapsed_ms) {
  std::vector<fcmp_pp_verify_input*> inputs;
  for (const fcmp_host::Transaction& tx : txs) {
    fcmp_pp_verify_input* input = nullptr;
    if (fcmp_host::verify_input_new(tx, root, n_layers, &input) != 0) {
      for (fcmp_pp_verify_input* done : inputs) destroy_fcmp_pp_verify_input(done);
      return false;
    }
    inputs.push_back(input);
  }
  const Clock::time_point start = Clock::now();
  const bool ok = fcmp_pp_verify(inputs.data(), inputs.size());
  *elapsed_ms = ms_since(start);
  for (fcmp_pp_verify_input* input : inputs) destroy_fcmp_pp_verify_input(input);
  return ok;
}

}  // namespace

int main() {
  constexpr size_t kOutputs = 685;
  constexpr size_t kLayers = 3;
  bool all_as_expected = true;
  const auto expect = [&](bool ok, const char* what) {
    std::printf("  %s: %s\n", what, ok ? "as expected" : "NOT AS EXPECTED");
    all_as_expected = all_as_expected && ok;
  };

  // Outputs: every one owned here, so that any may be spent.
  std::vector<fcmp_host::OwnedOutput> owned;
  std::vector<fcmp_pp_output_tuple> tuples;
  for (size_t k = 0; k < kOutputs; ++k) {
    owned.push_back(fcmp_host::new_output());
    tuples.push_back(owned.back().tuple);
  }

  Clock::time_point start = Clock::now();
  const fcmp_host::CurveTree tree(tuples, kLayers);
  std::printf("grew a curve tree of %zu outputs in %zu layers: %zu leaf chunks of up to %zu outputs, "
              "%zu Helios chunks of up to %zu, one Selene root (%.0f ms, generator sets built on first use)\n",
              kOutputs, kLayers, (kOutputs + 37) / 38, fcmp_host::kLeafChunkOutputs, (kOutputs + 38 * 18 - 1) / (38 * 18),
              fcmp_host::kHeliosChunkWidth, ms_since(start));

  // One transaction spending outputs of leaf chunks 0 and 15.
  const size_t spent[2] = {5, 600};
  const fcmp_host::OwnedOutput owners[2] = {owned[spent[0]], owned[spent[1]]};
  fcmp_host::Bytes32 message{};
  message[0] = 1;
  start = Clock::now();
  const fcmp_host::Transaction tx = fcmp_host::prove_transaction(tree, spent, owners, message);
  std::printf("proved a 2-input transaction spending outputs %zu and %zu (%.0f ms): FCMP++ proof of %zu bytes "
              "(2 x %zu bytes of re-randomised points and SA+L proofs, membership proof of %zu bytes)\n",
              spent[0], spent[1], ms_since(start), tx.proof.size(), fcmp::FcmpPlusPlus::kInputRecordSize,
              membership_proof_size(2, kLayers));
  expect(tx.proof.size() == fcmp_pp_proof_size(2, kLayers), "proof length equals fcmp_pp_proof_size(2, 3)");

  double elapsed = 0;
  expect(verify_batch({tx}, tree.root(), kLayers, &elapsed), "the transaction verifies");
  std::printf("  verified in %.1f ms\n", elapsed);

  // Two more transactions, then all three in one batch.
  std::vector<fcmp_host::Transaction> batch{tx};
  for (size_t k = 0; k < 2; ++k) {
    const size_t one[1] = {100 + 300 * k};
    const fcmp_host::OwnedOutput owner[1] = {owned[one[0]]};
    message[0] = static_cast<uint8_t>(2 + k);
    batch.push_back(fcmp_host::prove_transaction(tree, one, owner, message));
  }
  expect(verify_batch(batch, tree.root(), kLayers, &elapsed), "three transactions verify in one batch");
  std::printf("  verified the batch of three (4 inputs) in %.1f ms\n", elapsed);

  // A tampered transaction: one byte of its membership proof's Selene
  // commitments, and then its message.
  fcmp_host::Transaction tampered = tx;
  tampered.proof[2 * fcmp::FcmpPlusPlus::kInputRecordSize + 7] ^= 1;
  expect(!verify_batch({tampered}, tree.root(), kLayers, &elapsed), "a flipped membership-proof byte fails");
  tampered = tx;
  tampered.message[31] ^= 0x80;
  expect(!verify_batch({tampered}, tree.root(), kLayers, &elapsed), "a changed message fails");
  batch[1] = tampered;
  expect(!verify_batch(batch, tree.root(), kLayers, &elapsed), "a batch holding it fails");

  std::printf(all_as_expected ? "every step as expected\n" : "SOME STEP NOT AS EXPECTED\n");
  return all_as_expected ? 0 : 1;
}
