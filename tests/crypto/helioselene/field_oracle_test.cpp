// Differential tests of the field against GMP integers, over random values,
// values built from extreme limbs (to drive every carry and fold), and the
// boundaries 0, 1, q - 1, 2^255 - 1 and 2^256 - 1.
#include <gmp.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crypto/helioselene/field.h"

namespace {

using fcmp::HelioseleneField;

class Mpz {
 public:
  Mpz() { mpz_init(v_); }
  explicit Mpz(const char* hex) { mpz_init_set_str(v_, hex, 16); }
  Mpz(const Mpz& o) { mpz_init_set(v_, o.v_); }
  Mpz& operator=(const Mpz& o) {
    mpz_set(v_, o.v_);
    return *this;
  }
  ~Mpz() { mpz_clear(v_); }
  mpz_ptr get() { return v_; }
  mpz_srcptr get() const { return v_; }
  std::string hex() const {
    std::vector<char> buf(mpz_sizeinbase(v_, 16) + 2);
    return mpz_get_str(buf.data(), 16, v_);
  }

 private:
  mpz_t v_;
};

const Mpz& modulus() {
  static const Mpz q("7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df53");
  return q;
}

Mpz from_bytes(const uint8_t* le, size_t n) {
  Mpz z;
  mpz_import(z.get(), n, -1, 1, 0, 0, le);
  return z;
}

Mpz to_mpz(const HelioseleneField& f) {
  const fcmp::Repr r = f.to_repr();
  return from_bytes(r.data(), r.size());
}

// The value's low 256 bits as an in-memory field value (no range check).
HelioseleneField to_field(const Mpz& z) {
  uint8_t bytes[32] = {};
  size_t count = 0;
  mpz_export(bytes, &count, -1, 1, 0, 0, z.get());
  EXPECT_LE(count, 32u);
  HelioseleneField f;
  std::memcpy(&f, bytes, 32);
  return f;
}

Mpz mod_q(const Mpz& z) {
  Mpz r;
  mpz_mod(r.get(), z.get(), modulus().get());
  return r;
}

Mpz pow2_minus_1(unsigned bits) {
  Mpz z;
  mpz_ui_pow_ui(z.get(), 2, bits);
  mpz_sub_ui(z.get(), z.get(), 1);
  return z;
}

// Random inputs: uniform values, and values made of extreme 32-bit words
// (0, 1, all ones, top bit only) mixed with random ones, which drive long
// carry and borrow chains through every fold.
class Inputs {
 public:
  explicit Inputs(uint64_t seed) : rng_(seed) {}

  std::vector<uint8_t> bytes(size_t n) {
    std::vector<uint8_t> out(n);
    const bool extreme = rng_() % 2 == 0;
    for (size_t i = 0; i < n; i += 4) {
      uint32_t w = static_cast<uint32_t>(rng_());
      if (extreme) {
        static constexpr uint32_t kWords[] = {0, 1, 0xffffffff, 0x80000000, 0xfffffffe};
        const uint64_t pick = rng_() % 8;
        if (pick < 5) w = kWords[pick];
      }
      std::memcpy(&out[i], &w, 4);
    }
    return out;
  }

  // A canonical value (below q), or one of the boundaries.
  Mpz canonical() {
    if (rng_() % 16 == 0) {
      const Mpz b[] = {Mpz("0"), Mpz("1"), q_minus(1), q_minus(2)};
      return b[rng_() % 4];
    }
    std::vector<uint8_t> b = bytes(32);
    b[31] &= 0x7f;
    Mpz z = from_bytes(b.data(), b.size());
    return mpz_cmp(z.get(), modulus().get()) < 0 ? z : mod_q(z);
  }

  // Any 256-bit value, with the out-of-range boundaries often.
  Mpz any() {
    if (rng_() % 8 == 0) {
      const Mpz b[] = {pow2_minus_1(255), pow2_minus_1(256), modulus(), q_minus(0)};
      return b[rng_() % 4];
    }
    std::vector<uint8_t> b = bytes(32);
    return from_bytes(b.data(), b.size());
  }

  std::array<uint8_t, 64> wide() {
    std::array<uint8_t, 64> out{};
    const std::vector<uint8_t> b = bytes(64);
    std::memcpy(out.data(), b.data(), out.size());
    return out;
  }

