// The Ed25519 byte readers: positions after success, rejection and short
// input, and which scalars count as canonical. Point verdicts are covered
// with the edge encodings in edwards_point_test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/ed25519_suite.h"
#include "support/test_support.h"

namespace {

using fcmp::ByteReader;
using fcmp::Ed25519;
using fcmp::ReadErrorKind;
using fcmp::test::from_hex;

// The largest canonical scalar, l - 1 in little-endian hex, which read_F must decode to -1.
constexpr const char* kLMinus1 = "ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";
// The compressed encoding that read_G must decode to the Ed25519 base point.
constexpr const char* kBasePoint = "5866666666666666666666666666666666666666666666666666666666666666";

// Lengths 0, 1 and 31 all fall short of the 32 bytes a value needs; each failed read must still
// drain the reader, leaving remaining at 0 and data advanced by the full length.
TEST(Ed25519ReaderTest, ShortInputIsEofAndConsumesEverything) {
  for (size_t len : {size_t{0}, size_t{1}, size_t{31}}) {
    const std::vector<uint8_t> bytes(len, 0);
    ByteReader scalars{bytes.data(), bytes.size()};
    const auto f = Ed25519::read_F(scalars);
    ASSERT_FALSE(f.is_ok());
    EXPECT_EQ(f.error().kind, ReadErrorKind::UnexpectedEof);
    EXPECT_EQ(std::string(f.error().message), "failed to fill whole buffer");
    EXPECT_EQ(scalars.remaining, 0u);
    EXPECT_EQ(scalars.data, bytes.data() + len);

    ByteReader points{bytes.data(), bytes.size()};
    const auto g = Ed25519::read_G(points);
    ASSERT_FALSE(g.is_ok());
    EXPECT_EQ(g.error().kind, ReadErrorKind::UnexpectedEof);
    EXPECT_EQ(points.remaining, 0u);
  }
}

TEST(Ed25519ReaderTest, SuccessConsumesExactly32Bytes) {
  // Eight trailing bytes follow the value, so a read that takes more or fewer than 32 bytes shows
  // up in remaining, and data[0] == 0x01 confirms the cursor sits on the first trailing byte.
  std::vector<uint8_t> bytes = from_hex(std::string(kLMinus1) + "0102030405060708");
  ByteReader scalars{bytes.data(), bytes.size()};
  const auto f = Ed25519::read_F(scalars);
  ASSERT_TRUE(f.is_ok());
  EXPECT_EQ(f.value(), -fcmp::Scalar::ONE);
  EXPECT_EQ(scalars.remaining, 8u);
  EXPECT_EQ(scalars.data[0], 0x01);

  bytes = from_hex(std::string(kBasePoint) + "0102030405060708");
  ByteReader points{bytes.data(), bytes.size()};
  const auto g = Ed25519::read_G(points);
  ASSERT_TRUE(g.is_ok());
  EXPECT_EQ(g.value(), fcmp::EdwardsPoint::generator());
  EXPECT_EQ(points.remaining, 8u);
}

TEST(Ed25519ReaderTest, ScalarsAboveTheOrderAreRejected) {
  // Each value is l or above; the error kind is Other with the "non-canonical scalar" message, and
  // the 32 bytes are consumed all the same.
  const char* rejected[] = {
      "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010",  // l
      "eed3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010",  // l + 1
      "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // 2^255 - 1
      "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",  // 2^256 - 1
  };
  for (const char* h : rejected) {
    const auto bytes = from_hex(h);
    ByteReader reader{bytes.data(), bytes.size()};
    const auto f = Ed25519::read_F(reader);
    ASSERT_FALSE(f.is_ok()) << h;
    EXPECT_EQ(f.error().kind, ReadErrorKind::Other);
    EXPECT_EQ(std::string(f.error().message), "non-canonical scalar");
    EXPECT_EQ(reader.remaining, 0u);
  }
}

// A rejected value still consumes its 32 bytes: the next read continues
// after them.
TEST(Ed25519ReaderTest, RejectedValueConsumesItsBytes) {
  // Four 32-byte values back to back: a rejected scalar, l - 1, 32 zero bytes that read_G rejects
  // as an invalid point, then the base point; the four reads together must consume all 128 bytes.
  const auto bytes = from_hex(std::string(64, 'f') + kLMinus1 + std::string(64, '0') + kBasePoint);
  ByteReader reader{bytes.data(), bytes.size()};
  EXPECT_FALSE(Ed25519::read_F(reader).is_ok());
  EXPECT_TRUE(Ed25519::read_F(reader).is_ok());
  const auto bad_point = Ed25519::read_G(reader);
  ASSERT_FALSE(bad_point.is_ok());
  EXPECT_EQ(std::string(bad_point.error().message), "invalid point");
  EXPECT_TRUE(Ed25519::read_G(reader).is_ok());
  EXPECT_EQ(reader.remaining, 0u);
}

}  // namespace
