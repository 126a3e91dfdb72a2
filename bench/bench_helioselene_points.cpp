// Helios and Selene point operations, with libsodium's variable-base Ed25519
// scalar multiplication (same 2^255 - 19 field) as the peer.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "platform/random.h"

namespace {

using namespace fcmp;

// Returns the generator times a fresh random scalar, so each benchmark starts from an arbitrary
// point rather than the generator itself.
template <typename P>
P random_point(OsRandom& rng) {
  return P::generator() * P::Scalar::random(rng);
}

template <typename P>
void BM_Add(benchmark::State& state) {
  OsRandom rng;
  P a = random_point<P>(rng);
  const P b = random_point<P>(rng);
  for (auto _ : state) {
    // Adding the fixed b to the running sum makes each addition wait on the last.
    a = a + b;
    benchmark::DoNotOptimize(a);
  }
}

template <typename P>
void BM_Double(benchmark::State& state) {
  OsRandom rng;
  P a = random_point<P>(rng);
  for (auto _ : state) {
    a = a.double_();
    benchmark::DoNotOptimize(a);
  }
}

template <typename P>
void BM_Mul(benchmark::State& state) {
  OsRandom rng;
  P a = random_point<P>(rng);
  const typename P::Scalar k = P::Scalar::random(rng);
  for (auto _ : state) {
    // Multiplies the running point by the same k every iteration, so each scalar multiplication
    // depends on the previous one.
    a = a * k;
    benchmark::DoNotOptimize(a);
  }
}

template <typename P>
void BM_ToBytes(benchmark::State& state) {
  OsRandom rng;
  const P a = random_point<P>(rng) * P::Scalar::from_u64(3);  // Z != 1
  for (auto _ : state) benchmark::DoNotOptimize(a.to_bytes());
}

template <typename P>
void BM_FromBytes(benchmark::State& state) {
  OsRandom rng;
  // Encodes a valid point, so from_bytes decodes a well-formed input on every iteration.
  const Repr enc = random_point<P>(rng).to_bytes();
  for (auto _ : state) benchmark::DoNotOptimize(P::from_bytes(enc));
}

void BM_LibsodiumScalarmultEd25519Noclamp(benchmark::State& state) {
  if (sodium_init() < 0) state.SkipWithError("sodium_init failed");
  unsigned char scalar[crypto_scalarmult_ed25519_SCALARBYTES];
  unsigned char point[crypto_scalarmult_ed25519_BYTES];
  crypto_core_ed25519_random(point);
  crypto_core_ed25519_scalar_random(scalar);
  for (auto _ : state) {
    // The output overwrites point, so each multiplication takes the last result as its base. A
    // non-zero return means libsodium refused the input, and the loop stops after marking the run
    // failed.
    if (crypto_scalarmult_ed25519_noclamp(point, scalar, point) != 0) {
      state.SkipWithError("scalarmult rejected its input");
      break;
    }
    benchmark::DoNotOptimize(point);
  }
}

// Each template runs once for Helios and once for Selene, with libsodium last as the reference.
BENCHMARK(BM_Add<HeliosPoint>);
BENCHMARK(BM_Double<HeliosPoint>);
BENCHMARK(BM_Mul<HeliosPoint>);
BENCHMARK(BM_ToBytes<HeliosPoint>);
BENCHMARK(BM_FromBytes<HeliosPoint>);
BENCHMARK(BM_Add<SelenePoint>);
BENCHMARK(BM_Double<SelenePoint>);
BENCHMARK(BM_Mul<SelenePoint>);
BENCHMARK(BM_ToBytes<SelenePoint>);
BENCHMARK(BM_FromBytes<SelenePoint>);
BENCHMARK(BM_LibsodiumScalarmultEd25519Noclamp);

}  // namespace
