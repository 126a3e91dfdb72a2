// Differential tests of the integer layer modulo 2^255 - 19 against GMP:
// the wide products, add_mod, and Montgomery reduction over its whole input
// range (also the inputs above p * 2^256 that callers never pass, where the
// result must still be exactly that of word-by-word reduction).
#include <gmp.h>
#include <gtest/gtest.h>

#include <vector>

#include "crypto/ed25519/montgomery.h"
#include "gmp_oracle.h"

namespace {

using fcmp::U256;
using fcmp::U512;
using namespace fcmp::test;
namespace f = fcmp::field25519;

// Word-by-word Montgomery reduction: m = -t * p^-1 mod 2^256,
// V = (t + m p) / 2^256, minus p when V >= p.
Mpz montgomery_oracle(const Mpz& t) {
  const Mpz r = pow2(256);
  Mpz p_inv;
  mpz_invert(p_inv.get(), p25519().get(), r.get());
  const Mpz m = mod(sub(Mpz(0ul), mul(t, p_inv)), r);
  Mpz v;
  mpz_tdiv_q_2exp(v.get(), add(t, mul(m, p25519())).get(), 256);
  EXPECT_EQ(mod(add(t, mul(m, p25519())), r), Mpz(0ul));
  if (mpz_cmp(v.get(), p25519().get()) >= 0) v = sub(v, p25519());
  return v;
}

const std::vector<Mpz>& inputs256() {
  static const std::vector<Mpz> v = oracle_inputs(256, 3000, 1);
  return v;
}

TEST(MontgomeryOracleTest, WideProductsMatchGmp) {
  const auto& in = inputs256();
  for (size_t i = 0; i < in.size(); ++i) {
    const Mpz& a = in[i];
    const Mpz& b = in[(i * 7 + 3) % in.size()];
    EXPECT_EQ(to_mpz(fcmp::mul_wide(to_uint<256>(a), to_uint<256>(b))), mul(a, b)) << a << " " << b;
    EXPECT_EQ(to_mpz(fcmp::square_wide(to_uint<256>(a))), mul(a, a)) << a;
  }
}

TEST(MontgomeryOracleTest, AddAndSubModMatchGmpBelowP) {
  const auto& in = inputs256();
  for (size_t i = 0; i < in.size(); ++i) {
    const Mpz a = mod_p(in[i]);
    const Mpz b = mod_p(in[(i * 13 + 5) % in.size()]);
    const U256 x = to_uint<256>(a), y = to_uint<256>(b);
    EXPECT_EQ(to_mpz(f::add_mod(x, y)), mod_p(add(a, b))) << a << " " << b;
    EXPECT_EQ(to_mpz(f::detail::add_mod_generic(x, y)), mod_p(add(a, b))) << a << " " << b;
    EXPECT_EQ(to_mpz(f::sub_mod(x, y)), mod_p(sub(a, b))) << a << " " << b;
    EXPECT_EQ(to_mpz(f::detail::sub_mod_generic(x, y)), mod_p(sub(a, b))) << a << " " << b;
  }
}

// Both the portable reduction and the one the build dispatches to (they are
// the same function without the x86-64 kernels).
TEST(MontgomeryOracleTest, ReductionIsWordByWordMontgomeryOverAllInputs) {
  for (const Mpz& t : oracle_inputs(512, 4000, 2)) {
    const U512 wide = to_uint<512>(t);
    const Mpz expected = montgomery_oracle(t);
    EXPECT_EQ(to_mpz(f::montgomery_reduction(wide)), expected) << t;
    EXPECT_EQ(to_mpz(f::detail::montgomery_reduction_generic(wide)), expected) << t;
  }
}

TEST(MontgomeryOracleTest, ReductionBelowPTimesRIsFullyReduced) {
  const Mpz r_inv = [] {
    Mpz z;
    mpz_invert(z.get(), pow2(256).get(), p25519().get());
    return z;
  }();
  const Mpz bound = mul(p25519(), pow2(256));
  for (Mpz t : oracle_inputs(512, 2000, 3)) {
    t = mod(t, bound);
    EXPECT_EQ(to_mpz(f::montgomery_reduction(to_uint<512>(t))), mod_p(mul(t, r_inv))) << t;
  }
}

TEST(MontgomeryOracleTest, ProductAndSquareKernelsMatchReductionOfWideProducts) {
  const auto& in = inputs256();
  for (size_t i = 0; i < in.size(); ++i) {
    const Mpz& a = in[i];
    const Mpz& b = in[(i * 11 + 1) % in.size()];
    EXPECT_EQ(to_mpz(f::montgomery_mul(to_uint<256>(a), to_uint<256>(b))), montgomery_oracle(mul(a, b)))
        << a << " " << b;
    EXPECT_EQ(to_mpz(f::montgomery_square(to_uint<256>(a))), montgomery_oracle(mul(a, a))) << a;
  }
}

#ifdef FCMP_FIELD25519_X86_64
// Both x86-64 kernel families, whichever the dispatch picks on this CPU.
TEST(MontgomeryOracleTest, X86KernelFamiliesMatchGmp) {
  namespace x = fcmp::field25519::x86_64;
  const bool adx = x::cpu_has_adx();
  if (!adx) GTEST_LOG_(INFO) << "no BMI2/ADX: only the baseline kernels are checked";
  for (const Mpz& t : oracle_inputs(512, 3000, 4)) {
    const U512 w = to_uint<512>(t);
    const Mpz expected = montgomery_oracle(t);
    const fcmp::Limb* l = w.limbs;
    EXPECT_EQ(to_mpz(x::reduce_words_baseline(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7])), expected) << t;
    if (adx) {
      EXPECT_EQ(to_mpz(x::reduce_words_adx(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7])), expected) << t;
    }
    const U256 a = fcmp::lo_half(w), b = fcmp::hi_half(w);
    const Mpz ab = montgomery_oracle(mul(to_mpz(a), to_mpz(b)));
    const Mpz aa = montgomery_oracle(mul(to_mpz(a), to_mpz(a)));
    EXPECT_EQ(to_mpz(x::montgomery_mul_baseline(a, b)), ab) << t;
    EXPECT_EQ(to_mpz(x::montgomery_square_baseline(a)), aa) << t;
    if (adx) {
      EXPECT_EQ(to_mpz(x::montgomery_mul_adx(a, b)), ab) << t;
      EXPECT_EQ(to_mpz(x::montgomery_square_adx(a)), aa) << t;
    }
  }
}
#endif

TEST(MontgomeryOracleTest, Constants) {
  EXPECT_EQ(to_mpz(f::kModulus), p25519());
  EXPECT_EQ(to_mpz(f::kR2), mod_p(pow2(512)));
  EXPECT_EQ(to_mpz(f::kR3), mod_p(pow2(768)));
  EXPECT_EQ(mod(mul(to_mpz(f::kNegInverse), p25519()), pow2(256)), sub(pow2(256), Mpz(1ul)));
}

}  // namespace
