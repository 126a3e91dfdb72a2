// GMP integers as the oracle of the 2^255 - 19 tests: conversions between
// mpz and the little-endian wide integers, the modulus, and a generator of
// inputs that mixes uniform values with extreme limb patterns and the
// boundaries of the field.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "crypto/ed25519/uint.h"

namespace fcmp::test {

class Mpz {
 public:
  Mpz() { mpz_init(v_); }
  explicit Mpz(const char* hex) { mpz_init_set_str(v_, hex, 16); }
  explicit Mpz(unsigned long n) { mpz_init_set_ui(v_, n); }
  Mpz(const Mpz& o) { mpz_init_set(v_, o.v_); }
  Mpz& operator=(const Mpz& o) {
    mpz_set(v_, o.v_);
    return *this;
  }
  ~Mpz() { mpz_clear(v_); }
  mpz_ptr get() { return v_; }
  mpz_srcptr get() const { return v_; }

  friend bool operator==(const Mpz& a, const Mpz& b) { return mpz_cmp(a.v_, b.v_) == 0; }
  friend std::ostream& operator<<(std::ostream& os, const Mpz& z) {
    std::vector<char> buf(mpz_sizeinbase(z.v_, 16) + 2);
    return os << "0x" << mpz_get_str(buf.data(), 16, z.v_);
  }

 private:
  mpz_t v_;
};

inline Mpz mpz_from_le(const uint8_t* bytes, size_t n) {
  Mpz z;
  mpz_import(z.get(), n, -1, 1, 0, 0, bytes);
  return z;
}

// The value of a wide integer (through its little-endian memory image).
template <size_t B>
Mpz to_mpz(const Uint<B>& v) {
  uint8_t bytes[B / 8];
  v.to_le_bytes(bytes);
  return mpz_from_le(bytes, sizeof(bytes));
}

// z as a wide integer; z must fit.
template <size_t B>
Uint<B> to_uint(const Mpz& z) {
  uint8_t bytes[B / 8] = {};
  EXPECT_LE(mpz_sizeinbase(z.get(), 2), B);
  size_t count = 0;
  mpz_export(bytes, &count, -1, 1, 0, 0, z.get());
  return Uint<B>::from_le_bytes(bytes);
}

inline const Mpz& p25519() {
  static const Mpz p("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed");
  return p;
}

inline Mpz pow2(unsigned bits) {
  Mpz z;
  mpz_ui_pow_ui(z.get(), 2, bits);
  return z;
}

inline Mpz add(const Mpz& a, const Mpz& b) {
  Mpz r;
  mpz_add(r.get(), a.get(), b.get());
  return r;
}

inline Mpz sub(const Mpz& a, const Mpz& b) {
  Mpz r;
  mpz_sub(r.get(), a.get(), b.get());
  return r;
}

inline Mpz mul(const Mpz& a, const Mpz& b) {
  Mpz r;
  mpz_mul(r.get(), a.get(), b.get());
  return r;
}

// Non-negative residue of a modulo m.
inline Mpz mod(const Mpz& a, const Mpz& m) {
  Mpz r;
  mpz_mod(r.get(), a.get(), m.get());
  return r;
}

inline Mpz mod_p(const Mpz& a) { return mod(a, p25519()); }

inline Mpz powm(const Mpz& a, const Mpz& e, const Mpz& m) {
  Mpz r;
  mpz_powm(r.get(), a.get(), e.get(), m.get());
  return r;
}

// Inputs of `bits` bits: boundary values first, then a mix of uniform
// values and values whose 32-bit words are 0, 1, all ones or random, which
// drive every carry path.
inline std::vector<Mpz> oracle_inputs(unsigned bits, size_t count, uint64_t seed) {
  const Mpz& p = p25519();
  const Mpz one(1ul);
  std::vector<Mpz> out = {Mpz(0ul), one, Mpz(2ul), sub(p, one), p, add(p, one), sub(pow2(255), one),
                          pow2(255), sub(pow2(256), one), sub(pow2(256), Mpz(38ul))};
  if (bits > 256) {
    out.push_back(sub(pow2(bits), one));
    out.push_back(mul(p, pow2(256)));
    out.push_back(sub(mul(p, pow2(256)), one));
    out.push_back(sub(mul(add(p, one), pow2(256)), one));
  }
  std::mt19937_64 rng(seed);
  std::vector<uint8_t> bytes(bits / 8);
  while (out.size() < count) {
    const bool patterned = rng() % 3 == 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
      uint32_t w = static_cast<uint32_t>(rng());
      if (patterned) {
        const uint32_t pick = static_cast<uint32_t>(rng() % 4);
        w = pick == 0 ? 0 : pick == 1 ? 1 : pick == 2 ? 0xffffffff : w;
      }
      std::memcpy(&bytes[i], &w, 4);
    }
    out.push_back(mpz_from_le(bytes.data(), bytes.size()));
  }
  return out;
}

}  // namespace fcmp::test
