// The two invariants of every decomposition, checked with GMP integers:
// the digits sum to D, and their weighted sum is s, or s + m for s < D.
// Over s = 1..300, m - 1, m - 2, 2^(D-1) and random scalars of all three
// curves.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/gmp_oracle.h"

namespace {

using fcmp::FieldElement;
using fcmp::HelioseleneField;
using fcmp::Scalar;
using fcmp::ScalarDecomposition;
using namespace fcmp::test;

template <typename S>
struct Modulus;
template <>
struct Modulus<Scalar> {
  static Mpz get() { return Mpz("1000000000000000000000000000000014def9dea2f79cd65812631a5cf5d3ed"); }
};
template <>
struct Modulus<HelioseleneField> {
  static Mpz get() { return Mpz("7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df53"); }
};
template <>
struct Modulus<FieldElement> {
  static Mpz get() { return p25519(); }
};

template <typename S>
S scalar_of(const Mpz& v) {
  fcmp::Repr r{};
  size_t count = 0;
  EXPECT_LE(mpz_sizeinbase(v.get(), 2), 256u);
  mpz_export(r.data(), &count, -1, 1, 0, 0, v.get());
  const fcmp::CtOption<S> s = S::from_repr(r);
  EXPECT_EQ(s.is_some.unwrap_u8(), 1) << v;
  return s.value;
}

template <typename S>
std::vector<Mpz> oracle_scalars(uint64_t seed) {
  const Mpz m = Modulus<S>::get();
  const size_t d = ScalarDecomposition<S>::DIGITS;
  std::vector<Mpz> out;
  for (unsigned long s = 1; s <= 300; ++s) out.emplace_back(s);
  out.push_back(sub(m, Mpz(1ul)));
  out.push_back(sub(m, Mpz(2ul)));
  out.push_back(pow2(static_cast<unsigned>(d - 1)));
  // Uniform values, and values with long runs of equal bits (few or many
  // ones, hence many splits or many carries' worth of digits).
  std::mt19937_64 rng(seed);
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  gmp_randseed_ui(state, static_cast<unsigned long>(rng()));
  for (int i = 0; i < 200; ++i) {
    Mpz v;
    if (i % 4 == 0) {
      mpz_rrandomb(v.get(), state, static_cast<mp_bitcnt_t>(d));
    } else {
      mpz_urandomm(v.get(), state, m.get());
    }
    v = mod(v, m);
    if (mpz_sgn(v.get()) != 0) out.push_back(v);
  }
  gmp_randclear(state);
  return out;
}

template <typename S>
void check_invariants(uint64_t seed) {
  const Mpz m = Modulus<S>::get();
  const size_t d = ScalarDecomposition<S>::DIGITS;
  for (const Mpz& s : oracle_scalars<S>(seed)) {
    SCOPED_TRACE(::testing::Message() << "s = " << s);
    const auto decomposition = ScalarDecomposition<S>::new_(scalar_of<S>(s));
    ASSERT_TRUE(decomposition.has_value());

    Mpz weighted;
    uint64_t total = 0;
    for (size_t k = 0; k < d; ++k) {
      const uint64_t digit = decomposition->digits()[k];
      ASSERT_LE(digit, d) << "digit " << k;
      total += digit;
      Mpz term;
      mpz_set_ui(term.get(), static_cast<unsigned long>(digit));
      mpz_mul_2exp(term.get(), term.get(), static_cast<mp_bitcnt_t>(k));
      weighted = add(weighted, term);
    }
    EXPECT_EQ(total, d);
    const bool below_d = mpz_cmp_ui(s.get(), static_cast<unsigned long>(d)) < 0;
    EXPECT_EQ(weighted, below_d ? add(s, m) : s);
    EXPECT_EQ(decomposition->scalar(), scalar_of<S>(s));
  }
}

TEST(ScalarDecompositionOracleTest, Ed25519Invariants) { check_invariants<Scalar>(1); }
TEST(ScalarDecompositionOracleTest, HeliosInvariants) { check_invariants<HelioseleneField>(2); }
TEST(ScalarDecompositionOracleTest, SeleneInvariants) { check_invariants<FieldElement>(3); }

}  // namespace
