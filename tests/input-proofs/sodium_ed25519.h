// Ed25519 points and scalars through libsodium alone, the oracle the SA+L
// and re-randomisation tests check the library against.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace fcmp::test::sodium {

using Bytes32 = std::array<uint8_t, 32>;

inline Bytes32 at(const uint8_t* p) {
  Bytes32 b;
  std::memcpy(b.data(), p, 32);
  return b;
}

inline Bytes32 hex32(const char* hex) {
  Bytes32 b{};
  EXPECT_EQ(sodium_hex2bin(b.data(), b.size(), hex, 64, nullptr, nullptr, nullptr), 0) << hex;
  return b;
}

// The generators T, U and V by their published encodings, and G.
inline const Bytes32 kT = hex32("dc42e1d3307b2d4b3b02729abe577e231d79478141cb5b310ca9fa6e127616a3");
inline const Bytes32 kU = hex32("8a948e2854073aa0bcb82f863c80865b5cc9be179723fc1cbf1c25b885597e54");
inline const Bytes32 kV = hex32("1a423509f7675e912011d14b5610a857ddd588733413b515e003bc4055855bf1");
inline const Bytes32 kG = hex32("5866666666666666666666666666666666666666666666666666666666666666");

inline Bytes32 random_scalar() {
  Bytes32 s;
  crypto_core_ed25519_scalar_random(s.data());
  return s;
}
inline Bytes32 random_point() {
  Bytes32 p;
  crypto_core_ed25519_random(p.data());
  return p;
}

// k * P; k and the result must not give the identity (libsodium refuses it).
inline Bytes32 mul(const Bytes32& k, const Bytes32& P) {
  Bytes32 out{};
  EXPECT_EQ(crypto_scalarmult_ed25519_noclamp(out.data(), k.data(), P.data()), 0);
  return out;
}
inline Bytes32 add(const Bytes32& P, const Bytes32& Q) {
  Bytes32 out{};
  EXPECT_EQ(crypto_core_ed25519_add(out.data(), P.data(), Q.data()), 0);
  return out;
}
inline Bytes32 sub(const Bytes32& P, const Bytes32& Q) {
  Bytes32 out{};
  EXPECT_EQ(crypto_core_ed25519_sub(out.data(), P.data(), Q.data()), 0);
  return out;
}

inline Bytes32 smul(const Bytes32& a, const Bytes32& b) {
  Bytes32 out;
  crypto_core_ed25519_scalar_mul(out.data(), a.data(), b.data());
  return out;
}
inline Bytes32 sadd(const Bytes32& a, const Bytes32& b) {
  Bytes32 out;
  crypto_core_ed25519_scalar_add(out.data(), a.data(), b.data());
  return out;
}
inline Bytes32 sneg(const Bytes32& a) {
  Bytes32 out;
  crypto_core_ed25519_scalar_negate(out.data(), a.data());
  return out;
}

}  // namespace fcmp::test::sodium
