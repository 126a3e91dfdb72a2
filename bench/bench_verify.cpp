// FCMP++ verification through the C interface (fcmp_pp_verify, which
// closes all three batches) beside libsodium's crypto_sign_verify_detached
// of one Ed25519 signature, the unit a verifier's budget is counted in.
//
// One transaction with 1, 2, 4 and 8 inputs over a 7-layer tree; batches
// of 10 and 100 one-input transactions, reported per transaction. The
// batches cycle through ten distinct transactions: proving a hundred would
// dominate the run, and repeats cost a batch the same work as fresh ones.
// Setting up proves every transaction once and builds the generator sets.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "sodium_verify_peer.h"
#include "examples/fcmp_pp_host.h"

namespace {

constexpr size_t kLayers = 7;

struct Proven {
  std::unique_ptr<fcmp_host::CurveTree> tree;
  std::vector<fcmp_pp_verify_input*> inputs;
};

// count transactions of n inputs each over one 7-layer tree.
Proven prove(size_t n, size_t count) {
  std::vector<fcmp_host::OwnedOutput> owned;
  std::vector<fcmp_pp_output_tuple> tuples;
  for (size_t k = 0; k < n * count; ++k) {
    owned.push_back(fcmp_host::new_output());
    tuples.push_back(owned.back().tuple);
  }
  Proven out;
  out.tree = std::make_unique<fcmp_host::CurveTree>(tuples, kLayers);
  for (size_t t = 0; t < count; ++t) {
    std::vector<size_t> spent;
    std::vector<fcmp_host::OwnedOutput> owners;
    for (size_t k = 0; k < n; ++k) {
      spent.push_back(t * n + k);
      owners.push_back(owned[t * n + k]);
    }
    fcmp_host::Bytes32 message{};
    message[0] = static_cast<uint8_t>(t);
    const fcmp_host::Transaction tx = fcmp_host::prove_transaction(*out.tree, spent, owners, message);
    fcmp_pp_verify_input* input = nullptr;
    fcmp_host::require(fcmp_host::verify_input_new(tx, out.tree->root(), kLayers, &input) == 0,
                       "fcmp_pp_verify_input_new");
    out.inputs.push_back(input);
  }
  return out;
}

const Proven& proven(size_t n, size_t count) {
  static std::map<std::pair<size_t, size_t>, Proven> cache;
  auto it = cache.find({n, count});
  if (it == cache.end()) it = cache.emplace(std::make_pair(n, count), prove(n, count)).first;
  return it->second;
}

BENCHMARK(fcmp::bench::BM_SodiumVerifyDetached)->Name("BM_SodiumSignVerifyDetached");

// One transaction of state.range(0) inputs.
void BM_VerifyTransaction(benchmark::State& state) {
  const Proven& p = proven(static_cast<size_t>(state.range(0)), 1);
  for (auto _ : state) fcmp_host::require(fcmp_pp_verify(p.inputs.data(), 1), "fcmp_pp_verify");
}
BENCHMARK(BM_VerifyTransaction)->ArgName("inputs")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A batch of state.range(0) one-input transactions; per_tx is the time per
// transaction.
void BM_VerifyBatch(benchmark::State& state) {
  const size_t batch = static_cast<size_t>(state.range(0));
  const Proven& p = proven(1, 10);
  std::vector<fcmp_pp_verify_input*> inputs;
  for (size_t k = 0; k < batch; ++k) inputs.push_back(p.inputs[k % p.inputs.size()]);
  for (auto _ : state) fcmp_host::require(fcmp_pp_verify(inputs.data(), inputs.size()), "fcmp_pp_verify");
  state.counters["per_tx"] = benchmark::Counter(static_cast<double>(batch),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_VerifyBatch)->ArgName("transactions")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
