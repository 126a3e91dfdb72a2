// Scalar vectors: the inner product of two vectors of 2^10 elements and the
// first 2^10 powers of a scalar, with one field product of each field in the
// same program for scale.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "bench_inputs.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/helioselene/field.h"

namespace {

// Times, for both fields, the inner product of two 1024-element vectors, building the first 1024
// powers of a scalar, and one chained product. sample_vector fills a vector with deterministic
// values from consecutive seeds; the two operands start at seeds 1 and 2^20, so their seed ranges,
// 1 to 1024 and 1048576 to 1049599, never overlap.
template <typename F>
fcmp::ScalarVector<F> sample_vector(size_t n, uint64_t seed) {
  fcmp::SecretVec<F> elements;
  for (size_t i = 0; i < n; ++i) elements.push_back(fcmp::bench::bench_scalar_from_seed<F>(seed + i));
  return fcmp::ScalarVector<F>(std::move(elements));
}

template <typename F>
void BM_InnerProduct(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const fcmp::ScalarVector<F> a = sample_vector<F>(n, 1);
  const fcmp::ScalarVector<F> b = sample_vector<F>(n, 1u << 20);
  for (auto _ : state) {
    F ip = a.inner_product(b);
    benchmark::DoNotOptimize(ip);
  }
}
BENCHMARK(BM_InnerProduct<fcmp::FieldElement>)->Name("InnerProduct/FieldElement")->Arg(1 << 10);
BENCHMARK(BM_InnerProduct<fcmp::HelioseleneField>)->Name("InnerProduct/HelioseleneField")->Arg(1 << 10);

template <typename F>
void BM_Powers(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  F x = fcmp::bench::bench_scalar_from_seed<F>(7);
  for (auto _ : state) {
    // x is marked as possibly changed before each call, so the powers cannot be computed once and
    // moved out of the loop.
    benchmark::DoNotOptimize(x);
    auto p = fcmp::ScalarVector<F>::powers(x, n);
    benchmark::DoNotOptimize(p.elements().data());
  }
}
BENCHMARK(BM_Powers<fcmp::FieldElement>)->Name("Powers/FieldElement")->Arg(1 << 10);
BENCHMARK(BM_Powers<fcmp::HelioseleneField>)->Name("Powers/HelioseleneField")->Arg(1 << 10);

template <typename F>
void BM_FieldMul(benchmark::State& state) {
  F a = fcmp::bench::bench_scalar_from_seed<F>(3);
  const F b = fcmp::bench::bench_scalar_from_seed<F>(5);
  for (auto _ : state) {
    // Each product feeds the next, so iterations cannot overlap or be folded into one.
    a = a * b;
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FieldMul<fcmp::FieldElement>)->Name("FieldMul/FieldElement");
BENCHMARK(BM_FieldMul<fcmp::HelioseleneField>)->Name("FieldMul/HelioseleneField");

}  // namespace
