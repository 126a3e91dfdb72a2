// Divisors of scalar-multiplication-sized point lists on each curve: the
// whole construction and its three stages (the line records of the pair
// tree, the merge tree, the two interpolations), with one product of each
// coordinate field in the same program for scale.
#include <benchmark/benchmark.h>

#include <optional>
#include <span>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/helioselene/divisor_curves.h"
#include "platform/random.h"

namespace {

using namespace fcmp;

// N random points followed by the negation of their sum: N + 1 =
// DIVISOR_POINTS points that sum to the identity.
template <typename P>
std::vector<Projective<P>> random_point_list() {
  OsRandom rng;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  std::vector<Projective<P>> points;
  P sum = P::identity();
  for (size_t i = 0; i + 1 < kPoints; ++i) {
    const P p = P::generator() * P::Scalar::random(rng);
    sum += p;
    points.push_back(Projective<P>::from_point(p));
  }
  points.push_back(Projective<P>::from_point(-sum));
  return points;
}

template <typename P>
void BM_NewDivisor(benchmark::State& state) {
  const std::vector<Projective<P>> points = random_point_list<P>();
  const auto& basis = DivisorCurveAdapter<P>::interpolator_for_scalar_mul();
  for (auto _ : state) {
    std::optional<Poly<CoordinateField<P>>> divisor = new_divisor<P>(std::span<const Projective<P>>(points), basis);
    if (!divisor) state.SkipWithError("no divisor");
    benchmark::DoNotOptimize(divisor->zero_coefficient);
  }
}

// The sum check, the pair tree and every line record: all the point work.
template <typename P>
void BM_LineRecords(benchmark::State& state) {
  const std::vector<Projective<P>> points = random_point_list<P>();
  for (auto _ : state) {
    Projective<P> sum = points[0];
    for (size_t k = 1; k < points.size(); ++k) sum = sum + points[k];
    benchmark::DoNotOptimize(sum);
    const auto pairs = divisor_detail::pair_tree<P>(std::span<const Projective<P>>(points));
    const auto records = divisor_detail::line_records<P>(std::span<const divisor_detail::PointPair<P>>(pairs));
    benchmark::DoNotOptimize(records.data());
  }
}

// The merges of the tree and the final division by the deferred
// denominators.
template <typename P>
void BM_MergeTree(benchmark::State& state) {
  using F = CoordinateField<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  const std::vector<Projective<P>> points = random_point_list<P>();
  const size_t domain = DivisorCurveAdapter<P>::interpolator_for_scalar_mul().size();
  const auto pairs = divisor_detail::pair_tree<P>(std::span<const Projective<P>>(points));
  const auto records = divisor_detail::line_records<P>(std::span<const divisor_detail::PointPair<P>>(pairs));
  const EvaluatedPoly<F> modulus =
      Divisor<F>::compute_modulus(DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b(), domain);
  for (auto _ : state) {
    SecretVec<F> pending(domain, F::ONE);
    Divisor<F> divisor = divisor_detail::merge_tree<F>(std::span<const divisor_detail::LineRecord<F>>(records),
                                                       (kPoints + 1) / 2, std::span<const F>(modulus.evaluations),
                                                       std::span<F>(pending));
    divisor.divide_pointwise(std::span<F>(pending));
    benchmark::DoNotOptimize(divisor.a.evaluations.data());
  }
}

// The two interpolations of a divisor's a and b.
template <typename P>
void BM_Interpolation(benchmark::State& state) {
  using F = CoordinateField<P>;
  OsRandom rng;
  const auto& basis = DivisorCurveAdapter<P>::interpolator_for_scalar_mul();
  std::vector<F> values;
  for (size_t i = 0; i < basis.size(); ++i) values.push_back(F::random(rng));
  for (auto _ : state) {
    auto a = basis.interpolate(std::span<const F>(values));
    auto b = basis.interpolate(std::span<const F>(values));
    benchmark::DoNotOptimize(a->data());
    benchmark::DoNotOptimize(b->data());
  }
}

// One product of the coordinate field, timed over a chain of 64 so that the
// loop's own stores do not stall the product it measures; the time per
// product is the reciprocal of items_per_second.
template <typename F>
void BM_FieldMul(benchmark::State& state) {
  constexpr int kChain = 64;
  OsRandom rng;
  F a = F::random(rng);
  const F b = F::random(rng);
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) a = a * b;
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * kChain);
}

BENCHMARK(BM_NewDivisor<EdwardsPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDivisor<HeliosPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDivisor<SelenePoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRecords<EdwardsPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRecords<HeliosPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRecords<SelenePoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeTree<EdwardsPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeTree<HeliosPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeTree<SelenePoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolation<EdwardsPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolation<HeliosPoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolation<SelenePoint>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldMul<FieldElement>);
BENCHMARK(BM_FieldMul<HelioseleneField>);

}  // namespace
