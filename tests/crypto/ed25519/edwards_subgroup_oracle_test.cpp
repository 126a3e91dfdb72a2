// The prime-order-subgroup test of EdwardsPoint::from_bytes against
// libsodium on thousands of inputs: points with every torsion component,
// every encoding of a point of small order, every y of 2^255 - 19 or more,
// and random strings that do or do not decompress. Native only: libsodium's
// own test multiplies by the group order, too slow for the emulated runs.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Repr;

Repr repr(const std::string& hex) {
  Repr r{};
  const auto bytes = fcmp::test::from_hex(hex);
  EXPECT_EQ(bytes.size(), r.size()) << hex;
  std::memcpy(r.data(), bytes.data(), r.size());
  return r;
}

std::string hex(const Repr& r) { return fcmp::test::to_hex(r.data(), r.size()); }

Repr with_sign_flipped(Repr r) {
  r[31] ^= 0x80;
  return r;
}

// The encoding with y reduced modulo p and the sign bit kept: y of
// 2^255 - 19 + k (k < 19) is ff..ff7f with low byte 0xed + k.
Repr reduce_y(Repr r) {
  bool at_least_p = (r[31] & 0x7f) == 0x7f && r[0] >= 0xed;
  for (size_t i = 1; i < 31; ++i) at_least_p &= r[i] == 0xff;
  if (!at_least_p) return r;
  Repr reduced{};
  reduced[0] = static_cast<uint8_t>(r[0] - 0xed);
  reduced[31] = r[31] & 0x80;
  return reduced;
}

// Whether from_bytes must accept: the encodings of the identity (y = 1
// modulo p, either sign bit; libsodium refuses it as a point of small
// order), and what libsodium's validity test accepts once y is reduced.
bool oracle_valid(const Repr& r) {
  Repr y = reduce_y(r);
  y[31] &= 0x7f;
  Repr one{};
  one[0] = 1;
  if (y == one) return true;
  return crypto_core_ed25519_is_valid_point(reduce_y(r).data()) == 1;
}

// Whether libsodium can decompress the bytes at all: its point addition
// refuses exactly those it cannot.
bool sodium_decompresses(const Repr& r) {
  Repr identity{}, sum;
  identity[0] = 1;
  return crypto_core_ed25519_add(sum.data(), r.data(), identity.data()) == 0;
}

enum class Verdict { kAllAccepted, kNoneAccepted, kMixed };

struct Family {
  std::string name;
  std::vector<Repr> inputs;
  Verdict expected;
};

std::vector<Family> families() {
  std::vector<Repr> small_order;
  for (const auto& rec : fcmp::test::read_fixture("ed25519_small_order.txt")) {
    small_order.push_back(repr(rec[1]));
  }
  std::vector<Family> out;

  // P + k*T for random P of the subgroup and T of order 8, and their
  // negations: accepted exactly when k = 0.
  constexpr int kPerTorsion = 500;
  for (size_t k = 0; k < small_order.size(); ++k) {
    Family f{"subgroup point + " + std::to_string(k) + " * T8", {},
             k == 0 ? Verdict::kAllAccepted : Verdict::kNoneAccepted};
    for (int i = 0; i < kPerTorsion; ++i) {
      Repr p, sum;
      crypto_core_ed25519_random(p.data());
      EXPECT_EQ(crypto_core_ed25519_add(sum.data(), p.data(), small_order[k].data()), 0);
      f.inputs.push_back(sum);
      f.inputs.push_back(with_sign_flipped(sum));
    }
    out.push_back(std::move(f));
  }

  // Every point of small order with either sign bit (x = 0 for the
  // identity and the point of order 2): only the identity's are accepted.
  Family small{"small order, both sign bits", {}, Verdict::kMixed};
  for (const Repr& s : small_order) {
    small.inputs.push_back(s);
    small.inputs.push_back(with_sign_flipped(s));
  }
  out.push_back(std::move(small));

  // Every y from 2^255 - 19 to 2^255 - 1, either sign bit.
  Family non_canonical{"y >= p, both sign bits", {}, Verdict::kMixed};
  for (uint8_t k = 0; k < 19; ++k) {
    Repr r;
    r.fill(0xff);
    r[0] = static_cast<uint8_t>(0xed + k);
    r[31] = 0x7f;
    non_canonical.inputs.push_back(r);
    non_canonical.inputs.push_back(with_sign_flipped(r));
  }
  out.push_back(std::move(non_canonical));

  // Random strings, split by whether libsodium decompresses them; of those
  // that do, about one in eight lies in the subgroup.
  Family decompressing{"random bytes that decompress", {}, Verdict::kMixed};
  Family not_decompressing{"random bytes that do not decompress", {}, Verdict::kNoneAccepted};
  for (int i = 0; i < 4000; ++i) {
    Repr r;
    randombytes_buf(r.data(), r.size());
    (sodium_decompresses(r) ? decompressing : not_decompressing).inputs.push_back(r);
  }
  out.push_back(std::move(decompressing));
  out.push_back(std::move(not_decompressing));
  return out;
}

TEST(EdwardsSubgroupOracleTest, FromBytesAcceptsExactlyTheSubgroup) {
  ASSERT_GE(sodium_init(), 0);
  for (const Family& f : families()) {
    size_t accepted = 0;
    for (const Repr& r : f.inputs) {
      const auto decoded = EdwardsPoint::from_bytes(r);
      const bool ours = decoded.is_some.unwrap_u8() == 1;
      ASSERT_EQ(ours, oracle_valid(r)) << f.name << ": " << hex(r);
      if (!ours) {
        EXPECT_EQ(decoded.value.is_identity().unwrap_u8(), 1) << f.name << ": " << hex(r);
      }
      accepted += ours;
    }
    switch (f.expected) {
      case Verdict::kAllAccepted:
        EXPECT_EQ(accepted, f.inputs.size()) << f.name;
        break;
      case Verdict::kNoneAccepted:
        EXPECT_EQ(accepted, 0u) << f.name;
        break;
      case Verdict::kMixed:
        EXPECT_GT(accepted, 0u) << f.name;
        EXPECT_LT(accepted, f.inputs.size()) << f.name;
        break;
    }
  }
}

}  // namespace
