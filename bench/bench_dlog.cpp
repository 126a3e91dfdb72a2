// The discrete-log gadget per kind of point (Ed25519 and Helios points in
// the Selene circuit, Selene points in the Helios circuit): building its 7
// gates and 16 constraints in a verifier and in a prover circuit, and
// proving and verifying, with the closing batch check, the circuit of one
// gadget over one vector commitment of its 2 + 2·ScalarBits values. Beside
// them: GMP evaluating a divisor and its derivative at one point (the
// prover's work per evaluation gate), and one multiexp_vartime of the
// 2n + 1 pairs that a single check over n = 512 rows at least costs.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "bench_inputs.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/fcmps/circuit-abstraction/circuit.h"
#include "crypto/fcmps/ec-gadgets/dlog.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "multiexp/multiexp.h"

namespace fcmp {
namespace {

constexpr size_t kRows = 512;

using bench::BenchRandom;

// A set of kRows generators per list on Suite's curve.
template <typename Suite>
Generators<typename Suite::G> make_gens(BenchRandom& rng) {
  return bench::bench_generator_set<typename Suite::G>(rng, kRows);
}

// Everything one gadget needs: generators of the proof curve, the table and
// a challenge, and the committed values of a random scalar's claimed point.
template <typename P, typename Params, typename Suite>
struct Bench {
  using F = CoordinateField<P>;
  using G = typename Suite::G;
  using Challenge = std::pair<DlogChallenge<F, Params>, std::array<ChallengedGenerators<F, Params>, 1>>;

  BenchRandom rng;
  Generators<G> gens = make_gens<Suite>(rng);
  CurveCoefficients<F> curve{DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b()};
  GeneratorTable<F, Params> table = make_table(curve);
  std::vector<F> values = make_values(rng);
  F mask = F::random(rng);
  G commitment = commit();
  std::array<uint8_t, 32> context{7};

  static GeneratorTable<F, Params> make_table(const CurveCoefficients<F>& curve) {
    const auto g = DivisorCurveAdapter<P>::to_xy(P::generator()).value;
    return GeneratorTable<F, Params>::new_(curve, g.x, g.y);
  }