 private:
  static Mpz q_minus(unsigned long k) {
    Mpz z = modulus();
    mpz_sub_ui(z.get(), z.get(), k);
    return z;
  }
  std::mt19937_64 rng_;
};

constexpr int kRounds = 20000;

TEST(HelioseleneFieldOracleTest, AdditiveOperations) {
  Inputs in(1);
  for (int i = 0; i < kRounds; ++i) {
    const Mpz a = in.canonical(), b = in.canonical();
    const HelioseleneField fa = to_field(a), fb = to_field(b);
    Mpz sum, diff, neg, dbl;
    mpz_add(sum.get(), a.get(), b.get());
    mpz_sub(diff.get(), a.get(), b.get());
    mpz_neg(neg.get(), a.get());
    mpz_mul_2exp(dbl.get(), a.get(), 1);
    ASSERT_EQ(to_mpz(fa + fb).hex(), mod_q(sum).hex()) << a.hex() << " + " << b.hex();
    ASSERT_EQ(to_mpz(fa - fb).hex(), mod_q(diff).hex()) << a.hex() << " - " << b.hex();
    ASSERT_EQ(to_mpz(-fa).hex(), mod_q(neg).hex()) << a.hex();
    ASSERT_EQ(to_mpz(fa.double_()).hex(), mod_q(dbl).hex()) << a.hex();
  }
}

// What the additive operations give any 256-bit operands, canonical or not:
// sums and differences wrap mod 2^256, then one conditional correction by q
// (for canonical operands this is the residue mod q).
Mpz mod_2_256(const Mpz& z) {
  Mpz r;
  mpz_fdiv_r_2exp(r.get(), z.get(), 256);
  return r;
}
Mpz wrapping_add(const Mpz& a, const Mpz& b) {
  Mpz s;
  mpz_add(s.get(), a.get(), b.get());
  s = mod_2_256(s);
  if (mpz_cmp(s.get(), modulus().get()) >= 0) mpz_sub(s.get(), s.get(), modulus().get());
  return s;
}
Mpz wrapping_sub(const Mpz& a, const Mpz& b) {
  Mpz t;
  mpz_sub(t.get(), a.get(), b.get());
  if (mpz_sgn(t.get()) < 0) mpz_add(t.get(), t.get(), modulus().get());
  return mod_2_256(t);
}
Mpz wrapping_negate(const Mpz& a) {
  if (mpz_sgn(a.get()) == 0) return a;
  Mpz n;
  mpz_sub(n.get(), modulus().get(), a.get());
  return mod_2_256(n);
}

TEST(HelioseleneFieldOracleTest, AdditiveOperationsOnAnyValues) {
  Inputs in(9);
  for (int i = 0; i < kRounds; ++i) {
    const Mpz a = in.any(), b = i % 2 ? in.any() : in.canonical();
    const HelioseleneField fa = to_field(a), fb = to_field(b);
    ASSERT_EQ(to_mpz(fa + fb).hex(), wrapping_add(a, b).hex()) << a.hex() << " + " << b.hex();
    ASSERT_EQ(to_mpz(fb + fa).hex(), wrapping_add(b, a).hex()) << b.hex() << " + " << a.hex();
    ASSERT_EQ(to_mpz(fa - fb).hex(), wrapping_sub(a, b).hex()) << a.hex() << " - " << b.hex();
    ASSERT_EQ(to_mpz(fb - fa).hex(), wrapping_sub(b, a).hex()) << b.hex() << " - " << a.hex();
    ASSERT_EQ(to_mpz(-fa).hex(), wrapping_negate(a).hex()) << a.hex();
    ASSERT_EQ(to_mpz(fa.double_()).hex(), wrapping_add(a, a).hex()) << a.hex();
  }
}

// Products reduce any 256-bit operands, canonical or not.
TEST(HelioseleneFieldOracleTest, MultiplicationAndSquaring) {
  Inputs in(2);
  for (int i = 0; i < kRounds; ++i) {
    const Mpz a = i % 2 ? in.any() : in.canonical(), b = i % 3 ? in.canonical() : in.any();
    const HelioseleneField fa = to_field(a), fb = to_field(b);
    Mpz prod, sq;
    mpz_mul(prod.get(), a.get(), b.get());
    mpz_mul(sq.get(), a.get(), a.get());
    ASSERT_EQ(to_mpz(fa * fb).hex(), mod_q(prod).hex()) << a.hex() << " * " << b.hex();
    ASSERT_EQ(to_mpz(fa.square()).hex(), mod_q(sq).hex()) << a.hex();
  }
}

Mpz mul(const Mpz& a, const Mpz& b) {
  Mpz r;
  mpz_mul(r.get(), a.get(), b.get());
  return r;
}

std::array<uint8_t, 64> to_wide_bytes(const Mpz& z) {
  std::array<uint8_t, 64> w{};
  mpz_export(w.data(), nullptr, -1, 1, 0, 0, z.get());
  return w;
}

// 64-byte inputs: random ones, then 2^512 - 1, 2^511, q^2, (q - 1)^2,
// 2^384 + q, and multiples of q plus 0, 1, q - 1 and 2^192 - 1 (whose
// reductions end on the final subtraction's boundary and carry chain).
std::vector<std::array<uint8_t, 64>> wide_inputs(uint64_t seed) {
  Inputs in(seed);
  std::vector<std::array<uint8_t, 64>> inputs;
  for (int i = 0; i < kRounds; ++i) inputs.push_back(in.wide());
  std::array<uint8_t, 64> w{};
  w.fill(0xff);
  inputs.push_back(w);
  w.fill(0);
  w[63] = 0x80;
  inputs.push_back(w);
  Mpz q_minus_1 = modulus(), two_384_plus_q;
  mpz_sub_ui(q_minus_1.get(), q_minus_1.get(), 1);
  mpz_ui_pow_ui(two_384_plus_q.get(), 2, 384);
  mpz_add(two_384_plus_q.get(), two_384_plus_q.get(), modulus().get());
  for (const Mpz& z : {mul(modulus(), modulus()), mul(q_minus_1, q_minus_1), two_384_plus_q}) {
    inputs.push_back(to_wide_bytes(z));
  }
  for (int i = 0; i < 64; ++i) {
    const Mpz k = in.any();
    for (const char* r : {"0", "1", "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df52",
                          "ffffffffffffffffffffffffffffffffffffffffffffffff"}) {
      Mpz z = mul(k, modulus());
      mpz_add(z.get(), z.get(), Mpz(r).get());
      inputs.push_back(to_wide_bytes(z));
    }
  }
  return inputs;
}

#ifdef FCMP_HELIOSELENE_X86_64
// 256-bit operands for the products: the boundaries 0, 1, q - 1, q, q + 1,
// d, 2d, 2^64 - 1, 2^128 - 1, 2^192 - 1 (products by 1 that end on every
// limb's carry in the final subtraction), 2^255, some limb patterns,
// 2^255 - 1 and 2^256 - 1, then random values (canonical or not).
std::vector<Mpz> product_operands(uint64_t seed) {
  std::vector<Mpz> v;
  for (const char* hex : {"0", "1", "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df52",
                          "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df53",
                          "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df54",
                          "8cab7e2e6960ce8067af49720ee20ad", "11956fc5cd2c19d00cf5e92e41dc415a",
                          "ffffffffffffffff", "ffffffffffffffffffffffffffffffff",
                          "ffffffffffffffffffffffffffffffffffffffffffffffff",
                          "8000000000000000000000000000000000000000000000000000000000000000",
                          "ffffffffffffffff0000000000000000ffffffffffffffff0000000000000000",
                          "0000000000000000ffffffffffffffff0000000000000000ffffffffffffffff"}) {
    v.emplace_back(hex);
  }
  v.push_back(pow2_minus_1(255));
  v.push_back(pow2_minus_1(256));
  Inputs in(seed);
  for (int i = 0; i < kRounds / 4; ++i) v.push_back(i % 2 ? in.any() : in.canonical());
  return v;
}

// Both x86-64 kernel families (the dispatch picks one per CPU; the baseline
// one through its out-of-line entry points) and the portable reduction of the
// wide product, against GMP: every pair of boundary operands, random pairs,
// and the wide inputs of WideReduction.
TEST(HelioseleneFieldOracleTest, X86KernelFamiliesMatchGmp) {
  namespace x = fcmp::helioselene_field::x86_64;
  namespace f = fcmp::helioselene_field;
  const bool adx = x::cpu_has_adx();
  if (!adx) GTEST_LOG_(INFO) << "no BMI2/ADX: only the baseline kernels are checked";

  const std::vector<Mpz> ops = product_operands(7);
  constexpr size_t kBoundaries = 15;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < kBoundaries; ++i) {
    for (size_t j = 0; j < kBoundaries; ++j) pairs.emplace_back(i, j);
  }
  for (size_t i = kBoundaries; i < ops.size(); ++i) pairs.emplace_back(i, (i * 7 + 3) % ops.size());
  for (const auto& [i, j] : pairs) {
    const Mpz& a = ops[i];
    const Mpz& b = ops[j];
    const fcmp::U256 fa = to_field(a).value, fb = to_field(b).value;
    const std::string ab = mod_q(mul(a, b)).hex(), aa = mod_q(mul(a, a)).hex();
    ASSERT_EQ(to_mpz({x::mul_baseline_out_of_line(fa, fb)}).hex(), ab) << a.hex() << " * " << b.hex();
    ASSERT_EQ(to_mpz({x::square_baseline_out_of_line(fa)}).hex(), aa) << a.hex();
    ASSERT_EQ(to_mpz({f::reduce_wide_generic(fcmp::mul_wide(fa, fb))}).hex(), ab) << a.hex() << " * " << b.hex();
    ASSERT_EQ(to_mpz({f::reduce_wide_generic(fcmp::square_wide(fa))}).hex(), aa) << a.hex();
    if (adx) {
      ASSERT_EQ(to_mpz({x::mul_adx(fa, fb)}).hex(), ab) << a.hex() << " * " << b.hex();
      ASSERT_EQ(to_mpz({x::square_adx(fa)}).hex(), aa) << a.hex();
    }
  }

