// SA+L proving and verification beside libsodium's Ed25519 signature
// verification (crypto_sign_verify_detached of a 32-byte message), the
// unit the costs are compared in: one verification alone, the per-proof
// cost of 100 proofs queued into one batch, and proving.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sodium_verify_peer.h"
#include "bench_inputs.h"
#include "crypto/ed25519/ed25519_suite.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/sal/input_tuple.h"
#include "input-proofs/sal/spend_auth_and_linkability.h"
#include "multiexp/batch.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Repr;
using fcmp::Scalar;
using fcmp::bench::BenchRandom;
using fcmp::bench::bench_scalar;

// Builds, once per process, kBatch proven SA+L inputs and times three things: proving and single
// verification on the first input, and batched verification over all of them. make_input makes a
// three-point output, rerandomizes it and proves over it, aborting the process on any failure so
// every timed loop starts from a valid proof. inputs() holds the set in a function-local static,
// so whichever benchmark runs first pays for all proving before its timed loop.
constexpr size_t kBatch = 100;

// One proven input: the message, the x and y scalars it was proved with, the 256-byte rerandomized
// output the proof is over, the 384-byte proof and the key image the prover returned.
struct Input {
  Repr message, x, y, key_image;
  std::array<uint8_t, 256> output;
  std::array<uint8_t, 384> proof;
};

Input make_input(BenchRandom& rng) {
  Input in;
  const Scalar x = bench_scalar<Scalar>(rng), y = bench_scalar<Scalar>(rng);
  const EdwardsPoint G = EdwardsPoint::generator();
  fcmp_pp_output_tuple tuple;
  // Only the first point depends on x and y (x·G plus y times fcmp::T()); the other two are random
  // multiples of G.
  const Repr points[3] = {(G * x + fcmp::T() * y).to_bytes(),
                          (G * bench_scalar<Scalar>(rng)).to_bytes(),
                          (G * bench_scalar<Scalar>(rng)).to_bytes()};
  // Point i goes at byte offset 32·i of the tuple, so point 2 fills bytes 64 to 95.
  for (int i = 0; i < 3; ++i) std::copy(points[i].begin(), points[i].end(), tuple.bytes + 32 * i);
  rng.fill_bytes(in.message.data(), in.message.size());
  in.x = x.to_repr();
  in.y = y.to_repr();
  // The proof is made over the rerandomized output, not the tuple itself; a nonzero status from
  // either call aborts.
  if (rerandomize_output(tuple, in.output.data()) != 0 ||
      fcmp_pp_prove_sal(in.message.data(), in.x.data(), in.y.data(), in.output.data(),
                        in.proof.data(), in.key_image.data()) != 0) {
    std::abort();
  }
  return in;
}

const std::vector<Input>& inputs() {
  // Initialised only on the first call, which C++ makes thread-safe, so the 100 proofs are paid
  // for once and outside every timed loop.
  static const std::vector<Input> kInputs = [] {
    BenchRandom rng;
    std::vector<Input> v;
    for (size_t i = 0; i < kBatch; ++i) v.push_back(make_input(rng));
    return v;
  }();
  return kInputs;
}

void BM_ProveSal(benchmark::State& state) {
  const Input& in = inputs()[0];
  // Proof and key image go to locals, so the stored proof of inputs()[0] that BM_VerifySal checks
  // is never overwritten.
  std::array<uint8_t, 384> proof;
  Repr key_image;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fcmp_pp_prove_sal(in.message.data(), in.x.data(), in.y.data(),
                                               in.output.data(), proof.data(), key_image.data()));
  }
}
BENCHMARK(BM_ProveSal)->Name("fcmp_pp_prove_sal");

void BM_VerifySal(benchmark::State& state) {
  const Input& in = inputs()[0];
  for (auto _ : state) {
    const bool ok = fcmp_pp_verify_sal(in.message.data(), in.output.data(), in.key_image.data(),
                                       in.proof.data());
    if (!ok) state.SkipWithError("proof rejected");
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_VerifySal)->Name("fcmp_pp_verify_sal");

// As a transaction verifier does it: read each proof and key image from
// bytes, queue the proof, and check the whole batch once.
void BM_VerifySalBatch(benchmark::State& state) {
  const std::vector<Input>& all = inputs();
  for (auto _ : state) {
    // A new verifier each iteration, constructed with 4 · 100 = 400, so every iteration queues all
    // 100 proofs from empty.
    fcmp::BatchVerifier batch(4 * all.size());
    for (const Input& in : all) {
      fcmp::ByteReader proof_reader{in.proof.data(), in.proof.size()};
      fcmp::ByteReader key_image_reader{in.key_image.data(), in.key_image.size()};
      const auto proof = fcmp::SpendAuthAndLinkability::read(proof_reader);
      const auto L = fcmp::Ed25519::read_G(key_image_reader);
      if (!proof.is_ok() || !L.is_ok() ||
          proof.value().verify(batch, in.message, fcmp::InputTuple::from(in.output.data()),
                               L.value())) {
        state.SkipWithError("proof rejected");
      }
    }
    // The batch is checked once, only after all 100 proofs are queued.
    if (!batch.verify_vartime()) state.SkipWithError("batch rejected");
  }
  // The rate flag with kInvert turns 100 proofs per iteration into time per proof: 50 ms per
  // iteration reports 0.5 ms per proof.
  state.counters["per_proof"] = benchmark::Counter(
      static_cast<double>(all.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VerifySalBatch)->Name("sal_batch_of_100")->Unit(benchmark::kMillisecond);

// Registered in this binary too, so its figure sits beside the SA+L ones from the same run.
BENCHMARK(fcmp::bench::BM_SodiumVerifyDetached)->Name("libsodium/crypto_sign_verify_detached");

}  // namespace
