/*
 * Builds test blinds through the C interface: random_scalar_bytes encodes a scalar drawn from
 * DeterministicRandom, and CPreparedBlinds prepares its four handles, bundles them and releases
 * them. release leaves every member null, so a later prepare, a second release or the destructor
 * passes null rather than a handle already destroyed.
 */
#include "support/c_blinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "crypto/ed25519/scalar.h"
#include "support/test_support.h"

namespace fcmp::test {

Bytes32 random_scalar_bytes(uint64_t seed) {
  DeterministicRandom rng(seed);
  const Repr r = Scalar::random(rng).to_repr();
  Bytes32 out;
  std::copy(r.begin(), r.end(), out.begin());
  return out;
}

bool CPreparedBlinds::prepare(const std::array<Bytes32, 4>& scalars) {
  release();
  // The initializers run in order and all of them run, so every blind is attempted even after one
  // refuses; the loop below reports each failing code and the result is false if any failed.
  const int codes[4] = {blind_o_blind(scalars[0].data(), &o), blind_i_blind(scalars[1].data(), &i),
                        blind_i_blind_blind(scalars[2].data(), &i_blind_blind), blind_c_blind(scalars[3].data(), &c)};
  for (const int code : codes) EXPECT_EQ(code, 0);
  return std::all_of(std::begin(codes), std::end(codes), [](int code) { return code == 0; });
}

fcmp_pp_output_blinds* CPreparedBlinds::bundle() const {
  fcmp_pp_output_blinds* out = nullptr;
  EXPECT_EQ(output_blinds_new(o, i, i_blind_blind, c, &out), 0);
  return out;
}

void CPreparedBlinds::release() {
  destroy_blinded_o_blind(std::exchange(o, nullptr));
  destroy_blinded_i_blind(std::exchange(i, nullptr));
  destroy_blinded_i_blind_blind(std::exchange(i_blind_blind, nullptr));
  destroy_blinded_c_blind(std::exchange(c, nullptr));
}

}  // namespace fcmp::test
