// Pippenger's bucket method: per digit position, points are added into the
// bucket of their digit and the buckets are summed by a running total. Best
// for many pairs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "multiexp/pair.h"
#include "multiexp/prep_bits.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// Sum of scalar_i * point_i over at least two pairs. Operations and memory
// accesses depend only on the pair count and w: every pair reads and writes
// back every bucket at every position, and bucket 0 collects the zero
// digits but never enters the sum.
template <Group G>
G pippenger(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(pairs.size() >= 2, "pippenger needs at least two pairs");
  const ScalarDigits digits = prep_bits<G>(pairs, w);
  const size_t buckets_per_position = size_t{1} << w;
  const size_t positions = digits.per_scalar();
  SecretVec<G> buckets(buckets_per_position, G::identity());

  G res = G::identity();
  G acc = G::identity();
  G running = G::identity();
  for (size_t b = positions; b-- > 0;) {
    if (b != positions - 1) {
      for (uint8_t k = 0; k < w; ++k) res = res.double_();
    }
    for (G& bucket : buckets) bucket = G::identity();
    for (size_t i = 0; i < pairs.size(); ++i) {
      const uint8_t d = digits.get(i, b);
      acc = G::identity();
      for (size_t t = 0; t < buckets_per_position; ++t) {
        acc = G::conditional_select(acc, buckets[t], digit_equals(d, t));
      }
      acc += pairs[i].second;
      for (size_t t = 0; t < buckets_per_position; ++t) {
        buckets[t] = G::conditional_select(buckets[t], acc, digit_equals(d, t));
      }
    }
    running = G::identity();
    for (size_t j = buckets_per_position - 1; j >= 1; --j) {
      running += buckets[j];
      res += running;
    }
  }
  wipe_point(acc);
  wipe_point(running);
  for (G& bucket : buckets) wipe_point(bucket);
  return res;
}

// The same sum in variable time: zero digits are skipped, buckets indexed
// directly, and empty buckets above the highest filled one cost nothing.
template <Group G>
G pippenger_vartime(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(pairs.size() >= 2, "pippenger needs at least two pairs");
  const ScalarDigits digits = prep_bits<G>(pairs, w);
  const size_t buckets_per_position = size_t{1} << w;
  const size_t positions = digits.per_scalar();
  Vec<G> buckets(buckets_per_position, G::identity());
  std::array<bool, size_t{1} << kMaxWindow> filled{};

  G res = G::identity();
  for (size_t b = positions; b-- > 0;) {
    if (b != positions - 1) {
      for (uint8_t k = 0; k < w; ++k) res = res.double_();
    }
    filled.fill(false);
    for (size_t i = 0; i < pairs.size(); ++i) {
      const uint8_t d = digits.get(i, b);
      if (d == 0) continue;
      if (filled[d]) {
        buckets[d] += pairs[i].second;
      } else {
        buckets[d] = pairs[i].second;
        filled[d] = true;
      }
    }
    G running = G::identity();
    bool running_started = false;
    for (size_t j = buckets_per_position - 1; j >= 1; --j) {
      if (filled[j]) {
        if (running_started) {
          running += buckets[j];
        } else {
          running = buckets[j];
          running_started = true;
        }
      }
      if (running_started) res += running;
    }
  }
  return res;
}

}  // namespace fcmp
