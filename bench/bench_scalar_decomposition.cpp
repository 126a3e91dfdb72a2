// Digit decomposition of one scalar per curve, interpolation of 131
// evaluations and construction of a basis, with one field product of each
// field in the same program for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_inputs.h"
#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/field.h"

namespace {

template <typename S>
void BM_Decompose(benchmark::State& state) {
  S s = fcmp::bench::bench_scalar_from_seed<S>(1);
  for (auto _ : state) {
    auto d = fcmp::ScalarDecomposition<S>::new_(s);
    benchmark::DoNotOptimize(d);
    s = s + S::ONE;
  }
}
BENCHMARK(BM_Decompose<fcmp::Scalar>)->Name("Decompose/Ed25519Scalar");
BENCHMARK(BM_Decompose<fcmp::HelioseleneField>)->Name("Decompose/HelioseleneField");
BENCHMARK(BM_Decompose<fcmp::FieldElement>)->Name("Decompose/FieldElement");

template <typename F>
void BM_Interpolate(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const fcmp::Interpolator<F> interpolator(n);
  std::vector<F> evaluations;
  for (size_t i = 0; i < n; ++i) evaluations.push_back(fcmp::bench::bench_scalar_from_seed<F>(i + 2));
  for (auto _ : state) {
    auto coefficients = interpolator.interpolate(evaluations);
    benchmark::DoNotOptimize(coefficients);
  }
}
BENCHMARK(BM_Interpolate<fcmp::FieldElement>)->Name("Interpolate/FieldElement")->Arg(131);
BENCHMARK(BM_Interpolate<fcmp::HelioseleneField>)->Name("Interpolate/HelioseleneField")->Arg(131);

template <typename F>
void BM_BuildBasis(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    fcmp::Interpolator<F> interpolator(n);
    benchmark::DoNotOptimize(interpolator);
  }
}
BENCHMARK(BM_BuildBasis<fcmp::FieldElement>)->Name("BuildBasis/FieldElement")->Arg(129)->Arg(131);
BENCHMARK(BM_BuildBasis<fcmp::HelioseleneField>)->Name("BuildBasis/HelioseleneField")->Arg(131);

// One product, fed back into the next: the unit the figures above are
// made of (interpolation at n is n^2 products and sums).
template <typename F>
void BM_Mul(benchmark::State& state) {
  F x = fcmp::bench::bench_scalar_from_seed<F>(100);
  const F y = fcmp::bench::bench_scalar_from_seed<F>(101);
  for (auto _ : state) {
    x = x * y;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Mul<fcmp::FieldElement>)->Name("Mul/FieldElement");
BENCHMARK(BM_Mul<fcmp::HelioseleneField>)->Name("Mul/HelioseleneField");

}  // namespace
