// Proving, and verifying with the closing batch check, an arithmetic circuit
// of n gates with n constraints and one vector commitment of n values on
// each curve (n = 256, and 2048 for proving), beside one multiexp_vartime of
// the 2n + 1 pairs that a single such check at least costs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "bench_inputs.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

// Sets n for both benchmarks; 2048 is used only as the second argument of the prove benchmark.
// Verification and the multiexp always use 256, so the multiexp has 2·256 + 1 = 513 pairs, which
// its registered name repeats.
constexpr size_t kGates = 256;
constexpr size_t kLargeGates = 2048;

using bench::BenchRandom;

// Holds the generator set and a witness that satisfies the constraints. prove and verify are
// called on rvalues, so each run needs a fresh statement from statement() and, for proving, a
// fresh witness from witness().
template <typename Suite>
struct Bench {
  using F = typename Suite::F;
  using G = typename Suite::G;

  size_t gates;
  Generators<G> gens;
  Vec<LinComb<F>> constraints;
  Vec<G> vector_commitments;
  // aO[i] = aL[i]·aR[i], the multiplication gate. values are the n entries of the single vector
  // commitment.
  SecretVec<F> aL, aR, aO, values;
  F mask;
  std::array<uint8_t, 32> context{};

  // Constraint i: aL[i] + k * aO[(i + 1) % n] - CG(0, i) + constant = 0.
  explicit Bench(size_t n = kGates, BenchRandom rng = {})
      : gates(n), gens(bench::bench_generator_set<G>(rng, n)), mask(F::random(rng)) {
    const F k = F::random(rng);
    // The commitment is h·mask plus the sum of g_bold[i]·values[i]. witness() opens it with the
    // same values and mask, so the two must change together.
    G commitment = gens.h() * mask;
    for (size_t i = 0; i < gates; ++i) {
      aL.push_back(F::random(rng));
      aR.push_back(F::random(rng));
      aO.push_back(aL[i] * aR[i]);
      values.push_back(F::random(rng));
      commitment += gens.g_bold()[i] * values[i];
    }
    vector_commitments.push_back(commitment);
    // Each constant is computed from the witness so that every constraint holds. Example: i = 255
    // with n = 256 gives next = 0, so the ring wraps and every aO appears in exactly one
    // constraint.
    for (size_t i = 0; i < gates; ++i) {
      const size_t next = (i + 1) % gates;
      // With constant = -value, the sum aL[i] + k·aO[next] - CG(0, i) - value comes to value -
      // value = 0.
      const F value = aL[i] + k * aO[next] - values[i];
      constraints.push_back(LinComb<F>()
                                .term(F::ONE, Variable::aL(i))
                                .term(k, Variable::aO(next))
                                .term(-F::ONE, Variable::CG(0, i))
                                .add_constant(-value));
    }
  }

  // Reduces the generators to n rows. std::get throws if new_ returns its other alternative
  // instead of a statement.
  ArithmeticCircuitStatement<Suite> statement() const {
    return std::get<ArithmeticCircuitStatement<Suite>>(
        ArithmeticCircuitStatement<Suite>::new_(*gens.reduce(gates), constraints, vector_commitments, Vec<G>()));
  }

  ArithmeticCircuitWitness<F> witness() const {
    ArithmeticCircuitWitness<F> w{ScalarVector<F>(aL), ScalarVector<F>(aR), ScalarVector<F>(aO), {}, {}};
    // Supplies one opening, matching the one vector commitment pushed in the constructor.
    w.commitment_openings.emplace_back(ScalarVector<F>(values), mask);
    return w;
  }

  // Builds the proof once for the verify benchmark. A truthy result from prove is treated as
  // failure and yields empty bytes, which verify then reports as "proof did not read".
  Vec<uint8_t> proof() const {
    BenchRandom rng;
    Transcript transcript(context);
    if (statement().prove(rng, transcript, witness())) return {};
    return std::move(transcript).into_proof_bytes();
  }
};

template <typename Suite>
void BM_prove(benchmark::State& state) {
  const Bench<Suite> bench(static_cast<size_t>(state.range(0)));
  BenchRandom rng;
  for (auto _ : state) {
    // Building the statement, the witness and the transcript is excluded from timing, so only
    // prove is measured.
    state.PauseTiming();
    auto statement = bench.statement();
    auto witness = bench.witness();
    Transcript transcript(bench.context);
    state.ResumeTiming();
    if (std::move(statement).prove(rng, transcript, std::move(witness))) state.SkipWithError("prove failed");
    benchmark::DoNotOptimize(transcript);
  }
}

template <typename Suite>
void BM_verify_and_close(benchmark::State& state) {
  // Uses the default n = 256. The proof is made once, outside the timed loop.
  const Bench<Suite> bench;
  const Vec<uint8_t> proof = bench.proof();
  BenchRandom rng;
  for (auto _ : state) {
    state.PauseTiming();
    auto statement = bench.statement();
    state.ResumeTiming();
    // Transcript and batch construction stay inside the timing; only statement() is paused.
    VerifierTranscript transcript(bench.context, proof);
    GbpBatchVerifier<typename Suite::G> batch;
    if (std::move(statement).verify(rng, batch, transcript)) state.SkipWithError("proof did not read");
    // The batch is closed here against the generators, and false means the proof was rejected.
    if (!bench.gens.verify(std::move(batch))) state.SkipWithError("proof rejected");
  }
}

// The peer: one variable-time multi-exponentiation over 2n + 1 pairs.
template <typename Suite>
void BM_multiexp_vartime_2n_plus_1(benchmark::State& state) {
  using G = typename Suite::G;
  // The Bench is built only for its generators; its witness and constraints go unused.
  const Bench<Suite> bench;
  BenchRandom rng;
  Vec<MultiexpPair<G>> pairs;
  for (size_t i = 0; i < kGates; ++i) {
    pairs.emplace_back(Suite::F::random(rng), bench.gens.g_bold()[i]);
    pairs.emplace_back(Suite::F::random(rng), bench.gens.h_bold()[i]);
  }
  pairs.emplace_back(Suite::F::random(rng), bench.gens.g());
  for (auto _ : state) benchmark::DoNotOptimize(multiexp_vartime<G>(pairs));
}

BENCHMARK(BM_prove<Helios>)->Name("ac_prove/helios")->Arg(kGates)->Arg(kLargeGates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_prove<Selene>)->Name("ac_prove/selene")->Arg(kGates)->Arg(kLargeGates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_verify_and_close<Helios>)->Name("ac_verify_and_close/helios/256")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_verify_and_close<Selene>)->Name("ac_verify_and_close/selene/256")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_multiexp_vartime_2n_plus_1<Helios>)->Name("multiexp_vartime/helios/513")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_multiexp_vartime_2n_plus_1<Selene>)->Name("multiexp_vartime/selene/513")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fcmp
