// The Ed25519 batch verifier on equations built with libsodium: groups of
// (scalar, point) pairs that sum to the identity, in the 7 + 4 + 4 + 4 shape
// of one proof.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <vector>

#include "multiexp/batch.h"
#include "support/test_support.h"

namespace fcmp {
namespace {

using Pair = BatchVerifier::Pair;

// Copies libsodium's 32 little-endian scalar bytes into a Repr. A rejected encoding is logged as a
// test failure through is_some, but the value is still returned so the test can carry on.
Scalar scalar_from(const uint8_t bytes[32]) {
  Repr r;
  std::copy(bytes, bytes + 32, r.begin());
  const CtOption<Scalar> s = Scalar::from_repr(r);
  EXPECT_EQ(s.is_some.unwrap_u8(), 1);
  return s.value;
}

// Does the same as scalar_from for a point encoding: a failure to decode is logged and the test
// keeps going.
EdwardsPoint point_from(const uint8_t bytes[32]) {
  Repr r;
  std::copy(bytes, bytes + 32, r.begin());
  const CtOption<EdwardsPoint> p = EdwardsPoint::from_bytes(r);
  EXPECT_EQ(p.is_some.unwrap_u8(), 1);
  return p.value;
}

// K pairs (a_1, Q_1) .. (a_{K-1}, Q_{K-1}), (-1, P) with P = sum a_j Q_j, all
// computed by libsodium.
template <size_t K>
std::array<Pair, K> valid_group() {
  // The static local means sodium_init runs once per instantiation (valid_group<7> and
  // valid_group<4> each get their own). sodium_init returns 1 when already initialised, so the
  // check accepts both 0 and 1.
  static const int sodium_ready = sodium_init();
  EXPECT_GE(sodium_ready, 0);
  std::array<Pair, K> pairs;
  uint8_t sum[32];
  bool have_sum = false;
  // Builds K-1 pairs, each with Q_j = r·G for a fresh random r, and accumulates a_j·Q_j into sum.
  // For K = 4, three terms are summed and the fourth pair (-1, sum) brings the group total to the
  // identity.
  for (size_t j = 0; j + 1 < K; ++j) {
    uint8_t a[32], r[32], q[32], term[32];
    crypto_core_ed25519_scalar_random(a);
    crypto_core_ed25519_scalar_random(r);
    EXPECT_EQ(crypto_scalarmult_ed25519_base_noclamp(q, r), 0);
    EXPECT_EQ(crypto_scalarmult_ed25519_noclamp(term, a, q), 0);
    // The first term seeds sum directly, so no identity encoding is needed as a starting value.
    if (have_sum) {
      EXPECT_EQ(crypto_core_ed25519_add(sum, sum, term), 0);
    } else {
      std::copy(term, term + 32, sum);
      have_sum = true;
    }
    pairs[j] = {scalar_from(a), point_from(q)};
  }
  // {1} sets byte 0 and zeroes the rest, which is the scalar 1 in little-endian order. Negating it
  // gives l - 1, that is -1 mod l.
  uint8_t one[32] = {1}, minus_one[32];
  crypto_core_ed25519_scalar_negate(minus_one, one);
  pairs[K - 1] = {scalar_from(minus_one), point_from(sum)};
  return pairs;
}

// The four equations of one proof: 7 pairs, then three groups of 4.
struct ProofShape {
  // Every ProofShape that is built draws new random groups. Copying a ProofShape copies these
  // values.
  std::array<Pair, 7> first = valid_group<7>();
  std::array<std::array<Pair, 4>, 3> rest = {valid_group<4>(), valid_group<4>(), valid_group<4>()};

  // Maps group 0 to first and groups 1 to 3 to rest[group - 1]. For example, (2, 3) gives
  // rest[1][3].
  Pair& at(size_t group, size_t j) { return group == 0 ? first[j] : rest[group - 1][j]; }
  size_t size(size_t group) const { return group == 0 ? first.size() : 4; }