  for (const auto& bytes : wide_inputs(8)) {
    const fcmp::U512 w = fcmp::U512::from_le_bytes(bytes.data());
    const fcmp::Limb* l = w.limbs;
    const Mpz value = from_bytes(bytes.data(), bytes.size());
    const std::string expect = mod_q(value).hex();
    ASSERT_EQ(to_mpz({x::reduce_words_baseline(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7])}).hex(), expect)
        << value.hex();
    ASSERT_EQ(to_mpz({f::reduce_wide_generic(w)}).hex(), expect) << value.hex();
    if (adx) {
      ASSERT_EQ(to_mpz({x::reduce_words_adx(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7])}).hex(), expect)
          << value.hex();
    }
  }
}

// The additive kernels against the GMP model above and the portable code:
// every pair of boundary operands, random pairs (canonical or not), and
// canonical pairs whose sum lands on q - 1, q or q + 1 and whose difference
// lands on -1, 0 or 1, where the correction by q switches.
TEST(HelioseleneFieldOracleTest, X86AdditiveKernelsMatchGmp) {
  namespace x = fcmp::helioselene_field::x86_64;
  namespace f = fcmp::helioselene_field;
  const std::vector<Mpz> ops = product_operands(10);
  constexpr size_t kBoundaries = 15;
  std::vector<std::pair<Mpz, Mpz>> pairs;
  for (size_t i = 0; i < kBoundaries; ++i) {
    for (size_t j = 0; j < kBoundaries; ++j) pairs.emplace_back(ops[i], ops[j]);
  }
  for (size_t i = kBoundaries; i < ops.size(); ++i) pairs.emplace_back(ops[i], ops[(i * 7 + 3) % ops.size()]);
  Inputs in(11);
  for (int i = 0; i < 2000; ++i) {
    const Mpz a = in.canonical();
    Mpz q_minus_a;
    mpz_sub(q_minus_a.get(), modulus().get(), a.get());
    for (const char* delta : {"-1", "0", "1"}) {
      // b = q - a + delta (the sum is q + delta), c = a + delta.
      Mpz b, c;
      mpz_add(b.get(), q_minus_a.get(), Mpz(delta).get());
      mpz_add(c.get(), a.get(), Mpz(delta).get());
      for (const Mpz& other : {b, c}) {
        if (mpz_sgn(other.get()) >= 0 && mpz_cmp(other.get(), modulus().get()) < 0) pairs.emplace_back(a, other);
      }
    }
  }

  for (const auto& [a, b] : pairs) {
    const fcmp::U256 fa = to_field(a).value, fb = to_field(b).value;
    const bool canonical = mpz_cmp(a.get(), modulus().get()) < 0 && mpz_cmp(b.get(), modulus().get()) < 0;
    Mpz sum, diff, neg, dbl;
    mpz_add(sum.get(), a.get(), b.get());
    mpz_sub(diff.get(), a.get(), b.get());
    mpz_neg(neg.get(), a.get());
    mpz_mul_2exp(dbl.get(), a.get(), 1);
    const std::pair<Mpz, Mpz> cases[] = {{wrapping_add(a, b), mod_q(sum)},
                                         {wrapping_sub(a, b), mod_q(diff)},
                                         {wrapping_negate(a), mod_q(neg)},
                                         {wrapping_add(a, a), mod_q(dbl)}};
    const fcmp::U256 kernel[] = {x::add(fa, fb), x::sub(fa, fb), x::negate(fa), x::double_(fa)};
    const fcmp::U256 portable[] = {f::add_generic(fa, fb), f::sub_generic(fa, fb), f::negate_generic(fa),
                                   f::add_generic(fa, fa)};
    constexpr const char* kOps[] = {"+", "-", "neg", "double"};
    for (size_t k = 0; k < 4; ++k) {
      const std::string expect = cases[k].first.hex();
      if (canonical) {
        ASSERT_EQ(expect, cases[k].second.hex()) << kOps[k] << " " << a.hex() << ", " << b.hex();
      }
      ASSERT_EQ(to_mpz({kernel[k]}).hex(), expect) << kOps[k] << " " << a.hex() << ", " << b.hex();
      ASSERT_EQ(to_mpz({portable[k]}).hex(), expect) << kOps[k] << " " << a.hex() << ", " << b.hex();
    }
  }
}
#endif