  // x, y of s·G, the digits of s, and the divisor of -(s·G) and d_k copies
  // of 2^k·G, normalised and laid out as a ClaimedPoint names them.
  static std::vector<F> make_values(BenchRandom& rng) {
    using Pt = Projective<P>;
    const typename P::Scalar s = P::Scalar::random(rng);
    const auto decomposition = *ScalarDecomposition<typename P::Scalar>::new_(s);
    const auto claimed = DivisorCurveAdapter<P>::to_xy(P::generator() * s).value;
    std::vector<F> out = {claimed.x, claimed.y};
    SecretVec<Pt> points{Pt::from_point(-(P::generator() * s))};
    Pt power = Pt::from_point(P::generator());
    for (const uint64_t digit : decomposition.digits()) {
      out.push_back(F::from_u64(digit));
      for (uint64_t k = 0; k < digit; ++k) points.push_back(power);
      power = power.double_();
    }
    std::optional<Poly<F>> divisor =
        new_divisor<P>(std::span<const Pt>(points), DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
    const Poly<F> poly = std::move(*divisor).normalize_x_coefficient();
    out.push_back(poly.y_coefficients[0]);
    for (size_t i = 0; i < Params::YxCoefficients; ++i) out.push_back(poly.yx_coefficients[0][i]);
    for (size_t j = 1; j < Params::XCoefficients; ++j) out.push_back(poly.x_coefficients[j]);
    out.push_back(poly.zero_coefficient);
    return out;
  }

  G commit() const {
    Vec<MultiexpPair<G>> pairs{{mask, gens.h()}};
    for (size_t i = 0; i < values.size(); ++i) pairs.emplace_back(values[i], gens.g_bold()[i]);
    return multiexp_vartime<G>(pairs);
  }

  static ClaimedPoint<Params> claimed() {
    size_t next = 0;
    const auto take = [&] { return Variable::CG(0, next++); };
    ClaimedPoint<Params> point;
    point.x = take();
    point.y = take();
    for (Variable& v : point.dlog) v = take();
    point.divisor.y = take();
    for (Variable& v : point.divisor.yx) v = take();
    for (Variable& v : point.divisor.x_from_power_of_2) v = take();
    point.divisor.zero = take();
    return point;
  }

  Circuit<F> prover() const {
    SecretVec<PedersenVectorCommitment<F>> openings;
    openings.emplace_back(ScalarVector<F>(SecretVec<F>(values.begin(), values.end())), mask);
    return Circuit<F>::new_prover(std::move(openings), {});
  }

  void gadget(Circuit<F>& circuit, const Challenge& challenge) const {
    benchmark::DoNotOptimize(discrete_log(circuit, curve, claimed(), challenge.first, challenge.second[0]));
  }

  // Commitment, challenge, circuit and proof, as a prover runs them.
  Vec<uint8_t> prove() const {
    BenchRandom proof_rng;
    Transcript transcript(context);
    transcript.push_commitment_lists<G>(std::span<const G>(&commitment, 1), {});
    Circuit<F> circuit = prover();
    gadget(circuit, discrete_log_challenge(transcript, curve, table));
    auto built = std::move(circuit).template statement<Suite>(*gens.reduce(kRows), Vec<G>{commitment}, {});
    auto& proven = std::get<CircuitStatement<Suite>>(built);
    if (std::move(proven.statement).prove(proof_rng, transcript, std::move(*proven.witness))) return {};
    return std::move(transcript).into_proof_bytes();
  }

  // The verifier's side of prove(), closing the batch.
  bool verify(std::span<const uint8_t> proof) const {
    BenchRandom weights;
    VerifierTranscript reader(context, proof);
    auto lists = reader.read_commitment_lists<Suite>(1, 0);
    if (!lists.is_ok()) return false;
    Circuit<F> circuit = Circuit<F>::new_verifier();
    gadget(circuit, discrete_log_challenge(reader, curve, table));
    auto built = std::move(circuit).template statement<Suite>(*gens.reduce(kRows),
                                                              std::move(lists.value().vector_commitments), {});
    GbpBatchVerifier<G> batch;
    if (std::move(std::get<CircuitStatement<Suite>>(built).statement).verify(weights, batch, reader)) return false;
    return gens.verify(std::move(batch));
  }
};

using Ed25519Bench = Bench<EdwardsPoint, Ed25519DlogParameters, Selene>;
using HeliosBench = Bench<HeliosPoint, HelioseleneDlogParameters, Selene>;
using SeleneBench = Bench<SelenePoint, HelioseleneDlogParameters, Helios>;

template <typename B>
void BM_BuildVerifier(benchmark::State& state) {
  const B bench;
  Transcript transcript(bench.context);
  const auto challenge = discrete_log_challenge(transcript, bench.curve, bench.table);
  for (auto _ : state) {
    auto circuit = Circuit<typename B::F>::new_verifier();
    bench.gadget(circuit, challenge);
    benchmark::DoNotOptimize(circuit.constraints().data());
  }
}

template <typename B>
void BM_BuildProver(benchmark::State& state) {
  const B bench;
  Transcript transcript(bench.context);
  const auto challenge = discrete_log_challenge(transcript, bench.curve, bench.table);
  for (auto _ : state) {
    auto circuit = bench.prover();
    bench.gadget(circuit, challenge);
    benchmark::DoNotOptimize(circuit.constraints().data());
  }
}

template <typename B>
void BM_ProveVerify(benchmark::State& state) {
  const B bench;
  for (auto _ : state) {
    const Vec<uint8_t> proof = bench.prove();
    if (!bench.verify(proof)) state.SkipWithError("proof rejected");
  }
}

BENCHMARK(BM_BuildVerifier<Ed25519Bench>)->Name("build_verifier/ed25519")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVerifier<HeliosBench>)->Name("build_verifier/helios")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVerifier<SeleneBench>)->Name("build_verifier/selene")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildProver<Ed25519Bench>)->Name("build_prover/ed25519")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildProver<HeliosBench>)->Name("build_prover/helios")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildProver<SeleneBench>)->Name("build_prover/selene")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProveVerify<Ed25519Bench>)->Name("prove_verify/ed25519")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveVerify<HeliosBench>)->Name("prove_verify/helios")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveVerify<SeleneBench>)->Name("prove_verify/selene")->Unit(benchmark::kMillisecond);