  void queue_into(BatchVerifier& batch) const {
    batch.queue(first);
    for (const auto& group : rest) batch.queue(group);
  }
};

TEST(BatchVerifierTest, EmptyBatchIsTrue) {
  const BatchVerifier batch;
  EXPECT_TRUE(batch.verify_vartime());
}

TEST(BatchVerifierTest, ValidProofsVerifyRepeatedlyAndAfterMoreQueuing) {
  // Verifying twice checks that verify_vartime leaves the queued groups in place.
  BatchVerifier batch(4);
  ProofShape().queue_into(batch);
  EXPECT_TRUE(batch.verify_vartime());
  EXPECT_TRUE(batch.verify_vartime());

  // Two more proofs make 57 pairs, past the switch to buckets.
  ProofShape().queue_into(batch);
  ProofShape().queue_into(batch);
  // Three proofs of four equations each give 12 groups.
  EXPECT_EQ(batch.group_count(), 12u);
  EXPECT_TRUE(batch.verify_vartime());

  auto bad = valid_group<4>();
  // Adding 1 to a_1 leaves this group summing to Q_1 instead of the identity. One false group
  // makes the whole batch false, and it stays false on repeated calls.
  bad[0].first += Scalar::ONE;
  batch.queue(bad);
  EXPECT_FALSE(batch.verify_vartime());
  EXPECT_FALSE(batch.verify_vartime());
}

TEST(BatchVerifierTest, SingleGroupVerifiesExactlyItsOwnEquation) {
  const auto good = valid_group<4>();
  BatchVerifier ok;
  ok.queue(good);
  EXPECT_TRUE(ok.verify_vartime());

  // s*G - P = 0 with P = (s + 1)*G: off by one generator.
  auto off = good;
  off[0].first += Scalar::ONE;
  BatchVerifier bad;
  bad.queue(off);
  EXPECT_FALSE(bad.verify_vartime());
}

// One corrupted scalar or point anywhere in the proof, whichever group it is
// in, makes the batch false.
TEST(BatchVerifierTest, AnyCorruptedPairFailsTheBatch) {
  // Covers 7 + 4 + 4 + 4 = 19 pairs, each with both kinds of corruption, for 38 batches. Each
  // batch starts from a copy of the same proof, so only one pair differs.
  const ProofShape proof;
  for (size_t group = 0; group < 4; ++group) {
    for (size_t j = 0; j < proof.size(group); ++j) {
      for (bool corrupt_point : {false, true}) {
        SCOPED_TRACE(testing::Message() << "group " << group << " pair " << j
                                        << (corrupt_point ? " point" : " scalar"));
        ProofShape corrupted = proof;
        Pair& pair = corrupted.at(group, j);
        if (corrupt_point) {
          // Adding G to Q_j moves the group sum by a_j·G. Adding 1 to the scalar, on the other
          // branch, moves it by Q_j.
          pair.second += EdwardsPoint::generator();
        } else {
          pair.first += Scalar::ONE;
        }
        BatchVerifier batch;
        corrupted.queue_into(batch);
        EXPECT_FALSE(batch.verify_vartime());
      }
    }
  }
}

// The value of 64 bytes modulo l, by libsodium.
Scalar reduce_wide(const uint8_t* wide) {
  // Reads wide as a 64-byte little-endian integer and returns it reduced into [0, l).
  uint8_t copy[64], reduced[32];
  std::copy(wide, wide + 64, copy);
  crypto_core_ed25519_scalar_reduce(reduced, copy);
  return scalar_from(reduced);
}

// Hands out scripted 64-byte draws first, then deterministic bytes.
struct ScriptedRandom {
  // Scripted entries are used in order. The entry index is the count of draws already handed out.
  std::vector<std::vector<uint8_t>> script;
  test::DeterministicRandom fallback{99};
  std::vector<std::vector<uint8_t>> handed_out;

