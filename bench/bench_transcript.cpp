// The proof transcript: pushing a point (its encoding, one absorption and
// the append) and drawing a challenge (finalising a copy of the state, then
// the reduction), beside libsodium's one-shot BLAKE2b-512 of a short input
// for scale.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>

#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp {
namespace {

constexpr std::array<uint8_t, 32> kContext{1, 2, 3};

// Both sides hash with libsodium; after initialisation it uses its fastest
// compression function for both.
void init_sodium() {
  static const int ready = sodium_init();
  if (ready < 0) panic("libsodium initialisation failed");
}

template <typename G>
void BM_PushPoint(benchmark::State& state) {
  init_sodium();
  const G point = G::generator().double_();
  Transcript t(kContext);
  size_t pushed = 0;
  for (auto _ : state) {
    // Start over now and then so the proof bytes stay small.
    if (++pushed % 4096 == 0) t = Transcript(kContext);
    t.push_point(point);
  }
  benchmark::DoNotOptimize(t);
}
BENCHMARK(BM_PushPoint<HeliosPoint>)->Name("push_point/helios");
BENCHMARK(BM_PushPoint<SelenePoint>)->Name("push_point/selene");

template <typename F>
void BM_Challenge(benchmark::State& state) {
  init_sodium();
  Transcript t(kContext);
  for (auto _ : state) benchmark::DoNotOptimize(t.challenge<F>());
}
BENCHMARK(BM_Challenge<FieldElement>)->Name("challenge/field_element");
BENCHMARK(BM_Challenge<HelioseleneField>)->Name("challenge/helioselene_field");

void BM_ChallengeBytes(benchmark::State& state) {
  init_sodium();
  Transcript t(kContext);
  for (auto _ : state) benchmark::DoNotOptimize(t.challenge_bytes());
}
BENCHMARK(BM_ChallengeBytes)->Name("challenge_bytes");

// One-shot BLAKE2b-512 of 33 bytes (a context and a challenge tag): the
// single compression a challenge needs, with initialisation and finalisation.
void BM_SodiumBlake2b512(benchmark::State& state) {
  init_sodium();
  std::array<uint8_t, 33> input{};
  std::array<uint8_t, 64> out;
  for (auto _ : state) {
    crypto_generichash_blake2b(out.data(), out.size(), input.data(), input.size(), nullptr, 0);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SodiumBlake2b512)->Name("libsodium/blake2b_512_oneshot");

}  // namespace
}  // namespace fcmp
