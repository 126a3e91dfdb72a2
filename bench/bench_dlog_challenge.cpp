// Discrete-log setup: building a generator table (one doubling and one
// inversion per row) per curve beside the same table computed with GMP, and
// drawing a discrete-log challenge (Ed25519 over four tables, Helios and
// Selene over one) beside GMP inverting the same number of values one by one.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <array>
#include <cstdint>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/divisor_curves.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp {
namespace {

// A curve's coefficients and a generator in affine coordinates.
template <typename P>
struct Setup {
  using F = CoordinateField<P>;
  CurveCoefficients<F> curve{DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b()};
  AffinePair<F> g;
  Setup() {
    const auto xy = DivisorCurveAdapter<P>::to_xy(P::generator());
    g = {xy.value.x, xy.value.y};
  }
};

template <typename P, typename Params>
void BM_Table(benchmark::State& state) {
  const Setup<P> setup;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GeneratorTable<CoordinateField<P>, Params>::new_(setup.curve, setup.g.x, setup.g.y));
  }
}
BENCHMARK(BM_Table<EdwardsPoint, Ed25519DlogParameters>)->Name("table/ed25519_253_rows");
BENCHMARK(BM_Table<HeliosPoint, HelioseleneDlogParameters>)->Name("table/helios_255_rows");
BENCHMARK(BM_Table<SelenePoint, HelioseleneDlogParameters>)->Name("table/selene_255_rows");

// The challenge from one transcript state, redrawn each iteration from a
// copy so every run samples the same candidates.
template <typename P, typename Params, size_t Tables>
void BM_Challenge(benchmark::State& state) {
  const Setup<P> setup;
  using Table = GeneratorTable<CoordinateField<P>, Params>;
  const Table table = Table::new_(setup.curve, setup.g.x, setup.g.y);
  const std::array<uint8_t, 32> context{5};
  const Transcript start(context);
  for (auto _ : state) {
    Transcript transcript = start;
    if constexpr (Tables == 4) {
      benchmark::DoNotOptimize(discrete_log_challenge(transcript, setup.curve, table, table, table, table));
    } else {
      benchmark::DoNotOptimize(discrete_log_challenge(transcript, setup.curve, table));
    }
  }
}
BENCHMARK(BM_Challenge<EdwardsPoint, Ed25519DlogParameters, 4>)->Name("challenge/ed25519_4_tables");
BENCHMARK(BM_Challenge<HeliosPoint, HelioseleneDlogParameters, 1>)->Name("challenge/helios_1_table");
BENCHMARK(BM_Challenge<SelenePoint, HelioseleneDlogParameters, 1>)->Name("challenge/selene_1_table");

// GMP peers over GF(2^255 - 19).
struct Mpz {
  mpz_t v;
  Mpz() { mpz_init(v); }
  ~Mpz() { mpz_clear(v); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

// The Helios table by affine doubling, lambda = (3x^2 - 3)/(2y) with one
// mpz_invert per row.
void BM_GmpTable(benchmark::State& state) {
  Mpz p, x, y, lambda, t, u;
  mpz_ui_pow_ui(p.v, 2, 255);
  mpz_sub_ui(p.v, p.v, 19);
  const Setup<HeliosPoint> setup;
  const Repr gx = setup.g.x.to_repr(), gy = setup.g.y.to_repr();
  for (auto _ : state) {
    mpz_import(x.v, 32, -1, 1, 0, 0, gx.data());
    mpz_import(y.v, 32, -1, 1, 0, 0, gy.data());
    for (int row = 1; row < 255; ++row) {
      mpz_mul(t.v, x.v, x.v);
      mpz_mul_ui(t.v, t.v, 3);
      mpz_sub_ui(t.v, t.v, 3);
      mpz_add(u.v, y.v, y.v);
      mpz_invert(u.v, u.v, p.v);
      mpz_mul(lambda.v, t.v, u.v);
      mpz_mod(lambda.v, lambda.v, p.v);
      mpz_mul(t.v, lambda.v, lambda.v);
      mpz_submul_ui(t.v, x.v, 2);
      mpz_mod(t.v, t.v, p.v);  // x'
      mpz_sub(u.v, x.v, t.v);
      mpz_mul(u.v, u.v, lambda.v);
      mpz_sub(u.v, u.v, y.v);
      mpz_mod(y.v, u.v, p.v);
      mpz_swap(x.v, t.v);
    }
    benchmark::DoNotOptimize(y.v[0]._mp_d[0]);
  }
}
BENCHMARK(BM_GmpTable)->Name("gmp/helios_table_255_rows");

// Inverting the values a challenge inverts, one mpz_invert each.
void BM_GmpInvertEach(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  Mpz p, out;
  mpz_ui_pow_ui(p.v, 2, 255);
  mpz_sub_ui(p.v, p.v, 19);
  std::vector<Mpz> values(count);
  for (size_t i = 0; i < count; ++i) {
    mpz_set_ui(values[i].v, 0x9e3779b97f4a7c15u);
    mpz_pow_ui(values[i].v, values[i].v, i % 5 + 4);
    mpz_add_ui(values[i].v, values[i].v, i + 1);
    mpz_mod(values[i].v, values[i].v, p.v);
  }
  for (auto _ : state) {
    for (const Mpz& v : values) {
      mpz_invert(out.v, v.v, p.v);
      benchmark::DoNotOptimize(out.v[0]._mp_d[0]);
    }
  }
}
BENCHMARK(BM_GmpInvertEach)->Name("gmp/invert_each")->Arg(1015)->Arg(258);

}  // namespace
}  // namespace fcmp
