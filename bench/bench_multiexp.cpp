// Multi-scalar multiplication per pair count, against the naive sum of
// single multiplications and the cost of one point addition in the same
// run; the Ed25519 batch verifier for one proof's 19 pairs against single
// Ed25519 multiplications, ours and libsodium's.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench_inputs.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "multiexp/batch.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

using bench::bench_scalar;
using bench::BenchRandom;

// kMaxPairs pairs of full-size scalars and distinct points, built once.
// Points are walked by additions from a few random multiples, which is cheap
// even for 2^16 pairs.
constexpr size_t kMaxPairs = size_t{1} << 16;

// Built once per group on the first call as a function-local static. It draws 16 random step
// points; each pair's point is the previous one plus steps[i mod 16], and each pair gets its own
// filler scalar.
template <Group G>
const std::vector<MultiexpPair<G>>& bench_pairs() {
  static const std::vector<MultiexpPair<G>> pairs = [] {
    BenchRandom rng;
    std::array<G, 16> steps;
    for (G& step : steps) step = G::generator() * bench_scalar<typename G::Scalar>(rng);
    std::vector<MultiexpPair<G>> out;
    out.reserve(kMaxPairs);
    G point = steps[0];
    for (size_t i = 0; i < kMaxPairs; ++i) {
      point += steps[i % steps.size()];
      out.emplace_back(bench_scalar<typename G::Scalar>(rng), point);
    }
    return out;
  }();
  return pairs;
}

template <Group G>
std::span<const MultiexpPair<G>> first_pairs(size_t n) {
  // n must not exceed kMaxPairs; the largest registered range is exactly 2^16.
  return std::span<const MultiexpPair<G>>(bench_pairs<G>()).first(n);
}

void per_pair(benchmark::State& state, size_t n) {
  // The counter divides n times iterations by the elapsed time, and kInvert turns that over,
  // giving the time per pair.
  state.counters["per_pair"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                  benchmark::Counter::kInvert);
}

template <Group G>
void BM_multiexp_vartime(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto pairs = first_pairs<G>(n);
  for (auto _ : state) benchmark::DoNotOptimize(multiexp_vartime<G>(pairs));
  per_pair(state, n);
}

template <Group G>
void BM_multiexp(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto pairs = first_pairs<G>(n);
  for (auto _ : state) benchmark::DoNotOptimize(multiexp<G>(pairs));
  per_pair(state, n);
}

template <Group G>
void BM_naive_sum(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto pairs = first_pairs<G>(n);
  for (auto _ : state) {
    G sum = G::identity();
    // The baseline pays one full multiplication and one addition per pair, summed from the
    // identity.
    for (const auto& [scalar, point] : pairs) sum += point * scalar;
    benchmark::DoNotOptimize(sum);
  }
  per_pair(state, n);
}

template <Group G>
void BM_add(benchmark::State& state) {
  const auto pairs = first_pairs<G>(2);
  // acc starts at the first point and gains the second each iteration, so one addition's latency
  // is measured.
  G acc = pairs[0].second;
  for (auto _ : state) {
    acc += pairs[1].second;
    benchmark::DoNotOptimize(acc);
  }
}

template <Group G>
void BM_mul(benchmark::State& state) {
  const auto pairs = first_pairs<G>(1);
  for (auto _ : state) benchmark::DoNotOptimize(pairs[0].second * pairs[0].first);
}

// The four equations of one proof (7 + 4 + 4 + 4 pairs), each made to hold by
// its last pair (-1, sum of the others).
template <size_t K>
std::array<BatchVerifier::Pair, K> holding_group(BenchRandom& rng) {
  // Builds K - 1 random pairs of a scalar and a multiple of the generator, tracking their weighted
  // sum. The last pair (-1, sum) cancels it, so the group totals the identity; for example, K = 4
  // has three random terms and one closing term.
  std::array<BatchVerifier::Pair, K> pairs;
  EdwardsPoint sum = EdwardsPoint::identity();
  for (size_t j = 0; j + 1 < K; ++j) {
    pairs[j] = {bench_scalar<EdwardsPoint::Scalar>(rng),
                EdwardsPoint::generator() * bench_scalar<EdwardsPoint::Scalar>(rng)};
    sum += pairs[j].second * pairs[j].first;
  }
  pairs[K - 1] = {-Scalar::ONE, sum};
  return pairs;
}

void BM_batch_verify_one_proof(benchmark::State& state) {
  BenchRandom rng;
  BatchVerifier batch;
  // One group of 7 and three of 4 make up the 19 pairs of one proof.
  batch.queue(rng, holding_group<7>(rng));
  for (int i = 0; i < 3; ++i) batch.queue(rng, holding_group<4>(rng));
  for (auto _ : state) {
    // The same queued batch is verified on every iteration, and a false result marks the run
    // failed.
    const bool ok = batch.verify_vartime();
    if (!ok) state.SkipWithError("batch did not verify");
    benchmark::DoNotOptimize(ok);
  }
}

void BM_sodium_scalarmult(benchmark::State& state) {
  if (sodium_init() < 0) state.SkipWithError("libsodium unavailable");
  uint8_t scalar[32], point[32], out[32];
  crypto_core_ed25519_scalar_random(scalar);
  crypto_core_ed25519_random(point);
  for (auto _ : state) {
    // The libsodium peer multiplies a random point by a random scalar, and ClobberMemory forces
    // the write to out on each iteration.
    benchmark::DoNotOptimize(crypto_scalarmult_ed25519_noclamp(out, scalar, point));
    benchmark::ClobberMemory();
  }
}

// multiexp_vartime runs 2 to 65536 pairs by doubling, while the constant-time multiexp stops at
// 1024. The naive sum steps by four from 2 to 128.
BENCHMARK(BM_multiexp_vartime<HeliosPoint>)->RangeMultiplier(2)->Range(2, 1 << 16);
BENCHMARK(BM_multiexp_vartime<SelenePoint>)->RangeMultiplier(2)->Range(2, 1 << 16);
BENCHMARK(BM_multiexp<HeliosPoint>)->RangeMultiplier(2)->Range(2, 1 << 10);
BENCHMARK(BM_multiexp<SelenePoint>)->RangeMultiplier(2)->Range(2, 1 << 10);
BENCHMARK(BM_naive_sum<HeliosPoint>)->RangeMultiplier(4)->Range(2, 128);
BENCHMARK(BM_naive_sum<SelenePoint>)->RangeMultiplier(4)->Range(2, 128);
BENCHMARK(BM_add<HeliosPoint>);
BENCHMARK(BM_add<SelenePoint>);
BENCHMARK(BM_mul<HeliosPoint>);
BENCHMARK(BM_mul<SelenePoint>);
BENCHMARK(BM_batch_verify_one_proof);
// These are our Ed25519 addition and multiplication, for comparison with libsodium's below and the
// batch verifier's 19 pairs above.
BENCHMARK(BM_add<EdwardsPoint>);
BENCHMARK(BM_mul<EdwardsPoint>);
BENCHMARK(BM_sodium_scalarmult);

}  // namespace
}  // namespace fcmp
