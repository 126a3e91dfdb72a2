// BLAKE2b with a 64-byte digest, no key and the personalisation "Varnok"
// followed by ten zero bytes (salt zero, fanout and depth 1): the hash of
// the SA+L challenge.
#pragma once

#include <sodium/crypto_generichash_blake2b.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519/scalar.h"

namespace fcmp {

class Blake2bVarnok {
 public:
  Blake2bVarnok();
  ~Blake2bVarnok();
  Blake2bVarnok(const Blake2bVarnok&) = delete;
  Blake2bVarnok& operator=(const Blake2bVarnok&) = delete;

  void update(std::span<const uint8_t> bytes);
  // The 64-byte digest reduced modulo l; the state is spent afterwards.
  Scalar finalize_as_scalar();

 private:
  crypto_generichash_blake2b_state state_;
};

}  // namespace fcmp
