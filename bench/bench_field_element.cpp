// FieldElement (GF(2^255 - 19), Montgomery form) against GMP on the same
// values. Each loop feeds its result back into the next operation, so the
// figures are latencies.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/field_element.h"

namespace {

using fcmp::FieldElement;

// Expands a seed into 64 filler bytes with a 13/7/17 xorshift, taking bits 24 to 31 of the state
// for each byte. A zero seed would stay zero, so every caller passes a non-zero one.
std::array<uint8_t, 64> sample_wide(uint64_t seed) {
  std::array<uint8_t, 64> out{};
  for (auto& b : out) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

// Reduces the 64 bytes to one field element, so each seed gives the loops a fixed, repeatable
// operand.
FieldElement sample(uint64_t seed) { return FieldElement::from_uniform_bytes(sample_wide(seed)); }

void BM_Mul(benchmark::State& state) {
  FieldElement x = sample(1);
  const FieldElement y = sample(2);
  for (auto _ : state) {
    x = x * y;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Mul);

void BM_Square(benchmark::State& state) {
  FieldElement x = sample(3);
  for (auto _ : state) {
    x = x.square();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Square);

void BM_Add(benchmark::State& state) {
  FieldElement x = sample(4);
  const FieldElement y = sample(5);
  for (auto _ : state) {
    x = x + y;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Add);

void BM_Invert(benchmark::State& state) {
  FieldElement x = sample(6);
  for (auto _ : state) {
    // Each call inverts the previous result, so x alternates between the sample and its inverse
    // while every call still waits on the last.
    x = x.invert().value;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Invert);

void BM_Sqrt(benchmark::State& state) {
  FieldElement x = sample(7);
  for (auto _ : state) {
    // Adding one makes the next input differ from the root just taken, so the chain cannot settle
    // on a value that is its own square root.
    x = x.sqrt().value + FieldElement::ONE;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Sqrt);

void BM_Pow(benchmark::State& state) {
  FieldElement x = sample(8);
  const FieldElement e = sample(9);
  for (auto _ : state) {
    x = x.pow(e);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Pow);

void BM_FromUniformBytes(benchmark::State& state) {
  auto wide = sample_wide(10);
  for (auto _ : state) {
    const FieldElement r = FieldElement::from_uniform_bytes(wide);
    benchmark::DoNotOptimize(r);
    // Folding the low byte of the result back into the input makes each reduction depend on the
    // previous one and keeps the call from being hoisted out of the loop.
    wide[0] ^= static_cast<uint8_t>(r.montgomery_form.limbs[0]);
  }
}
BENCHMARK(BM_FromUniformBytes);

// Time per element of a batch inversion of n elements.
void BM_BatchInvert(benchmark::State& state) {
  // n comes from Arg, 256 here, and seeds 100 to 355 supply the elements.
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<FieldElement> v;
  for (size_t i = 0; i < n; ++i) v.push_back(sample(100 + i));
  for (auto _ : state) {
    const FieldElement r = fcmp::batch_invert(std::span<FieldElement>(v));
    benchmark::DoNotOptimize(r);
  }
  // The rate counter divides n times iterations by the elapsed time, and kInvert turns that over.
  // For n = 256 at 2.56 microseconds per call, it reads 10 nanoseconds per element.
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchInvert)->Arg(256);

// GMP on the same field.
struct GmpField {
  mpz_t p, x, y, e;
  GmpField() {
    mpz_init_set_str(p, "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed", 16);
    mpz_inits(x, y, e, nullptr);
    // Starts from the same samples as BM_Mul, so both libraries multiply the same values.
    const auto a = sample(1).to_repr(), b = sample(2).to_repr();
    // A count of 32 one-byte words with order -1 reads the encoding least significant byte first.
    mpz_import(x, 32, -1, 1, 0, 0, a.data());
    mpz_import(y, 32, -1, 1, 0, 0, b.data());
    mpz_add_ui(e, p, 3);
    mpz_tdiv_q_2exp(e, e, 3);  // (p + 3) / 8
  }
  ~GmpField() { mpz_clears(p, x, y, e, nullptr); }
};

void BM_GmpMulMod(benchmark::State& state) {
  GmpField g;
  for (auto _ : state) {
    // Reducing after every product keeps x below p, so the operand sizes stay fixed across
    // iterations.
    mpz_mul(g.x, g.x, g.y);
    mpz_mod(g.x, g.x, g.p);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpMulMod);

void BM_GmpInvert(benchmark::State& state) {
  GmpField g;
  for (auto _ : state) {
    mpz_invert(g.x, g.x, g.p);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpInvert);

void BM_GmpPowmSqrt(benchmark::State& state) {
  GmpField g;
  for (auto _ : state) {
    mpz_powm(g.x, g.x, g.e, g.p);
    mpz_add_ui(g.x, g.x, 1);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpPowmSqrt);

}  // namespace
