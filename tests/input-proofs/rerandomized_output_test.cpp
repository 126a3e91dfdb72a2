// Re-randomised outputs: rerandomize_output checked with libsodium's point
// arithmetic, its code table over the edge encodings of
// tests/vectors/ed25519_points.py, reading, opening and the blinds.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstring>
#include <map>
#include <string>

#include "crypto/ed25519/reader.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "sodium_ed25519.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "support/test_support.h"

namespace {

using fcmp::ByteReader;
using fcmp::ReadResult;
using fcmp::RerandomizedOutput;
using fcmp::Scalar;
using namespace fcmp::test::sodium;
using Encoded = std::array<uint8_t, RerandomizedOutput::kSize>;

// Runs sodium_init once, before any test of the suite, because the tests below call into
// libsodium.
class RerandomizeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

fcmp_pp_output_tuple tuple_of(const Bytes32& O, const Bytes32& I, const Bytes32& C) {
  fcmp_pp_output_tuple t;
  std::memcpy(t.bytes, O.data(), 32);
  std::memcpy(t.bytes + 32, I.data(), 32);
  std::memcpy(t.bytes + 64, C.data(), 32);
  return t;
}

// Maps each fixture name in column 0 to its 32-byte encoding in column 1. If a name is repeated,
// the last value wins.
std::map<std::string, Bytes32> edge_encodings() {
  std::map<std::string, Bytes32> out;
  for (const auto& r : fcmp::test::read_fixture("ed25519_edge_encodings.txt")) {
    out[r.at(0)] = hex32(r.at(1).c_str());
  }
  return out;
}

// len may be shorter than the buffer; this is how the read tests cut an encoding short.
ReadResult<RerandomizedOutput> read(const uint8_t* bytes, size_t len) {
  ByteReader reader{bytes, len};
  return RerandomizedOutput::read(reader);
}

// Reads little-endian bytes as a scalar without looking at the option's flag, so callers only pass
// canonical values below l.
Scalar scalar_of(const Bytes32& b) {
  fcmp::Repr r;
  std::memcpy(r.data(), b.data(), 32);
  return Scalar::from_repr(r).value;
}

// The 256-byte output holds O~, I~, R and C~ at offsets 0 to 96, then the scalars r_o, r_i, r_r_i
// and r_c at 128 to 224. Each point is recomputed from the input and those scalars with libsodium.
TEST_F(RerandomizeTest, ReRandomisedPointsAreTheOutputMovedByTheWrittenScalars) {
  const Bytes32 O = random_point(), I = random_point(), C = random_point();
  Encoded first, second;
  ASSERT_EQ(rerandomize_output(tuple_of(O, I, C), first.data()), 0);
  ASSERT_EQ(rerandomize_output(tuple_of(O, I, C), second.data()), 0);
  EXPECT_NE(first, second) << "fresh scalars on every call";

  const Bytes32 r_o = at(&first[128]), r_i = at(&first[160]), r_r_i = at(&first[192]),
                r_c = at(&first[224]);
  EXPECT_EQ(at(&first[0]), add(O, mul(r_o, kT)));
  EXPECT_EQ(at(&first[32]), add(I, mul(r_i, kU)));
  EXPECT_EQ(at(&first[64]), add(mul(r_i, kV), mul(r_r_i, kT)));
  EXPECT_EQ(at(&first[96]), add(C, mul(r_c, kG)));

  // The encoding reads back, and its first 128 bytes are the input tuple.
  const ReadResult<RerandomizedOutput> back = read(first.data(), first.size());
  ASSERT_TRUE(back.is_ok());
  const fcmp::InputTuple input = back.value().input();
  EXPECT_TRUE(std::equal(input.bytes.begin(), input.bytes.end(), first.begin()));
  // Each blind is the negation of its written scalar mod l. Adding blind times the generator to
  // the re-randomised point therefore gives back the original: O~ + o_blind T = O + r_o T - r_o T
  // = O, and likewise for C~ with G.
  EXPECT_EQ(back.value().o_blind(), -scalar_of(r_o));
  EXPECT_EQ(back.value().i_blind(), -scalar_of(r_i));
  EXPECT_EQ(back.value().c_blind(), -scalar_of(r_c));
}

TEST_F(RerandomizeTest, CodesFollowTheOrderOfChecks) {
  const auto e = edge_encodings();
  const Bytes32 P = random_point();
  const Bytes32 id = e.at("identity");
  struct Case {
    const char* name;
    Bytes32 O, I, C;
    int code;
  };
  const Case cases[] = {
      {"O without x", e.at("y_without_x"), P, P, -1},
      {"O of order 2", e.at("order2"), P, P, -1},
      {"O with a torsion part", e.at("base_plus_order8"), P, P, -1},
      {"I undecodable, O identity", id, e.at("zero_bytes"), P, -2},
      {"C y = p", P, P, e.at("y_p"), -3},
      {"O identity", id, P, P, -4},
      {"C identity", P, P, id, -4},
      {"I identity with bit 255", P, e.at("identity_bit255"), P, -4},
      {"I identity as y = p + 1", P, e.at("y_p_plus_1"), P, -4},
      {"C identity as y = p + 1 with bit 255", P, P, e.at("y_p_plus_1_bit255"), -4},
      {"O y = p + 1 is the identity, C undecodable", e.at("y_p_plus_1"), P, e.at("order2"), -3},
  };
  for (const Case& c : cases) {
    Encoded out;
    // Every byte is set to the sentinel 0xa5, so a failing call must leave the whole output buffer
    // unwritten.
    out.fill(0xa5);
    EXPECT_EQ(rerandomize_output(tuple_of(c.O, c.I, c.C), out.data()), c.code) << c.name;
    for (uint8_t b : out) ASSERT_EQ(b, 0xa5) << c.name << ": out written on failure";
  }
  // A non-canonical encoding of a valid point is accepted as an output
  // point, and the written O~ is canonical.
  Bytes32 negated_base = e.at("base_point_negated");
  Encoded out;
  ASSERT_EQ(rerandomize_output(tuple_of(negated_base, P, P), out.data()), 0);
  // It is read's refusal of non-canonical points that shows O~ was re-encoded canonically.
  EXPECT_TRUE(read(out.data(), out.size()).is_ok());
}

// Four copies of the base point followed by 128 zero bytes make a valid encoding whose scalars are
// all zero. Each case below changes one 32-byte item, or the length, and must fail with the named
// message.
TEST(RerandomizedOutputRead, StrictPointsCanonicalScalarsAndLength) {
  const auto e = edge_encodings();
  const Bytes32 base = e.at("base_point");
  Encoded bytes{};
  for (int i = 0; i < 4; ++i) std::memcpy(&bytes[32 * i], base.data(), 32);

  // A tuple followed by 128 zero bytes reads, with zero scalars.
  const ReadResult<RerandomizedOutput> zero = read(bytes.data(), bytes.size());
  ASSERT_TRUE(zero.is_ok());
  EXPECT_EQ(zero.value().r_o, Scalar::ZERO);
  EXPECT_EQ(zero.value().o_blind(), Scalar::ZERO);
  EXPECT_EQ(zero.value().c_blind(), Scalar::ZERO);

  struct Case {
    const char* name;
    size_t offset;
    Bytes32 item;
    size_t len;
    const char* error;
  };
  // l, the group order, in little-endian bytes: the smallest value that a canonical scalar may not
  // take.
  const Bytes32 l = hex32("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  // read is stricter than rerandomize_output: it refuses non-canonical encodings, even of the
  // identity, and refuses a point of order 2 as R.
  const Case cases[] = {
      {"255 bytes", 0, base, 255, "failed to fill whole buffer"},
      {"identity with bit 255", 0, e.at("identity_bit255"), 256, "non-canonical point"},
      {"identity as y = p + 1 in C~", 96, e.at("y_p_plus_1"), 256, "non-canonical point"},
      {"point of order 2 as R", 64, e.at("order2"), 256, "invalid point"},
      {"r_c = l", 224, l, 256, "non-canonical scalar"},
  };
  for (const Case& c : cases) {
    Encoded changed = bytes;
    std::memcpy(&changed[c.offset], c.item.data(), 32);
    const ReadResult<RerandomizedOutput> r = read(changed.data(), c.len);
    ASSERT_FALSE(r.is_ok()) << c.name;
    EXPECT_STREQ(r.error().message, c.error) << c.name;
  }

  // r_o = 1: its blind is l - 1.
  bytes[128] = 1;
  // -1 mod l is l - 1, whose lowest byte is 0xec where l's is 0xed.
  const Bytes32 l_minus_1 = hex32("ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  EXPECT_EQ(read(bytes.data(), bytes.size()).value().o_blind(), scalar_of(l_minus_1));
}

// O = xG + yT, so after re-randomisation O~ = xG + (y + r_o)T. open succeeds only for that x and
// y, and it stores y + r_o as y_prime.
TEST_F(RerandomizeTest, OpensOnlyWithTheSpendScalars) {
  const Bytes32 x = random_scalar(), y = random_scalar();
  Bytes32 xG;
  ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(xG.data(), x.data()), 0);
  const Bytes32 O = add(xG, mul(y, kT));
  Encoded bytes;
  ASSERT_EQ(rerandomize_output(tuple_of(O, random_point(), random_point()), bytes.data()), 0);
  const RerandomizedOutput output = read(bytes.data(), bytes.size()).value();

  const auto opened = fcmp::OpenedInputTuple::open(output, scalar_of(x), scalar_of(y));
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->input(), output.input());
  EXPECT_EQ(opened->y_prime, output.r_o + scalar_of(y));
  // With y off by one, or with x and y swapped, the scalars no longer give O, so open returns no
  // value.
  EXPECT_FALSE(fcmp::OpenedInputTuple::open(output, scalar_of(x), scalar_of(y) + Scalar::ONE));
  EXPECT_FALSE(fcmp::OpenedInputTuple::open(output, scalar_of(y), scalar_of(x)));
}

}  // namespace