// GMP peer over GF(2^255 - 19): a divisor of 253 coefficients and its
// derivative at one point by Horner's rule, reduced after every product.
void BM_GmpDivisorEvaluation(benchmark::State& state) {
  mpz_t p, x, y, a, b, da, db, t;
  for (mpz_ptr v : {p, x, y, a, b, da, db, t}) mpz_init(v);
  mpz_ui_pow_ui(p, 2, 255);
  mpz_sub_ui(p, p, 19);
  mpz_set_str(x, "1234567890abcdef1234567890abcdef1234567890abcdef1234567890abcdef", 16);
  mpz_set_str(y, "fedcba0987654321fedcba0987654321fedcba0987654321fedcba098765432", 16);
  std::vector<unsigned long> coefficients(253);
  for (size_t i = 0; i < coefficients.size(); ++i) coefficients[i] = 0x9e3779b9u * (i + 1);
  for (auto _ : state) {
    // a(x) of 127 coefficients and b(x) of 126, with their derivatives.
    mpz_set_ui(a, 0);
    mpz_set_ui(da, 0);
    for (size_t i = 0; i < 127; ++i) {
      mpz_mul(da, da, x);
      mpz_add(da, da, a);
      mpz_mod(da, da, p);
      mpz_mul(a, a, x);
      mpz_add_ui(a, a, coefficients[i]);
      mpz_mod(a, a, p);
    }
    mpz_set_ui(b, 0);
    mpz_set_ui(db, 0);
    for (size_t i = 127; i < 253; ++i) {
      mpz_mul(db, db, x);
      mpz_add(db, db, b);
      mpz_mod(db, db, p);
      mpz_mul(b, b, x);
      mpz_add_ui(b, b, coefficients[i]);
      mpz_mod(b, b, p);
    }
    mpz_mul(t, y, b);
    mpz_add(t, t, a);
    mpz_mod(t, t, p);
    benchmark::DoNotOptimize(t[0]._mp_d[0]);
    benchmark::DoNotOptimize(db[0]._mp_d[0]);
  }
  for (mpz_ptr v : {p, x, y, a, b, da, db, t}) mpz_clear(v);
}
BENCHMARK(BM_GmpDivisorEvaluation)->Name("gmp/divisor_and_derivative_at_a_point")->Unit(benchmark::kMicrosecond);

// The peer of a check over 512 rows: one multiexp_vartime of 2n + 1 pairs.
template <typename Suite>
void BM_MultiexpVartime(benchmark::State& state) {
  using G = typename Suite::G;
  BenchRandom rng;
  const Generators<G> gens = make_gens<Suite>(rng);
  Vec<MultiexpPair<G>> pairs;
  for (size_t i = 0; i < kRows; ++i) {
    pairs.emplace_back(Suite::F::random(rng), gens.g_bold()[i]);
    pairs.emplace_back(Suite::F::random(rng), gens.h_bold()[i]);
  }
  pairs.emplace_back(Suite::F::random(rng), gens.g());
  for (auto _ : state) benchmark::DoNotOptimize(multiexp_vartime<G>(pairs));
}
BENCHMARK(BM_MultiexpVartime<Helios>)->Name("multiexp_vartime/helios/1025")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiexpVartime<Selene>)->Name("multiexp_vartime/selene/1025")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fcmp
