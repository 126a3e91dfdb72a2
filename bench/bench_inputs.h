// Deterministic inputs shared by the benchmark programs: filler randomness,
// scalars, runs of distinct points and generator sets. Benchmarks need no
// real randomness, and the same inputs on every run keep figures comparable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "crypto/ed25519/group.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "platform/memory.h"

namespace fcmp::bench {

// A xorshift stream; a RandomSource for benchmark inputs only.
struct BenchRandom {
  uint64_t state = 0x9e3779b97f4a7c15u;
  void fill_bytes(uint8_t* out, size_t len) {
    for (size_t i = 0; i < len; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      out[i] = static_cast<uint8_t>(state >> 32);
    }
  }
};

// A scalar (or field element) from 64 filler bytes.
template <typename S>
S bench_scalar(BenchRandom& rng) {
  std::array<uint8_t, 64> wide;
  rng.fill_bytes(wide.data(), wide.size());
  return S::from_uniform_bytes(wide);
}

// A scalar (or field element) fixed by a non-zero seed.
template <typename S>
S bench_scalar_from_seed(uint64_t seed) {
  BenchRandom rng{seed};
  return bench_scalar<S>(rng);
}

// count distinct points, walked by additions from one random multiple: far
// cheaper than a multiplication per point.
template <Group G>
Vec<G> bench_points(BenchRandom& rng, size_t count) {
  const G step = G::generator() * bench_scalar<typename G::Scalar>(rng);
  G point = G::generator() * bench_scalar<typename G::Scalar>(rng);
  Vec<G> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i, point += step) out.push_back(point);
  return out;
}

// A generator set of n entries per list (n a power of two) from such a run.
template <Group G>
Generators<G> bench_generator_set(BenchRandom& rng, size_t n) {
  Vec<G> all = bench_points<G>(rng, 2 * n + 2);
  Vec<G> g_bold(all.begin() + 2, all.begin() + 2 + static_cast<ptrdiff_t>(n));
  Vec<G> h_bold(all.begin() + 2 + static_cast<ptrdiff_t>(n), all.end());
  return std::get<Generators<G>>(Generators<G>::new_(all[0], all[1], std::move(g_bold), std::move(h_bold)));
}

}  // namespace fcmp::bench
