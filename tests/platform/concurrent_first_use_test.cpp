// Threads that race to the first use of every process-wide constant all get
// the one constant, fully built; the program's only test, so nothing else
// touches the constants first. Also run under ThreadSanitizer, which reports
// any unsynchronised construction or publication.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/divisor_curves.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/generators/hash_init.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

// What one thread saw: the constants' encodings and addresses, and the
// success of a C call that reads the interface's own T.
struct Seen {
  std::vector<fcmp::Repr> encodings;
  std::vector<const void*> addresses;
  int blind_code = 1;
};

Seen use_every_constant() {
  Seen seen;
  seen.encodings = {fcmp::EdwardsPoint::generator().to_bytes(), fcmp::T().to_bytes(),
                    fcmp::FCMP_PLUS_PLUS_U().to_bytes(),        fcmp::FCMP_PLUS_PLUS_V().to_bytes(),
                    fcmp::HELIOS_HASH_INIT().to_bytes(),        fcmp::SELENE_HASH_INIT().to_bytes()};
  seen.addresses = {&fcmp::T(),
                    &fcmp::FCMP_PLUS_PLUS_U(),
                    &fcmp::FCMP_PLUS_PLUS_V(),
                    &fcmp::HELIOS_HASH_INIT(),
                    &fcmp::SELENE_HASH_INIT(),
                    &fcmp::DivisorCurveAdapter<fcmp::EdwardsPoint>::interpolator_for_scalar_mul(),
                    &fcmp::DivisorCurveAdapter<fcmp::HeliosPoint>::interpolator_for_scalar_mul(),
                    &fcmp::DivisorCurveAdapter<fcmp::SelenePoint>::interpolator_for_scalar_mul()};
  std::array<uint8_t, 32> blind{};
  blind[0] = 7;
  fcmp_pp_prepared_blind* prepared = nullptr;
  seen.blind_code = blind_o_blind(blind.data(), &prepared);
  destroy_blinded_o_blind(prepared);
  return seen;
}

TEST(ConcurrentFirstUseTest, EveryThreadGetsTheOneConstant) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<Seen> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      seen[t] = use_every_constant();
    });
  }
  for (std::thread& thread : threads) thread.join();

  const Seen after = use_every_constant();
  EXPECT_EQ(after.blind_code, 0);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[t].encodings, after.encodings) << "thread " << t;
    EXPECT_EQ(seen[t].addresses, after.addresses) << "thread " << t;
    EXPECT_EQ(seen[t].blind_code, 0) << "thread " << t;
  }
}

}  // namespace
