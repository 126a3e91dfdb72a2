// Ed25519 point operations beside libsodium's.
//
// libsodium's crypto_scalarmult_ed25519_noclamp decodes and checks its
// input point, multiplies and encodes; our mul is measured alone and as the
// same decode-multiply-encode pipeline. Decoding with the subgroup check is
// measured beside crypto_core_ed25519_is_valid_point and, as the unit of
// cost, crypto_sign_verify_detached of a 32-byte message.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include "sodium_verify_peer.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "platform/random.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Repr;
using fcmp::Scalar;

struct Inputs {
  Inputs() {
    if (sodium_init() < 0) std::abort();
    crypto_core_ed25519_random(point_bytes.data());
    fcmp::OsRandom rng;
    scalar = Scalar::random(rng);
    scalar_bytes = scalar.to_repr();
    point = EdwardsPoint::from_bytes(point_bytes).value;
  }
  Repr point_bytes;
  Repr scalar_bytes;
  Scalar scalar;
  EdwardsPoint point;
};

const Inputs& inputs() {
  static const Inputs kInputs;
  return kInputs;
}

void BM_EdwardsMul(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) benchmark::DoNotOptimize(in.point * in.scalar);
}
BENCHMARK(BM_EdwardsMul);

void BM_EdwardsDecodeMulEncode(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) {
    const auto p = EdwardsPoint::from_bytes(in.point_bytes);
    benchmark::DoNotOptimize((p.value * in.scalar).to_bytes());
  }
}
BENCHMARK(BM_EdwardsDecodeMulEncode);

void BM_SodiumScalarmultNoclamp(benchmark::State& state) {
  const Inputs& in = inputs();
  Repr out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        crypto_scalarmult_ed25519_noclamp(out.data(), in.scalar_bytes.data(), in.point_bytes.data()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SodiumScalarmultNoclamp);

void BM_EdwardsDecode(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) benchmark::DoNotOptimize(EdwardsPoint::from_bytes(in.point_bytes));
}
BENCHMARK(BM_EdwardsDecode);

void BM_SodiumIsValidPoint(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) benchmark::DoNotOptimize(crypto_core_ed25519_is_valid_point(in.point_bytes.data()));
}
BENCHMARK(BM_SodiumIsValidPoint);

BENCHMARK(fcmp::bench::BM_SodiumVerifyDetached)->Name("BM_SodiumVerifyDetached");

void BM_EdwardsEncode(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) benchmark::DoNotOptimize(in.point.to_bytes());
}
BENCHMARK(BM_EdwardsEncode);

}  // namespace