  // resize cuts a scripted entry to len bytes or zero-pads it. Once the script is used up, bytes
  // come from fallback. Every draw is logged exactly as given, so a test can recompute the weights
  // from handed_out.
  void fill_bytes(uint8_t* out, size_t len) {
    std::vector<uint8_t> bytes(len);
    if (handed_out.size() < script.size()) {
      bytes = script[handed_out.size()];
      bytes.resize(len);
    } else {
      fallback.fill_bytes(bytes.data(), len);
    }
    std::copy(bytes.begin(), bytes.end(), out);
    handed_out.push_back(bytes);
  }
};

void expect_weighted(std::span<const Pair> stored, const std::array<Pair, 4>& input,
                     const Scalar& weight) {
  // Each stored scalar must equal input scalar × weight as computed by libsodium, and each stored
  // point must be the input point unchanged.
  ASSERT_EQ(stored.size(), input.size());
  for (size_t j = 0; j < input.size(); ++j) {
    uint8_t expected[32];
    const Repr s = input[j].first.to_repr(), u = weight.to_repr();
    crypto_core_ed25519_scalar_mul(expected, s.data(), u.data());
    EXPECT_EQ(stored[j].first, scalar_from(expected)) << j;
    EXPECT_EQ(stored[j].second.to_bytes(), input[j].second.to_bytes()) << j;
  }
}

TEST(BatchVerifierTest, FirstGroupUnweightedLaterGroupsFreshWeights) {
  const auto first = valid_group<4>(), second = valid_group<4>(), third = valid_group<4>();
  ScriptedRandom rng;
  BatchVerifier batch;
  batch.queue(rng, first);
  // The first group takes no draw at all, and its pairs are stored exactly as given.
  EXPECT_TRUE(rng.handed_out.empty());
  for (size_t j = 0; j < first.size(); ++j) {
    EXPECT_EQ(batch.group(0)[j].first, first[j].first);
    EXPECT_EQ(batch.group(0)[j].second.to_bytes(), first[j].second.to_bytes());
  }

  batch.queue(rng, second);
  batch.queue(rng, third);
  // Each later group takes one 64-byte draw, and that draw reduced mod l is its weight.
  ASSERT_EQ(rng.handed_out.size(), 2u);
  EXPECT_EQ(rng.handed_out[0].size(), 64u);
  EXPECT_EQ(rng.handed_out[1].size(), 64u);
  const Scalar u2 = reduce_wide(rng.handed_out[0].data());
  const Scalar u3 = reduce_wide(rng.handed_out[1].data());
  EXPECT_FALSE(u2 == u3);
  expect_weighted(batch.group(1), second, u2);
  expect_weighted(batch.group(2), third, u3);
  EXPECT_TRUE(batch.verify_vartime());
}

// A draw that reduces to zero is discarded and drawn again, whether its bytes
// are zero or a multiple of l.
TEST(BatchVerifierTest, ZeroWeightIsDrawnAgain) {
  std::vector<uint8_t> l_bytes(64, 0), two_l_bytes(64, 0);
  uint8_t one[32] = {1}, l[32];
  // l = -1 + 1 as an unreduced 256-bit value: (l - 1) + 1 with carries.
  crypto_core_ed25519_scalar_negate(l, one);
  unsigned carry = 1;
  for (size_t i = 0; i < 32; ++i) {
    const unsigned v = l[i] + carry;
    l_bytes[i] = static_cast<uint8_t>(v);
    carry = v >> 8;
  }
  carry = 0;
  // Doubles l_bytes into two_l_bytes, carrying between bytes. Going through byte 32 lets a carry
  // out of byte 31 land there.
  for (size_t i = 0; i < 33; ++i) {
    const unsigned v = 2u * l_bytes[i] + carry;
    two_l_bytes[i] = static_cast<uint8_t>(v);
    carry = v >> 8;
  }
  const std::vector<std::vector<uint8_t>> zero_draws = {std::vector<uint8_t>(64, 0), l_bytes,
                                                        two_l_bytes};
  for (const auto& zero_draw : zero_draws) {
    SCOPED_TRACE(test::to_hex(zero_draw));
    ASSERT_TRUE(reduce_wide(zero_draw.data()) == Scalar::ZERO);
    const auto first = valid_group<4>(), second = valid_group<4>();
    ScriptedRandom rng;
    // The script holds only the zero draw, so the weight for second starts at zero. The verifier
    // has to draw again from fallback, which is why two draws are expected.
    rng.script = {zero_draw};
    BatchVerifier batch;
    batch.queue(rng, first);
    batch.queue(rng, second);
    ASSERT_EQ(rng.handed_out.size(), 2u);
    const Scalar weight = reduce_wide(rng.handed_out[1].data());
    EXPECT_FALSE(weight == Scalar::ZERO);
    expect_weighted(batch.group(1), second, weight);
  }
}

}  // namespace
}  // namespace fcmp
