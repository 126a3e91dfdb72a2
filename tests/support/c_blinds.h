// Blinds made through the C interface for the tests: canonical scalar
// bytes from a seed, and the four prepared blinds of one output with their
// bundle.
#pragma once

#include <array>
#include <cstdint>

#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp::test {

using Bytes32 = std::array<uint8_t, 32>;

// The encoding of a scalar drawn from DeterministicRandom(seed).
Bytes32 random_scalar_bytes(uint64_t seed);

// The o, i, i_blind_blind and c blinds prepared by blind_o_blind,
// blind_i_blind, blind_i_blind_blind and blind_c_blind. Each still held is
// released on destruction; a test that releases one itself nulls it.
struct CPreparedBlinds {
  fcmp_pp_prepared_blind* o = nullptr;
  fcmp_pp_i_blind* i = nullptr;
  fcmp_pp_prepared_blind* i_blind_blind = nullptr;
  fcmp_pp_prepared_blind* c = nullptr;

  CPreparedBlinds() = default;
  CPreparedBlinds(const CPreparedBlinds&) = delete;
  CPreparedBlinds& operator=(const CPreparedBlinds&) = delete;
  ~CPreparedBlinds() { release(); }

  // Prepares all four from their scalars, in that order; false, with a
  // test failure, when any function refuses.
  [[nodiscard]] bool prepare(const std::array<Bytes32, 4>& scalars);
  // The bundle of output_blinds_new; null, with a test failure, when it
  // refuses.
  fcmp_pp_output_blinds* bundle() const;
  // Releases the four now.
  void release();
};

}  // namespace fcmp::test
