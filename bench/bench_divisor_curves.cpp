// Divisor-curve work: building each curve's interpolation basis, projective
// addition and doubling, batched affine conversion and the single-point
// maps, with one FieldElement product in the same program for scale.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/projective.h"
#include "crypto/helioselene/divisor_curves.h"
#include "platform/random.h"

namespace {

using namespace fcmp;

template <typename P>
P random_point(OsRandom& rng) {
  return P::generator() * P::Scalar::random(rng);
}

// A finite point held with a random z.
template <typename P>
Projective<P> random_projective(OsRandom& rng) {
  using F = CoordinateField<P>;
  // Uses k as z and drops p's own z. The result stands for the same point only while from_point
  // yields z = 1.
  const Projective<P> p = Projective<P>::from_point(random_point<P>(rng));
  const F k = F::random(rng);
  return {p.x * k, p.y * k, k};
}

template <typename F>
void BM_BasisConstruction(benchmark::State& state) {
  // Domain size of the basis: 129 for Ed25519 and 131 for Helios and Selene, as registered below.
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    Interpolator<F> basis(n);
    // Touching the first basis vector keeps the construction from being optimised away.
    benchmark::DoNotOptimize(basis.basis(0).data());
  }
}

template <typename P>
void BM_ProjectiveAdd(benchmark::State& state) {
  OsRandom rng;
  // a is overwritten with each sum, so the timed additions form one dependent chain starting from
  // a random point.
  Projective<P> a = random_projective<P>(rng);
  const Projective<P> b = random_projective<P>(rng);
  for (auto _ : state) {
    a = Projective<P>::add(a, b);
    benchmark::DoNotOptimize(a);
  }
}

template <typename P>
void BM_ProjectiveDouble(benchmark::State& state) {
  OsRandom rng;
  Projective<P> a = random_projective<P>(rng);
  for (auto _ : state) {
    // Each doubling takes the previous result as its input, so the doublings cannot overlap.
    a = a.double_();
    benchmark::DoNotOptimize(a);
  }
}

// Reported per point as well as per batch.
template <typename P>
void BM_BatchToXy(benchmark::State& state) {
  OsRandom rng;
  std::vector<Projective<P>> points;
  for (int64_t i = 0; i < state.range(0); ++i) points.push_back(random_projective<P>(rng));
  for (auto _ : state) {
    auto xy = Projective<P>::batch_to_xy(std::span<const Projective<P>>(points));
    benchmark::DoNotOptimize(xy.data());
  }
  // The rate of points.size() per iteration, inverted, gives seconds per point. Example: 256
  // points in 1 ms per batch reports about 3.9 µs per point.
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(points.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

template <typename P>
void BM_ToXy(benchmark::State& state) {
  OsRandom rng;
  // The sum of two points is passed as it stands, so to_xy has to do its own normalisation inside
  // the timed loop.
  const P point = random_point<P>(rng) + random_point<P>(rng);  // not normalised
  for (auto _ : state) benchmark::DoNotOptimize(DivisorCurveAdapter<P>::to_xy(point));
}

void BM_FieldElementMul(benchmark::State& state) {
  OsRandom rng;
  FieldElement a = FieldElement::random(rng);
  const FieldElement b = FieldElement::random(rng);
  for (auto _ : state) {
    // Times one product per iteration with no inner chain, so the loop's overhead is counted in
    // each product.
    a = a * b;
    benchmark::DoNotOptimize(a);
  }
}

BENCHMARK(BM_BasisConstruction<FieldElement>)->Name("BM_BasisConstruction/ed25519")->Arg(129)->Unit(benchmark::kMillisecond);
// Helios builds its basis over FieldElement, the same field as Ed25519; only the size differs, 131
// against 129.
BENCHMARK(BM_BasisConstruction<FieldElement>)->Name("BM_BasisConstruction/helios")->Arg(131)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasisConstruction<HelioseleneField>)->Name("BM_BasisConstruction/selene")->Arg(131)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectiveAdd<EdwardsPoint>)->Name("BM_ProjectiveAdd/wei25519");
BENCHMARK(BM_ProjectiveAdd<HeliosPoint>)->Name("BM_ProjectiveAdd/helios");
BENCHMARK(BM_ProjectiveAdd<SelenePoint>)->Name("BM_ProjectiveAdd/selene");
BENCHMARK(BM_ProjectiveDouble<EdwardsPoint>)->Name("BM_ProjectiveDouble/wei25519");
BENCHMARK(BM_ProjectiveDouble<HeliosPoint>)->Name("BM_ProjectiveDouble/helios");
BENCHMARK(BM_ProjectiveDouble<SelenePoint>)->Name("BM_ProjectiveDouble/selene");
// Each batch converts 256 points.
BENCHMARK(BM_BatchToXy<EdwardsPoint>)->Name("BM_BatchToXy/wei25519")->Arg(256);
BENCHMARK(BM_BatchToXy<HeliosPoint>)->Name("BM_BatchToXy/helios")->Arg(256);
BENCHMARK(BM_BatchToXy<SelenePoint>)->Name("BM_BatchToXy/selene")->Arg(256);
BENCHMARK(BM_ToXy<EdwardsPoint>)->Name("BM_ToXy/ed25519");
BENCHMARK(BM_ToXy<HeliosPoint>)->Name("BM_ToXy/helios");
BENCHMARK(BM_ToXy<SelenePoint>)->Name("BM_ToXy/selene");
BENCHMARK(BM_FieldElementMul);

}  // namespace
