// Membership proving through fcmp_pp_prove_membership with prepared blinds,
// n = 1, 2, 4, 8 inputs of a 7-layer tree, beside libsodium's
// crypto_sign_verify_detached; and the prover's peak heap use for n = 8,
// 16 and 32 (counter peak_heap_bytes). The tree is random: the prover
// checks nothing of it, so its cost is that of an honest one.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sodium_verify_peer.h"
#include "bench_inputs.h"
#include "heap_peak.h"
#include "prove_membership_inputs.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp {
namespace {

constexpr size_t kLayers = 7;

void BM_ProveMembership(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  bench::ProveInputs inputs = bench::prove_inputs(n, kLayers);
  std::vector<uint8_t> proof(membership_proof_size(n, kLayers));
  size_t peak = 0;
  for (auto _ : state) {
    const size_t live = bench::heap_live();
    bench::reset_heap_peak();
    const int rc = fcmp_pp_prove_membership(inputs.handles(), n, kLayers, proof.size(), proof.data());
    peak = std::max(peak, bench::heap_peak_since(live));
    if (rc != 0) state.SkipWithError("proving failed");
    benchmark::DoNotOptimize(proof.data());
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_ProveMembership)->Name("fcmp_pp_prove_membership/L7")->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveMembership)->Name("fcmp_pp_prove_membership/L7/memory")->Arg(16)->Arg(32)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(fcmp::bench::BM_SodiumVerifyDetached)->Name("libsodium/crypto_sign_verify_detached");

}  // namespace
}  // namespace fcmp
