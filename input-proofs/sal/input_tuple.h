// The public tuple of one input: the re-randomised output key O~, key-image
// generator I~, blind commitment R and amount commitment C~, each as a
// 32-byte compressed Ed25519 point, in this order. Proofs hash these bytes
// as they are.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/ed25519/ff.h"

namespace fcmp {

struct InputTuple {
  static constexpr size_t kSize = 128;

  std::array<uint8_t, kSize> bytes{};

  Repr o_tilde() const { return item(0); }
  Repr i_tilde() const { return item(1); }
  Repr r() const { return item(2); }
  Repr c_tilde() const { return item(3); }

  static InputTuple from(const uint8_t* bytes) {
    InputTuple t;
    std::copy_n(bytes, kSize, t.bytes.begin());
    return t;
  }

  friend bool operator==(const InputTuple&, const InputTuple&) = default;

 private:
  Repr item(size_t i) const {
    Repr r;
    std::copy_n(bytes.begin() + 32 * i, 32, r.begin());
    return r;
  }
};

}  // namespace fcmp
