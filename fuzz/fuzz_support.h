// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "crypto/ed25519/ff.h"

namespace fuzz {

// A failed property ends the run, so libFuzzer keeps the input.
inline void require(bool ok) {
  if (!ok) std::abort();
}

// The 32 bytes at bytes, as an encoding.
inline fcmp::Repr repr_at(const uint8_t* bytes) {
  fcmp::Repr r;
  std::memcpy(r.data(), bytes, 32);
  return r;
}

}  // namespace fuzz
