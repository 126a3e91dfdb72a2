// Field operations of GF(2^255 - 0x08cab7e2e6960ce8067af49720ee20ad) against
// GMP on the same values. Each loop feeds its result back into the next
// operation, so the figures are latencies.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <array>
#include <cstdint>

#include "crypto/helioselene/field.h"

namespace {

using fcmp::HelioseleneField;

// Uses the same 13/7/17 xorshift filler as the Ed25519 field benchmarks, with bits 24 to 31 of the
// state becoming each byte.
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

HelioseleneField sample(uint64_t seed) {
  const auto wide = sample_wide(seed);
  // Reduces the 64 bytes modulo the field's modulus, so each seed gives a fixed operand below it.
  return HelioseleneField::wide_reduce(wide);
}

void BM_Mul(benchmark::State& state) {
  HelioseleneField x = sample(1);
  const HelioseleneField y = sample(2);
  for (auto _ : state) {
    x = x * y;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Mul);

void BM_Square(benchmark::State& state) {
  HelioseleneField x = sample(3);
  for (auto _ : state) {
    x = x.square();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Square);

void BM_Add(benchmark::State& state) {
  HelioseleneField x = sample(4);
  const HelioseleneField y = sample(5);
  for (auto _ : state) {
    x = x + y;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Add);

void BM_Invert(benchmark::State& state) {
  HelioseleneField x = sample(6);
  for (auto _ : state) {
    // Each call inverts the previous result, so x alternates between the sample and its inverse.
    x = x.invert().value;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Invert);

void BM_Sqrt(benchmark::State& state) {
  HelioseleneField x = sample(7);
  for (auto _ : state) {
    // Adding one keeps each input different from the root just computed, so the chain cannot stick
    // at a value that is its own root.
    x = x.sqrt().value + HelioseleneField::ONE;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Sqrt);

void BM_WideReduce(benchmark::State& state) {
  auto wide = sample_wide(8);
  for (auto _ : state) {
    const HelioseleneField r = HelioseleneField::wide_reduce(wide);
    // Feeding a byte of the result into the next input chains the reductions and stops the call
    // from being hoisted.
    wide[0] ^= static_cast<uint8_t>(r.value.limbs[0]);
    benchmark::DoNotOptimize(wide);
  }
}
BENCHMARK(BM_WideReduce);

// GMP peers, with the same modulus and operand sizes.
struct GmpOperands {
  mpz_t q, x, y, t, e;
  GmpOperands() {
    mpz_inits(q, x, y, t, e, nullptr);
    // Uses the same modulus as the field, so GMP reduces the same operands.
    mpz_set_str(q, "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df53", 16);
    set_from(x, sample(1));
    set_from(y, sample(2));
    mpz_add_ui(e, q, 1);
    mpz_fdiv_q_2exp(e, e, 2);
  }
  ~GmpOperands() { mpz_clears(q, x, y, t, e, nullptr); }
  // Imports the field element's encoding as one-byte words with order -1, reading it least
  // significant byte first.
  static void set_from(mpz_t out, const HelioseleneField& f) {
    const auto repr = f.to_repr();
    mpz_import(out, repr.size(), -1, 1, 0, 0, repr.data());
  }
};

void BM_GmpMulMod(benchmark::State& state) {
  GmpOperands g;
  for (auto _ : state) {
    // The product goes to t and is reduced into x, so x stays below q and each multiplication
    // keeps the same size.
    mpz_mul(g.t, g.x, g.y);
    mpz_mod(g.x, g.t, g.q);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpMulMod);

void BM_GmpInvert(benchmark::State& state) {
  GmpOperands g;
  for (auto _ : state) {
    mpz_invert(g.x, g.x, g.q);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpInvert);

// The square-root exponentiation, (q + 1) / 4.
void BM_GmpPowm(benchmark::State& state) {
  GmpOperands g;
  for (auto _ : state) {
    mpz_powm(g.x, g.x, g.e, g.q);
    // As in BM_Sqrt, adding one keeps successive bases distinct.
    mpz_add_ui(g.x, g.x, 1);
    benchmark::DoNotOptimize(g.x);
  }
}
BENCHMARK(BM_GmpPowm);

}  // namespace
