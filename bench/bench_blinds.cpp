// Preparing the prover's blinds as a host does: the four blinds of one
// output through the C interface (five Ed25519 divisors), one Helios and
// one Selene branch blind, and one Ed25519 divisor alone, beside one
// product of GF(2^255 - 19) for scale. Default allocator settings.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <span>

#include "bench/bench_inputs.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using namespace fcmp;
using namespace fcmp::bench;

std::array<uint8_t, 32> scalar_bytes(uint64_t seed) {
  const Repr r = bench_scalar_from_seed<Scalar>(seed).to_repr();
  std::array<uint8_t, 32> out;
  std::copy(r.begin(), r.end(), out.begin());
  return out;
}

// One product, timed over a chain of 64; the time per product is the
// reciprocal of items_per_second.
void BM_FieldElementMul(benchmark::State& state) {
  constexpr int kChain = 64;
  BenchRandom rng{1};
  FieldElement a = bench_scalar<FieldElement>(rng);
  const FieldElement b = bench_scalar<FieldElement>(rng);
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) a = a * b;
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * kChain);
}

// new_divisor of one blind's 254 points on Ed25519.
void BM_Ed25519NewDivisor(benchmark::State& state) {
  const std::optional<ScalarDecomposition<Scalar>> d =
      ScalarDecomposition<Scalar>::new_(bench_scalar_from_seed<Scalar>(2));
  const EdwardsPoint g = EdwardsPoint::generator();
  const SecretVec<Projective<EdwardsPoint>> points = scalar_mul_detail::point_list<EdwardsPoint>(
      g, -(g * d->scalar()), std::span<const uint64_t>(d->digits()));
  const auto& basis = DivisorCurveAdapter<EdwardsPoint>::interpolator_for_scalar_mul();
  for (auto _ : state) {
    auto divisor = new_divisor<EdwardsPoint>(std::span<const Projective<EdwardsPoint>>(points), basis);
    benchmark::DoNotOptimize(divisor->zero_coefficient);
  }
}

// blind_o_blind, blind_i_blind, blind_i_blind_blind and blind_c_blind,
// bundled by output_blinds_new, then everything released.
void BM_OutputBlinds(benchmark::State& state) {
  const auto o = scalar_bytes(3), i = scalar_bytes(4), r = scalar_bytes(5), c = scalar_bytes(6);
  for (auto _ : state) {
    fcmp_pp_prepared_blind *po = nullptr, *pr = nullptr, *pc = nullptr;
    fcmp_pp_i_blind* pi = nullptr;
    fcmp_pp_output_blinds* blinds = nullptr;
    if (blind_o_blind(o.data(), &po) != 0 || blind_i_blind(i.data(), &pi) != 0 ||
        blind_i_blind_blind(r.data(), &pr) != 0 || blind_c_blind(c.data(), &pc) != 0 ||
        output_blinds_new(po, pi, pr, pc, &blinds) != 0) {
      state.SkipWithError("blind refused");
    }
    destroy_blinded_o_blind(po);
    destroy_blinded_i_blind(pi);
    destroy_blinded_i_blind_blind(pr);
    destroy_blinded_c_blind(pc);
    destroy_output_blinds(blinds);
  }
}

// generate_*_branch_blind and the release, the generator set built before
// timing.
void BM_SeleneBranchBlind(benchmark::State& state) {
  fcmp_pp_selene_branch_blind* warm = nullptr;
  if (generate_selene_branch_blind(&warm) != 0) state.SkipWithError("zero blind");
  destroy_selene_branch_blind(warm);
  for (auto _ : state) {
    fcmp_pp_selene_branch_blind* blind = nullptr;
    if (generate_selene_branch_blind(&blind) != 0) state.SkipWithError("zero blind");
    destroy_selene_branch_blind(blind);
  }
}

void BM_HeliosBranchBlind(benchmark::State& state) {
  fcmp_pp_helios_branch_blind* warm = nullptr;
  if (generate_helios_branch_blind(&warm) != 0) state.SkipWithError("zero blind");
  destroy_helios_branch_blind(warm);
  for (auto _ : state) {
    fcmp_pp_helios_branch_blind* blind = nullptr;
    if (generate_helios_branch_blind(&blind) != 0) state.SkipWithError("zero blind");
    destroy_helios_branch_blind(blind);
  }
}

BENCHMARK(BM_FieldElementMul);
BENCHMARK(BM_Ed25519NewDivisor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputBlinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeliosBranchBlind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeleneBranchBlind)->Unit(benchmark::kMillisecond);

}  // namespace
