// The inner-product argument over 256 generators on Helios: proving (also
// over 2048), and verifying into a fresh batch closed by its
// multi-exponentiation, beside one multiexp_vartime of 512 pairs (the size
// of the commitment the argument replaces).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "bench_inputs.h"
#include "crypto/generalized-bulletproofs/inner_product.h"
#include "crypto/helioselene/ciphersuite.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

using Suite = Helios;
using F = Suite::F;
using G = Suite::G;

constexpr size_t kJ = 256;
constexpr size_t kLargeJ = 2048;
// Only the first byte is set, and the other 31 stay zero.
constexpr std::array<uint8_t, 32> kContext = {0x42};

using bench::BenchRandom;

// Gathers n filler scalars in a SecretVec and moves them into a ScalarVector.
ScalarVector<F> bench_scalars(BenchRandom& rng, size_t n) {
  SecretVec<F> out;
  for (size_t i = 0; i < n; ++i) out.push_back(bench::bench_scalar<F>(rng));
  return ScalarVector<F>(std::move(out));
}

// A set of j, one witness and its weights, and an honest proof of it
// (empty when proving failed).
struct Fixture {
  size_t j;
  Generators<G> set;
  ScalarVector<F> gs, hs, weights;
  F w;
  G p;
  Vec<uint8_t> proof;

  // Fields are initialised in declaration order, with p starting as the identity and proof empty
  // until filled below. The challenge u is drawn from a fresh transcript before proving, and the
  // prove benchmark redraws it the same way.
  static Fixture make(size_t j = kJ) {
    BenchRandom rng;
    Fixture f{j, bench::bench_generator_set<G>(rng, j),
              bench_scalars(rng, j), bench_scalars(rng, j), bench_scalars(rng, j), bench::bench_scalar<F>(rng),
              G::identity(), {}};
    Transcript transcript(kContext);
    const F u = transcript.challenge<F>();
    f.p = f.opening(u);
    // prove's result converts to false on success, hence the negation. Only a successful proof's
    // transcript bytes are kept.
    const bool proved = !f.statement(IpProverP<G>{f.p}, u).prove(transcript, *IpWitness<F>::new_(f.gs, f.hs));
    if (proved) f.proof = std::move(transcript).into_proof_bytes();
    return f;
  }

  // Dereferences reduce(j) without a check, so j must be a size the set can reduce to.
  ProofGenerators<G> view() const { return *set.reduce(j); }

  // Builds P as the sum of gs[i] * g_bold[i] and hs[i] * weights[i] * h_bold[i], plus <gs, hs> * u
  // * g. This is one multi-exponentiation of 2j + 1 pairs, for example 513 for j = 256.
  G opening(const F& u) const {
    Vec<MultiexpPair<G>> pairs;
    F product = F::ZERO;
    for (size_t i = 0; i < j; ++i) {
      pairs.emplace_back(gs[i], set.g_bold()[i]);
      pairs.emplace_back(hs[i] * weights[i], set.h_bold()[i]);
      product += gs[i] * hs[i];
    }
    pairs.emplace_back(product * u, set.g());
    return multiexp_vartime<G>(pairs);
  }

  IpStatement<Suite> statement(IpP<G> form, const F& u) const {
    // std::get throws if new_ refused the statement.
    return std::get<IpStatement<Suite>>(IpStatement<Suite>::new_(view(), weights, u, form));
  }
};

void BM_inner_product_prove(benchmark::State& state) {
  const Fixture f = Fixture::make(static_cast<size_t>(state.range(0)));
  if (f.proof.empty()) state.SkipWithError("proving failed");
  for (auto _ : state) {
    // Setup stays untimed because prove consumes both the statement and the witness. Rebuilding
    // the transcript and challenge reproduces the state that make proved from.
    state.PauseTiming();
    Transcript transcript(kContext);
    const F u = transcript.challenge<F>();
    IpStatement<Suite> statement = f.statement(IpProverP<G>{f.p}, u);
    std::optional<IpWitness<F>> witness = IpWitness<F>::new_(f.gs, f.hs);
    state.ResumeTiming();
    benchmark::DoNotOptimize(std::move(statement).prove(transcript, std::move(*witness)));
  }
  state.counters["J"] = static_cast<double>(f.j);
}

void BM_inner_product_verify_and_close(benchmark::State& state) {
  const Fixture f = Fixture::make();
  bool all_verified = true;
  for (auto _ : state) {
    VerifierTranscript transcript(kContext, f.proof);
    const F u = transcript.challenge<F>();
    GbpBatchVerifier<G> batch;
    // verify's result holds a value only on failure, so read is true when the proof was checked
    // into batch. The pair (w, P) is then added so the closing multi-exponentiation covers the
    // commitment.
    const bool read = !f.statement(IpVerifierP<G>{f.w}, u).verify(batch, transcript).has_value();
    batch.additional.emplace_back(f.w, f.p);
    all_verified &= read && f.set.verify(std::move(batch));
  }
  // Failure is reported once after the loop, so the timed body only accumulates a flag.
  if (!all_verified) state.SkipWithError("an honest proof failed to verify");
  state.counters["J"] = static_cast<double>(kJ);
}

void BM_multiexp_vartime_2j_pairs(benchmark::State& state) {
  BenchRandom rng;
  const Vec<G> points = bench::bench_points<G>(rng, 2 * kJ);
  Vec<MultiexpPair<G>> pairs;
  for (const G& point : points) pairs.emplace_back(bench::bench_scalar<F>(rng), point);
  for (auto _ : state) benchmark::DoNotOptimize(multiexp_vartime<G>(pairs));
  state.counters["pairs"] = static_cast<double>(pairs.size());
}

BENCHMARK(BM_inner_product_prove)->Arg(kJ)->Arg(kLargeJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_inner_product_verify_and_close)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_multiexp_vartime_2j_pairs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fcmp
