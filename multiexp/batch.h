// Batch verification of Ed25519 equations: many groups of (scalar, point)
// pairs, each claimed to sum to the identity, are checked together by one
// variable-time multi-scalar multiplication of their randomly weighted sum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "multiexp/pair.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {

class BatchVerifier {
 public:
  using Pair = MultiexpPair<EdwardsPoint>;

  // An empty batch with room reserved for capacity groups.
  explicit BatchVerifier(size_t capacity = 0) { groups_.reserve(capacity); }
  // Sets every queued scalar to zero and every point to the identity, then
  // zero-fills all storage before it is released.
  ~BatchVerifier();
  BatchVerifier(BatchVerifier&&) noexcept = default;
  BatchVerifier(const BatchVerifier&) = delete;
  BatchVerifier& operator=(const BatchVerifier&) = delete;
  BatchVerifier& operator=(BatchVerifier&&) = delete;

  // Appends one group of pairs that should sum to the identity, with every
  // scalar multiplied by the group's weight: 1 for the first group of an
  // empty batch, otherwise a fresh uniformly random non-zero scalar drawn as
  // 64 bytes from rng (drawn again while it reduces to zero).
  template <size_t K, RandomSource R>
  void queue(R& rng, std::array<Pair, K> pairs) {
    Scalar weight = groups_.empty() ? Scalar::ONE : draw_weight(rng);
    SecretVec<Pair> group;
    group.reserve(K);
    for (Pair& pair : pairs) {
      group.emplace_back(pair.first * weight, pair.second);
      wipe_value(pair.first);
    }
    wipe_value(weight);
    groups_.push_back(std::move(group));
  }

  // queue with the operating system's random generator.
  template <size_t K>
  void queue(std::array<Pair, K> pairs) {
    OsRandom rng;
    queue(rng, pairs);
  }

  // True exactly when the weighted sum of every queued pair is the identity;
  // an empty batch is true. The batch is unchanged: more groups may be queued
  // and verify_vartime called again.
  bool verify_vartime() const;

  size_t group_count() const { return groups_.size(); }
  // The stored (weighted) pairs of group i, in queue order.
  std::span<const Pair> group(size_t i) const {
    check(i < groups_.size(), "batch group index out of range");
    return groups_[i];
  }

 private:
  template <RandomSource R>
  static Scalar draw_weight(R& rng) {
    std::array<uint8_t, 64> wide;
    Scalar weight;
    do {
      secure_wipe(wide.data(), wide.size());
      rng.fill_bytes(wide.data(), wide.size());
      weight = Scalar::from_uniform_bytes(wide);
    } while (weight.is_zero().unwrap_u8() == 1);
    secure_wipe(wide.data(), wide.size());
    return weight;
  }

  SecretVec<SecretVec<Pair>> groups_;
};

}  // namespace fcmp
