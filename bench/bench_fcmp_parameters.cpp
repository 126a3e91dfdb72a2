// The fixed parameters' first-use costs: writing both generator tables (the
// build step's work, on all cores), building each generator set from its
// embedded table, and building the membership-proof parameters with both
// sets, and growing a chunk hash by a full leaf, Selene or Helios chunk;
// beside libsodium's crypto_scalarmult_ed25519_noclamp and
// crypto_sign_verify_detached as the units of comparison.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "sodium_verify_peer.h"
#include "crypto/ed25519/edwards_point.h"
#include "input-proofs/fcmp_generators.h"
#include "input-proofs/fcmp_params.h"
#include "input-proofs/generator-tables/derive_tables.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/generators/hash_init.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp {
namespace {

void BM_write_generator_tables(benchmark::State& state) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (auto _ : state) {
    benchmark::DoNotOptimize(generator_tables::derive_helios_table(threads));
    benchmark::DoNotOptimize(generator_tables::derive_selene_table(threads));
  }
  state.counters["threads"] = threads;
}
BENCHMARK(BM_write_generator_tables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_helios_generators_first_use(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(generators_from_table<HeliosPoint>(kHeliosG, kHeliosH, helios_generators_table()));
  }
}
BENCHMARK(BM_helios_generators_first_use)->Unit(benchmark::kMillisecond);

void BM_selene_generators_first_use(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(generators_from_table<SelenePoint>(kSeleneG, kSeleneH, selene_generators_table()));
  }
}
BENCHMARK(BM_selene_generators_first_use)->Unit(benchmark::kMillisecond);

// What the first force of FCMP_PARAMS does: both sets, then the tables (the
// small constants are built once beforehand).
void BM_fcmp_params_first_use(benchmark::State& state) {
  const SelenePoint selene_hash_init = SELENE_HASH_INIT();
  const HeliosPoint helios_hash_init = HELIOS_HASH_INIT();
  const EdwardsPoint t = T(), u = FCMP_PLUS_PLUS_U(), v = FCMP_PLUS_PLUS_V();
  for (auto _ : state) {
    const auto selene = generators_from_table<SelenePoint>(kSeleneG, kSeleneH, selene_generators_table());
    const auto helios = generators_from_table<HeliosPoint>(kHeliosG, kHeliosH, helios_generators_table());
    benchmark::DoNotOptimize(FcmpParams::new_(selene, helios, selene_hash_init, helios_hash_init,
                                              EdwardsPoint::generator(), t, u, v));
  }
}
BENCHMARK(BM_fcmp_params_first_use)->Unit(benchmark::kMillisecond);

// Grows an empty chunk's hash by a full chunk of children, as a host appends
// a finished chunk: 228 for a leaf chunk (38 outputs of six values), 38 for
// a Selene branch, 18 for a Helios one.
template <typename Scalar, typename Point>
void BM_hash_grow(benchmark::State& state, size_t n_children, int (*from_bytes)(const uint8_t*, Scalar*),
                  Point (*init_point)(), Scalar (*zero)(),
                  int (*grow)(Point, size_t, Scalar, const Scalar*, size_t, Point*)) {
  std::vector<Scalar> children(n_children);
  for (size_t j = 0; j < n_children; ++j) {
    uint8_t bytes[32] = {};
    for (size_t k = 0; k < 31; ++k) bytes[k] = static_cast<uint8_t>(37 * j + 11 * k + 5);
    if (from_bytes(bytes, &children[j]) != 0) state.SkipWithError("child refused");
  }
  const Point init = init_point();
  Point out;
  // The first call builds the generator set; time only the hashing.
  if (grow(init, 0, zero(), children.data(), n_children, &out) != 0) state.SkipWithError("refused");
  for (auto _ : state) {
    benchmark::DoNotOptimize(grow(init, 0, zero(), children.data(), n_children, &out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_hash_grow, selene_leaves_228, size_t{228}, selene_scalar_from_bytes, selene_hash_init_point,
                  selene_zero_scalar, hash_grow_selene)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_hash_grow, selene_38, size_t{38}, selene_scalar_from_bytes, selene_hash_init_point,
                  selene_zero_scalar, hash_grow_selene)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_hash_grow, helios_18, size_t{18}, helios_scalar_from_bytes, helios_hash_init_point,
                  helios_zero_scalar, hash_grow_helios)
    ->Unit(benchmark::kMicrosecond);

void BM_sodium_scalarmult_ed25519_noclamp(benchmark::State& state) {
  if (sodium_init() < 0) state.SkipWithError("sodium_init failed");
  unsigned char scalar[32] = {0x5d, 0x17, 0x93, 0x44, 0x21, 0x0b};
  scalar[31] = 0x0a;
  unsigned char point[32];
  crypto_scalarmult_ed25519_base_noclamp(point, scalar);
  unsigned char out[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(crypto_scalarmult_ed25519_noclamp(out, scalar, point));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_sodium_scalarmult_ed25519_noclamp)->Unit(benchmark::kMicrosecond);

BENCHMARK(bench::BM_SodiumVerifyDetached)->Name("libsodium/crypto_sign_verify_detached")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fcmp
