// Building a generator set (its duplicate check and prefix sums) per list
// length, and closing a batch accumulator holding 256 g_bold and 256 h_bold
// weights and 16 additional pairs beside one multiexp_vartime of the same
// pair count.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench_inputs.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

using bench::bench_generator_set;
using bench::bench_points;
using bench::bench_scalar;
using bench::BenchRandom;

// Times only Generators::new_ on n points per bold list. The g_bold and h_bold copies are rebuilt
// outside the timed region because new_ takes them by move.
template <Group G>
void BM_generators_new(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  BenchRandom rng;
  // Uses 2n + 2 points: the first two become g and h, the next n become g_bold and the last n
  // become h_bold. For example, n = 4096 gives 8194 points.
  const Vec<G> all = bench_points<G>(rng, 2 * n + 2);
  for (auto _ : state) {
    state.PauseTiming();
    Vec<G> g_bold(all.begin() + 2, all.begin() + 2 + static_cast<ptrdiff_t>(n));
    Vec<G> h_bold(all.begin() + 2 + static_cast<ptrdiff_t>(n), all.end());
    state.ResumeTiming();
    GeneratorsResult<G> set = Generators<G>::new_(all[0], all[1], std::move(g_bold), std::move(h_bold));
    // A refused set marks the run as failed rather than timing an error path.
    if (!std::holds_alternative<Generators<G>>(set)) state.SkipWithError("set refused");
    benchmark::DoNotOptimize(set);
  }
}

constexpr size_t kWeights = 256;
constexpr size_t kAdditional = 16;
// 2 + 2 * 256 + 16 = 530, one pair for each weight the batch carries across g, h, g_bold, h_bold
// and the additional entries.
constexpr size_t kVerifyPairs = 2 + 2 * kWeights + kAdditional;

// Fills every weight of a batch with filler scalars: g and h, 256 each in g_bold and h_bold, and
// 16 additional scalar-point pairs.
template <Group G>
GbpBatchVerifier<G> bench_batch(BenchRandom& rng) {
  GbpBatchVerifier<G> batch;
  batch.g = bench_scalar<typename G::Scalar>(rng);
  batch.h = bench_scalar<typename G::Scalar>(rng);
  for (size_t i = 0; i < kWeights; ++i) {
    batch.g_bold.push_back(bench_scalar<typename G::Scalar>(rng));
    batch.h_bold.push_back(bench_scalar<typename G::Scalar>(rng));
  }
  const Vec<G> points = bench_points<G>(rng, kAdditional);
  for (const G& point : points) batch.additional.emplace_back(bench_scalar<typename G::Scalar>(rng), point);
  return batch;
}

template <Group G>
void BM_generators_verify(benchmark::State& state) {
  BenchRandom rng;
  // The set has kWeights entries per list, so its lists line up with the batch's 256 bold weights.
  const Generators<G> set = bench_generator_set<G>(rng, kWeights);
  const GbpBatchVerifier<G> filled = bench_batch<G>(rng);
  for (auto _ : state) {
    state.PauseTiming();
    // verify takes the batch by move, so each iteration copies the filled one outside the timed
    // region.
    GbpBatchVerifier<G> batch = filled;
    state.ResumeTiming();
    benchmark::DoNotOptimize(set.verify(std::move(batch)));
  }
  state.counters["pairs"] = static_cast<double>(kVerifyPairs);
}

template <Group G>
void BM_multiexp_vartime_same_pairs(benchmark::State& state) {
  BenchRandom rng;
  // Random pairs of the same count, 530, give the cost of the single multi-exponentiation that
  // closing the batch is compared against.
  const Vec<G> points = bench_points<G>(rng, kVerifyPairs);
  Vec<MultiexpPair<G>> pairs;
  for (const G& point : points) pairs.emplace_back(bench_scalar<typename G::Scalar>(rng), point);
  for (auto _ : state) benchmark::DoNotOptimize(multiexp_vartime<G>(pairs));
  state.counters["pairs"] = static_cast<double>(kVerifyPairs);
}

// Helios runs n from 4096 to 32768 and Selene up to 65536, doubling at each step.
BENCHMARK(BM_generators_new<HeliosPoint>)->RangeMultiplier(2)->Range(1 << 12, 1 << 15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generators_new<SelenePoint>)->RangeMultiplier(2)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generators_verify<HeliosPoint>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_multiexp_vartime_same_pairs<HeliosPoint>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_generators_verify<SelenePoint>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_multiexp_vartime_same_pairs<SelenePoint>)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fcmp
