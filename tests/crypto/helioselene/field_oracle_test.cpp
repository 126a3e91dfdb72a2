// Differential tests of the field against GMP integers, over random values,
// values built from extreme limbs (to drive every carry and fold), and the
// boundaries 0, 1, q - 1, 2^255 - 1 and 2^256 - 1.
#include <gmp.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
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

TEST(HelioseleneFieldOracleTest, WideReduction) {
  Inputs in(3);
  std::vector<std::array<uint8_t, 64>> inputs;
  for (int i = 0; i < kRounds; ++i) inputs.push_back(in.wide());
  // 2^512 - 1, 2^511, q^2, (q - 1)^2 and 2^384 + q.
  std::array<uint8_t, 64> w{};
  w.fill(0xff);
  inputs.push_back(w);
  w.fill(0);
  w[63] = 0x80;
  inputs.push_back(w);
  for (const Mpz& z : {[] { Mpz s; mpz_mul(s.get(), modulus().get(), modulus().get()); return s; }(),
                       [] { Mpz s = modulus(); mpz_sub_ui(s.get(), s.get(), 1); mpz_mul(s.get(), s.get(), s.get()); return s; }(),
                       [] { Mpz s; mpz_ui_pow_ui(s.get(), 2, 384); mpz_add(s.get(), s.get(), modulus().get()); return s; }()}) {
    w.fill(0);
    mpz_export(w.data(), nullptr, -1, 1, 0, 0, z.get());
    inputs.push_back(w);
  }
  for (const auto& bytes : inputs) {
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
