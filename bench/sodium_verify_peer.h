// The peer every proof benchmark is measured against: one libsodium Ed25519
// signature verification, so figures read as "signature verifications".
#pragma once

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>

namespace fcmp::bench {

inline void BM_SodiumVerifyDetached(benchmark::State& state) {
  if (sodium_init() < 0) state.SkipWithError("sodium_init failed");
  const std::array<uint8_t, 32> message{7};
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_keypair(pk, sk);
  crypto_sign_detached(sig, nullptr, message.data(), message.size(), sk);
  for (auto _ : state) {
    const int rc = crypto_sign_verify_detached(sig, message.data(), message.size(), pk);
    if (rc != 0) state.SkipWithError("signature rejected");
    benchmark::DoNotOptimize(rc);
  }
}

}  // namespace fcmp::bench