TEST(HelioseleneFieldOracleTest, WideReduction) {
  for (const auto& bytes : wide_inputs(3)) {
    const Mpz expect = mod_q(from_bytes(bytes.data(), bytes.size()));
    ASSERT_EQ(to_mpz(HelioseleneField::wide_reduce(bytes)).hex(), expect.hex())
        << from_bytes(bytes.data(), bytes.size()).hex();
  }
}

TEST(HelioseleneFieldOracleTest, Inversion) {
  Inputs in(4);
  for (int i = 0; i < 3000; ++i) {
    const Mpz a = i % 4 ? in.canonical() : in.any();
    const auto r = to_field(a).invert();
    Mpz expect;
    const bool invertible = mpz_invert(expect.get(), a.get(), modulus().get()) != 0;
    ASSERT_EQ(r.is_some.unwrap_u8(), invertible ? 1 : 0) << a.hex();
    ASSERT_EQ(to_mpz(r.value).hex(), invertible ? expect.hex() : "0") << a.hex();
  }
}

// The root is the even one of the two roots of a (valid) or of -a (not
// valid); a value not below q never gets a valid root.
TEST(HelioseleneFieldOracleTest, SquareRoot) {
  Inputs in(5);
  int squares = 0, non_squares = 0;
  for (int i = 0; i < 3000; ++i) {
    const Mpz a = i % 4 ? in.canonical() : in.any();
    const bool canonical = mpz_cmp(a.get(), modulus().get()) < 0;
    const Mpz a_mod = mod_q(a);
    const bool square = mpz_legendre(a_mod.get(), modulus().get()) >= 0;
    const auto r = to_field(a).sqrt();
    const Mpz root = to_mpz(r.value);
    ASSERT_LT(mpz_cmp(root.get(), modulus().get()), 0) << a.hex();
    ASSERT_EQ(mpz_even_p(root.get()) != 0, true) << a.hex();
    Mpz root_sq, target;
    mpz_mul(root_sq.get(), root.get(), root.get());
    mpz_neg(target.get(), a_mod.get());
    ASSERT_EQ(mod_q(root_sq).hex(), square ? a_mod.hex() : mod_q(target).hex()) << a.hex();
    ASSERT_EQ(r.is_some.unwrap_u8(), square && canonical ? 1 : 0) << a.hex();
    (square ? squares : non_squares) += 1;
  }
  EXPECT_GT(squares, 1000);
  EXPECT_GT(non_squares, 1000);
}

TEST(HelioseleneFieldOracleTest, FromRepr) {
  Inputs in(6);
  for (int i = 0; i < kRounds; ++i) {
    const Mpz a = i % 2 ? in.any() : in.canonical();
    fcmp::Repr repr{};
    mpz_export(repr.data(), nullptr, -1, 1, 0, 0, a.get());
    const auto r = HelioseleneField::from_repr(repr);
    ASSERT_EQ(r.is_some.unwrap_u8(), mpz_cmp(a.get(), modulus().get()) < 0 ? 1 : 0) << a.hex();
    ASSERT_EQ(r.value.to_repr(), repr) << a.hex();
  }
}

}  // namespace
