/*
 * Wraps a libsodium BLAKE2b state with a fixed personalisation. Construct it, feed it with update,
 * then call finalize_as_scalar once; the destructor wipes the state.
 */
#include "input-proofs/sal/blake2b_varnok.h"

#include <array>

#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {
namespace {

// Six letters, then ten zero bytes from value-initialisation, fill the 16-byte personalisation
// field.
constexpr std::array<uint8_t, crypto_generichash_blake2b_PERSONALBYTES> kPersonal{
    'V', 'a', 'r', 'n', 'o', 'k'};

}  // namespace

// Initialises with no key (null pointer, length 0), a 64-byte output and a null salt; any failure
// is fatal.
Blake2bVarnok::Blake2bVarnok() {
  // A null salt is sixteen zero bytes in the parameter block.
  if (crypto_generichash_blake2b_init_salt_personal(&state_, nullptr, 0, 64, nullptr,
                                                    kPersonal.data()) != 0) {
    panic("BLAKE2b initialisation failed");
  }
}

Blake2bVarnok::~Blake2bVarnok() { wipe_value(state_); }

void Blake2bVarnok::update(std::span<const uint8_t> bytes) {
  crypto_generichash_blake2b_update(&state_, bytes.data(), bytes.size());
}

Scalar Blake2bVarnok::finalize_as_scalar() {
  std::array<uint8_t, 64> digest;
  if (crypto_generichash_blake2b_final(&state_, digest.data(), digest.size()) != 0) {
    panic("BLAKE2b finalisation failed");
  }
  // The full 64-byte digest is reduced to a scalar, then the local digest buffer is wiped.
  const Scalar c = Scalar::from_uniform_bytes(digest);
  wipe_value(digest);
  return c;
}

}  // namespace fcmp
