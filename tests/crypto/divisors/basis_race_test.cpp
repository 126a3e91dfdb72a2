// Eight threads race for the first use of each curve's interpolation basis:
// the basis is built once and every thread gets the same instance. A program
// of its own, so that no earlier test has built a basis already.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/helioselene/divisor_curves.h"

namespace fcmp {
namespace {

constexpr size_t kThreads = 8;

TEST(BasisRace, ConcurrentFirstUsersShareOneInstance) {
  // seen[t][c]: the basis of curve c as thread t saw it.
  std::array<std::array<const void*, 3>, kThreads> seen{};
  std::array<std::array<size_t, 3>, kThreads> sizes{};
  std::atomic<size_t> ready{0};
  std::atomic<bool> go{false};

  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      // Each thread starts with a different curve, so every basis has
      // several first users at once.
      for (size_t i = 0; i < 3; ++i) {
        const size_t c = (t + i) % 3;
        if (c == 0) {
          const auto& b = DivisorCurveAdapter<EdwardsPoint>::interpolator_for_scalar_mul();
          seen[t][c] = &b;
          sizes[t][c] = b.size();
        } else if (c == 1) {
          const auto& b = DivisorCurveAdapter<HeliosPoint>::interpolator_for_scalar_mul();
          seen[t][c] = &b;
          sizes[t][c] = b.size();
        } else {
          const auto& b = DivisorCurveAdapter<SelenePoint>::interpolator_for_scalar_mul();
          seen[t][c] = &b;
          sizes[t][c] = b.size();
        }
      }
    });
  }
  while (ready.load() != kThreads) std::this_thread::yield();
  go.store(true);
  for (auto& th : threads) th.join();

  const std::array<const void*, 3> after = {&DivisorCurveAdapter<EdwardsPoint>::interpolator_for_scalar_mul(),
                                            &DivisorCurveAdapter<HeliosPoint>::interpolator_for_scalar_mul(),
                                            &DivisorCurveAdapter<SelenePoint>::interpolator_for_scalar_mul()};
  const std::array<size_t, 3> expected_sizes = {129, 131, 131};
  for (size_t t = 0; t < kThreads; ++t) {
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(seen[t][c], after[c]) << "thread " << t << " curve " << c;
      EXPECT_EQ(sizes[t][c], expected_sizes[c]) << "thread " << t << " curve " << c;
    }
  }
  EXPECT_NE(after[1], after[0]);  // Ed25519 and Helios share the field, not the basis
}

}  // namespace
}  // namespace fcmp
